/*
 * Checks how colours, styles and zoom state pass between an editor, its fonts and their colour
 * slots, and when a change is reported. A slot shows its font's colour while the parent switch is
 * on and keeps its own colour underneath; the editor in turn hands text and background colours
 * down to its fonts. Change counters are attached or zeroed right before the step under test,
 * because the setup calls can notify too. Caret size depends on order as well: it is measured only
 * once the editor has been prepared for painting.
 */
#include <gtest/gtest.h>

#include "EditorFixture.h"

namespace {

using editor::TColorOverride;
using editor::TCVTEditor;
using editor::TFixedFont;
using editor::TFontStyle;
using editor::TObject;

TEST(ColorOverride, FollowsItsFontUntilParentColourIsSwitchedOff) {
  TFixedFont font;
  int changes = 0;
  font.FOnChange = [&](TObject*) { ++changes; };
  TColorOverride& slot = font.IdentColor();
  font.SetColor(0x123456);
  changes = 0;
  EXPECT_EQ(slot.Color(), 0x123456u);
  // The slot's own colour is stored but stays hidden, without an event, until the parent switch
  // goes off.
  slot.SetColor(0x00FF00);
  EXPECT_EQ(slot.Color(), 0x123456u);
  EXPECT_EQ(changes, 0);
  slot.SetParentColor(false);  // switching off notifies nothing
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(slot.Color(), 0x00FF00u);
  slot.SetParentColor(true);  // back on, and the colours differ
  EXPECT_EQ(changes, 1);
  // Styles notify even while the parent's colour is in use, one event per change, so 1 becomes 3.
  // Attr adds 1 for bold and 2 for underline.
  slot.SetBold(true);
  slot.SetUnderline(true);
  EXPECT_EQ(changes, 3);
  EXPECT_EQ(slot.Attr(), 3);
  EXPECT_TRUE(slot.Style().Contains(TFontStyle::fsBold));
  EXPECT_TRUE(slot.Style().Contains(TFontStyle::fsUnderline));
  EXPECT_EQ(editor::FontAttr(3), (editor::TFontStyles{TFontStyle::fsBold, TFontStyle::fsUnderline}));
  EXPECT_EQ(editor::FontAttr(1), editor::TFontStyles{TFontStyle::fsBold});
  // A value with a bit beyond those two gives no style at all, rather than being cut down to 3.
  EXPECT_EQ(editor::FontAttr(7), editor::TFontStyles{});
}

TEST(FixedFont, AssignCopiesNameSizeAndColourOnly) {
  TFixedFont a, b;
  b.SetName("DejaVu Sans Mono");
  b.SetSize(9);
  b.SetColor(0xFF);
  b.SetSelColor(0x1);
  b.SetSelBkGnd(0x2);
  a.Assign(b);
  EXPECT_EQ(a.Name(), "DejaVu Sans Mono");
  EXPECT_EQ(a.GetFont().Size, 9);
  EXPECT_EQ(a.Color(), 0xFFu);
  EXPECT_EQ(a.SelColor(), editor::colors::clHighlightText);
  EXPECT_EQ(a.SelBkGnd(), editor::colors::clHighlight);
  int changes = 0;
  a.FOnChange = [&](TObject*) { ++changes; };
  a.SetSelColor(a.Color());
  EXPECT_EQ(a.SelColor(), 0xFFu);
  EXPECT_EQ(changes, 1);
}

TEST(EditorColours, EditLineColourLiesFivePercentTowardsTheText) {
  TCVTEditor e;
  e.SetBackgroundColour(editor::colors::clWhite);
  EXPECT_EQ(e.CalcEditLineColor(), 0xF2F2F2u);  // 255 - 12.75 rounds to 242
  EXPECT_EQ(e.FEditLineColor, 0xF2F2F2u);       // followed the background
  // Halves round to even: 10 + 0.05 * (0 - 10) = 9.5 gives 10; 30 gives 28.5 -> 28.
  e.SetBackgroundColour(0x1E000A);
  EXPECT_EQ(e.CalcEditLineColor(), 0x1C000Au);
  e.SetEditLineColor(0x0000AA);
  e.SetTextColour(0x808080);
  EXPECT_EQ(e.FEditLineColor, 0x0000AAu);  // the host's own colour stays
  EXPECT_EQ(e.FTextFont.TokenColor().OColor, 0x808080u);
  EXPECT_EQ(e.FZoomFont.Color(), 0x808080u);
  // Setting the calculated colour makes the line follow the text colour again, ending the host's
  // own choice above.
  e.SetEditLineColor(e.CalcEditLineColor());
  e.SetTextColour(0x000000);
  EXPECT_EQ(e.FEditLineColor, e.CalcEditLineColor());
}

TEST(EditorZoom, SharedZoomStateSwitchesEveryEditor) {
  // Both editors keep a pointer to this flag, so it is declared before them and destroyed after
  // them.
  bool shared = false;
  TCVTEditor a, b;
  a.pZoomedModeF = &shared;
  b.pZoomedModeF = &shared;
  a.ZoomToggle();
  EXPECT_TRUE(shared);
  EXPECT_TRUE(b.bZoomed());
  EXPECT_EQ(&b.CurrentFont(), &b.FZoomFont);
  editor::TRecordingCanvas canvas;
  b.PrepareForPaint(canvas, 400, 300);
  EXPECT_TRUE(b.FbPaintZoomed);
  b.ZoomOff();
  EXPECT_FALSE(a.bZoomed());
}

TEST(EditorZoom, CopyTextAttributesLeavesTheSecondUserSlot) {
  TCVTEditor e;
  for (TColorOverride* slot : {&e.FTextFont.IdentColor(), &e.FTextFont.User2Color(), &e.FTextFont.OverlayColor()}) {
    slot->SetParentColor(false);
    slot->SetColor(0x0000FF);
    slot->SetBold(true);
  }
  e.CopyTextAttributesToZoom();
  EXPECT_FALSE(e.FZoomFont.IdentColor().ParentColor());
  EXPECT_EQ(e.FZoomFont.IdentColor().Color(), 0x0000FFu);
  EXPECT_TRUE(e.FZoomFont.OverlayColor().Bold());
  EXPECT_TRUE(e.FZoomFont.User2Color().ParentColor());
  EXPECT_FALSE(e.FZoomFont.User2Color().Bold());
}

TEST(EditorFonts, FontChangesResizeTheCaretOnlyAfterTheFirstPaint) {
  TCVTEditor e;
  editor::TRecordingCanvas canvas(8, 20);
  e.Metrics = &canvas;
  e.FTextFont.SetSize(10);
  // Metrics is already set, so it is the missing first paint that keeps the caret at 0.
  EXPECT_EQ(e.CaretY, 0);
  e.PrepareForPaint(canvas, 400, 300);
  EXPECT_EQ(e.CaretX, 3);
  EXPECT_EQ(e.CaretY, 22);
  canvas.CharHeight = 30;
  e.FTextFont.SetSize(14);
  // The caret is the character height plus a tenth: 20 gave 22, 30 gives 33.
  EXPECT_EQ(e.CaretY, 33);
  EXPECT_EQ(canvas.Font.Size, 14);
}

TEST(EditorFonts, CanTerminateAsksToSaveButNeverRefuses) {
  TCVTEditor e;
  e.FDocChanged = true;
  EXPECT_TRUE(e.CanTerminate());
  int asked = 0;
  e.FRequestSaveFile = [&](TObject*) { ++asked; };
  // The handler saves nothing, yet the answer is still true.
  EXPECT_TRUE(e.CanTerminate());
  EXPECT_EQ(asked, 1);
}

}  // namespace
