#pragma once
// The editor's canvas and text metrics on Qt: a painter for one paint, font metrics for the
// editor's whole life. Fonts ask for their family with a monospace hint and fall back to
// DejaVu Sans Mono; system colours take the classic desktop values the editor was drawn for.
#include <QColor>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QSize>
#include <QString>
#include <optional>

#include "editor/Canvas.h"

namespace editor {

QColor ToQColor(TColor Colour);
QFont ToQFont(const TFontSpec& Font);
// The size of a bitmap the canvas draws by name; empty for a name it does not know.
QSize NamedBitmapSize(std::string_view Name);
// One character per byte, Windows-1252.
QString BytesToQString(std::string_view Bytes);

class TQtTextMetrics : public TTextMetrics {
 public:
  TQtTextMetrics();
  void SetFont(const TFontSpec& Font) override;
  int32_t TextWidth(std::string_view Text) override;
  int32_t TextHeight(std::string_view Text) override;

 private:
  TFontSpec spec_;
  QFontMetrics metrics_;
};

class TQtCanvas : public TCanvas {
 public:
  explicit TQtCanvas(QPainter& Painter);

  void SetFont(const TFontSpec& Font) override;
  int32_t TextWidth(std::string_view Text) override;
  int32_t TextHeight(std::string_view Text) override;
  void SetPen(TColor Color, TPenStyle Style, int32_t Width) override;
  void SetBrush(TColor Color, TBrushStyle Style) override;
  void FillRect(const TRect& Rect) override;
  void Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) override;
  void Polygon(const std::vector<TPoint>& Points) override;
  void TextOut(int32_t X, int32_t Y, std::string_view Text) override;
  void TextRect(const TRect& Clip, int32_t X, int32_t Y, std::string_view Text, bool Opaque) override;
  bool HasBitmap(std::string_view Name) override;
  void DrawBitmap(std::string_view Name, int32_t X, int32_t Y, const TRect& Clip) override;

 private:
  void DrawText(int32_t X, int32_t Y, std::string_view Text);

  QPainter& painter_;
  std::optional<TFontSpec> font_;
  QFontMetrics metrics_;
  QColor brush_;
  bool brushSolid_ = true;
};

}  // namespace editor
