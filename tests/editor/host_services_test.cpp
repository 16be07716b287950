/*
 * Drives the editor the way an embedding program would and checks the resulting lines and public
 * fields. The fixture paints an empty editor once on a recording canvas, so tests can work with
 * layout values such as CountY; Load then swaps in a document and puts the cursor at its first
 * character. Changes go in through host calls, while undo goes through a simulated Ctrl+Z and so
 * also needs the built-in key map.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"

namespace {

using editor::TCVTEditor;
using editor_test::Keyboard;
using editor_test::Paint;
using editor_test::SetLines;
using editor_test::Texts;
namespace vk = editor_test::vk;
using Lines = std::vector<std::string>;

class Host : public ::testing::Test {
 protected:
  void SetUp() override { Paint(e, canvas); }
  void Load(const Lines& lines) {
    SetLines(e, lines);
    e.UpdateView();
    e.MoveToXY(1, 1);
  }
  void UndoKey() { kb.Press('Z', editor_test::Ctrl()); }
  TCVTEditor e;
  editor::TRecordingCanvas canvas;
  // Must stay below e: members are initialized in declaration order and this one takes e.
  Keyboard kb{e};
};

TEST_F(Host, InsertTextRunsCaretCommandsAsOneStep) {
  struct Case {
    const char* start;
    int32_t column;
    const char* text;
    Lines result;
  } cases[] = {
      {"", 1, "ab^2lX", {"Xab"}},
      {"abcd", 3, "^3m", {"ab", "", "", "cd"}},
      {"abc", 1, "^e!", {"abc!"}},
      {"abc", 1, "^0r^^x", {"ac"}},  // a count of 0 is 1; a second caret is skipped
      {"abc", 1, "^2x^q", {"c"}},    // an unknown letter is skipped, the command waits for one
      {"a", 1, "^u^dz", {"za"}},
  };
  // In the first case ab is typed, ^2l steps back two columns to 1 and X lands there, giving Xab.
  // In the last one ^u and ^d have no line to go to, so z goes in at column 1.
  for (const Case& c : cases) {
    Load({c.start});
    e.MoveToXY(c.column, 1);
    e.InsertText(c.text);
    EXPECT_EQ(Texts(e), c.result) << c.text;
    UndoKey();
    EXPECT_EQ(Texts(e), (Lines{c.start})) << c.text;
  }
  const std::size_t steps = e.UndoHistory.size();
  e.InsertText("");
  EXPECT_EQ(e.UndoHistory.size(), steps);
}

TEST_F(Host, InsertTextIgnoresAShiftStillHeldFromTheLastKey) {
  Load({"abcdef"});
  kb.Press(vk::F1 + 4, editor_test::Shift());  // a tool key pressed with Shift
  e.InsertText("^3rX");
  // Had ^3r seen the held Shift, it could have selected abc for X to replace instead of stepping
  // over it.
  EXPECT_EQ(Texts(e), (Lines{"abcXdef"}));
  EXPECT_TRUE(e.KeyShift.Contains(editor::TShiftKey::ssShift));
}

TEST_F(Host, ErrorAndUserTextsOfLines) {
  Load({"a", "b"});
  e.SetErrorStr(1, "E" + std::string(299, 'x'));
  EXPECT_EQ(e.GetErrorStr(1).size(), 255u);
  e.SetErrorIgnoreStr(2, "Wwarn");
  e.SetErrorStr(7, "ignored");
  EXPECT_EQ(e.GetErrorStr(0), "");
  EXPECT_EQ(e.GetErrorIgnoreStr(2), "Wwarn");
  e.FLines[1].UserMsg = "u";
  e.FLines[1].UserMsg2 = "v";
  int anything = 0;
  e.FLines[2].User = &anything;
  e.ClearUserStr(1);
  EXPECT_EQ(e.FLines[1].UserMsg2, "");
  e.ClearErrors();
  EXPECT_EQ(e.GetErrorStr(1), "");
  e.ClearErrorIgnores();
  EXPECT_EQ(e.GetErrorIgnoreStr(2), "");
  e.ClearUser();
  EXPECT_EQ(e.GetLineUser(2), nullptr);
  EXPECT_TRUE(e.IsBlankLine(3) == false);
  e.AddLine("");
  EXPECT_TRUE(e.IsBlankLine(3));
  e.AddLine("tail", true);
  EXPECT_EQ(e.FnLines, 4);
  EXPECT_TRUE(e.UndoHistory.empty());  // none of this is an undo step
}

TEST_F(Host, RunLineShowsTheLine) {
  Lines lines(60, "x");
  Load(lines);
  e.SetRunLine(50);
  EXPECT_EQ(e.FRunLine, 50);
  EXPECT_EQ(e.FCurr, 50);
  EXPECT_EQ(e.FView.Top, 50 - e.CountY + 1);
  e.SetRunLine(0);
  EXPECT_EQ(e.FCurr, 50);
}

TEST_F(Host, OverlayBoxIsMeasuredInCells) {
  e.SetOverlayStr("abc\r\nde");
  // CR LF is one break, so there are two rows. The row ended by the break measures 4 cells for 3
  // characters, while the unbroken abcdef below measures 6 for 6.
  EXPECT_EQ(e.FOverlayW, 4 * 8 + 6);
  EXPECT_EQ(e.FOverlayH, 2 * 17 + 6);
  e.SetOverlayStr("abcdef");
  EXPECT_EQ(e.FOverlayW, 6 * 8 + 6);
  EXPECT_EQ(e.FOverlayH, 1 * 17 + 6);
  e.SetbShowDualLine(true);
  EXPECT_EQ(e.FCombinedSizeY, 34);
  e.SetOverlayStr("a\rb");
  EXPECT_EQ(e.FOverlayH, 2 * 34 + 6);
}

TEST_F(Host, ScrollPositionStaysUntilTheNextPaintWhenReleased) {
  e.SetScrollPos(7);
  EXPECT_TRUE(e.FFixedScrollPos);
  Paint(e, canvas);
  EXPECT_EQ(e.FScrollPos, 7);
  // Zero hands the position back to the editor, but the old 7 stays until a paint works out CountY
  // / 4.
  e.SetScrollPos(0);
  EXPECT_FALSE(e.FFixedScrollPos);
  EXPECT_EQ(e.FScrollPos, 7);
  Paint(e, canvas);
  EXPECT_EQ(e.FScrollPos, e.CountY / 4);
}

TEST_F(Host, ProgressReportsOnlyLongRuns) {
  std::vector<int32_t> shown;
  e.FShowProgress = [&](int32_t p) { shown.push_back(p); };
  e.ProgressStart(150);
  for (int i = 1; i <= 150; ++i) e.ProgressStep(i);
  e.ProgressEnd();
  EXPECT_EQ(shown, std::vector<int32_t>{0});
  shown.clear();
  e.ProgressStart(1000);
  for (int i = 1; i <= 1000; ++i) e.ProgressStep(i);
  e.ProgressEnd();
  ASSERT_GE(shown.size(), 3u);
  EXPECT_EQ(shown[shown.size() - 2], 255);
  EXPECT_EQ(shown.back(), 0);
  EXPECT_LE(shown.size(), 258u);
}

TEST_F(Host, TabWidthFollowsTheHostsValue) {
  int32_t hosts = 3;
  e.FpTabWidth = &hosts;
  EXPECT_EQ(e.TabWidth(), 3);
  // Setting writes through the host's pointer as well as to the editor's own field.
  e.SetTabWidth(6);
  EXPECT_EQ(hosts, 6);
  EXPECT_EQ(e.FTabWidth, 6);
}

class Sections : public Host {
 protected:
  void SetUp() override {
    Host::SetUp();
    // Holds [Main] twice, a longer key that begins with Key, spaces around an equals sign and a
    // commented-out key, so that matching by prefix or stopping at the first section would show.
    Load({"[Main]", "KeyLong=1", "Key = 2", "; Key=c", "", "[Other]", "Key=3", "[Main]", "Key=4"});
  }
};

TEST_F(Sections, SetSectionEntryReplacesOnlyTheExactKeyAndCanBeUndone) {
  e.SetSectionEntry("[Main]", "Key", "9");
  EXPECT_EQ(Texts(e), (Lines{"[Main]", "KeyLong=1", "Key=9", "; Key=c", "", "[Other]", "Key=3", "[Main]", "Key=9"}));
  UndoKey();
  EXPECT_EQ(Texts(e), (Lines{"[Main]", "KeyLong=1", "Key = 2", "; Key=c", "", "[Other]", "Key=3", "[Main]", "Key=4"}));
}

TEST_F(Sections, SetSectionEntryAddsAMissingKeyBelowTheSection) {
  e.SetSectionEntry("[Other]", "New", "x");
  EXPECT_EQ(e.GetLineText(8), "New=x");
  EXPECT_EQ(e.GetLineText(9), "[Main]");
  // A section that is not found is appended at the end, behind a blank line.
  e.SetSectionEntry("[Gone]", "k", "v");
  const Lines texts = Texts(e);
  EXPECT_EQ(Lines(texts.end() - 3, texts.end()), (Lines{"", "[Gone]", "k=v"}));
}

TEST_F(Sections, EntriesClearingAndAdding) {
  Lines entries;
  e.GetSectionEntries("[Main]", entries);
  EXPECT_EQ(entries, (Lines{"KeyLong=1", "Key = 2", "Key=4"}));
  e.AddLineToSection("[Main]", "Added=1");
  EXPECT_EQ(e.GetLineText(5), "Added=1");  // above the blank line before the next header
  e.AddLineToSection("[Other]", "Last=2");
  EXPECT_EQ(e.GetLineText(9), "Last=2");
  // Both [Main] blocks lose their entries and the second header goes too; the comment and the
  // blank line stay.
  e.ClearSection("[Main]");
  EXPECT_EQ(Texts(e), (Lines{"[Main]", "; Key=c", "", "[Other]", "Key=3", "Last=2"}));
  UndoKey();
  e.GetSectionEntries("[Main]", entries);
  // One undo returns the three original entries and Added=1.
  EXPECT_EQ(entries.size(), 4u);
  e.AddLineToSection("[New]", "n=1");
  EXPECT_EQ(e.GetLineText(e.FnLines), "n=1");
  EXPECT_EQ(e.GetLineText(e.FnLines - 1), "[New]");
}

}  // namespace
