// The drawn scroll bar: its layout, steps, drag, repeat and painting.
#include <gtest/gtest.h>

#include <algorithm>

#include "TimerRig.h"
#include "editor/CVTScrollBar.h"

namespace {

using editor::TCVTScrollBar;
using editor::TScrollCode;
using editor::TScrollOption;

// One OnScroll call. The defaulted comparison lets EXPECT_EQ check code and position together.
struct Scrolled {
  TScrollCode code;
  int32_t pos;
  bool operator==(const Scrolled&) const = default;
};

// A vertical bar 16 by 300 as the editor configures it.
struct BarRig {
  TCVTScrollBar bar;
  std::vector<Scrolled> events;
  explicit BarRig(int32_t width = 16, int32_t height = 300) {
    bar.SetBounds(0, 0, width, height);
    bar.SetOptions({TScrollOption::soFixedThumb, TScrollOption::soEditor});
    bar.SetMinThumbSize(30);
    // The lambda holds this, so a rig must stay where it was built: a copy would still record into
    // the first one. pos arrives by reference but is left alone, so the recorded values are the
    // bar's own.
    bar.OnScroll = [this](editor::TObject*, TScrollCode code, int32_t& pos) { events.push_back({code, pos}); };
  }
  // Lays the bar out at its current position first, so the bounds returned are not those of an
  // earlier position.
  std::pair<int32_t, int32_t> Thumb() {
    bar.ScrollBarLayout(bar.Position());
    return {bar.ThumbBounds().Top, bar.ThumbBounds().Bottom};
  }
};

TEST(ScrollBar, EditorRangeLaysOutTheThumbAndDragsToRoundedPositions) {
  BarRig rig;
  // The track runs from 15 to 286, and a 30 pixel thumb leaves 241 of its 271 pixels free.
  // Position 476 is halfway from 1 to 951 (Max - PageSize), so the offset is 120.5, rounded to
  // 121, and the thumb's top is 15 + 121 = 136.
  rig.bar.SetScroll(1, 1000, 49, 476);
  EXPECT_EQ(rig.Thumb(), (std::pair<int32_t, int32_t>{136, 166}));
  EXPECT_EQ(rig.bar.TopButtonBounds(), (editor::TRect{1, 1, 15, 15}));
  EXPECT_EQ(rig.bar.BottomButtonBounds(), (editor::TRect{1, 286, 15, 299}));

  rig.bar.MouseDown(0, 8, 150);
  ASSERT_EQ(rig.events.size(), 1u);
  EXPECT_EQ(rig.events[0], (Scrolled{TScrollCode::scTrack, 476}));  // the press itself tracks
  // The press took the thumb 14 pixels below its top, so the pointer at 200 means an offset of 200
  // - 14 - 15 = 171. 171 x 950 / 241 rounds to 674, and adding Min gives 675.
  rig.bar.MouseMove(8, 200);
  EXPECT_EQ(rig.events.back(), (Scrolled{TScrollCode::scTrack, 675}));
  EXPECT_EQ(rig.bar.Position(), 675);
  rig.bar.MouseUp(0, 8, 200);
  EXPECT_EQ(rig.events.back(), (Scrolled{TScrollCode::scEndScroll, 675}));

  rig.bar.SetPosition(952);  // past Max - PageSize: ignored, not clamped
  EXPECT_EQ(rig.bar.Position(), 675);
  rig.bar.SetPosition(951);
  EXPECT_EQ(rig.bar.Position(), 951);
}

TEST(ScrollBar, SetScrollCutsPageAndPosition) {
  BarRig rig;
  // A range of one value leaves no room for a page, so the page size reads back as 0.
  rig.bar.SetScroll(1, 1, 1, 1);
  EXPECT_EQ(rig.bar.Max(), 1);
  EXPECT_EQ(rig.bar.PageSize(), 0);
  EXPECT_EQ(rig.bar.Position(), 1);
  rig.bar.SetScroll(1, 100, 10, 200);
  EXPECT_EQ(rig.bar.Position(), 90);  // at most Max - PageSize with the editor option
  rig.bar.SetScroll(50, 10, 5, 0);    // a maximum below the minimum becomes the minimum
  EXPECT_EQ(rig.bar.Max(), 50);
  EXPECT_EQ(rig.bar.PageSize(), 0);
  EXPECT_EQ(rig.bar.Position(), 50);
  // A small change of 0 reads back as 1, so a button press still moves the bar.
  rig.bar.SetSmallChange(0);
  rig.bar.SetLargeChange(1);
  EXPECT_EQ(rig.bar.SmallChange(), 1);
  EXPECT_EQ(rig.bar.LargeChange(), 1);
}

// In each case the cuts of SetScroll leave Max - PageSize equal to Min, for example 50 - 49 = 1 or
// 2 - 1 = 1, so the position has no distance to travel. Layout, dragging and painting must cope
// with that zero in both thumb modes.
TEST(ScrollBar, EmptyAndFullRangesPaintAndDragWithoutDividingByZero) {
  const struct {
    int32_t min, max, page, pos;
  } cases[] = {{1, 1, 1, 1}, {5, 5, 10, 5}, {1, 50, 49, 1}, {50, 10, 100, 0}, {1, 2, 1, 2}};
  for (const auto& c : cases) {
    for (bool fixed : {true, false}) {
      SCOPED_TRACE(std::to_string(c.min) + ".." + std::to_string(c.max) + (fixed ? " fixed" : " proportional"));
      BarRig rig;
      if (!fixed) rig.bar.SetOptions({TScrollOption::soEditor});
      rig.bar.SetScroll(c.min, c.max, c.page, c.pos);
      editor::TRecordingCanvas canvas;
      rig.bar.Paint(canvas);
      const auto [top, bottom] = rig.Thumb();
      // Whatever the range, the thumb must stay between the two buttons, which end at 15 and begin
      // at 286.
      EXPECT_GE(top, 15);
      EXPECT_LE(bottom, 286);
      rig.bar.MouseDown(0, 8, top + 2);
      rig.bar.MouseMove(8, top + 40);
      // The pointer goes above the bar's track here, so the drag also has to stop at the lower end
      // of the range.
      rig.bar.MouseMove(8, 0);
      rig.bar.MouseUp(0, 8, 0);
      EXPECT_GE(rig.bar.Position(), rig.bar.Min());
      EXPECT_LE(rig.bar.Position(), rig.bar.Max());
      for (int a = 1; a <= 5; ++a) rig.bar.ScrollAction(a);
      rig.bar.Paint(canvas);
    }
  }
}

TEST(ScrollBar, AThumbDraggedFarAwaySpringsBackAndResumesOnReturn) {
  BarRig rig;
  rig.bar.SetScroll(1, 1000, 49, 476);
  rig.bar.MouseDown(0, 8, 150);
  rig.bar.MouseMove(8, 200);
  EXPECT_EQ(rig.bar.Position(), 675);
  // Leaving by more than 50 pixels returns the position to its value at the press, 476, without
  // ending the drag: the button is still down.
  rig.bar.MouseMove(16 + 51, 200);  // more than 50 pixels to the right
  EXPECT_EQ(rig.bar.Position(), 476);
  EXPECT_FALSE(rig.bar.Active());
  // Exactly 50 pixels still counts as within reach. Height 220 is below the 200 that gave 675, so
  // a resumed drag must land on a higher position.
  rig.bar.MouseMove(16 + 50, 220);  // back within reach
  EXPECT_GT(rig.bar.Position(), 675);
}

TEST(ScrollBar, HoldingOnTheTrackRepeatsAfterTheDelayUntilTheThumbPassesThePointer) {
  BarRig rig;
  rig.bar.SetScroll(1, 1000, 49, 1);
  rig.bar.SetLargeChange(100);
  // The clock drives the bar's own Timer and calls ScrollTimerTick when it is due, so no real time
  // passes. It is declared after the rig and therefore destroyed before the bar it refers to.
  editor_test::TimerRig clock(rig.bar.Timer, [&] { rig.bar.ScrollTimerTick(); });
  rig.bar.MouseDown(0, 8, 250);
  EXPECT_EQ(rig.bar.Position(), 101);  // one page step at once
  clock.Advance(499);
  EXPECT_EQ(rig.bar.Position(), 101);
  clock.Advance(1);
  EXPECT_EQ(rig.bar.Position(), 201);  // after 500 ms
  clock.Advance(49);
  EXPECT_EQ(rig.bar.Position(), 201);
  clock.Advance(1);
  EXPECT_EQ(rig.bar.Position(), 301);  // then every 50 ms
  // Six more steps. At 801 the thumb spans 218 to 248 and misses the pointer at 250; at 901 it
  // spans 243 to 273 and covers it, which stops the stepping.
  clock.Advance(300);
  EXPECT_EQ(rig.bar.Position(), 901);  // the thumb now covers the pointer
  clock.Advance(500);
  EXPECT_EQ(rig.bar.Position(), 901);
  EXPECT_TRUE(rig.bar.Timer.Enabled);  // the timer runs until the button is released
  rig.bar.MouseUp(0, 8, 250);
  EXPECT_FALSE(rig.bar.Timer.Enabled);
  // The last event comes from the release and is left out. The nine page steps are one at the
  // press, one after 500 ms, one after 50 ms more and six in the next 300 ms.
  const std::vector<Scrolled> downs(rig.events.begin(), rig.events.end() - 1);
  EXPECT_TRUE(std::all_of(downs.begin(), downs.end(), [](const Scrolled& s) { return s.code == TScrollCode::scPageDown; }));
  EXPECT_EQ(downs.size(), 9u);
}

TEST(ScrollBar, ButtonsStepByTheSmallChangeAndStopAtTheEnds) {
  BarRig rig;
  rig.bar.SetScroll(1, 100, 10, 89);
  rig.bar.SetSmallChange(1);
  rig.bar.MouseDown(0, 8, 290);  // bottom button
  rig.bar.MouseUp(0, 8, 290);
  EXPECT_EQ(rig.bar.Position(), 90);
  rig.bar.ScrollAction(editor::saBottomButton);
  EXPECT_EQ(rig.bar.Position(), 90);  // Max - PageSize
  rig.bar.MouseDown(0, 8, 5);  // top button
  rig.bar.MouseUp(0, 8, 5);
  EXPECT_EQ(rig.bar.Position(), 89);
  EXPECT_EQ(rig.events[0], (Scrolled{TScrollCode::scLineDown, 90}));
}

// With the inverted thumb the minimum sits at the track's lower end, 286. The top button still
// moves the thumb upwards, which now means a higher position, 0 to 1.
TEST(ScrollBar, InvertedFixedThumbStartsAtTheBottomAndItsTopButtonStepsUp) {
  BarRig rig;
  rig.bar.SetOptions({TScrollOption::soFixedThumb, TScrollOption::soThumbInvert});
  rig.bar.SetScroll(0, 100, 10, 0);
  EXPECT_EQ(rig.Thumb().second, 286);
  rig.bar.ScrollAction(editor::saTopButton);
  EXPECT_EQ(rig.bar.Position(), 1);
}

TEST(ScrollBar, AProportionalThumbIsPlacedOverTheWholeTrackAndShrinksAtItsEnd) {
  BarRig rig;
  rig.bar.SetOptions({});
  // A tenth of the 271 pixel track is only 27, so the minimum thumb size of 30 applies.
  rig.bar.SetScroll(0, 100, 10, 50);
  EXPECT_EQ(rig.Thumb(), (std::pair<int32_t, int32_t>{15 + 136, 15 + 136 + 30}));  // 271 x 50 / 100
  // Without the editor option the position may reach Max itself, not just Max - PageSize.
  rig.bar.SetScroll(0, 100, 10, 100);
  EXPECT_EQ(rig.Thumb(), (std::pair<int32_t, int32_t>{286 - 30, 286}));  // cut, then kept at its minimum
  rig.bar.MouseDown(0, 8, 270);
  rig.bar.MouseMove(8, 100);
  EXPECT_EQ(rig.bar.Position(), 26);  // t = 100 - 14 - 15 = 71; (71 x 100 + 135) div 271
}

TEST(ScrollBar, ABarShorterThanItsWidthHasHalfButtonsAndNoThumb) {
  BarRig rig(16, 12);
  rig.bar.SetScroll(1, 100, 10, 1);
  // Nothing is painted here, so the layout has to be asked for before the bounds are read. Half of
  // the height 12 goes to each button, which leaves the thumb empty.
  rig.bar.ScrollBarLayout(1);
  EXPECT_TRUE(rig.bar.SmallBar());
  EXPECT_EQ(rig.bar.TopButtonBounds().Bottom, 6);
  EXPECT_EQ(rig.bar.BottomButtonBounds().Top, 6);
  EXPECT_EQ(rig.bar.ThumbBounds().Top, rig.bar.ThumbBounds().Bottom);
}

TEST(ScrollBar, ReadOnlyPaintsButIgnoresTheMouse) {
  BarRig rig;
  rig.bar.SetOptions({TScrollOption::soFixedThumb, TScrollOption::soEditor, TScrollOption::soReadOnly});
  // SetScroll still sets the position of a read-only bar; only the press on the bottom button,
  // which would step to 51, has no effect.
  rig.bar.SetScroll(1, 100, 10, 50);
  rig.bar.MouseDown(0, 8, 290);
  rig.bar.MouseUp(0, 8, 290);
  EXPECT_EQ(rig.bar.Position(), 50);
  EXPECT_TRUE(rig.events.empty());
}

TEST(ScrollBar, PaintDrawsTheArrowGlyphsAndRaisesChangeOncePerPosition) {
  BarRig rig;
  int changes = 0;
  rig.bar.OnChange = [&](editor::TObject*) { ++changes; };
  rig.bar.SetScroll(1, 100, 10, 1);
  editor::TRecordingCanvas canvas;
  rig.bar.Paint(canvas);
  rig.bar.Paint(canvas);
  EXPECT_EQ(changes, 1);
  // The arrows at eighths of their buttons, (1,1)-(15,15) and (1,286)-(15,299).
  EXPECT_NE(std::find(canvas.Calls.begin(), canvas.Calls.end(), "Polygon 8,6 4,9 11,9"), canvas.Calls.end());
  // Divisions drop the remainder. The bottom button is 13 pixels high, so the tip is at 286 + 13 x
  // 5 div 8 = 294 and the base at 286 + 13 x 3 div 8 = 290. Across its 14 pixels the points are at
  // 1 + 7, 1 + 3 and 1 + 10.
  EXPECT_NE(std::find(canvas.Calls.begin(), canvas.Calls.end(), "Polygon 8,294 4,290 11,290"), canvas.Calls.end());
  rig.bar.SetPosition(5);
  rig.bar.Paint(canvas);
  EXPECT_EQ(changes, 2);
}

}  // namespace
