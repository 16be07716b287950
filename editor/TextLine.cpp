// Drawing one line's text: its colour runs walked with the characters, a segment per colour,
// each cut where the selection starts or ends, and the rest of the line filled.
#include <algorithm>

#include "editor/ColourRuns.h"
#include "editor/CVTEditor.h"

namespace editor {
namespace {

// The drawing state of one line.
struct LinePainter {
  TCanvas& C;
  const TRect& Bounds;
  const std::string& Text;
  TFontSpec Font;
  TColor SelColor;
  TColor SelBkGnd;
  TColor Background;
  int64_t X;      // pixel x of column 1
  int32_t Y;
  int64_t CellX;  // width of a column
  int64_t bSel;
  int64_t eSel;

  int64_t s = 1;  // start of the pending segment
  int64_t x = 0;  // pixel x of column s
  TColor colour = 0;
  uint8_t attr = 0;

  int32_t Clamp(int64_t v) const { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

  // Draws columns a to b (b not included) clipped from Left on; returns the part's right edge.
  int64_t Part(int64_t left, int64_t b, bool selected, bool fill, int64_t p) {
    const int64_t l = std::max<int64_t>(Bounds.Left, left);
    const int64_t r = std::min<int64_t>(Bounds.Right, X + (b - 1) * CellX);
    if (r <= l) return r;
    const TRect clip{Clamp(l), Bounds.Top, Clamp(r), Bounds.Bottom};
    C.SetBrush(selected ? SelBkGnd : Background, TBrushStyle::bsSolid);
    if (fill) {
      C.FillRect(clip);
      return r;
    }
    TFontSpec font = Font;
    font.Color = selected ? SelColor : colour;
    font.Style = FontAttr(attr);
    C.SetFont(font);
    // Every part writes the whole segment; its clip shows only its own columns.
    const int64_t len = static_cast<int64_t>(Text.size());
    const int64_t from = std::min(s - 1, len), to = std::min(p - 1, len);
    C.TextRect(clip, Clamp(x), Y,
               std::string_view(Text).substr(static_cast<std::size_t>(from), static_cast<std::size_t>(to - from)), true);
    return r;
  }

  // The pending segment s to p - 1.
  void Draw(int64_t p, bool fill = false) {
    if (p <= s) return;
    struct Cut {
      int64_t to;
      bool selected;
    };
    Cut cuts[3];
    int n = 0;
    if (eSel <= s || bSel >= p) {
      cuts[n++] = {p, false};
    } else if (bSel <= s && eSel >= p) {
      cuts[n++] = {p, true};
    } else if (bSel <= s) {
      cuts[n++] = {eSel, true};
      cuts[n++] = {p, false};
    } else if (eSel < p) {
      cuts[n++] = {bSel, false};
      cuts[n++] = {eSel, true};
      cuts[n++] = {p, false};
    } else {
      cuts[n++] = {bSel, false};
      cuts[n++] = {p, true};
    }
    int64_t left = x;
    for (int i = 0; i < n; ++i) left = Part(left, cuts[i].to, cuts[i].selected, fill, p);
    x += (p - s) * CellX;
    s = p;
  }

  void Ask(int64_t p, TColor c, uint8_t a) {
    if (c == colour && a == attr) return;
    Draw(p);
    colour = c;
    attr = a;
  }
};

uint32_t ByteAt(const std::string& data, std::size_t i) {
  return i < data.size() ? static_cast<unsigned char>(data[i]) : 0;
}

uint32_t Len16(const std::string& data, std::size_t i) { return ByteAt(data, i) | (ByteAt(data, i + 1) << 8); }

}  // namespace

void TCVTEditor::EditTextRect(TCanvas& C, const TRect& Bounds, int32_t X, int32_t Y, int32_t L) {
  if (!IsValidLine(L)) return;
  TFixedFont& font = CurrentFont();
  TColor background = FColor;
  if (L == FCurr) background = FEditLineColor;
  if (L == FRunLine) background = FRunColor;
  const TLine& line = FLines[static_cast<std::size_t>(L)];
  const std::string& data = line.Data;
  uint16_t bSel = 0, eSel = 0;
  LineSelection(L, bSel, eSel);

  LinePainter lp{C, Bounds, line.Text, font.GetFont(), font.SelColor(), font.SelBkGnd(), background,
                 X,  Y,      FSizeX,    bSel,           eSel};
  lp.x = X;
  lp.colour = font.Color();

  const int64_t length = static_cast<int64_t>(line.Text.size());
  int64_t p = 1;
  std::size_t r = 0;
  auto ask = [&](TColorOverride& slot) { lp.Ask(p, slot.Color(), slot.Attr()); };
  while (p <= length && int64_t{X} + (p - 1) * FSizeX < Bounds.Right) {
    if (r >= data.size()) {
      lp.Ask(p, font.Color(), 0);
      p += 1;
      continue;
    }
    switch (ByteAt(data, r)) {
      case rcSpaces:
        // Spaces keep the colour in force; only a bold or underlined run ends before them.
        if (lp.attr > 0) lp.Ask(p, lp.colour, 0);
        p += Len16(data, r + 1);
        r += 3;
        break;
      case rcIdent:
        ask(font.IdentColor());
        p += ByteAt(data, r + 1);
        r += ByteAt(data, r + 1) + 2;
        break;
      case rcInteger:
        ask(font.ConstantColor());
        p += ByteAt(data, r + 1);
        r += 6;
        break;
      case rcFloat:
        ask(font.ConstantColor());
        p += ByteAt(data, r + 1);
        r += 10;
        break;
      case rcString:
        ask(font.ConstantColor());
        p += ByteAt(data, r + 1);
        r += ByteAt(data, r + 2) + 3;
        break;
      case rcError:
        ask(font.ErrorColor());
        p += Len16(data, r + 1);
        r += 3;
        break;
      case rcComment:
        ask(font.CommentColor());
        p += Len16(data, r + 1);
        r += 3;
        break;
      case rcToken:
        if (ByteAt(data, r + 5) & 0x80) {
          ask(font.TokenColor());
        } else {
          lp.Ask(p, font.Color(), 0);
        }
        p += ByteAt(data, r + 1);
        r += 6;
        break;
      default:
        lp.Ask(p, font.Color(), 0);
        p += 1;
        r += 1;
        break;
    }
  }
  lp.Draw(p);
  if (lp.x < Bounds.Right) {
    lp.colour = background;
    lp.attr = 0;
    lp.Draw(100000, true);
  }
}

}  // namespace editor
