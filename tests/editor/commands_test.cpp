/*
 * Drives a TCVTEditor through key events and direct calls, then checks the text, cursor,
 * selection, undo history and folds that result. The Keys tests start from an editor that has been
 * painted once, and load their lines outside the undo history, so undo counts cover only the
 * test's own edits. Pauses in typing are made with timer ticks instead of sleeping. The Selection
 * tests build their own editor, and two of them never paint it. Rows and columns count from 1, and
 * a selection's end column is the first one not selected.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"

namespace {

using editor::TCVTEditor;
using editor::TSelectType;
using editor_test::Ctrl;
using editor_test::Keyboard;
using editor_test::Paint;
using editor_test::SetLines;
using editor_test::Shift;
using editor_test::ShiftCtrl;
using editor_test::Texts;
namespace vk = editor_test::vk;
using Lines = std::vector<std::string>;

// An editor after its first paint, with a clipboard, driven through its keyboard.
class Keys : public ::testing::Test {
 protected:
  void SetUp() override {
    e.Clipboard = &clip;
    Paint(e, canvas);
  }
  void Load(const Lines& lines) {
    SetLines(e, lines);
    e.UpdateView();
    e.MoveToXY(1, 1);
  }
  // Timer ticks stand for passing time: 20 of them are enough for the next typed character to
  // start a new undo step.
  void Ticks(int n) {
    for (int i = 0; i < n; ++i) e.TimerEvent();
  }
  TCVTEditor e;
  editor::TMemoryClipboard clip;
  editor::TRecordingCanvas canvas;
  Keyboard kb{e};
};

// With stops at columns 1, 9 and 17, the tab after "ab" goes from column 3 to 9 by inserting six
// blanks, and "c" leaves the cursor at 10.
TEST_F(Keys, TypingStopsAtFixedTabs) {
  kb.Type("ab");
  kb.Press(vk::TAB);
  kb.Type("c");
  EXPECT_EQ(e.GetLineText(1), "ab      c");
  EXPECT_EQ(e.FView.Column, 10);
  kb.Press(vk::TAB);  // from column 10 to 17
  kb.Type("d");
  EXPECT_EQ(e.GetLineText(1), "ab      c       d");

  kb.Press(vk::INS);  // overwrite: the tab only moves the cursor
  kb.Press(vk::HOME);
  kb.Press(vk::TAB);
  EXPECT_EQ(e.FView.Column, 9);
  EXPECT_EQ(e.GetLineText(1), "ab      c       d");
  kb.Type("X");
  EXPECT_EQ(e.GetLineText(1), "ab      X       d");
}

// A page is the screen's lines, less the scroll threshold, but never more than half a screen
// when the threshold is large; a page key stops at either end of the document.
TEST_F(Keys, PageKeysMoveAScreenLessTheScrollThreshold) {
  Lines lines;
  for (int i = 1; i <= 200; ++i) lines.push_back("line " + std::to_string(i));
  Load(lines);
  const int32_t rows = e.CountY;
  ASSERT_GT(rows, 4);
  // A threshold of -1 counts as 0, and one as large as the screen still leaves half a screen to
  // move, so a page key can't stand still.
  struct Case {
    int32_t thresh;
    int32_t page;
  } cases[] = {{-1, rows}, {0, rows}, {2, rows - 2}, {rows, rows / 2}};
  for (const Case& c : cases) {
    e.FScrollThresh = c.thresh;
    e.MoveToXY(1, 1);
    e.PageDown();
    EXPECT_EQ(e.FCurr, 1 + c.page) << c.thresh;
    e.PageDown();
    EXPECT_EQ(e.FCurr, 1 + 2 * c.page) << c.thresh;
    e.PageUp();
    EXPECT_EQ(e.FCurr, 1 + c.page) << c.thresh;
    e.PageUp();
    e.PageUp();
    EXPECT_EQ(e.FCurr, 1) << c.thresh;
  }
  e.FScrollThresh = 0;
  e.MoveToXY(1, 200 - rows / 2);
  e.PageDown();
  EXPECT_EQ(e.FCurr, 200);
}

TEST_F(Keys, TabWidthBelowOneStepsOneColumn) {
  for (int32_t width : {0, -4}) {
    Load({""});
    e.SetTabWidth(width);
    kb.Type("a");
    kb.Press(vk::TAB);
    kb.Type("b");
    EXPECT_EQ(e.GetLineText(1), "a b") << width;
  }
  // The host's variable takes over from the -4 set above: with width 4 the tab from column 1
  // reaches column 5, which is four blanks.
  int32_t hostWidth = 4;
  e.FpTabWidth = &hostWidth;
  Load({""});
  kb.Press(vk::TAB);
  kb.Type("x");
  EXPECT_EQ(e.GetLineText(1), "    x");
}

TEST_F(Keys, QuickTypingOnOneLineIsOneUndoStep) {
  Load({"line", "seven"});
  kb.Press(vk::DOWN);
  kb.Press(vk::END);
  kb.Type("abc");
  EXPECT_EQ(e.GetLineText(2), "sevenabc");
  ASSERT_EQ(e.UndoHistory.size(), 1u);
  kb.Press('Z', Ctrl());
  EXPECT_EQ(e.GetLineText(2), "seven");
  EXPECT_EQ(e.FView.Row, 2);
  EXPECT_EQ(e.FView.Column, 6);
  kb.Press('Z', Ctrl());  // nothing more to undo
  EXPECT_EQ(Texts(e), (Lines{"line", "seven"}));
}

// The pause separates "1" from "2", and the change of line separates "3" without any pause, so
// three undos take the edits back one at a time.
TEST_F(Keys, TypingAfterAPauseOrOnAnotherLineIsANewStep) {
  Load({"a", "b"});
  kb.Type("1");
  Ticks(20);
  kb.Type("2");
  kb.Press(vk::DOWN);
  kb.Type("3");
  EXPECT_EQ(e.UndoHistory.size(), 3u);
  kb.Press('Z', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"12a", "b"}));
  kb.Press('Z', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"1a", "b"}));
  kb.Press('Z', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"a", "b"}));
}

TEST_F(Keys, SplitUndoAndRedo) {
  Load({"abcdef"});
  kb.Press(vk::RIGHT, {}, 3);
  kb.Press(vk::RET);
  EXPECT_EQ(Texts(e), (Lines{"abc", "def"}));
  EXPECT_EQ(e.FView.Row, 2);
  EXPECT_EQ(e.FView.Column, 1);
  kb.Press('Z', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"abcdef"}));
  EXPECT_EQ(e.FView.Row, 1);
  EXPECT_EQ(e.FView.Column, 4);
  kb.Press('Z', ShiftCtrl());
  EXPECT_EQ(Texts(e), (Lines{"abc", "def"}));
  EXPECT_EQ(e.FView.Row, 2);
  EXPECT_EQ(e.FView.Column, 1);
  kb.Press(vk::BKSP, ShiftCtrl());  // redo again: nothing left to redo
  EXPECT_EQ(Texts(e), (Lines{"abc", "def"}));

  std::vector<std::string> reports;
  e.FReportEvent = [&](const std::string& s) { reports.push_back(s); };
  e.UndoDump();
  // One step gives two report lines: the Undo line holds the cursor from before the split, the
  // Redo line the one after it.
  ASSERT_EQ(reports.size(), 2u);
  EXPECT_EQ(reports[0], "Undo Top     1 Row     1 VTop     1 VRow     1 Left   1 Column   4 X1   3 Y1     1 X2   3 Y2     1");
  EXPECT_EQ(reports[1].substr(0, 30), "Redo Top     1 Row     2 VTop ");
}

// The ticks make "2" a step of its own, so one undo gives back "x1". Typing "3" then has to
// discard the undone step, or a redo would bring "2" back into text that has changed since.
TEST_F(Keys, TypingAfterUndoNeverRevivesTheUndoneStep) {
  Load({"x"});
  kb.Press(vk::END);
  kb.Type("1");
  Ticks(25);
  kb.Type("2");
  kb.Press('Z', Ctrl());
  EXPECT_EQ(e.GetLineText(1), "x1");
  kb.Type("3");  // quick, same line: but the newest step is on the redo side
  EXPECT_EQ(e.GetLineText(1), "x13");
  kb.Press('Z', ShiftCtrl());
  EXPECT_EQ(e.GetLineText(1), "x13");  // the undone "2" is gone for good
  kb.Press('Z', Ctrl());
  EXPECT_EQ(e.GetLineText(1), "x1");
  kb.Press('Z', Ctrl());
  EXPECT_EQ(e.GetLineText(1), "x");
}

// After the redo, the step for "1" is again the newest one done, and "3" comes quickly on the same
// line, but it still must not join that step.
TEST_F(Keys, TypingAfterUndoAndRedoStaysItsOwnStep) {
  Load({"x"});
  kb.Press(vk::END);
  kb.Type("1");
  kb.Press('Z', Ctrl());
  kb.Press('Z', ShiftCtrl());
  EXPECT_EQ(e.GetLineText(1), "x1");
  kb.Type("3");
  kb.Press('Z', Ctrl());
  EXPECT_EQ(e.GetLineText(1), "x1");
  kb.Press('Z', ShiftCtrl());
  EXPECT_EQ(e.GetLineText(1), "x13");
}

TEST_F(Keys, CopyGivesTheLineEndsOfEachSelectionMode) {
  Load({"abcd", "ef", "ghij"});
  struct Case {
    int presses;  // of Ctrl+B, which steps standard -> line -> column
    TSelectType mode;
    std::string text;
  } cases[] = {
      {0, TSelectType::stStandard, "cd\r\nef\r\ng"},
      {1, TSelectType::stLine, "abcd\r\nef\r\nghij\r\n"},
      {2, TSelectType::stColumn, "b\r\nf\r\nh\r\n"},
  };
  for (const Case& c : cases) {
    e.SelectModeStandard();
    kb.Press('B', Ctrl(), c.presses);
    ASSERT_EQ(e.FSelectMode, c.mode);
    e.MoveToXY(3, 1);
    kb.Press(vk::DOWN);  // drops a selection left from the case before
    kb.Press(vk::UP);
    kb.Press(vk::DOWN, Shift(), 2);
    kb.Press(vk::LEFT, Shift());
    kb.Press('C', Ctrl());
    EXPECT_EQ(clip.Text, c.text) << static_cast<int>(c.mode);
  }
  EXPECT_EQ(Texts(e), (Lines{"abcd", "ef", "ghij"}));
}

TEST_F(Keys, CutAndPasteOfSeveralLines) {
  Load({"abcdef"});
  clip.SetText("X\r\nY");
  kb.Press(vk::RIGHT, {}, 2);
  kb.Press('V', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"abX", "Ycdef"}));
  kb.Press('Z', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"abcdef"}));

  Load({"a1", "b2", "c3"});
  e.SelectModeLine();
  kb.Press(vk::DOWN, Shift());
  kb.Press('X', Ctrl());
  EXPECT_EQ(clip.Text, "a1\r\nb2\r\n");
  EXPECT_EQ(Texts(e), (Lines{"c3"}));
  kb.Press(vk::INS, Shift());
  EXPECT_EQ(Texts(e), (Lines{"a1", "b2", "c3"}));

  e.SelectModeColumn();
  // The document has three lines and the block four, so the paste adds a line and fills its column
  // 1 with a blank to keep the "|" at column 2.
  clip.SetText("\t|\r\n|\r\n|\r\n|");
  e.MoveToXY(2, 1);
  kb.Press('V', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"a        |1", "b|2", "c|3", " |"}));
}

TEST_F(Keys, PasteWithTabsAndCrLfVariants) {
  Load({"end"});
  e.SetTabWidth(4);
  // Each of "\n", "\r" and "\r\n" ends one line, and the closing one keeps "end" on its own line.
  // With width 4 the tab from column 2 to 5 is three blanks.
  clip.SetText("a\tb\nc\rd\r\n");
  kb.Press('V', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"a   b", "c", "d", "end"}));
}

TEST_F(Keys, ACursorColumnBelowOneSetByTheHostCountsAsColumnOne) {
  Load({"abc"});
  e.FView.Column = 0;
  clip.SetText("X");
  kb.Press('V', Ctrl());
  EXPECT_EQ(Texts(e), (Lines{"Xabc"}));
  EXPECT_EQ(e.FView.Column, 2);

  Load({"  abc"});
  e.FView.Column = -3;
  kb.Press(vk::TAB);  // over the two blanks from column 1, then to the stop at 9
  EXPECT_EQ(Texts(e), (Lines{"        abc"}));
  EXPECT_EQ(e.FView.Column, 9);
}

TEST_F(Keys, DeletePastTheEndJoinsTheNextLine) {
  Load({"abc", "x"});
  // Column 10 is six columns past the end of "abc", so the join first pads with six blanks, which
  // brings "x" to the cursor's column.
  e.MoveToXY(10, 1);
  kb.Press(vk::DEL);
  EXPECT_EQ(Texts(e), (Lines{"abc      x"}));
  kb.Press(vk::HOME);
  kb.Press(vk::DEL);
  EXPECT_EQ(Texts(e), (Lines{"bc      x"}));
  kb.Press(vk::END);
  kb.Press(vk::DEL);  // at the end of the last line: nothing to join
  EXPECT_EQ(Texts(e), (Lines{"bc      x"}));
}

TEST_F(Keys, BackspaceJoinsLinesAtColumnOne) {
  Load({"l1", "l2", "l3", "four", "five"});
  e.MoveToXY(1, 5);
  kb.Press(vk::BKSP);
  EXPECT_EQ(Texts(e), (Lines{"l1", "l2", "l3", "fourfive"}));
  EXPECT_EQ(e.FView.Row, 4);
  EXPECT_EQ(e.FView.Column, 5);
  kb.Press(vk::BKSP);
  EXPECT_EQ(e.GetLineText(4), "foufive");
  EXPECT_EQ(e.FView.Column, 4);
  e.MoveToXY(1, 1);
  kb.Press(vk::BKSP);  // nothing before the first line
  EXPECT_EQ(e.FnLines, 4);
}

TEST_F(Keys, LineCommandsOfTheBuiltInMap) {
  Load({"ab", "cd"});
  kb.Press('A', Ctrl());  // CombineLine
  EXPECT_EQ(Texts(e), (Lines{"abcd"}));
  kb.Press(vk::RET, Ctrl());  // DupLine
  EXPECT_EQ(Texts(e), (Lines{"abcd", "abcd"}));
  kb.Press(vk::RIGHT, {}, 2);
  kb.Press('N', Ctrl());  // SplitLine: the cursor stays
  EXPECT_EQ(Texts(e), (Lines{"ab", "cd", "abcd"}));
  EXPECT_EQ(e.FView.Row, 1);
  kb.Press('Y', Ctrl());  // DeleteLine
  EXPECT_EQ(Texts(e), (Lines{"cd", "abcd"}));
  EXPECT_EQ(e.FView.Column, 1);

  kb.Press(vk::INS);  // overwrite mode
  e.EditChangedF = e.FDocChanged = false;
  // In overwrite mode Return opens an empty line below the current one instead of splitting at the
  // cursor, which would have put the empty line above "cd".
  kb.Press(vk::RET);
  EXPECT_EQ(Texts(e), (Lines{"cd", "", "abcd"}));
  EXPECT_TRUE(e.EditChangedF);  // the empty line is a change, though no text was stored
  EXPECT_TRUE(e.FDocChanged);
  EXPECT_EQ(e.FView.Row, 2);
  kb.Press(vk::DOWN);
  kb.Press(vk::RET);  // the last line: no line is added
  EXPECT_EQ(e.FnLines, 3);
  EXPECT_EQ(e.FView.Column, 1);
}

TEST_F(Keys, WordAndLineMoves) {
  Load({"ldi r16, $1F", "", "  nop"});
  e.MoveToXY(1, 1);
  struct Step {
    uint16_t key;
    editor::TShiftState shift;
    int32_t row, col;
  } steps[] = {
      {vk::END, {}, 1, 13},       {vk::HOME, {}, 1, 1},       {vk::END, Ctrl(), 3, 6},
      {vk::HOME, Ctrl(), 1, 1},   {vk::PAGEDN, {}, 3, 1},     {vk::PAGEUP, {}, 1, 1},
  };
  for (const Step& s : steps) {
    kb.Press(s.key, s.shift);
    EXPECT_EQ(e.FView.Row, s.row) << s.key;
    EXPECT_EQ(e.FView.Column, s.col) << s.key;
  }
  struct Word {
    bool right;
    int32_t row, col;
  } words[] = {{true, 1, 5},  {true, 1, 11}, {true, 3, 3},  {false, 3, 1},
               {false, 2, 1}, {false, 1, 11}, {false, 1, 5}, {false, 1, 1}};
  for (const Word& w : words) {
    if (w.right) {
      e.WordRight();
    } else {
      e.WordLeft();
    }
    EXPECT_EQ(e.FView.Row, w.row);
    EXPECT_EQ(e.FView.Column, w.col);
  }
}

TEST_F(Keys, ShiftedMovesSelectAndPlainMovesClear) {
  Load({"abc", "def"});
  kb.Press(vk::RIGHT, Shift(), 2);
  EXPECT_TRUE(e.HasSelection());
  // bSel is the first selected column and eSel the one after the last: two steps right from column
  // 1 give 1 and 3. A bSel of 0 marks a line without selection.
  EXPECT_EQ(e.FLines[1].bSel, 1);
  EXPECT_EQ(e.FLines[1].eSel, 3);
  kb.Press(vk::DOWN, Shift());
  EXPECT_EQ(e.FLines[1].eSel, editor::kEndOfLine);
  EXPECT_EQ(e.FLines[2].eSel, 3);
  kb.Press(vk::LEFT);
  EXPECT_FALSE(e.HasSelection());
  EXPECT_EQ(e.FLines[1].bSel, 0);
  kb.Press(vk::HOME, Shift());
  kb.Type("q");  // typing replaces the selection
  EXPECT_EQ(Texts(e), (Lines{"abc", "qef"}));
}

TEST_F(Keys, TypedCharactersWindows1252CannotHoldBecomeQuestionMarks) {
  Load({""});
  // U+20AC is byte 80 and U+00E9 byte E9 in Windows-1252; U+4E2D and U+0100 have none and become
  // "?". The control character 7 adds nothing, so five keys give four bytes.
  for (char32_t c : {U'\u4E2D', U'\u20AC', U'\u00E9', U'\u0100', U'\u0007'}) {
    char32_t key = c;
    e.KeyPress(key);
  }
  EXPECT_EQ(e.GetLineText(1), "?\x80\xE9?");
}

TEST_F(Keys, HostKeyHandlersReplaceTheEditorsOwn) {
  Load({"ab"});
  int downs = 0, presses = 0;
  e.FOnKeyDown = [&](editor::TObject*, uint16_t&, editor::TShiftState) { ++downs; };
  e.FOnKeyPress = [&](editor::TObject*, char32_t&) { ++presses; };
  kb.Press(vk::DEL);
  kb.Type("x");
  EXPECT_EQ(downs, 2);
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(e.GetLineText(1), "ab");
}

TEST_F(Keys, ExpandAndCollapseFolds) {
  editor_test::AvrHost host;
  // The host's symbol search is what makes "{{" and "}}" fold marks. It must be attached before
  // LoadLines, which closes each line's fold as it loads and so leaves Expand something to open.
  host.Attach(e);
  editor_test::LoadLines(e, {"a", "{{", "b", "{{", "c", "}}", "d", "}}", "e"});
  e.UpdateView();
  e.MoveToXY(1, 2);
  e.Expand();  // opens the region, not the one nested in it
  std::vector<bool> visible;
  for (int L = 1; L <= 9; ++L) visible.push_back(e.LineIsVisible(L));
  EXPECT_EQ(visible, (std::vector<bool>{true, true, true, true, false, true, true, true, true}));
  e.MoveToXY(1, 3);
  e.Collapse();
  EXPECT_FALSE(e.LineIsVisible(3));
  EXPECT_EQ(e.FCurr, 8);  // the cursor moved to the next line still shown
  e.ExpandAll();
  EXPECT_EQ(e.FnVisible, 9);
  e.SetNestLevel(0);
  e.MoveToXY(1, 8);
  e.Expand();  // from the closing line upwards
  EXPECT_TRUE(e.LineIsVisible(3));
  EXPECT_FALSE(e.LineIsVisible(5));
}

// No canvas has been attached here, so selecting, copying and deleting must work without metrics
// or a layout. The second DeleteBlock has no selection left and returns false.
TEST(Selection, BlockDeleteAndCopyWorkBeforeTheFirstPaint) {
  TCVTEditor e;
  editor::TMemoryClipboard clip;
  e.Clipboard = &clip;
  SetLines(e, {"abcd", "ef", "ghij"});
  e.SetSelect(3, 1, 2, 3);
  e.CopyToClip();
  EXPECT_EQ(clip.Text, "cd\r\nef\r\ng");
  EXPECT_TRUE(e.DeleteBlock());
  EXPECT_EQ(Texts(e), (Lines{"abhij"}));
  EXPECT_FALSE(e.HasSelection());
  EXPECT_FALSE(e.DeleteBlock());
}

TEST(Selection, DeleteBlockCases) {
  // Column x2 is not part of the selection: 2 to 3 removes only "b". The two points may come in
  // either order, and 65535 stands for the line's end, which in standard mode also takes the line
  // break if a line follows. Deleting everything leaves one empty line, not an empty document.
  struct Case {
    TSelectType mode;
    int32_t x1, y1, x2, y2;
    Lines result;
  } cases[] = {
      {TSelectType::stStandard, 2, 1, 3, 1, {"acd", "efg", "hij"}},
      {TSelectType::stStandard, 3, 2, 1, 1, {"g", "hij"}},
      {TSelectType::stStandard, 3, 1, 65535, 2, {"abhij"}},
      {TSelectType::stStandard, 3, 2, 65535, 3, {"abcd", "ef"}},
      {TSelectType::stStandard, 1, 1, 65535, 3, {""}},
      {TSelectType::stColumn, 2, 1, 3, 3, {"acd", "eg", "hj"}},
      {TSelectType::stColumn, 5, 1, 9, 3, {"abcd", "efg", "hij"}},
      {TSelectType::stColumn, 3, 1, 65535, 3, {"ab", "ef", "hi"}},  // every line keeps its head
      {TSelectType::stLine, 1, 3, 1, 2, {"abcd"}},
      {TSelectType::stLine, 1, 1, 1, 3, {""}},
  };
  for (const Case& c : cases) {
    TCVTEditor e;
    SetLines(e, {"abcd", "efg", "hij"});
    e.SetSelectMode(c.mode);
    e.SetSelect(c.x1, c.y1, c.x2, c.y2);
    e.DeleteBlock();
    EXPECT_EQ(Texts(e), c.result) << static_cast<int>(c.mode) << " " << c.x1 << "," << c.y1 << "-" << c.x2 << "," << c.y2;
  }
}

TEST(Selection, SelectWordLineBlockAndAll) {
  TCVTEditor e;
  SetLines(e, {"ld r16", "x", "", "tail"});
  editor::TRecordingCanvas canvas;
  Paint(e, canvas);
  // Column 6 is the last character of "r16", which spans 4 to 6; the expected end 7 is the column
  // after it.
  e.MoveToXY(6, 1);
  e.SelectWord();
  EXPECT_EQ(e.FView.SelX1, 4);
  EXPECT_EQ(e.FView.SelX2, 7);
  e.SelectLine();
  EXPECT_EQ(e.FView.SelX2, editor::kEndOfLine);
  e.SelectBlock();
  EXPECT_EQ(e.FView.SelY1, 1);
  EXPECT_EQ(e.FView.SelY2, 2);
  e.SelectAll();
  EXPECT_EQ(e.FView.SelY2, 4);
  std::vector<std::string> reports;
  e.FReportEvent = [&](const std::string& s) { reports.push_back(s); };
  e.SetSelect(1, 2, 3, 4);
  EXPECT_EQ(reports.back(), "SetSelect      1,    2,    3,    4, true");
}

}  // namespace
