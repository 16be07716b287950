/*
 * Resolves system colours to plain values and implements a canvas that draws nothing. Each drawing
 * call is appended to Calls as one line of text, in call order, so the sequence can be read back
 * or compared. Text is measured with a fixed character width and height, which makes layouts
 * independent of real fonts.
 */
#include "editor/Canvas.h"

#include <algorithm>

namespace editor {
namespace {

std::string Num(int64_t v) { return std::to_string(v); }

std::string RectText(const TRect& r) {
  return Num(r.Left) + "," + Num(r.Top) + "," + Num(r.Right) + "," + Num(r.Bottom);
}

}  // namespace

// A top byte of 0xFF marks a system colour, whose low byte is the index: 15 gives 0xF0F0F0, and an
// unlisted index gives black. Other values just lose their top byte.
TColor ColorToRGB(TColor c) {
  if ((c >> 24) != 0xFF) return c & 0xFFFFFF;
  switch (c & 0xFF) {
    case 13: return 0xD77800;  // highlight
    case 14: return 0xFFFFFF;  // highlight text
    case 15: return 0xF0F0F0;  // button face
    case 16: return 0xA0A0A0;  // button shadow
    case 20: return 0xFFFFFF;  // button highlight
    case 22: return 0xE3E3E3;  // 3-D light
    default: return 0x000000;
  }
}

void TRecordingCanvas::SetFont(const TFontSpec& font) {
  Font = font;
  Calls.push_back("Font " + font.Name + " " + Num(font.Size) + " " + Num(font.Color));
}

int32_t TRecordingCanvas::TextWidth(std::string_view text) {
  // Counts bytes, so a two-byte UTF-8 letter measures as two characters. The cap of 1,048,576
  // keeps the narrowing cast in range.
  return CharWidth * static_cast<int32_t>(std::min<std::size_t>(text.size(), 1u << 20));
}

int32_t TRecordingCanvas::TextHeight(std::string_view) { return CharHeight; }

// The colour is recorded as passed, without ColorToRGB, and the style as its enum number, so
// reordering the enum changes the recorded text.
void TRecordingCanvas::SetPen(TColor color, TPenStyle style, int32_t width) {
  Calls.push_back("Pen " + Num(color) + " " + Num(static_cast<int>(style)) + " " + Num(width));
}

void TRecordingCanvas::SetBrush(TColor color, TBrushStyle style) {
  Calls.push_back("Brush " + Num(color) + " " + Num(static_cast<int>(style)));
}

void TRecordingCanvas::FillRect(const TRect& rect) { Calls.push_back("Fill " + RectText(rect)); }

void TRecordingCanvas::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  Calls.push_back("Line " + Num(x1) + "," + Num(y1) + "," + Num(x2) + "," + Num(y2));
}

void TRecordingCanvas::Polygon(const std::vector<TPoint>& points) {
  std::string s = "Polygon";
  for (const TPoint& p : points) s += " " + Num(p.X) + "," + Num(p.Y);
  Calls.push_back(s);
}

void TRecordingCanvas::TextOut(int32_t x, int32_t y, std::string_view text) {
  Calls.push_back("Text " + Num(x) + "," + Num(y) + " " + std::string(text));
}

void TRecordingCanvas::TextRect(const TRect& clip, int32_t x, int32_t y, std::string_view text, bool opaque) {
  Calls.push_back("TextRect " + RectText(clip) + " " + Num(x) + "," + Num(y) + (opaque ? " opaque " : " ") +
                  std::string(text));
}

bool TRecordingCanvas::HasBitmap(std::string_view name) {
  return std::find(Bitmaps.begin(), Bitmaps.end(), name) != Bitmaps.end();
}

// The call is recorded whether or not the name is listed in Bitmaps; only HasBitmap looks there.
void TRecordingCanvas::DrawBitmap(std::string_view name, int32_t x, int32_t y, const TRect& clip) {
  Calls.push_back("Bitmap " + std::string(name) + " " + Num(x) + "," + Num(y) + " " + RectText(clip));
}

}  // namespace editor
