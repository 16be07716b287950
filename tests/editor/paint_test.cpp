// Painting through the recording canvas: a line's coloured text and selection, the error text,
// the margin fields, the overlay box, the caret, and windows and fonts of no size.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "EditorFixture.h"

namespace {

using editor::TCVTEditor;
using editor::TRecordingCanvas;
using editor_test::AvrHost;
using editor_test::LoadLines;
using editor_test::Paint;
using editor_test::SetLines;
using F = editor::TVisibleField;

// Colours appear in the recorded calls as decimal numbers, so 0xFF0000 is looked for as 16711680.
std::string N(uint32_t v) { return std::to_string(v); }

// The recorded calls that contain every one of the given pieces.
std::vector<std::string> CallsWith(const TRecordingCanvas& canvas, std::initializer_list<std::string> pieces) {
  // The pieces may stand anywhere in a call and in any order, but all must be there. The matches
  // keep the order in which they were drawn.
  std::vector<std::string> out;
  for (const std::string& call : canvas.Calls) {
    if (std::all_of(pieces.begin(), pieces.end(), [&](const std::string& p) { return call.find(p) != std::string::npos; })) {
      out.push_back(call);
    }
  }
  return out;
}

// An editor with the AVR host, already painted once. Tests that change the layout, such as the
// visible fields, have to paint again before they read positions.
struct PaintRig {
  AvrHost host;
  TCVTEditor e;
  TRecordingCanvas canvas;
  explicit PaintRig(const std::vector<std::string>& lines) {
    host.Attach(e);
    LoadLines(e, lines);
    // This paint gives the text area and cell sizes that Line reads; its calls are then dropped so
    // that a test sees just its own.
    Paint(e, canvas);
    canvas.Calls.clear();
  }
  // Draws the text of line L at row `row` alone and returns its calls.
  std::vector<std::string> Line(int32_t L, int32_t row) {
    canvas.Calls.clear();
    const int32_t y = row * e.FCombinedSizeY;
    e.Compress(L, false);
    // The fourth argument is where column 1 would fall, which is left of the area once the view is
    // scrolled: with Left at 6 it is 67 - 5 * 8 = 27.
    e.EditTextRect(canvas, editor::TRect{e.EditArea.Left, y, e.EditArea.Right, y + e.FCombinedSizeY},
                   e.EditArea.Left - (e.FView.Left - 1) * e.FSizeX, y, L);
    // Returns a copy; the calls also stay in the canvas for CallsWith.
    return canvas.Calls;
  }
};

// The selection covers columns 2 to 5, its end column excluded, so it runs from 67 + 8 = 75 to 67
// + 5 * 8 = 107. The run "ldi r16" is drawn three times whole from the same origin, and the clip
// rectangle alone decides which part shows. That way a cut cannot shift the characters.
TEST(PaintLine, ColouredRunsAreCutWhereTheSelectionStartsAndEnds) {
  PaintRig rig({"x", "ldi r16,1"});
  TCVTEditor& e = rig.e;
  e.FTextFont.TokenColor().SetParentColor(false);
  e.FTextFont.TokenColor().SetColor(0x0000FF);
  e.FTextFont.ConstantColor().SetParentColor(false);
  e.FTextFont.ConstantColor().SetColor(0xFF0000);
  e.SetSelect(2, 2, 6, 2);
  const std::string bg = N(e.FColor), sel = N(e.FTextFont.SelBkGnd()), selText = N(e.FTextFont.SelColor());
  const std::string font = "Font Courier New 12 ";
  // 67 is column 1 (the default margin); every column is 8 pixels, the row 17.
  EXPECT_EQ(rig.Line(2, 1), (std::vector<std::string>{
                                "Brush " + bg + " 0", font + "255", "TextRect 67,17,75,34 67,17 opaque ldi r16",
                                "Brush " + sel + " 0", font + selText, "TextRect 75,17,107,34 67,17 opaque ldi r16",
                                "Brush " + bg + " 0", font + "255", "TextRect 107,17,123,34 67,17 opaque ldi r16",
                                "Brush " + bg + " 0", font + "0", "TextRect 123,17,131,34 123,17 opaque ,",
                                "Brush " + bg + " 0", font + "16711680", "TextRect 131,17,139,34 131,17 opaque 1",
                                "Brush " + bg + " 0", "Fill 139,17,783,34"}));
}

TEST(PaintLine, ASelectionToTheEndOfTheLineFillsToTheRightEdge) {
  PaintRig rig({"x", "abcde"});
  rig.e.SetSelect(3, 2, 1, 3);  // from column 3 of line 2 on
  const std::string sel = N(rig.e.FTextFont.SelBkGnd());
  const std::vector<std::string> calls = rig.Line(2, 1);
  EXPECT_EQ(CallsWith(rig.canvas, {"TextRect"}),
            (std::vector<std::string>{"TextRect 67,17,83,34 67,17 opaque abcde", "TextRect 83,17,107,34 67,17 opaque abcde"}));
  // Keeps the index size() - 2 below from wrapping round when too few calls were recorded.
  ASSERT_GE(calls.size(), 2u);
  EXPECT_EQ(calls[calls.size() - 2], "Brush " + sel + " 0");
  EXPECT_EQ(calls.back(), "Fill 107,17,783,34");
}

TEST(PaintLine, BackgroundIsTheRunLineOverTheCursorLine) {
  PaintRig rig({"abc", "def"});
  TCVTEditor& e = rig.e;
  EXPECT_EQ(rig.Line(1, 0).front(), "Brush " + N(e.FEditLineColor) + " 0");  // the cursor line
  EXPECT_EQ(rig.Line(2, 1).front(), "Brush " + N(e.FColor) + " 0");
  e.SetRunLine(1);
  EXPECT_EQ(rig.Line(1, 0).front(), "Brush " + N(e.FRunColor) + " 0");
  // The default cursor line is a light shade of the button face, not black.
  EXPECT_EQ(e.FEditLineColor, 0xE4E4E4u);
}

TEST(PaintLine, ScrolledRightClipsAtTheTextAreaAndSkipsWhatLiesLeftOfIt) {
  PaintRig rig({"x", "abc defghi"});
  // The text starts at 27 and its ten columns end at 107. The clip rectangle begins at 67, so the
  // first five columns stay hidden.
  rig.e.FView.Left = 6;  // column 6 at the area's left edge
  rig.Line(2, 1);
  EXPECT_EQ(CallsWith(rig.canvas, {"TextRect"}), (std::vector<std::string>{"TextRect 67,17,107,34 27,17 opaque abc defghi"}));
}

TEST(PaintLine, RunsThatClaimMoreThanTheTextNeverWritePastIt) {
  PaintRig rig({"x", "abc"});
  TCVTEditor& e = rig.e;
  // An identifier run claiming 200 characters, then a run cut short by the end of Data.
  e.FLines[2].Data = editor_test::Bytes({2, 200, 'a', 'b', 'c'}) + editor_test::Bytes({6, 0xFF});
  // Called directly, because rig.Line would run Compress on the line first. The claimed 200
  // columns would reach 67 + 1600 = 1667, so the rectangle is cut at 783, and just the three
  // characters that exist are drawn.
  e.EditTextRect(rig.canvas, editor::TRect{67, 17, 783, 34}, 67, 17, 2);
  const auto texts = CallsWith(rig.canvas, {"TextRect"});
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0], "TextRect 67,17,783,34 67,17 opaque abc");
  // Whatever the data, the walk stays inside the text and the runs.
  for (const std::string& data : {editor_test::Bytes({8, 3}), editor_test::Bytes({5, 2, 250}), editor_test::Bytes({1}),
                                  editor_test::Bytes({7, 0, 0, 7, 0, 0})}) {
    e.FLines[2].Data = data;
    e.EditTextRect(rig.canvas, editor::TRect{67, 17, 783, 34}, 67, 17, 2);
  }
}

// Without bold, "ldi r16" is drawn as one run, as in the first test. With a bold token the run has
// to stop after "ldi" at 67 + 3 * 8 = 91, and the two spaces go with the register into the next
// piece.
TEST(PaintLine, ABoldTokenEndsBeforeTheSpacesThatFollowIt) {
  PaintRig rig({"x", "ldi  r20"});
  rig.e.FTextFont.TokenColor().SetBold(true);
  rig.Line(2, 1);
  const auto texts = CallsWith(rig.canvas, {"TextRect"});
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[0], "TextRect 67,17,91,34 67,17 opaque ldi");
  EXPECT_EQ(texts[1], "TextRect 91,17,131,34 91,17 opaque   r20");
}

struct ErrorCase {
  const char* name;
  // The first character is the kind of message and is not drawn in the text area: "EUndefined"
  // shows as "Undefined".
  std::string error;
  // Sets the same string as the line's ignored error, which hides the text but leaves the
  // underline.
  bool ignored;
  // Sets eoErrorOverwrite. Without it neither the text nor the underline is drawn, even if the
  // underline option is set.
  bool overwrite;
  bool underline;
  std::vector<std::string> expected;  // the error text's and the underline's calls
};

// The 200 characters of the long error need 1600 pixels, more than the area has, so its text
// starts at the left edge instead of being right-aligned. The underline lies at 33, the last pixel
// row of the second line's 17 to 34.
TEST(PaintError, TextIsRightAlignedAndUnderlinedAsTheOptionsSay) {
  const std::string longError = "E" + std::string(200, 'x');
  const std::vector<ErrorCase> cases = {
      {"plain", "EUndefined", false, true, true, {"Text 700,17 Undefined", "Line 67,33,783,33"}},
      {"longer than the area", longError, false, true, true, {"Text 67,17 " + longError.substr(1), "Line 67,33,783,33"}},
      {"ignored", "EUndefined", true, true, true, {"Line 67,33,783,33"}},
      {"underline only", "EUndefined", false, true, false, {"Text 700,17 Undefined"}},
      {"no overwrite", "EUndefined", false, false, true, {}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    PaintRig rig({"x", "rjmp nowhere", "y"});
    TCVTEditor& e = rig.e;
    e.SetVisibleFields({F::vfMarkers, F::vfLine, F::vfError, F::vfChars});
    // Lays out the margin with the error field before the shift is measured below.
    Paint(e, rig.canvas);
    e.SetErrorStr(2, c.error);
    if (c.ignored) e.SetErrorIgnoreStr(2, c.error);
    editor::TEditOptions options;
    if (c.overwrite) options.Include(editor::TEditOption::eoErrorOverwrite);
    if (c.underline) options.Include(editor::TEditOption::eoErrorLine);
    e.SetEditOptions(options);
    // The expected calls are written for the default margin of 67. Just what hangs on the left
    // edge moves with it; the right-aligned text at 700 and the line's right end at 783 stay.
    const int32_t shift = e.LMarg - 67;  // the error field widens the margin
    rig.canvas.Calls.clear();
    Paint(e, rig.canvas);
    std::vector<std::string> expected;
    for (std::string call : c.expected) {
      // Shift the x of the text and the line's left end by the wider margin.
      if (call.rfind("Line 67", 0) == 0) call = "Line " + std::to_string(67 + shift) + call.substr(7);
      if (call.rfind("Text 67,", 0) == 0) call = "Text " + std::to_string(67 + shift) + call.substr(7);
      expected.push_back(call);
    }
    // The space after "Text" keeps TextRect calls out, and ",17 " picks the second row.
    std::vector<std::string> got = CallsWith(rig.canvas, {"Text ", ",17 "});
    for (const std::string& line : CallsWith(rig.canvas, {"Line ", ",33,783,33"})) got.push_back(line);
    EXPECT_EQ(got, expected);
    if (c.underline && c.overwrite) {
      EXPECT_EQ(CallsWith(rig.canvas, {"Pen " + N(e.FTextFont.ErrorColor().Color()) + " 2 1"}).size(), 1u);  // dotted
    }
  }
}

TEST(PaintMargin, FieldsShowTheLinesMarksStampsAndTexts) {
  PaintRig rig({"a", "b", "c", "d", "e", "f", "g"});
  TCVTEditor& e = rig.e;
  e.SetVisibleFields({F::vfAuthor, F::vfMarkers, F::vfDate, F::vfTime, F::vfSession, F::vfLine, F::vfError, F::vfUser,
                      F::vfUser2, F::vfChars});
  const struct {
    // Marks are shown as one character: 1 as its digit, 10 as "A", 16 as "0" and 17 as "M".
    uint8_t mark;
    const char* shown;
  } marks[] = {{16, "0"}, {10, "A"}, {17, "M"}, {1, "1"}};
  for (int i = 0; i < 4; ++i) e.FLines[static_cast<std::size_t>(i + 1)].Mark = marks[i].mark;
  e.FLines[1].Author = "ann";
  e.FLines[1].Session = 7;
  // The DOS packing: years since 1980, month and day in the high word; hours, minutes and half
  // seconds in the low one. This is 9 March 2024, 14:05:30, with the 30 seconds stored as 15.
  e.FLines[1].Stamp = static_cast<int32_t>((((2024u - 1980u) << 9 | 3u << 5 | 9u) << 16) | (14u << 11 | 5u << 5 | 30u / 2));
  e.FLines[2].Stamp = 0;
  e.FLines[3].Stamp = static_cast<int32_t>((((2023u - 1980u) << 9 | 2u << 5 | 30u) << 16));  // 30 February
  e.FLines[1].ErrorMsg = "Ebad";
  // An error equal to the line's ignored one shows "I" in the error field instead of its first
  // letter.
  e.FLines[2].ErrorMsg = e.FLines[2].ErrorMsgIgnore = "Wodd";
  e.FLines[1].UserMsg = "note";
  e.FLines[1].UserMsg2 = "u2";
  rig.canvas.Calls.clear();
  Paint(e, rig.canvas);

  // How many fields of the row show exactly the text.
  auto shown = [&](int32_t row, const std::string& text) {
    // Matching the end of the call compares the whole text, padding included. The comma before the
    // row's y stops 17 from matching 117.
    const std::string end = "," + std::to_string(row * 17) + " opaque " + text;
    return std::count_if(rig.canvas.Calls.begin(), rig.canvas.Calls.end(), [&](const std::string& call) {
      // The size is tested first, or the unsigned difference would wrap round for a call shorter
      // than the ending.
      return call.size() >= end.size() && call.compare(call.size() - end.size(), end.size(), end) == 0;
    });
  };
  EXPECT_EQ(shown(0, "ann     "), 1);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(shown(i, marks[i].shown), 1) << int(marks[i].mark);
  EXPECT_EQ(shown(0, "09/03/2024"), 1);
  EXPECT_EQ(shown(0, "14:05:30"), 1);
  EXPECT_EQ(shown(1, "xx-xx-xxxx"), 1);
  EXPECT_EQ(shown(2, "xx-xx-xxxx"), 1);  // no such date: the stamp is dropped
  EXPECT_EQ(shown(2, "xx-xx-xx"), 1);
  // Painting itself clears the impossible stamp in the line, so it changes the document's data and
  // not just the picture.
  EXPECT_EQ(e.FLines[3].Stamp, 0);
  EXPECT_EQ(shown(0, "  7"), 1);
  EXPECT_EQ(shown(6, "    7"), 1);
  EXPECT_EQ(shown(0, "E"), 1);
  EXPECT_EQ(shown(1, "I"), 1);
  EXPECT_EQ(shown(0, "note"), 1);
  EXPECT_EQ(shown(0, "u2"), 1);  // the second user field

  // A host that hides the user text hides its second row too.
  e.SetbShowDualLine(true);
  // With two rows a line, the user field has the second user text below the first. Had the handler
  // hidden just the first row, "u2" would be found twice.
  e.FOnShowUser = [](editor::TObject*, int32_t, editor::TCanvas&, const editor::TRect&, bool& showText) { showText = false; };
  rig.canvas.Calls.clear();
  Paint(e, rig.canvas);
  EXPECT_TRUE(CallsWith(rig.canvas, {"opaque note"}).empty());
  EXPECT_EQ(CallsWith(rig.canvas, {"opaque u2"}).size(), 1u);  // only the second user field's
}

TEST(PaintMargin, SeparatorsFollowTheLinesAndAnUnderlinedMarkerIsFramed) {
  PaintRig rig({"a", "b"});
  TCVTEditor& e = rig.e;
  e.FLines[1].Mark = 3;
  e.FTextFont.MarkerColor().SetUnderline(true);
  rig.canvas.Calls.clear();
  Paint(e, rig.canvas);
  // The marker field (0-13) has its separator at 12: shadow at 11, highlight at 12.
  const auto& calls = rig.canvas.Calls;
  // The order matters: the shadow's pen, its line, then the highlight's pen and its line, which is
  // why the checks look one call back and two ahead.
  const auto at = std::find(calls.begin(), calls.end(), "Line 11,0,11,340");
  ASSERT_NE(at, calls.end());
  EXPECT_EQ(*(at - 1), "Pen " + N(e.FMarginLine2Color) + " 0 1");
  EXPECT_EQ(*(at + 2), "Line 12,0,12,340");
  // The frame goes round the marker's cell on the first row: the top edge from 0 to 12, then the
  // right edge at 12 down to 16.
  EXPECT_EQ(CallsWith(rig.canvas, {"Line 0,0,12,0"}).size(), 1u);  // the frame's top edge
  EXPECT_EQ(CallsWith(rig.canvas, {"Line 12,0,12,16"}).size(), 1u);
}

TEST(PaintOverlay, RowsAreCutAtCarriageReturnsWithNoEmptyLastRow) {
  PaintRig rig({"a"});
  TCVTEditor& e = rig.e;
  // Two rows, 17 apart and three pixels inside the box: y is 50 + 3 = 53, then 70. The closing
  // carriage return must not add a third.
  e.SetOverlayStr("A\rB\r");
  e.OverlayX = 100;
  e.OverlayY = 50;
  rig.canvas.Calls.clear();
  Paint(e, rig.canvas);
  EXPECT_EQ(CallsWith(rig.canvas, {"Text 103,"}), (std::vector<std::string>{"Text 103,53 A", "Text 103,70 B"}));
  EXPECT_EQ(CallsWith(rig.canvas, {"Fill 100,50,"}).size(), 1u);
}

TEST(PaintCaret, FollowsTheCursorCellAndStaysWhenItsColumnIsLeftOfTheView) {
  PaintRig rig({"abcdef", "ghijkl", "mnop"});
  TCVTEditor& e = rig.e;
  e.MoveToXY(4, 2);
  Paint(e, rig.canvas);
  // Column 4 lies three cells of 8 pixels right of the margin, at 91.
  EXPECT_EQ(e.CaretPlace.X, 3 * 8 + 67);
  EXPECT_EQ(e.CaretPlace.Y, 17);
  e.SetbShowDualLine(true);
  Paint(e, rig.canvas);
  EXPECT_EQ(e.CaretPlace.Y, 34);  // two rows a line
  EXPECT_EQ(e.CountY, 340 / 34);
  // Column 4 would now fall at 67 - 6 * 8 = 19, inside the margin, so the caret keeps its former X
  // of 91.
  e.FView.Left = 10;
  Paint(e, rig.canvas);
  EXPECT_EQ(e.CaretPlace.X, 3 * 8 + 67);
}

TEST(PaintCollapsed, ALineWithHiddenLinesAfterItIsUnderlinedOnlyWithTheOption) {
  PaintRig rig({"a {{", "b", "}} c", "d"});
  TCVTEditor& e = rig.e;
  e.SetNestLevel(0);
  ASSERT_EQ(e.GetNextVLine(1), 3);
  // The last pixel row of the first line, whose 17 rows are 0 to 16.
  const std::string underline = "Line 67,16,783,16";
  rig.canvas.Calls.clear();
  Paint(e, rig.canvas);
  EXPECT_TRUE(CallsWith(rig.canvas, {underline}).empty());
  e.SetEditOptions({editor::TEditOption::eoShowCollapsed});
  rig.canvas.Calls.clear();
  Paint(e, rig.canvas);
  EXPECT_EQ(CallsWith(rig.canvas, {underline}).size(), 1u);
}

// A cell size of zero must not be divided by, and a window smaller than the margin and scroll bars
// must not give negative counts.
TEST(PaintSize, WindowsAndFontsOfNoSizePaintWithoutFault) {
  const struct {
    int32_t width, height, charWidth, charHeight;
  } cases[] = {{0, 0, 8, 16}, {1, 1, 8, 16}, {800, 357, 0, 0}, {800, 357, 0, 16}, {800, 357, 8, 0}, {10, 4000, 1, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " cell " + std::to_string(c.charWidth));
    AvrHost host;
    TCVTEditor e;
    host.Attach(e);
    // A plain line, an empty one, one far wider than the window, and one of control characters.
    LoadLines(e, {"ldi r16,1 ; one", "", std::string(3000, 'x'), "\t\x01\x08"});
    e.SetErrorStr(1, "Ebad");
    e.SetSelect(2, 1, 5, 3);
    e.SetOverlayStr("hover\r");
    TRecordingCanvas canvas(c.charWidth, c.charHeight);
    e.Paint(canvas, c.width, c.height);
    // Moves the cursor far along the 3000-character line, so the second paint starts from a cursor
    // well outside the first view.
    e.MoveToXY(2000, 3);
    e.Paint(canvas, c.width, c.height);
    EXPECT_GE(e.CountX, 0);
    EXPECT_GE(e.CountY, 0);
  }
}

TEST(PaintScroll, PaintFeedsTheScrollBarsAndTheirEventsMoveTheView) {
  std::vector<std::string> lines(100, "nop");
  PaintRig rig(lines);
  TCVTEditor& e = rig.e;
  EXPECT_EQ(e.VScroll.Max(), 100);
  // 20 lines fit, so a page is 19 and a large step is 20 / 2 - 1 = 9.
  EXPECT_EQ(e.VScroll.PageSize(), e.CountY - 1);
  EXPECT_EQ(e.HScroll.Max(), 1024);
  EXPECT_EQ(e.VScroll.LargeChange(), e.CountY / 2 - 1);
  EXPECT_EQ(e.VScroll.Left, 800 - 16);
  EXPECT_EQ(e.VScroll.Height, 357 - 16);
  EXPECT_EQ(e.HScroll.Top, 357 - 16);
  EXPECT_EQ(e.HScroll.Width, 800);
  e.VScroll.ScrollAction(editor::saBottomTrack);
  EXPECT_EQ(e.FView.Top, 1 + e.CountY / 2 - 1);
  e.HScroll.ScrollAction(editor::saBottomButton);
  EXPECT_EQ(e.FView.Left, 2);
}

TEST(PaintTimer, TheFirstPaintStartsTheTimerThatStampsTimeAndTicksUndo) {
  std::tm now{};
  now.tm_year = 2025 - 1900;
  now.tm_mon = 0;
  now.tm_mday = 2;
  // The clock captures now by reference, so the hour changed later reaches the editor without
  // waiting.
  TCVTEditor e([&] { return now; });
  EXPECT_FALSE(e.Timer.Enabled);
  TRecordingCanvas canvas;
  Paint(e, canvas);
  EXPECT_TRUE(e.Timer.Enabled);
  EXPECT_EQ(e.Timer.Interval, 100);
  const int32_t ticks = e.FUndoTicks;
  now.tm_hour = 3;
  // Calls the timer's handler directly, so the test doesn't depend on real time passing.
  e.TimerEvent();
  EXPECT_EQ(e.FUndoTicks, ticks + 1);
  EXPECT_EQ(e.TimeDate, editor::PackDosDateTime(now));
}

TEST(PaintLine, RandomRunsSelectionsAndPlacesStayInsideTheTextAndTheRuns) {
  // Under the sanitizers any read past the text or the runs stops the test.
  std::mt19937 random(17);
  // Gives 0 to n - 1, so n must be above zero.
  auto below = [&](int n) { return static_cast<int32_t>(random() % static_cast<uint32_t>(n)); };
  TCVTEditor e;
  SetLines(e, {"x", "y"});
  TRecordingCanvas canvas;
  Paint(e, canvas);
  for (int i = 0; i < 3000; ++i) {
    std::string text(static_cast<std::size_t>(below(40)), 'a');
    for (char& c : text) c = static_cast<char>(32 + below(90));
    std::string data(static_cast<std::size_t>(below(24)), '\0');
    // One byte in four is taken from 1 to 8, the range of the leading bytes in the hand-written
    // runs above; the others can be anything, including lengths far past the text.
    for (char& c : data) c = static_cast<char>(below(4) == 0 ? 1 + below(8) : below(256));
    editor::TLine& line = e.FLines[2];
    line.Text = text;
    line.Data = data;
    e.FSelectMode = static_cast<editor::TSelectType>(below(3));
    // Columns go from -5 and lines from 0 to 3, though the document has two lines. About half of
    // the end columns are 65535.
    e.SetSelect(below(60) - 5, below(4), below(70000) % 2 ? 65535 : below(60), below(4));
    canvas.Calls.clear();
    // The right edge can fall left of the left one, giving an empty or reversed rectangle, and the
    // origin can lie up to 29 columns left of 67. Nothing is compared: the test passes when no
    // call faults.
    e.EditTextRect(canvas, editor::TRect{67 + below(20), 17, 67 + below(800), 34}, 67 - 8 * below(30), 17, 2);
  }
}

}  // namespace
