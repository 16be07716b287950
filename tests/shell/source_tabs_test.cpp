/*
 * Runs shell::SourceTabs against a fake tab host, without real windows. The parameterized fixture
 * puts a main source and its include in a scratch folder and runs the same tests with plain memos
 * and with formatted editors. Type and TextOf reach the text in the control of the mode, while
 * At(i).Lines is the separate copy that an assembler run reads, refreshed by CopyAllEditorLines.
 * One test joins the tabs to the assembler and the reporting services, so that errors travel back
 * to the right tab. The tests at the end build their own formatted tabs or call free functions on
 * file names.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "assembler/AsmContext.h"
#include "assembler/KelAsm.h"
#include "platform/TextFile.h"
#include "shell/ReportingServices.h"
#include "shell/SourceTabs.h"
#include "SourceTabsFakes.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

using FakeMemo = shelltest::FakeMemo;
using FakeHost = shelltest::FakeTabHost;

// The parameter is handed to SourceTabs as its mode: true gives formatted editors, false plain
// memos.
class SourceTabsTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    scratch = std::make_unique<shelltest::ScratchDir>("source_tabs");
    root = scratch->root;
    fs::create_directories(root / "lib");
    Write("main.asm", {" include \"lib/inc.asm\"", " dw missing"});
    Write("lib/inc.asm", {"ok: nop", " ldi r16, nowhere"});
    tabs = std::make_unique<shell::SourceTabs>(host, GetParam());
    tabs->InitMainSource((root / "main.asm").string());
    tabs->LoadEditorFile(0, (root / "main.asm").string(), 0);
  }
  void TearDown() override {
    // The tabs go before the folder that holds their sources is removed.
    tabs.reset();
    scratch.reset();
  }
  void Write(const std::string& name, const Lines& lines) { platform::WriteTextLines((root / name).string(), lines); }
  Lines TextOf(int index) {
    // OurEditor gives null in plain mode, and that null is what sends the call to the memo. Type
    // makes the same choice for writing.
    if (auto* e = tabs->OurEditor(index)) return e->Text();
    return host.memos.at(index)->text;
  }
  void Type(int index, const Lines& lines) {
    if (auto* e = tabs->OurEditor(index))
      e->SetText(lines);
    else
      host.memos.at(index)->text = lines;
  }

  std::unique_ptr<shelltest::ScratchDir> scratch;
  fs::path root;
  // Declared before tabs, which is built on it: members are destroyed in reverse order, so the
  // host outlives the tabs even without TearDown.
  FakeHost host;
  std::unique_ptr<shell::SourceTabs> tabs;
};

TEST_P(SourceTabsTest, AnIncludeOpensAsAFurtherTabOnceAndEachTabHoldsTheControlOfItsMode) {
  EXPECT_EQ(host.captions.at(0), "main.asm");
  EXPECT_EQ(TextOf(0), (Lines{" include \"lib/inc.asm\"", " dw missing"}));
  EXPECT_EQ(tabs->AddSource("lib/inc.asm"), "inc.asm");
  // The same file spelled another way must find the open tab. The caption count of 2 below would
  // be 3 if paths were compared as written.
  EXPECT_EQ(tabs->AddSource("./lib/inc.asm"), "inc.asm");
  EXPECT_EQ(host.captions.size(), 2u);
  EXPECT_EQ(host.captions.at(1), "inc.asm");
  EXPECT_EQ(TextOf(1), (Lines{"ok: nop", " ldi r16, nowhere"}));
  // Comparing with the parameter checks both modes in one line: a formatted tab has an editor and
  // no memo, a plain tab the reverse.
  EXPECT_EQ(tabs->OurEditor(1) != nullptr, GetParam());
  EXPECT_EQ(tabs->Memo(1) != nullptr, !GetParam());
  EXPECT_EQ(tabs->Editor(1) != nullptr, GetParam());  // marks only in formatted mode
  std::string error;
  // A file that can't be opened gives an empty caption, and the reason, with the file's name in
  // it, goes to the optional second argument.
  EXPECT_EQ(tabs->AddSource("absent.inc", &error), "");
  EXPECT_NE(error.find("absent.inc"), std::string::npos);
  // Clearing drops the included tabs but keeps record 0, the main source.
  tabs->VeskClearSources();
  EXPECT_EQ(host.captions.size(), 1u);
  EXPECT_FALSE(tabs->InUse(1));
  EXPECT_TRUE(tabs->InUse(0));
}

// The passes read the copy taken when the run started: what is typed during the run, in any
// tab, is read by the next run only.
TEST_P(SourceTabsTest, TheRunReadsTheCopyTakenAtItsStart) {
  tabs->AddSource("lib/inc.asm");
  Type(0, {" nop"});
  tabs->CopyAllEditorLines();
  // Set by hand to stand for a run in progress; no assembler is involved here.
  tabs->bRunning = true;
  Type(0, {" sleep", " sleep"});
  Type(1, {" wdr"});
  // Tab 1 now holds " wdr" in its control. Opening the include again must not copy that into
  // Lines, or a later pass would read another text than the first one.
  tabs->AddSource("lib/inc.asm");  // an include met again during the run
  EXPECT_EQ(tabs->At(0).Lines, Lines{" nop"});
  EXPECT_EQ(tabs->At(1).Lines, (Lines{"ok: nop", " ldi r16, nowhere"}));
  tabs->bRunning = false;
  // With the run over, the next copy picks up what was typed meanwhile.
  tabs->CopyAllEditorLines();
  EXPECT_EQ(tabs->At(1).Lines, Lines{" wdr"});
}

TEST_P(SourceTabsTest, ErrorsAreMarkedOnTheLinesOfTheRightTabAndAClickShowsTheLine) {
  auto ctx = std::make_unique<assembler::AsmContext>();
  // Keeps the report lines, because DebugMemoClick is later given the same list to find the file
  // and line in.
  struct Report : shell::ReportList {
    Lines lines;
    void Append(const std::string& l) override { lines.push_back(l); }
  } report;
  struct NoStatus : shell::StatusSink {
    void SetPanelText(int, const std::string&) override {}
    void SetErrorCounts(const std::string&, const std::string&, const std::string&) override {}
  } status;
  shell::ReportingServices services(*ctx, report, status, *tabs);
  services.bUseOrtaSysEditor = GetParam();
  // The context needs both links before Assemble: Report receives the messages, and Sources
  // supplies the text and opens the include.
  ctx->Report = &services;
  ctx->Sources = tabs.get();
  // The run reads the copies and not the controls, so the loaded text has to be copied first.
  tabs->CopyAllEditorLines();
  EXPECT_FALSE(assembler::Assemble(*ctx));
  ASSERT_GE(report.lines.size(), 2u);
  EXPECT_EQ(report.lines[0].substr(0, 21), "\"inc.asm\"   :     2  ");
  EXPECT_EQ(report.lines[1].substr(0, 21), "\"main.asm\"  :     2  ");
  if (GetParam()) {
    EXPECT_EQ(tabs->OurEditor(1)->GetErrorStr(2).substr(0, 2), "EL");
    EXPECT_EQ(tabs->OurEditor(1)->GetErrorStr(1), "");
    EXPECT_NE(tabs->OurEditor(0)->GetErrorStr(2), "");
    EXPECT_EQ(tabs->OurEditor(0)->GetErrorStr(1), "");
  }
  services.DebugMemoClick(report.lines, 0, 3);
  ASSERT_FALSE(host.activated.empty());
  EXPECT_EQ(host.activated.back(), 1);
  if (GetParam()) {
    EXPECT_EQ(tabs->OurEditor(1)->FView.Row, 2);
  } else {
    EXPECT_EQ(host.memos.at(1)->shown, 2);
  }
  services.ClearEditorErrors();
  if (GetParam()) {
    EXPECT_EQ(tabs->OurEditor(1)->GetErrorStr(2), "");
  }
}

TEST_P(SourceTabsTest, LoadSaveClearFontsAndModifiedGoToTheControlOfTheMode) {
  const std::string out = (root / "out.asm").string();
  Type(0, {"a", "b"});
  tabs->SaveEditorFile(0, out);
  Lines saved;
  ASSERT_TRUE(platform::ReadTextLines(out, saved));
  EXPECT_EQ(saved, (Lines{"a", "b"}));
  EXPECT_FALSE(tabs->bEditorModified(0));
  EXPECT_THROW(tabs->LoadEditorFile(0, (root / "none.asm").string(), 0), std::runtime_error);
  tabs->SetAnEditorFont(0, "DejaVu Sans Mono", 14);
  EXPECT_EQ(tabs->GetAnEditorFontName(0), "DejaVu Sans Mono");
  EXPECT_EQ(tabs->GetAnEditorFontSize(0), 14);
  // There is no tab 5: the font getters answer with a default name and size instead of failing.
  EXPECT_EQ(tabs->GetAnEditorFontName(5), "couriernew");
  EXPECT_EQ(tabs->GetAnEditorFontSize(5), 10);
  tabs->ClearEditorText(0);
  // A cleared control may give no lines or one empty line; both count as empty.
  EXPECT_TRUE(TextOf(0).empty() || TextOf(0) == Lines{""});
  EXPECT_FALSE(tabs->bEditorModified(0));
}

// A formatted editor reads and writes a name ending in CVA as a formatted document, whatever kind
// is asked for; a plain memo reads it as text.
TEST_P(SourceTabsTest, ACvaNameIsAFormattedDocumentInFormattedMode) {
  if (!GetParam()) GTEST_SKIP() << "formatted mode only";
  // The mixed case of the ending shows that the match ignores case.
  const std::string cva = (root / "doc.CvA").string();
  Type(0, {"; kept", " ldi r16, 1"});
  tabs->SaveEditorFile(0, cva);
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(cva, bytes));
  EXPECT_NE(bytes.find("WinOrta File"), std::string::npos);
  // Other text goes in first, so that the load has to bring the saved lines back for the check to
  // pass.
  Type(0, {"other"});
  tabs->LoadEditorFile(0, cva, 3);
  EXPECT_EQ(TextOf(0), (Lines{"; kept", " ldi r16, 1"}));
  // Loading refreshes the run's copy as well, without a call of CopyAllEditorLines.
  EXPECT_EQ(tabs->At(0).Lines, (Lines{"; kept", " ldi r16, 1"}));
  EXPECT_FALSE(tabs->bEditorModified(0));
}

INSTANTIATE_TEST_SUITE_P(BothModes, SourceTabsTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Formatted" : "Plain"; });

TEST(SourceTabsFormatted, ToolCodesInsertModeAndNextAndPreviousTabs) {
  FakeHost host;
  shell::SourceTabs tabs(host, true);
  tabs.InitMainSource();
  const fs::path dir = fs::path(testing::TempDir()) / "vesk_tabs_tools";
  fs::create_directories(dir);
  for (const char* name : {"a.inc", "b.inc"}) platform::WriteTextLines((dir / name).string(), {"nop"});
  tabs.AddSource((dir / "a.inc").string());
  tabs.AddSource((dir / "b.inc").string());
  int assembles = 0;
  tabs.OnAssemble = [&] { ++assembles; };
  const editor::TCVTEditor* first = tabs.OurEditor(0);
  const editor::TCVTEditor* last = tabs.OurEditor(2);
  // These three codes each call OnAssemble; the four of the next loop must not, so the count stays
  // at 3.
  for (int code : {1, 2, 36}) tabs.EditorToolEvent(first, code);
  for (int code : {37, 45, 50, 0}) tabs.EditorToolEvent(first, code);
  EXPECT_EQ(assembles, 3);
  tabs.EditorToolEvent(first, 46);
  EXPECT_FALSE(tabs.bInsertMode);
  EXPECT_EQ(host.status[1], "over");
  EXPECT_FALSE(*tabs.OurEditor(1)->pInsertModeF);  // one mode for every editor
  tabs.EditorToolEvent(first, 47);
  EXPECT_TRUE(tabs.bInsertMode);
  EXPECT_EQ(host.status[1], "ins");
  // Code 49 goes to the next tab and 48 to the previous one: from 0 forward and from 2 back both
  // activate tab 1, hence {1, 1}.
  tabs.EditorToolEvent(first, 49);
  tabs.EditorToolEvent(last, 48);
  EXPECT_EQ(host.activated, (std::vector<int>{1, 1}));
  tabs.EditorToolEvent(last, 49);   // nothing after the last
  tabs.EditorToolEvent(first, 48);  // nothing before record 0
  EXPECT_EQ(host.activated.size(), 2u);
  // A null editor counts as record 0.
  EXPECT_EQ(tabs.FindNextEditorsIndex(nullptr), 0);
  EXPECT_EQ(tabs.GetEditorPosition(first), "1:1");
  EXPECT_EQ(tabs.GetEditorPosition(nullptr), "");
  fs::remove_all(dir);
}

TEST(SourceTabsFormatted, TheEditorsCarryTheWorkbenchSettings) {
  FakeHost host;
  shell::SourceTabs tabs(host, true);
  tabs.InitMainSource();
  const shell::TOurEditor& e = *tabs.OurEditor(0);
  EXPECT_EQ(e.FTextFont.Name(), "Courier New");
  EXPECT_EQ(e.FZoomFont.Size(), 5);
  EXPECT_EQ(e.VSBSize, 18);
  EXPECT_TRUE(e.FHexPfx.test('$'));
  EXPECT_FALSE(e.FHexPfx.test('#'));
  EXPECT_TRUE(e.FStrPfx.test('"') && e.FStrPfx.test('\''));
  EXPECT_EQ(e.FChrPfx, '\0');
  EXPECT_TRUE(e.FEditOptions.Contains(editor::TEditOption::eoErrorOverwrite));
  EXPECT_FALSE(e.FSaveOptions.Contains(editor::TSaveOption::LineAuthor));
  EXPECT_TRUE(e.FSaveOptions.Contains(editor::TSaveOption::LineErrors));
  // InitMainSource without a name gives the main tab this default caption.
  EXPECT_EQ(host.captions.at(0), "NEWFILE.ASM");
}

TEST(SourceTabsNames, LoadKindsAndSeparators) {
  std::string cpu;
  EXPECT_EQ(shell::LoadAsFor("x.cva", 3, cpu), shell::TLoadAs::Document);
  EXPECT_EQ(shell::LoadAsFor("x.CvA", 0, cpu), shell::TLoadAs::Document);
  // For other names the number decides: 3 and 7 also store a processor name in cpu, while 8 falls
  // through to plain text.
  EXPECT_EQ(shell::LoadAsFor("x.asm", 3, cpu), shell::TLoadAs::OrtaSys);
  EXPECT_EQ(cpu, "COLDFIRE");
  EXPECT_EQ(shell::LoadAsFor("x.asm", 7, cpu), shell::TLoadAs::OrtaSys);
  EXPECT_EQ(cpu, "R3000");
  EXPECT_EQ(shell::LoadAsFor("x.asm", 8, cpu), shell::TLoadAs::Text);
  EXPECT_TRUE(shell::HasPathSeparator("a/b"));
  EXPECT_TRUE(shell::HasPathSeparator("a\\b"));
  // A separator at the very end doesn't count.
  EXPECT_FALSE(shell::HasPathSeparator("ab/"));
  EXPECT_FALSE(shell::HasPathSeparator("ab"));
}

}  // namespace
