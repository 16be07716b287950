/*
 * Runs the file commands against real source tabs and files in a scratch folder, with the window
 * and the dialogs replaced by fakes. Commands reach the tabs through the host, and scripted
 * answers stand in for the user's clicks. Each test starts with a main source loaded and one
 * include open, and runs once with plain memos and once with formatted editors. Results are read
 * from the disk, the tabs and the dialog log.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "SourceTabsFakes.h"
#include "shell/Dialogs.h"
#include "shell/FileCommands.h"
#include "shell/SourceTabsFileHost.h"

namespace {

using Lines = std::vector<std::string>;
using shell::TMsgDlgBtn;

// The window's side kept as plain data.
class TabsHost : public shell::SourceTabsFileHost {
 public:
  using SourceTabsFileHost::SourceTabsFileHost;
  // Fixed answers for a window that shows the main source, with an unmodified, empty definition
  // page. Only the caption and the output lines can change.
  int ActiveSourceTab() override { return 0; }
  std::string ActivePage() override { return "tsSource"; }
  void ShowPage(const std::string&) override {}
  void SetCaption(const std::string& c) override { caption = c; }
  Lines DefinitionLines() override { return {}; }
  void SetDefinitionLines(const Lines&) override {}
  bool DefinitionModified() override { return false; }
  void SetDefinitionModified(bool) override {}
  Lines OutputLines() override { return output; }
  Lines SymbolLines() override { return {}; }
  int BackupCount() override { return 2; }
  bool SeparateDirs() override { return false; }
  std::string caption;
  Lines output;
};

// Plain memos and formatted editors alike.
class SourceTabsFileHostTest : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Both files must be on disk before the tabs load them. The tabs are then made before the host
    // and the host before the commands, as each is handed a reference to the one before.
    dir.Write("main.asm", " include \"inc.asm\"\r\n");
    dir.Write("inc.asm", " nop\r\n");
    tabs = std::make_unique<shell::SourceTabs>(tabHost, GetParam());
    tabs->InitMainSource(dir / "main.asm");
    host = std::make_unique<TabsHost>(*tabs, tabHost);
    commands = std::make_unique<shell::FileCommands>(*host, dialogs);
    commands->VeskLoadMainSource(dir / "main.asm", 0);
    inc = tabs->FindSourceTabName(tabs->AddSource(dir / "inc.asm"));  // as an include opens it
  }
  void Type(int index, const Lines& lines) {
    // OurEditor gives null for a plain memo, so the text goes to whichever control the tab has.
    // The modified flag is set by hand, as typing would leave it; the save and the prompts depend
    // on it.
    if (auto* e = tabs->OurEditor(index)) {
      e->SetText(lines);
      e->EditChangedF = true;
    } else {
      tabHost.memos.at(index)->text = lines;
      tabHost.memos.at(index)->modified = true;
    }
  }
  Lines TextOf(int index) {
    if (auto* e = tabs->OurEditor(index)) return e->Text();
    return tabHost.memos.at(index)->text;
  }

  shelltest::ScratchDir dir{"tabsfilehost"};
  shelltest::FakeTabHost tabHost;
  shell::ScriptedDialogs dialogs;
  // Members are destroyed in reverse order, so the commands go before the host, the host before
  // the tabs, and the tabs before the fake they refer to.
  std::unique_ptr<shell::SourceTabs> tabs;
  std::unique_ptr<TabsHost> host;
  std::unique_ptr<shell::FileCommands> commands;
  int inc = -1;
};

TEST_P(SourceTabsFileHostTest, SaveAllWritesEveryChangedTabAfterItsBackup) {
  ASSERT_GT(inc, 0);
  EXPECT_EQ(TextOf(0), (Lines{" include \"inc.asm\""}));
  Type(0, {" include \"inc.asm\"", " sleep"});
  Type(inc, {" ret"});
  EXPECT_TRUE(commands->bVeskDirtySources());
  commands->SaveAllClick();
  EXPECT_EQ(dir.Read("main.asm"), " include \"inc.asm\"\r\n sleep\r\n");
  EXPECT_EQ(dir.Read("inc.asm"), " ret\r\n");
  // The backup holds the text from before the save, so it must be taken before the file is
  // overwritten.
  EXPECT_EQ(dir.Read("VeskBak/b1_inc.asm"), " nop\r\n");
  EXPECT_FALSE(commands->bVeskDirtySources());
}

TEST_P(SourceTabsFileHostTest, ACancelledPromptKeepsTheTabsAndNewFreesTheIncludes) {
  Type(inc, {" ret"});
  dialogs.Answers = {TMsgDlgBtn::mbCancel};
  commands->New1Click();
  // After the cancel the include is still open and still changed, which is why the second New asks
  // again. The tab in question is brought to the front for the prompt.
  EXPECT_TRUE(tabs->HasTab(inc));
  EXPECT_EQ(dialogs.Log.back().Text, "(Vesk) Save changes to " + tabs->At(inc).FileName + " ?");
  EXPECT_EQ(tabHost.activated.back(), inc);
  // No discards the change, so New goes on, frees the include's tab and empties the main source.
  dialogs.Answers = {TMsgDlgBtn::mbNo};
  commands->New1Click();
  EXPECT_FALSE(tabs->HasTab(inc));
  EXPECT_TRUE(TextOf(0).empty() || TextOf(0) == Lines{""});  // an editor keeps one empty line
  EXPECT_EQ(tabHost.captions[0], "NEWFILE.ASM");
}

TEST_P(SourceTabsFileHostTest, CopyToVeskLeavesAChangedNamelessMainSource) {
  host->output = {"                ORG $0000"};
  commands->btnCopyToVeskClick();
  EXPECT_EQ(TextOf(0), host->output);
  // The copied text exists nowhere on disk, so the tab must count as changed, and the empty file
  // name keeps it from being taken for the file loaded before.
  EXPECT_TRUE(tabs->bEditorModified(0));
  EXPECT_EQ(tabs->At(0).FileName, "");
  EXPECT_EQ(tabHost.captions[0], "NEWFILE.ASM");
}

TEST_P(SourceTabsFileHostTest, ALoadThatFailsIsShownNamingTheFileOnce) {
  commands->VeskLoadMainSource(dir / "missing.asm", 0);
  ASSERT_FALSE(dialogs.Log.empty());
  const std::string text = dialogs.Log.back().Text;
  EXPECT_NE(text.find("missing.asm"), std::string::npos) << text;
  // The first and the last place found are the same only if the name occurs once.
  EXPECT_EQ(text.find("missing.asm"), text.rfind("missing.asm")) << text;
}

// The parameter reaches SourceTabs in SetUp: false gives plain memos and true formatted editors.
// The function turns it into a readable test name.
INSTANTIATE_TEST_SUITE_P(EditorModes, SourceTabsFileHostTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Formatted" : "Plain"; });

}  // namespace
