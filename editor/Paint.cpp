// Painting the whole client area: margin, lines, separators, the fill below the document, the
// overlay box; placing the scroll bars and the caret.
#include <algorithm>

#include "editor/CVTEditor.h"

namespace editor {
namespace {

// The font comes in by value, so the caller's font keeps its own colour and style.
TFontSpec Styled(TFontSpec font, TColor colour, TFontStyles style) {
  font.Color = colour;
  font.Style = style;
  return font;
}

}  // namespace

// Only a changed dimension moves the bars. The horizontal bar spans the full width and the
// vertical one stops where it begins, so the two do not overlap in the bottom right corner.
void TCVTEditor::PlaceScrollBars(int32_t ClientWidth, int32_t ClientHeight) {
  if (ClientWidth != FWidth) {
    FWidth = ClientWidth;
    HScroll.SetBounds(0, HScroll.Top, FWidth, HScroll.Height);
    VScroll.SetBounds(FWidth - VScroll.Width, 0, VScroll.Width, VScroll.Height);
  }
  if (ClientHeight != FHeight) {
    FHeight = ClientHeight;
    VScroll.SetBounds(VScroll.Left, VScroll.Top, VScroll.Width, FHeight - HScroll.Height);
    HScroll.SetBounds(HScroll.Left, FHeight - HScroll.Height, HScroll.Width, HScroll.Height);
  }
}

void TCVTEditor::Paint(TCanvas& C, int32_t ClientWidth, int32_t ClientHeight) {
  const bool first = !HadPaintMessageF;
  TCanvas* const outer = FPaintCanvas;
  // The previous canvas is put back at the end, so a Paint that runs inside another one leaves the
  // outer canvas in force.
  FPaintCanvas = &C;
  PrepareForPaint(C, ClientWidth, ClientHeight);
  TFixedFont& font = CurrentFont();

  // With an FPaintMarg handler set, nothing is drawn here and the margin is left to the call
  // PaintLine makes for each line.
  if (LMarg > 0 && !FPaintMarg) {
    C.SetBrush(FMarginColor, TBrushStyle::bsSolid);
    C.FillRect(LMargin);
    C.SetPen(colors::clWhite, TPenStyle::psSolid, 1);
    C.Line(LMarg - 2, 0, LMarg - 2, EditArea.Bottom);
    C.SetPen(colors::clBtnShadow, TPenStyle::psSolid, 1);
    C.Line(LMarg - 1, 0, LMarg - 1, EditArea.Bottom);
  }
  C.SetFont(font.GetFont());
  C.SetBrush(FColor, TBrushStyle::bsSolid);
  C.SetPen(font.Color(), TPenStyle::psDashDot, 1);

  HScroll.SetScroll(1, 1024, CountX - 1, FView.Left);
  VScroll.SetScroll(1, FnVisible, CountY - 1, FView.VTop);
  HScroll.SetLargeChange(CountX / 2 - 1);
  VScroll.SetLargeChange(CountY / 2 - 1);

  // The x of column 1: left of the text area when the view is scrolled right.
  const int64_t originX = int64_t{EditArea.Left} - (int64_t{FView.Left} - 1) * FSizeX;
  // With EditArea.Left 40, FView.Left 11 and columns 8 pixels wide, column 1 lies at 40 - 10 * 8 =
  // -40. Limiting the result to half the 32-bit range leaves room for later additions to X.
  const int32_t X = static_cast<int32_t>(std::clamp<int64_t>(originX, INT32_MIN / 2, INT32_MAX / 2));
  int32_t Y = EditArea.Top;
  // A row height of 0 (a font that measures nothing) would never reach the bottom.
  for (int32_t L = FPage; FCombinedSizeY > 0 && Y < EditArea.Bottom && IsValidLine(L); L = GetNextVLine(L)) {
    PaintLine(C, L, X, Y);
    Y += FCombinedSizeY;
  }

  DrawMarginSeparators(C);
  C.SetBrush(FColor, TBrushStyle::bsSolid);
  // Y now stands just below the last painted row, so both fills start where the lines ended.
  if (LMarg > 0) C.FillRect(TRect{0, Y, EditArea.Left, EditArea.Bottom});
  C.FillRect(TRect{X, Y, EditArea.Right, EditArea.Bottom});
  // Drawn after the lines and the fills, so the box lies on top of them.
  if (!FOverlayStr.empty()) DrawOverlay(C);
  UpdateCaret();
  if (first) FinishFirstPaint();
  FPaintCanvas = outer;
}

void TCVTEditor::PaintLine(TCanvas& C, int32_t L, int32_t X, int32_t Y) {
  TFixedFont& font = CurrentFont();
  Compress(L, false);
  const TRect marginRect{0, Y, EditArea.Left, Y + FCombinedSizeY};
  const TRect textRect{EditArea.Left, Y, EditArea.Right, Y + FCombinedSizeY};
  bool handled = false;
  if (LMarg > 0) {
    C.SetFont(font.GetFont());
    C.SetBrush(FMarginColor, TBrushStyle::bsSolid);
    if (FPaintMarg) {
      FPaintMarg(this, C, L, marginRect, handled);
    } else {
      DrawMarginFields(C, L, Y);
    }
  }
  // Cleared so that the margin handler's answer does not suppress the text. From here on, a true
  // value set by FPaintLine replaces both the text and the error text, but not the rule drawn for
  // hidden lines.
  handled = false;
  C.SetFont(font.GetFont());
  C.SetBrush(FColor, TBrushStyle::bsSolid);
  if (FPaintLine) FPaintLine(this, C, L, textRect, handled);
  if (!handled) {
    EditTextRect(C, textRect, X, Y, L);
    DrawErrorText(C, textRect, L, Y);
  }
  const int32_t next = GetNextVLine(L);
  if (FEditOptions.Contains(TEditOption::eoShowCollapsed) && next != 0 && next != L + 1) {
    C.SetPen(colors::clBtnShadow, TPenStyle::psSolid, 1);
    C.Line(textRect.Left, Y + FSizeY - 1, textRect.Right, Y + FSizeY - 1);
  }
}

// The error text written right-aligned into the line, and the dotted line under it.
void TCVTEditor::DrawErrorText(TCanvas& C, const TRect& TextRect, int32_t L, int32_t Y) {
  const TLine& line = FLines[static_cast<std::size_t>(L)];
  if (!FVisibleFields.Contains(TVisibleField::vfError) || line.ErrorMsg.empty() ||
      !FEditOptions.Contains(TEditOption::eoErrorOverwrite)) {
    return;
  }
  TColorOverride& slot = CurrentFont().ErrorColor();
  TFontStyles style = slot.Style();
  style.Exclude(TFontStyle::fsUnderline);
  const TFontSpec errorFont = Styled(CurrentFont().GetFont(), slot.Color(), style);
  const std::string text = GetErrorStr(L);
  TTextMetrics& metrics = *Measurer();
  metrics.SetFont(errorFont);
  // Right-aligned with a gap of 3 pixels: a right edge of 800 and a width of 120 give 677. A text
  // too long for the row starts at LMarg instead of running into the margin. The width includes
  // the first character, which is not written.
  const int32_t x = std::max(EditArea.Right - metrics.TextWidth(text) - 3, LMarg);
  // A message equal to ErrorMsgIgnore hides the text only; the dotted line still follows
  // eoErrorLine.
  if (line.ErrorMsg != line.ErrorMsgIgnore) {
    C.SetFont(errorFont);
    C.TextOut(x, Y, std::string_view(text).substr(1));
  }
  if (FEditOptions.Contains(TEditOption::eoErrorLine)) {
    C.SetPen(slot.Color(), TPenStyle::psDot, 1);
    C.Line(TextRect.Left, Y + FSizeY - 1, TextRect.Right, Y + FSizeY - 1);
  }
}

// The fill comes first because it would cover the frame and the rows. The frame lies one pixel
// inside the box, and nothing here wraps a row that is wider than the box.
void TCVTEditor::DrawOverlay(TCanvas& C) {
  const TColor frame = CurrentFont().OverlayColor().Color();
  const int32_t x = OverlayX, y = OverlayY, w = FOverlayW, h = FOverlayH;
  C.SetBrush(FOverlayColor, TBrushStyle::bsSolid);
  C.FillRect(TRect{x, y, x + w, y + h});
  C.SetPen(frame, TPenStyle::psSolid, 1);
  C.Line(x + 1, y + 1, x + w - 2, y + 1);
  C.Line(x + w - 2, y + 1, x + w - 2, y + h - 2);
  C.Line(x + w - 2, y + h - 2, x + 1, y + h - 2);
  C.Line(x + 1, y + h - 2, x + 1, y + 1);
  C.SetFont(Styled(CurrentFont().GetFont(), frame, {}));
  // Each piece up to a carriage return is a row; a last piece after the final one only when
  // there is one.
  const std::string_view text = FOverlayStr;
  int32_t rowY = y + 3;
  std::size_t start = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string_view::npos; cr = text.find('\r', start)) {
    C.TextOut(x + 3, rowY, text.substr(start, cr - start));
    rowY += FSizeY;
    start = cr + 1;
  }
  if (start < text.size()) C.TextOut(x + 3, rowY, text.substr(start));
}

void TCVTEditor::UpdateCaret() {
  // Column 15 in a view that starts at column 11, with 8-pixel cells and a margin of 40, gives 4 *
  // 8 + 40 = 72.
  const int64_t x = (int64_t{FView.Column} - FView.Left) * FSizeX + LMarg;
  const int64_t y = (int64_t{FView.VRow} - FView.VTop) * FCombinedSizeY;
  // A cursor column left of the view leaves the caret where it was.
  if (x < LMarg) return;
  // x is at least LMarg here, so only its upper end needs a limit; y is negative when the cursor
  // row lies above the view.
  CaretPlace.X = static_cast<int32_t>(std::min<int64_t>(x, INT32_MAX));
  CaretPlace.Y = static_cast<int32_t>(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
}

// Runs at the end of a Paint that began with HadPaintMessageF false. The lines are already drawn
// by then, so Invalidate asks for another paint to show what the cursor moves and the scroll
// position changed.
void TCVTEditor::FinishFirstPaint() {
  CursorRight();
  CursorLeft();
  if (OnTakeFocus) OnTakeFocus();
  HScroll.SetPosition(0);
  Invalidate();
}

}  // namespace editor
