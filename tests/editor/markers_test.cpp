// Markers, the walks between lines by their metadata, the view shift after a jump, the letters
// of the visible fields, and the key-map commands that reach them.
#include <gtest/gtest.h>

#include "EditorFixture.h"

namespace {

using editor::TCVTEditor;
using editor::TFindNextReason;
using editor_test::SetLines;
using F = editor::TVisibleField;

// An editor with numbered lines, painted once after loading, plus the reasons it gives when a walk
// asks the host for another document. The callbacks capture this, so a rig must stay where it was
// built and not be copied.
struct MarkRig {
  TCVTEditor e;
  editor::TRecordingCanvas canvas;
  std::vector<TFindNextReason> nextDocs, prevDocs;

  explicit MarkRig(int32_t lines) {
    std::vector<std::string> text;
    for (int32_t i = 1; i <= lines; ++i) text.push_back("line " + std::to_string(i));
    SetLines(e, text);
    editor_test::Paint(e, canvas);
    e.FOnFindNextDoc = [this](editor::TObject*, TFindNextReason r) { nextDocs.push_back(r); };
    e.FOnFindPrevDoc = [this](editor::TObject*, TFindNextReason r) { prevDocs.push_back(r); };
  }
  // 0 means no marker and 255 the general one; other values are numbered markers.
  uint8_t Mark(int32_t L) const { return e.FLines[static_cast<std::size_t>(L)].Mark; }
  void At(int32_t L) { e.MoveToXY(1, L); }
};

TEST(Markers, NumberedMarkersAreUniqueAndTheGeneralMarkerToggles) {
  MarkRig rig(12);
  TCVTEditor& e = rig.e;
  rig.At(5);
  e.SetMarker(3);
  rig.At(9);
  e.SetMarker(3);
  EXPECT_EQ(rig.Mark(5), 0);
  EXPECT_EQ(rig.Mark(9), 3);
  e.SetMarker(3);
  EXPECT_EQ(rig.Mark(9), 0);  // setting the marker a line carries clears it

  e.SetMarker(3);
  // It takes two calls to get from 3 to 255: the first only clears.
  e.SetGeneralMarker();
  EXPECT_EQ(rig.Mark(9), 0);  // the general marker clears a numbered one
  e.SetGeneralMarker();
  EXPECT_EQ(rig.Mark(9), 255);
  rig.At(2);
  e.SetGeneralMarker();
  EXPECT_EQ(rig.Mark(2), 255);
  EXPECT_EQ(rig.Mark(9), 255);  // on several lines at once
  rig.At(4);
  e.SetMarker(7);
  e.EraseMarker();
  EXPECT_EQ(rig.Mark(4), 0);
  EXPECT_EQ(rig.Mark(2), 255);
}

TEST(Markers, GotoFindsTheMarkerOrTheSourcesMark) {
  MarkRig rig(12);
  TCVTEditor& e = rig.e;
  rig.At(6);
  editor_test::Keyboard keys{e};
  keys.Press('0', editor_test::ShiftCtrl());  // SetMarker0
  // Marker 0 is stored as 16, since a Mark of 0 already means none.
  EXPECT_EQ(rig.Mark(6), 16);
  e.MoveToXY(4, 1);
  keys.Press('0', editor_test::Ctrl());  // GotoMarker0
  EXPECT_EQ(e.FCurr, 6);
  EXPECT_EQ(e.FView.Column, 1);
  // SMark holds the number plus one, so 6 answers to GotoMarker(5); no line has a Mark of 5.
  e.FLines[11].SMark = 6;
  e.GotoMarker(5);
  EXPECT_EQ(e.FCurr, 11);
  e.GotoMarker(9);  // nowhere: nothing moves
  EXPECT_EQ(e.FCurr, 11);
}

TEST(Walks, MarkerWalksStopAtTheEndOrHandOnToTheNextDocument) {
  MarkRig rig(20);
  TCVTEditor& e = rig.e;
  e.FLines[1].Mark = 2;
  e.FLines[10].Mark = 255;
  rig.At(5);
  e.MoveDownToNextFromStart(TCVTEditor::TWalkFamily::Marker, false);
  EXPECT_EQ(e.FCurr, 1);
  e.MoveDownToNextMarker();
  EXPECT_EQ(e.FCurr, 10);
  // Nothing is marked below 10. The plain walk stays put without a callback; the Ctrl form further
  // down asks for the next document instead.
  e.MoveDownToNextMarker();
  EXPECT_EQ(e.FCurr, 10);
  EXPECT_TRUE(rig.nextDocs.empty());
  // Something has to be selected to see that handing on collapses the selection to 1,1.
  e.SetSelect(1, 3, 4, 5);
  e.MoveDownToNextMarkerCtrl();
  EXPECT_EQ(rig.nextDocs, (std::vector<TFindNextReason>{TFindNextReason::fnrMarker}));
  EXPECT_EQ(std::vector<int32_t>({e.FView.SelX1, e.FView.SelY1, e.FView.SelX2, e.FView.SelY2}),
            std::vector<int32_t>({1, 1, 1, 1}));
  e.MoveUpToNextMarker();
  EXPECT_EQ(e.FCurr, 1);
  e.MoveUpToNextMarkerCtrl();
  EXPECT_EQ(rig.prevDocs, (std::vector<TFindNextReason>{TFindNextReason::fnrMarker}));
  e.MoveUpToNextFromEnd(TCVTEditor::TWalkFamily::Marker, true);
  EXPECT_EQ(e.FCurr, 10);
}

TEST(Walks, EachFamilyHasItsOwnTestAndReason) {
  MarkRig rig(10);
  TCVTEditor& e = rig.e;
  e.SetErrorStr(3, "Eone");
  e.SetErrorStr(5, "Wtwo");
  e.SetErrorIgnoreStr(5, "Wtwo");  // acknowledged: passed over
  e.SetErrorStr(7, "Ethree");
  e.FLines[4].UserMsg2 = "note";
  e.FLines[8].UserFlags = 1;
  rig.At(1);
  editor_test::Keyboard keys{e};
  keys.Press(editor_test::vk::DOWN, editor_test::Ctrl());  // MoveDownToError
  EXPECT_EQ(e.FCurr, 3);
  keys.Press(editor_test::vk::DOWN, editor_test::Ctrl());
  EXPECT_EQ(e.FCurr, 7);
  e.MoveDownToNextErrorCtrl();
  e.MoveUpToNextUserMsg();
  EXPECT_EQ(e.FCurr, 4);
  e.MoveDownToNextUser2();
  EXPECT_EQ(e.FCurr, 8);
  e.MoveDownToNextUser2Ctrl();
  e.MoveDownToNextUserMsgCtrl();
  EXPECT_EQ(rig.nextDocs, (std::vector<TFindNextReason>{TFindNextReason::fnrError, TFindNextReason::fnrUser2,
                                                          TFindNextReason::fnrUserMsg}));
}

TEST(Walks, ShiftExtendsTheSelectionToTheLineReached) {
  MarkRig rig(10);
  TCVTEditor& e = rig.e;
  e.FLines[7].Mark = 1;
  e.MoveToXY(3, 2);
  // The walk reads the held Shift from KeyShift; it is set by hand because no key is pressed here.
  e.KeyShift = editor_test::Shift();
  e.MoveDownToNextMarker();
  EXPECT_EQ(std::vector<int32_t>({e.FView.SelX1, e.FView.SelY1, e.FView.SelX2, e.FView.SelY2}),
            std::vector<int32_t>({3, 2, 3, 7}));
}

TEST(Walks, SessionsTimesAndAuthors) {
  MarkRig rig(8);
  TCVTEditor& e = rig.e;
  // Entry 0 is filler so that the index equals the line number.
  const int32_t sessions[] = {0, 1, 1, 3, 1, 5, 3, 2, 0};
  const int32_t stamps[] = {0, 100, 100, 200, 100, 300, 50, 50, 400};
  const char* authors[] = {"", "ann", "ANN", "bob", "bob", "ann", "cy", "cy", "ann"};
  for (int32_t L = 1; L <= 8; ++L) {
    editor::TLine& line = e.FLines[static_cast<std::size_t>(L)];
    line.Session = sessions[L];
    line.Stamp = stamps[L];
    line.Author = authors[L];
  }
  rig.At(1);
  e.MoveDownToSameSession();
  EXPECT_EQ(e.FCurr, 2);
  e.MoveDownToSameSession();
  EXPECT_EQ(e.FCurr, 4);
  e.MoveUpToSameSession();
  EXPECT_EQ(e.FCurr, 2);
  e.MoveDownToNextSession();  // session 2 first, at line 7
  EXPECT_EQ(e.FCurr, 7);
  e.MoveUpToNextSession();  // session 1
  EXPECT_EQ(e.FCurr, 1);
  EXPECT_EQ(e.SessionAtLeast(4), 5);
  EXPECT_EQ(e.SessionAtMost(0), 8);
  EXPECT_EQ(e.SessionAtMost(-1), 0);  // no session below 0 counts

  rig.At(1);
  e.MoveDownToNextTime();  // past the run 1-2 to the next line stamped 100
  EXPECT_EQ(e.FCurr, 4);
  e.MoveDownToNextTime();  // no other run: the nearest newer stamp
  EXPECT_EQ(e.FCurr, 3);
  e.MoveUpToNextTime();
  EXPECT_EQ(e.FCurr, 1);

  rig.At(5);
  e.MoveUpToNextAuthor();  // above the ann of 5: bob's run 3-4, its first line
  EXPECT_EQ(e.FCurr, 3);
  e.MoveUpToNextAuthor();  // ann and ANN are one author
  EXPECT_EQ(e.FCurr, 1);
  e.MoveUpToNextAuthor();  // none above: stays
  EXPECT_EQ(e.FCurr, 1);
  e.MoveDownToNextAuthor();
  EXPECT_EQ(e.FCurr, 3);
}

TEST(Walks, AJumpKeepsScrollPosLinesAboveTheCursor) {
  MarkRig rig(200);
  TCVTEditor& e = rig.e;
  e.SetScrollPos(3);
  e.FLines[50].Mark = 4;
  e.FLines[2].Mark = 5;
  e.GotoMarker(4);
  EXPECT_EQ(e.FView.Top, 47);
  e.GotoMarker(5);
  EXPECT_EQ(e.FCurr, 2);
  EXPECT_EQ(e.FView.Top, 2);  // fewer lines above than ScrollPos: left to the cursor check
}

TEST(Markers, VisibleFieldLettersAndToolEvents) {
  MarkRig rig(3);
  TCVTEditor& e = rig.e;
  e.SetVisibleFieldLetters("MLE");
  EXPECT_EQ(e.FVisibleFields, (editor::TVisibleFields{F::vfMarkers, F::vfLine, F::vfError}));
  // Case matters: the same letters in lowercase leave no field visible.
  e.SetVisibleFieldLetters("mle");
  EXPECT_EQ(e.FVisibleFields, editor::TVisibleFields{});
  // The trailing x names no field and is ignored; Z stands for vfDebug and 2 for vfUser2.
  e.SetVisibleFieldLetters("TDSAUZ2x");
  EXPECT_EQ(e.FVisibleFields, (editor::TVisibleFields{F::vfTime, F::vfDate, F::vfSession, F::vfAuthor, F::vfUser,
                                                      F::vfDebug, F::vfUser2}));
  std::vector<int32_t> tools;
  e.FOnToolEvent = [&](editor::TObject*, int32_t n) { tools.push_back(n); };
  editor_test::Keyboard keys{e};
  keys.Press(editor_test::vk::F1 + 3);  // F4
  keys.Press(editor_test::vk::TAB, editor_test::Ctrl());
  EXPECT_EQ(tools, (std::vector<int32_t>{4, 48}));
}

}  // namespace
