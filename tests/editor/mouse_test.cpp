// Mouse input driven by pixel positions: clicks and drags by field, the double-click cycle, the
// wheel and hover.
#include <gtest/gtest.h>

#include "EditorFixture.h"

namespace {

using editor::TCVTEditor;
using editor::TShiftKey;
using editor::TShiftState;
using editor_test::LoadLines;
using F = editor::TVisibleField;

// An editor laid out by a paint of the recording canvas: 8-pixel columns, 17-pixel rows, the
// default margin (marker field 0-13, line field 14-64, text from 67).
struct MouseRig {
  editor_test::AvrHost host;
  TCVTEditor e;
  editor::TRecordingCanvas canvas;

  explicit MouseRig(const std::vector<std::string>& lines, editor::TVisibleFields fields = {F::vfMarkers, F::vfLine, F::vfChars}) {
    host.Attach(e);
    LoadLines(e, lines);
    e.SetVisibleFields(fields);
    editor_test::Paint(e, canvas);
    editor_test::Paint(e, canvas);
  }
  int32_t TextX(int32_t col) const { return e.LMarg + (col - e.FView.Left) * e.FSizeX + 2; }
  int32_t RowY(int32_t row) const { return row * e.FCombinedSizeY + 5; }
  int32_t FieldX(editor::TMarginField f) const { return e.FieldColumns[f].Left + 2; }

  void Press(int32_t x, int32_t y, TShiftState shift = {}) {
    shift.Include(TShiftKey::ssLeft);
    e.MouseDown(0, shift, x, y);
  }
  void Release(int32_t x, int32_t y, TShiftState shift = {}) {
    e.MouseUp(0, shift, x, y);
    e.Click();
  }
  void Clickat(int32_t x, int32_t y, TShiftState shift = {}) {
    Press(x, y, shift);
    Release(x, y, shift);
  }
  // As the platform delivers a double-click: press, release, the double-click and the press that
  // comes with it, release.
  void DoubleClick(int32_t x, int32_t y, TShiftState shift = {}) {
    Clickat(x, y, shift);
    e.MouseX = x;
    e.MouseY = y;
    e.KeyShift = shift;
    e.DblClick();
    TShiftState dbl = shift;
    dbl.Include(TShiftKey::ssDouble);
    Press(x, y, dbl);
    Release(x, y, shift);
  }
  std::vector<int32_t> Corners() const { return {e.FView.SelX1, e.FView.SelY1, e.FView.SelX2, e.FView.SelY2}; }
};

TEST(Mouse, DoubleClicksCycleWordLineBlockAllAndBackwardsWithCtrl) {
  MouseRig rig({"alpha beta", "gamma", "", "delta"});
  const int32_t x = rig.TextX(8), y = rig.RowY(0);
  const std::vector<std::vector<int32_t>> cycle = {
      {7, 1, 11, 1}, {1, 1, 65535, 1}, {1, 1, 65535, 2}, {1, 1, 65535, 4}, {7, 1, 11, 1}};
  for (const auto& expected : cycle) {
    rig.DoubleClick(x, y);
    EXPECT_EQ(rig.Corners(), expected);
  }
  const TShiftState ctrl{TShiftKey::ssCtrl};
  const std::vector<std::vector<int32_t>> backwards = {{1, 1, 65535, 4}, {1, 1, 65535, 2}, {1, 1, 65535, 1}, {7, 1, 11, 1}};
  for (const auto& expected : backwards) {
    rig.DoubleClick(x, y, ctrl);
    EXPECT_EQ(rig.Corners(), expected);
  }
  // Elsewhere the cycle starts again at the word.
  rig.DoubleClick(rig.TextX(2), rig.RowY(1));
  EXPECT_EQ(rig.Corners(), (std::vector<int32_t>{1, 2, 6, 2}));
}

TEST(Mouse, AClickPlacesTheCursorAndADragSelectsToThePointer) {
  MouseRig rig({"abcdef", "ghijkl", "mnopqr"});
  rig.Press(rig.TextX(3), rig.RowY(0));
  EXPECT_EQ(rig.e.FView.Column, 3);
  EXPECT_EQ(rig.e.FView.Row, 1);
  rig.e.MouseMove({TShiftKey::ssLeft}, rig.TextX(5), rig.RowY(2));
  rig.Release(rig.TextX(5), rig.RowY(2));
  EXPECT_EQ(rig.Corners(), (std::vector<int32_t>{3, 1, 5, 3}));
  // Shift extends from the cursor; a plain click clears.
  rig.Clickat(rig.TextX(2), rig.RowY(1), {TShiftKey::ssShift});
  EXPECT_EQ(rig.Corners(), (std::vector<int32_t>{3, 1, 2, 2}));
  rig.Clickat(rig.TextX(2), rig.RowY(1));
  EXPECT_FALSE(rig.e.HasSelection());
}

TEST(Mouse, DraggingOverTheLineNumbersSelectsWholeLines) {
  MouseRig rig({"one", "two", "three", "four", "five"});
  const int32_t x = rig.FieldX(editor::mfLine);
  rig.Press(x, rig.RowY(1));
  rig.e.MouseMove({TShiftKey::ssLeft}, x, rig.RowY(2));
  rig.e.MouseMove({TShiftKey::ssLeft}, x, rig.RowY(4));
  rig.Release(x, rig.RowY(4));
  EXPECT_EQ(rig.Corners(), (std::vector<int32_t>{1, 2, 1, 5}));
  EXPECT_EQ(rig.e.FView.Column, 1);
  // Moving without the button held selects nothing more.
  rig.e.MouseMove({}, x, rig.RowY(0));
  EXPECT_EQ(rig.Corners(), (std::vector<int32_t>{1, 2, 1, 5}));
}

TEST(Mouse, ErrorFieldClicksRemoveErrorsAndToggleOtherMarks) {
  MouseRig rig({"a", "b", "c"}, {F::vfMarkers, F::vfLine, F::vfError, F::vfChars});
  TCVTEditor& e = rig.e;
  e.SetErrorStr(1, "EUndefined");
  e.SetErrorStr(2, "WMaybe");
  const int32_t x = rig.FieldX(editor::mfError);
  rig.Clickat(x, rig.RowY(0));
  EXPECT_EQ(e.GetErrorStr(1), "");
  rig.Clickat(x, rig.RowY(1));
  EXPECT_EQ(e.GetErrorIgnoreStr(2), "WMaybe");  // acknowledged: its text is no longer written
  rig.Clickat(x, rig.RowY(1));
  EXPECT_EQ(e.GetErrorIgnoreStr(2), "");  // and back
  EXPECT_EQ(e.GetErrorStr(2), "WMaybe");
  EXPECT_FALSE(e.MouseLeft);  // no drag follows a field click
}

TEST(Mouse, TheMarkerFieldTogglesTheGeneralMarkerOnlyOnRowsThatHoldALine) {
  MouseRig rig({"a", "b"});
  const int32_t x = rig.FieldX(editor::mfMarker);
  rig.Clickat(x, rig.RowY(1));
  EXPECT_EQ(rig.e.FLines[2].Mark, 255);
  rig.Clickat(x, rig.RowY(1));
  EXPECT_EQ(rig.e.FLines[2].Mark, 0);
  rig.Clickat(x, rig.RowY(6));  // below the document
  EXPECT_EQ(rig.e.FLines[1].Mark, 0);
  EXPECT_EQ(rig.e.FLines[2].Mark, 0);
}

TEST(Mouse, AHostMouseDownHandlerTakesClicksOver) {
  MouseRig rig({"abcdef"});
  int downs = 0;
  rig.e.FonMouseDown = [&](editor::TObject*, int, TShiftState, int32_t, int32_t) { ++downs; };
  rig.Clickat(rig.TextX(5), rig.RowY(0));
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(rig.e.FView.Column, 1);
}

TEST(Mouse, WheelNotchesScrollOverTheTextAndJumpBetweenMarksOverTheMargin) {
  std::vector<std::string> lines(100, "nop");
  MouseRig rig(lines);
  TCVTEditor& e = rig.e;
  e.WheelScrollLines = 3;
  const editor::TPoint text{rig.TextX(2), rig.RowY(2)};
  e.DoMouseWheel({}, -120, text);
  EXPECT_EQ(e.FView.Top, 4);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(e.FView.Top, 4);
    e.DoMouseWheel({}, -40, text);  // three fortieths make one notch
  }
  EXPECT_EQ(e.FView.Top, 7);
  e.DoMouseWheel({TShiftKey::ssCtrl}, -120, text);  // a page
  EXPECT_EQ(e.FView.Top, 7 + e.CountY / 2 - 1);
  EXPECT_EQ(e.FView.Row, 1);  // the text scrolls; the cursor stays

  e.FLines[30].Mark = 3;
  e.FLines[60].Mark = 255;
  const editor::TPoint marker{rig.FieldX(editor::mfMarker), rig.RowY(0)};
  e.DoMouseWheel({}, -120, marker);
  EXPECT_EQ(e.FCurr, 30);
  e.DoMouseWheel({}, -240, marker);
  EXPECT_EQ(e.FCurr, 60);  // two notches, the second finds nothing further down
  e.DoMouseWheel({}, 120, marker);
  EXPECT_EQ(e.FCurr, 30);
}

TEST(Mouse, HoverRecordsTheWordUnderThePointer) {
  MouseRig rig({"s = \"ab\" cd", "ldi r16,1"});
  TCVTEditor& e = rig.e;
  e.MouseMove({}, rig.TextX(11), rig.RowY(0));
  EXPECT_EQ(e.MouseStr, "cd");
  EXPECT_EQ(e.MouseLine, 1);
  EXPECT_EQ(e.MouseCol, 11);
  EXPECT_EQ(e.OverlayX, 9 * 8 + e.LMarg + 4 * 8);
  e.MouseMove({}, rig.TextX(2), rig.RowY(1));
  EXPECT_EQ(e.MouseStr, "ldi");  // a host token
  e.MouseMove({}, rig.TextX(4), rig.RowY(1));
  EXPECT_EQ(e.MouseStr, "");  // a space
  int32_t start = 0;
  EXPECT_EQ(e.GetTokenAt(2, 6, true, start), "r16,1");
  EXPECT_EQ(start, 4);
  EXPECT_EQ(e.GetTokenAt(9, 1, false, start), "");
}

TEST(Mouse, PointerRowsOfALongDocumentAreCountedFromTheTopOfTheView) {
  std::vector<std::string> lines(100000, "nop");
  MouseRig rig(lines);
  TCVTEditor& e = rig.e;
  e.VScrollEvent(99950);
  e.Work = {};
  e.MouseMove({}, rig.TextX(2), rig.RowY(3));
  rig.Clickat(rig.TextX(2), rig.RowY(3));
  EXPECT_EQ(e.FCurr, 99953);
  EXPECT_LE(e.Work.ChainSteps, 100u);  // not a walk from the document's start
}

}  // namespace
