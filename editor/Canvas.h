#pragma once
// The drawing surface the editor and its scroll bars paint on, and the text measuring the editor
// keeps between paints. The Qt host implements both with a painter and font metrics; tests use
// the recording canvas, which measures every character as one fixed cell.
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorTypes.h"

namespace editor {

enum class TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = TSet<TFontStyle, 8>;

// A font the canvas can select: name, size in points, colour and style.
struct TFontSpec {
  std::string Name = "Courier New";
  int32_t Size = 12;
  TColor Color = colors::clBlack;
  TFontStyles Style;
  bool operator==(const TFontSpec&) const = default;
};

// A colour as red, green and blue ($00BBGGRR): system colours take the classic desktop values
// the editor was drawn for.
TColor ColorToRGB(TColor Colour);

enum class TPenStyle { psSolid, psDash, psDot, psDashDot, psClear };
enum class TBrushStyle { bsSolid, bsClear };

// Measures text in a font. The editor holds one for its whole life (margin layout and caret
// size change outside a paint); a canvas lives for one paint only.
class TTextMetrics {
 public:
  virtual ~TTextMetrics() = default;
  virtual void SetFont(const TFontSpec& Font) = 0;
  virtual int32_t TextWidth(std::string_view Text) = 0;
  virtual int32_t TextHeight(std::string_view Text) = 0;
};

class TCanvas : public TTextMetrics {
 public:

  virtual void SetPen(TColor Color, TPenStyle Style, int32_t Width) = 0;
  virtual void SetBrush(TColor Color, TBrushStyle Style) = 0;

  virtual void FillRect(const TRect& Rect) = 0;
  virtual void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) = 0;
  virtual void Polygon(const std::vector<TPoint>& Points) = 0;
  virtual void TextOut(int32_t X, int32_t Y, std::string_view Text) = 0;
  // Text written at (X, Y), clipped to Clip; Opaque fills Clip with the brush first.
  virtual void TextRect(const TRect& Clip, int32_t X, int32_t Y, std::string_view Text, bool Opaque) = 0;

  // Bitmaps the program carries, looked up by name.
  virtual bool HasBitmap(std::string_view Name) = 0;
  virtual void DrawBitmap(std::string_view Name, int32_t X, int32_t Y, const TRect& Clip) = 0;
};

// Records every call as one line of text and measures with fixed cells.
class TRecordingCanvas : public TCanvas {
 public:
  TRecordingCanvas(int32_t charWidth = 8, int32_t charHeight = 16)
      : CharWidth(charWidth), CharHeight(charHeight) {}

  int32_t CharWidth;
  int32_t CharHeight;
  TFontSpec Font;
  std::vector<std::string> Calls;
  std::vector<std::string> Bitmaps;  // names HasBitmap answers true for

  void SetFont(const TFontSpec& font) override;
  int32_t TextWidth(std::string_view text) override;
  int32_t TextHeight(std::string_view text) override;
  void SetPen(TColor color, TPenStyle style, int32_t width) override;
  void SetBrush(TColor color, TBrushStyle style) override;
  void FillRect(const TRect& rect) override;
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) override;
  void Polygon(const std::vector<TPoint>& points) override;
  void TextOut(int32_t x, int32_t y, std::string_view text) override;
  void TextRect(const TRect& clip, int32_t x, int32_t y, std::string_view text, bool opaque) override;
  bool HasBitmap(std::string_view name) override;
  void DrawBitmap(std::string_view name, int32_t x, int32_t y, const TRect& clip) override;
};

}  // namespace editor
