// The editor's fonts, colours and zoom state.
#include <cmath>

#include "editor/CVTEditor.h"

namespace editor {
namespace {

// Rounds to the nearest integer, halves to even.
int64_t RoundHalfEven(double v) {
  // Floor, unlike truncation, keeps d at 0 or above for negative values too.
  double f = std::floor(v);
  double d = v - f;
  int64_t i = static_cast<int64_t>(f);
  if (d > 0.5) return i + 1;
  if (d < 0.5) return i;
  // A tie goes to the even neighbour: 2.5 stays 2 and 3.5 becomes 4. An odd negative i has
  // remainder -1, which also fails the test, so -2.5 (i = -3) becomes -2.
  return (i % 2 == 0) ? i : i + 1;
}

}  // namespace

void TCVTEditor::SetTextFont(const TFixedFont& Value) {
  FTextFont.Assign(Value);
  Invalidate();
}

void TCVTEditor::SetZoomFont(const TFixedFont& Value) {
  FZoomFont.Assign(Value);
  Invalidate();
}

void TCVTEditor::FontChanged(TObject*) {
  TTextMetrics* metrics = Measurer();
  // Until a paint message has been seen and a measurer exists, the call changes nothing.
  if (!HadPaintMessageF || !metrics) return;
  metrics->SetFont(CurrentFont().GetFont());
  const int32_t h = metrics->TextHeight(" ");
  // The caret follows the text height in integer arithmetic: height 20 gives a caret 3 wide and 22
  // high.
  SetCaretSize(h / 6, h * 11 / 10);
  Invalidate();
}

void TCVTEditor::SetMarginColor(TColor Value) {
  FMarginColor = Value;
  Invalidate();
}

void TCVTEditor::SetMarginLineColor(TColor Value) {
  FMarginLineColor = Value;
  Invalidate();
}

void TCVTEditor::SetMarginLine2Color(TColor Value) {
  FMarginLine2Color = Value;
  Invalidate();
}

void TCVTEditor::SetEditLineColor(TColor Val) {
  FEditLineColor = Val;
  Invalidate();
}

void TCVTEditor::SetRunColor(TColor Val) {
  FRunColor = Val;
  Invalidate();
}

void TCVTEditor::SetOverlayColor(TColor C) {
  if (C == FOverlayColor) return;
  FOverlayColor = C;
  Invalidate();
}

void TCVTEditor::SetTextColour(TColor Colour) {
  // Must be tested before the loop, because CalcEditLineColor reads the text font's colour that
  // the loop changes. An edit line colour that differs from the calculated one is left alone.
  const bool calculated = FEditLineColor == CalcEditLineColor();
  for (TFixedFont* font : {&FTextFont, &FZoomFont}) {
    font->SetColor(Colour);
    font->TokenColor().SetColor(Colour);
    font->IdentColor().SetColor(Colour);
    font->ConstantColor().SetColor(Colour);
  }
  if (calculated) SetEditLineColor(CalcEditLineColor());
}

void TCVTEditor::SetCommentColour(TColor Colour) {
  FTextFont.CommentColor().SetColor(Colour);
  FZoomFont.CommentColor().SetColor(Colour);
}

void TCVTEditor::SetBackgroundColour(TColor Colour) {
  // Compared while FColor still holds the old background, on which the calculation depends.
  const bool calculated = FEditLineColor == CalcEditLineColor();
  FColor = Colour;
  if (calculated) SetEditLineColor(CalcEditLineColor());
  Invalidate();
}

// 5 % of the way from the background to the text colour, byte by byte.
TColor TCVTEditor::CalcEditLineColor() const {
  // System colours count by their red, green and blue values.
  const TColor b = ColorToRGB(FColor);
  const TColor f = ColorToRGB(FTextFont.Color());
  TColor result = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int bb = static_cast<int>((b >> shift) & 0xFF);
    const int fb = static_cast<int>((f >> shift) & 0xFF);
    // Black text on white gives 255 + 0.05 * (0 - 255) = 242.25, so each byte becomes 242.
    const int64_t v = RoundHalfEven(bb + 0.05 * (fb - bb));
    result |= (static_cast<TColor>(v) & 0xFF) << shift;
  }
  return result;
}

bool TCVTEditor::bZoomed() const { return pZoomedModeF ? *pZoomedModeF : FbZoomed; }

void TCVTEditor::SetbZoomed(bool Value) {
  if (Value != bZoomed() && pZoomedModeF) *pZoomedModeF = Value;
  // Written even when pZoomedModeF supplies the shared flag that bZoomed prefers, so both agree
  // after this call.
  FbZoomed = Value;
  Invalidate();
}

void TCVTEditor::ZoomOn() { SetbZoomed(true); }
void TCVTEditor::ZoomOff() { SetbZoomed(false); }
void TCVTEditor::ZoomToggle() { SetbZoomed(!bZoomed()); }

void TCVTEditor::CopyTextAttributesToZoom() {
  using Slot = TColorOverride& (TFixedFont::*)();
  // Only the overrides listed here are copied, not the fonts' base colour; a further override
  // needs an entry to reach the zoom font.
  static constexpr Slot kSlots[] = {
      &TFixedFont::IdentColor,  &TFixedFont::TokenColor,   &TFixedFont::ErrorColor, &TFixedFont::ConstantColor,
      &TFixedFont::CommentColor, &TFixedFont::MarkerColor, &TFixedFont::TimeColor,  &TFixedFont::SessionColor,
      &TFixedFont::LineNoColor, &TFixedFont::UserColor,    &TFixedFont::OverlayColor,
  };
  for (Slot slot : kSlots) {
    TColorOverride& from = (FTextFont.*slot)();
    TColorOverride& to = (FZoomFont.*slot)();
    to.SetParentColor(from.ParentColor());
    to.SetColor(from.Color());
    to.SetBold(from.Bold());
    to.SetUnderline(from.Underline());
  }
}

void TCVTEditor::Report(const std::string& S) {
  if (FReportEvent) FReportEvent(S);
}

// The result is true whatever the save callback does.
bool TCVTEditor::CanTerminate() {
  if (FDocChanged && FRequestSaveFile) FRequestSaveFile(this);
  return true;
}

}  // namespace editor
