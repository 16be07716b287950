/*
 * Drives a whole editor through load, paint, cursor moves, typing and scrolling, and checks the
 * state it keeps. Lines are numbered from 1 and the visible ones form a linked chain that starts
 * at FDataV; folding decides which lines are on it. The first paint supplies the character size
 * and builds the chain, so tests paint before they look at rows or columns. Counters in e.Work
 * bound how much scanning, rebuilding and chain walking an action may cost.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"

namespace {

using editor::TCVTEditor;
using editor::TVisibleField;
using editor_test::AvrHost;
using editor_test::LoadLines;
using editor_test::Paint;
using editor_test::SetLines;
using editor_test::Texts;

// Follows the links from the head to 0, which ends the chain and is no line's number. The result
// holds line numbers, not rows.
std::vector<int32_t> VisibleLines(const TCVTEditor& e) {
  std::vector<int32_t> out;
  for (int32_t L = e.FDataV; L != 0; L = e.FLines[static_cast<std::size_t>(L)].NextV) out.push_back(L);
  return out;
}

// The chain's links and numbers agree with each other and with the visible bits.
void ExpectConsistentChain(const TCVTEditor& e) {
  // The ASSERTs leave just this helper, so a caller goes on after a broken link; the final count
  // then isn't compared.
  int32_t prev = 0, number = 0;
  for (int32_t L : VisibleLines(e)) {
    const editor::TLine& line = e.FLines[static_cast<std::size_t>(L)];
    ASSERT_EQ(line.PrevV, prev);
    ASSERT_EQ(line.VLineNo, ++number);
    ASSERT_TRUE(line.Flags & editor::kLineVisible);
    prev = L;
  }
  EXPECT_EQ(number, e.FnVisible);
}

class Folding : public ::testing::Test {
 protected:
  void SetUp() override {
    host.Attach(e);
    LoadLines(e, {"a", "{{", "b", "{{", "c", "}}", "d", "}}", "e"});
    Paint(e, canvas);
  }
  AvrHost host;
  TCVTEditor e;
  editor::TRecordingCanvas canvas;
};

TEST_F(Folding, NestedRegionsHideBelowTheFoldLevel) {
  struct Depth {
    int nesti, nesto;
  } expected[] = {{0, 0}, {0, 1}, {1, 1}, {1, 2}, {2, 2}, {2, 1}, {1, 1}, {1, 0}, {0, 0}};
  for (int L = 1; L <= 9; ++L) {
    EXPECT_EQ(e.FLines[L].Nesti, expected[L - 1].nesti) << L;
    EXPECT_EQ(e.FLines[L].Nesto, expected[L - 1].nesto) << L;
  }
  EXPECT_EQ(VisibleLines(e), (std::vector<int32_t>{1, 2, 8, 9}));
  ExpectConsistentChain(e);
  e.SetNestLevel(1);
  EXPECT_EQ(VisibleLines(e), (std::vector<int32_t>{1, 2, 3, 4, 6, 7, 8, 9}));
  e.SetNestLevel(0);
  EXPECT_EQ(VisibleLines(e), (std::vector<int32_t>{1, 2, 8, 9}));
  ExpectConsistentChain(e);
}

TEST_F(Folding, RevealingALineOpensItsRunButKeepsDeeperRegionsFolded) {
  e.GuaranteeLineIsVisible(3);
  EXPECT_EQ(VisibleLines(e), (std::vector<int32_t>{1, 2, 3, 4, 6, 7, 8, 9}));
  ExpectConsistentChain(e);
}

TEST_F(Folding, MovingTheCursorOntoAHiddenLineRevealsIt) {
  e.MoveToXY(1, 5);
  EXPECT_TRUE(e.LineIsVisible(5));
  EXPECT_EQ(e.FCurr, 5);
  // Revealing lines renumbers the rows below them, so the cursor's row must match the line's new
  // number.
  EXPECT_EQ(e.FView.VRow, e.FLines[5].VLineNo);
  ExpectConsistentChain(e);
}

TEST_F(Folding, ChangingALinesDepthCarriesToTheLinesBelow) {
  // Typing a fold opener into line 1 pushes every later line one level deeper.
  e.MoveToXY(2, 1);
  e.InsertChar('{');
  e.InsertChar('{');
  EXPECT_EQ(e.FLines[1].Nesto, 1);
  EXPECT_EQ(e.FLines[9].Nesti, 1);
  EXPECT_EQ(VisibleLines(e), (std::vector<int32_t>{1}));
}

TEST_F(Folding, TypingThatEndsALinesFoldReachesTheLinesBelow) {
  LoadLines(e, {"{{", "a", "}}", "b"});
  // The fixture has already painted, so UpdateView alone rebuilds the chain for the new text.
  e.UpdateView();
  ASSERT_EQ(VisibleLines(e), (std::vector<int32_t>{1, 3, 4}));
  e.MoveToXY(2, 1);
  e.InsertChar('x');  // "{x{" opens nothing: the line starts and ends at depth 0 again
  EXPECT_EQ(e.GetLineText(1), "{x{");
  EXPECT_EQ(e.FLines[2].Nesti, 0);
  EXPECT_EQ(VisibleLines(e), (std::vector<int32_t>{1, 2, 3, 4}));
  ExpectConsistentChain(e);
}

TEST(View, TypingThatClosesALinesCommentReachesTheLinesBelow) {
  TCVTEditor e;
  AvrHost host;
  host.Attach(e);
  LoadLines(e, {"/* x", "y", "z"});
  editor::TRecordingCanvas canvas;
  Paint(e, canvas);
  ASSERT_EQ(e.FLines[2].ComLi, 1);
  e.MoveToXY(5, 1);
  e.InsertChar('*');
  e.InsertChar('/');
  EXPECT_EQ(e.GetLineText(1), "/* x*/");
  EXPECT_EQ(e.FLines[1].ComLo, 0);
  EXPECT_EQ(e.FLines[2].ComLi, 0);
  EXPECT_EQ(e.FLines[3].ComLi, 0);
}

TEST_F(Folding, GetVLineWalksTheChain) {
  EXPECT_EQ(e.GetVLine(1), e.FDataV);
  EXPECT_EQ(e.GetVLine(3), 8);
  EXPECT_EQ(e.GetVLine(e.FnVisible + 1), 0);
  EXPECT_EQ(e.GetVLine(0), 0);
  EXPECT_EQ(e.GetNextVLineScr(9), 9);
  EXPECT_EQ(e.GetPrevVLineScr(1), 1);
  EXPECT_EQ(e.GetNextVLine(2), 8);
}

TEST(View, NothingIsBuiltBeforeTheFirstPaint) {
  TCVTEditor e;
  SetLines(e, {"a", "b"});
  e.UpdateView();
  EXPECT_EQ(e.FDataV, 0);
  EXPECT_EQ(e.FnVisible, 0);
  editor::TRecordingCanvas canvas;
  Paint(e, canvas);
  EXPECT_EQ(e.FnVisible, 2);
  EXPECT_TRUE(e.Timer.Enabled);
  EXPECT_EQ(e.FSizeX, 8);
  EXPECT_EQ(e.FSizeY, 17);
  EXPECT_EQ(e.CountY, 20);
  // The 67 is the left margin; 716 / 8 leaves 89 whole columns, the half column being dropped.
  EXPECT_EQ(e.CountX, (800 - 16 - 1 - 67) / 8);
}

TEST(View, ScrollThresholdKeepsRowsAroundTheCursor) {
  TCVTEditor e;
  std::vector<std::string> lines(40, "x");
  SetLines(e, lines);
  e.FScrollThresh = 3;
  editor::TRecordingCanvas canvas;
  Paint(e, canvas);
  ASSERT_EQ(e.CountY, 20);
  e.MoveToXY(1, 20);
  EXPECT_EQ(e.FView.Top, 4);  // rows 4..23 shown, three of them below the cursor
  e.MoveToXY(1, 5);
  // Moving up keeps three rows above the cursor: 5 - 3 = 2.
  EXPECT_EQ(e.FView.Top, 2);
  e.MoveToXY(5000, 5);
  EXPECT_EQ(e.FView.Column, 1024);
  // The column is clamped to 1024, but the threshold still applies beyond it: with 89 columns Left
  // is 939, and the last column shown is 1027, three past the cursor.
  EXPECT_EQ(e.FView.Left, 3 + 1024 - e.CountX + 1);
  e.MoveToXY(0, 5);
  EXPECT_EQ(e.FView.Column, 1);
  EXPECT_EQ(e.FView.Left, 1);
}

TEST(View, ScreenPositionsMapToFieldsAndColumns) {
  TCVTEditor e;
  SetLines(e, {"one", "two", "three"});
  TVisibleField field;
  int32_t vline = -1, col = -1;
  e.ScreenToFieldXY(100, 0, field, vline, col);
  EXPECT_EQ(field, TVisibleField::vfVoid);  // no row height before the first paint

  editor::TRecordingCanvas canvas;
  Paint(e, canvas);
  ASSERT_EQ(e.LMarg, 67);
  // Text columns count from 1, so x 100 gives (100 - 67) / 8 + 1 = 5; in the line field they count
  // from 0 at its left edge, so x 40 gives (40 - 14) / 8 = 3. Below the last line vline is 0: the
  // text area reports vfNone but keeps the column, while the marker field is still reported.
  struct Case {
    int32_t x, y;
    TVisibleField field;
    int32_t vline, col;
  } cases[] = {
      {5, 0, TVisibleField::vfMarkers, 1, 0},  {20, 17, TVisibleField::vfLine, 2, 0},
      {40, 0, TVisibleField::vfLine, 1, 3},    {66, 0, TVisibleField::vfChars, 1, 1},
      {100, 34, TVisibleField::vfChars, 3, 5}, {100, 17 * 5, TVisibleField::vfNone, 0, 5},
      {5, 17 * 5, TVisibleField::vfMarkers, 0, 0},
  };
  for (const Case& c : cases) {
    e.ScreenToFieldXY(c.x, c.y, field, vline, col);
    EXPECT_EQ(field, c.field) << c.x << "," << c.y;
    EXPECT_EQ(vline, c.vline) << c.x << "," << c.y;
    EXPECT_EQ(col, c.col) << c.x << "," << c.y;
  }
  int32_t x = 0, y = 0;
  e.CharToScreenXY(3, 2, x, y);
  // The row is counted from 0 here but the column isn't: column 3 gives 3 * 8, its right edge, and
  // row 2 gives 1 * 17.
  EXPECT_EQ(x, 3 * 8 + 67);
  EXPECT_EQ(y, 17);
}

TEST(MarginLayout, FieldColumnsFollowTheVisibleFields) {
  TCVTEditor e;
  editor::TRecordingCanvas canvas;
  Paint(e, canvas);
  EXPECT_EQ(e.FieldColumns[editor::mfMarker].Left, 0);
  EXPECT_EQ(e.FieldColumns[editor::mfMarker].Right, 13);
  EXPECT_EQ(e.FieldColumns[editor::mfMarker].Separator, 12);
  EXPECT_EQ(e.FieldColumns[editor::mfLine].Left, 14);
  EXPECT_EQ(e.FieldColumns[editor::mfLine].Right, 64);
  EXPECT_EQ(e.FieldColumns[editor::mfLine].Separator, 0);
  EXPECT_EQ(e.LMarg, 67);

  using F = TVisibleField;
  EXPECT_EQ(e.LayoutMarginFields({}), 0);
  EXPECT_EQ(e.LayoutMarginFields({F::vfChars}), 0);
  EXPECT_EQ(e.LayoutMarginFields({F::vfDebug}), 0);  // no debug text without its handler

  // Date and time share one separator, kept with the date although it is drawn after the time. The
  // next field starts right behind it.
  e.LayoutMarginFields({F::vfDate, F::vfTime, F::vfLine});
  EXPECT_EQ(e.FieldColumns[editor::mfDate].Right, 42);
  EXPECT_EQ(e.FieldColumns[editor::mfTime].Left, e.FieldColumns[editor::mfDate].Right + 1 + 5);
  EXPECT_EQ(e.FieldColumns[editor::mfDate].Separator, e.FieldColumns[editor::mfTime].Right + 1 + 5 - 1);
  EXPECT_EQ(e.FieldColumns[editor::mfLine].Left, e.FieldColumns[editor::mfDate].Separator + 1);

  e.SetUserWidthChars(-5);
  EXPECT_EQ(e.FUserWidthChars, 0);
  EXPECT_FALSE(e.HadPaintMessageF);  // the next paint lays the margin out again
  Paint(e, canvas);
  // A user field zero characters wide takes no margin at all.
  EXPECT_EQ(e.LayoutMarginFields({F::vfUser}), 0);

  e.SetVisibleFields({F::vfChars});
  EXPECT_EQ(e.LMarg, 0);
}

TEST(View, InsertCharTypesAtTheCursorAndRebuildsOnlyWhenStateChanges) {
  TCVTEditor e;
  AvrHost host;
  host.Attach(e);
  SetLines(e, {"ab", "x", "y"});
  editor::TRecordingCanvas canvas;
  Paint(e, canvas);
  e.MoveToXY(2, 1);
  // Work.ViewLines grows when the chain is rebuilt, so an equal count proves that plain typing
  // left it alone.
  const uint64_t before = e.Work.ViewLines;
  e.InsertChar('q');
  EXPECT_EQ(e.GetLineText(1), "aqb");
  EXPECT_EQ(e.FView.Column, 3);
  EXPECT_EQ(e.Work.ViewLines, before);  // the comment and fold state stayed, no rebuild
  e.MoveToXY(1, 1);
  e.InsertChar('/');
  e.InsertChar('*');
  EXPECT_EQ(e.GetLineText(1), "/*aqb");
  EXPECT_GT(e.Work.ViewLines, before);
  EXPECT_EQ(e.FLines[2].ComLi, 1);
  EXPECT_EQ(e.FLines[3].ComLi, 1);

  // Typing past the end pads first: four blanks put the z in column 6.
  e.MoveToXY(6, 2);
  e.InsertChar('z');
  EXPECT_EQ(e.GetLineText(2), "x    z");

  // The editor reads the mode through this pointer. With false the Y replaces the y instead of
  // going before it.
  bool insert = false;
  e.pInsertModeF = &insert;
  e.MoveToXY(1, 3);
  e.InsertChar('Y');
  EXPECT_EQ(e.GetLineText(3), "Y");

  e.SetEditOptions({editor::TEditOption::eoReadOnly});
  e.InsertChar('!');
  EXPECT_EQ(e.GetLineText(3), "Y");
}

TEST(View, VerticalScrollStopsAtTheLastVisibleLine) {
  TCVTEditor e;
  SetLines(e, {"a", "b", "c"});
  editor::TRecordingCanvas canvas;
  Paint(e, canvas);
  // A target past the end is cut to the last row, 3, not refused.
  e.VScrollEvent(99);
  EXPECT_EQ(e.FPage, 3);
  e.VScrollEvent(2);
  EXPECT_EQ(e.FPage, 2);
  EXPECT_EQ(e.FView.VTop, 2);
}

TEST(View, HundredThousandLinesLoadAndScrollInLinearWork) {
  constexpr int32_t n = 100000;
  TCVTEditor e;
  AvrHost host;
  host.Attach(e);
  std::vector<std::string> lines;
  lines.reserve(n);
  // Each hundred lines begin with a comment that the next line closes, so comment state has to
  // cross line borders throughout the text.
  for (int32_t i = 0; i < n; ++i) lines.push_back(i % 100 == 0 ? "/* block" : i % 100 == 1 ? "*/ ldi r16,1" : "ldi r16,$1F ; x");
  LoadLines(e, lines);
  EXPECT_EQ(e.Work.RecordMoves, 0u);  // appending moves no records
  EXPECT_LE(e.Work.Scans, 2u * n + 2);
  // Storage may exceed the text by a fixed slack, not by a share of its size as doubling would.
  EXPECT_LE(e.FLines.size(), static_cast<std::size_t>(n) + 600);

  e.Work = {};
  editor::TRecordingCanvas canvas;
  Paint(e, canvas);
  EXPECT_EQ(e.FnVisible, n);
  EXPECT_EQ(e.Work.ViewLines, static_cast<uint64_t>(n));
  // The loaded states already carry from line to line: only the lines drawn are scanned.
  EXPECT_LE(e.Work.Scans, static_cast<uint64_t>(e.CountY) + 1);
  EXPECT_EQ(e.FLines[2].ComLi, 1);

  e.Work = {};
  for (int32_t L = 2; L <= n; ++L) e.MoveToXY(1, L);
  EXPECT_EQ(e.FView.Top, n - e.CountY + 1);
  EXPECT_EQ(e.Work.ViewLines, 0u);
  // A step down may walk at most one screen of the chain, 20 links, however long the text is.
  EXPECT_LE(e.Work.ChainSteps, static_cast<uint64_t>(n) * static_cast<uint64_t>(e.CountY));

  e.Work = {};
  e.VScrollEvent(1);
  e.VScrollEvent(n);
  EXPECT_EQ(e.FPage, n);
  // The two jumps may each walk the whole chain once, and no more.
  EXPECT_LE(e.Work.ChainSteps, 2u * n);
  ExpectConsistentChain(e);
}

}  // namespace
