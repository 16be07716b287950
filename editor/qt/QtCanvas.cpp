/*
 * Draws the editor's output with QPainter and measures its text, using one conversion for fonts
 * and bytes so that measured and drawn text agree. TQtCanvas keeps the current font, its metrics
 * and the brush beside the painter, because text and fills are built from them, while the pen
 * lives in the painter. Font, pen and brush must be set before the call that uses them. The two
 * grip bitmaps are drawn by code and looked up by name.
 */
#include "editor/qt/QtCanvas.h"

#include <QPixmap>
#include <QPolygon>

#include "platform/Cp1252.h"

namespace editor {
namespace {

// The editor's rectangles exclude Right and Bottom, while a QRect built from two corners includes
// the second one, hence the minus one: Left 0 and Right 10 cover pixels 0 to 9.
QRect ToQRect(const TRect& r) { return QRect(QPoint(r.Left, r.Top), QPoint(r.Right - 1, r.Bottom - 1)); }

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// The scroll bars' thumb grips: three raised ridges across the thumb.
QPixmap ThumbGrip(bool vertical) {
  QPixmap grip(vertical ? 8 : 7, vertical ? 7 : 8);
  grip.fill(ToQColor(colors::clBtnFace));
  QPainter p(&grip);
  for (int i = 0; i < 3; ++i) {
    // Each ridge takes a step of three pixels, a light line, a dark line and a gap, so the light
    // lines fall at 0, 3 and 6.
    const int at = i * 3;
    p.setPen(ToQColor(colors::clWhite));
    if (vertical) p.drawLine(0, at, 7, at); else p.drawLine(at, 0, at, 7);
    p.setPen(ToQColor(colors::clBtnShadow));
    if (vertical) p.drawLine(0, at + 1, 7, at + 1); else p.drawLine(at + 1, 0, at + 1, 7);
  }
  return grip;
}

const QPixmap* Bitmap(std::string_view name) {
  // Built on the first call rather than at program start, since a QPixmap needs the
  // QGuiApplication to exist; later calls return pointers to the same two.
  static const QPixmap vertical = ThumbGrip(true);
  static const QPixmap horizontal = ThumbGrip(false);
  if (name == "VSCROLLTHUMB") return &vertical;
  if (name == "HSCROLLTHUMB") return &horizontal;
  return nullptr;
}

}  // namespace

QSize NamedBitmapSize(std::string_view name) {
  const QPixmap* bitmap = Bitmap(name);
  return bitmap ? bitmap->size() : QSize();
}

QColor ToQColor(TColor colour) {
  const TColor c = ColorToRGB(colour);
  // Red sits in the lowest byte: 0xFF8000 in c gives red 0, green 128 and blue 255.
  return QColor(static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF), static_cast<int>((c >> 16) & 0xFF));
}

QFont ToQFont(const TFontSpec& spec) {
  QFont font;
  font.setFamilies({QString::fromStdString(spec.Name), QStringLiteral("DejaVu Sans Mono")});
  font.setStyleHint(QFont::Monospace);
  // Qt rejects a point size of zero or less, so such a size becomes 1.
  font.setPointSize(spec.Size > 0 ? spec.Size : 1);
  font.setBold(spec.Style.Contains(TFontStyle::fsBold));
  font.setItalic(spec.Style.Contains(TFontStyle::fsItalic));
  font.setUnderline(spec.Style.Contains(TFontStyle::fsUnderline));
  font.setStrikeOut(spec.Style.Contains(TFontStyle::fsStrikeOut));
  return font;
}

QString BytesToQString(std::string_view bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char b : bytes) out += QChar(static_cast<char16_t>(platform::Cp1252ToUnicode(b)));
  return out;
}

// ---- Metrics ------------------------------------------------------------------------------------

TQtTextMetrics::TQtTextMetrics() : metrics_(ToQFont(spec_)) {}

void TQtTextMetrics::SetFont(const TFontSpec& Font) {
  if (Font == spec_) return;
  spec_ = Font;
  metrics_ = QFontMetrics(ToQFont(Font));
}

int32_t TQtTextMetrics::TextWidth(std::string_view Text) { return metrics_.horizontalAdvance(BytesToQString(Text)); }

int32_t TQtTextMetrics::TextHeight(std::string_view) { return metrics_.height(); }

// ---- Canvas -------------------------------------------------------------------------------------

TQtCanvas::TQtCanvas(QPainter& Painter) : painter_(Painter), metrics_(Painter.font()) {}

void TQtCanvas::SetFont(const TFontSpec& Font) {
  // font_ is empty until the first call, so that call always reaches the painter; later ones with
  // an equal spec skip rebuilding the font and metrics.
  if (font_ && *font_ == Font) return;
  font_ = Font;
  const QFont font = ToQFont(Font);
  painter_.setFont(font);
  metrics_ = QFontMetrics(font);
}

int32_t TQtCanvas::TextWidth(std::string_view Text) { return metrics_.horizontalAdvance(BytesToQString(Text)); }

int32_t TQtCanvas::TextHeight(std::string_view) { return metrics_.height(); }

void TQtCanvas::SetPen(TColor Color, TPenStyle Style, int32_t Width) {
  Qt::PenStyle style = Qt::SolidLine;
  switch (Style) {
    case TPenStyle::psSolid: style = Qt::SolidLine; break;
    case TPenStyle::psDash: style = Qt::DashLine; break;
    case TPenStyle::psDot: style = Qt::DotLine; break;
    case TPenStyle::psDashDot: style = Qt::DashDotLine; break;
    case TPenStyle::psClear: style = Qt::NoPen; break;
  }
  QPen pen(ToQColor(Color), Width, style);
  pen.setCapStyle(Qt::FlatCap);
  painter_.setPen(pen);
}

void TQtCanvas::SetBrush(TColor Color, TBrushStyle Style) {
  brush_ = ToQColor(Color);
  brushSolid_ = Style == TBrushStyle::bsSolid;
  painter_.setBrush(brushSolid_ ? QBrush(brush_) : QBrush(Qt::NoBrush));
}

void TQtCanvas::FillRect(const TRect& Rect) {
  if (IsEmpty(Rect) || !brushSolid_) return;
  painter_.fillRect(ToQRect(Rect), brush_);
}

void TQtCanvas::Line(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) { painter_.drawLine(X1, Y1, X2, Y2); }

void TQtCanvas::Polygon(const std::vector<TPoint>& Points) {
  QPolygon polygon;
  for (const TPoint& p : Points) polygon << QPoint(p.X, p.Y);
  painter_.drawPolygon(polygon);
}

void TQtCanvas::DrawText(int32_t X, int32_t Y, std::string_view Text) {
  painter_.setPen(ToQColor(font_ ? font_->Color : colors::clBlack));
  // Y is the top of the line, but QPainter places text by its baseline, so the ascent is added.
  painter_.drawText(X, Y + metrics_.ascent(), BytesToQString(Text));
}

void TQtCanvas::TextOut(int32_t X, int32_t Y, std::string_view Text) {
  // DrawText changes the pen to the font's colour, so the caller's pen is kept here and put back
  // for later lines.
  const QPen pen = painter_.pen();
  if (brushSolid_) painter_.fillRect(QRect(X, Y, TextWidth(Text), metrics_.height()), brush_);
  DrawText(X, Y, Text);
  painter_.setPen(pen);
}

void TQtCanvas::TextRect(const TRect& Clip, int32_t X, int32_t Y, std::string_view Text, bool Opaque) {
  if (IsEmpty(Clip)) return;
  const QPen pen = painter_.pen();
  painter_.save();
  // setClipRect replaces the clip already set; the save and restore around it bring the earlier
  // one back.
  painter_.setClipRect(ToQRect(Clip));
  // Opaque alone decides this fill, which covers the whole clip and not just the text's width;
  // unlike TextOut, it does not consult brushSolid_.
  if (Opaque) painter_.fillRect(ToQRect(Clip), brush_);
  if (!Text.empty()) DrawText(X, Y, Text);
  painter_.restore();
  painter_.setPen(pen);
}

bool TQtCanvas::HasBitmap(std::string_view Name) { return Bitmap(Name) != nullptr; }

void TQtCanvas::DrawBitmap(std::string_view Name, int32_t X, int32_t Y, const TRect& Clip) {
  const QPixmap* bitmap = Bitmap(Name);
  if (!bitmap || IsEmpty(Clip)) return;
  painter_.save();
  painter_.setClipRect(ToQRect(Clip));
  painter_.drawPixmap(X, Y, *bitmap);
  painter_.restore();
}

}  // namespace editor
