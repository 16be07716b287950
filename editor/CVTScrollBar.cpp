/*
 * Keeps a scroll bar's range, page and position, and turns them into five areas that both drawing
 * and hit testing use. ScrollBarLayout fills ThumbRect, and Paint and MouseDown run it before they
 * read the areas. A press picks an action, which timer ticks repeat through ScrollAction or, for
 * the thumb, MouseMove follows as a drag. New positions from either go through Raise, where the
 * host's handler may change them before they are clamped. Drawing happens only in Paint, which
 * also raises OnChange and OnUpdate, so a host that never paints gets neither.
 */
#include "editor/CVTScrollBar.h"

#include <algorithm>

namespace editor {
namespace {

// The rounded quotient of the layout: (a + d shr 1) div d, 0 for a divisor that is not positive
// (an empty range, or a page larger than it).
int64_t RoundedDiv(int64_t a, int64_t d) { return d > 0 ? (a + (d >> 1)) / d : 0; }

// The right and bottom edges lie outside, so two areas that meet at an edge never share a pixel
// and an empty area contains no point.
bool Contains(const TRect& r, int32_t x, int32_t y) { return x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom; }

bool IsEmpty(const TRect& r) { return r.Right <= r.Left || r.Bottom <= r.Top; }

// Glyph points as fractions of the element's width and height: {x numerator, x denominator,
// y numerator, y denominator}.
struct Fraction {
  int xn, xd, yn, yd;
};

// The group is not checked here and must be 0 to 5. DrawElement keeps it there by refusing
// elements from 18 up, at three elements to a group.
const std::vector<Fraction>& GlyphPoints(int group) {
  static const std::vector<Fraction> kGlyphs[6] = {
      {{4, 8, 3, 8}, {2, 8, 5, 8}, {6, 8, 5, 8}},                 // up arrow
      {{4, 8, 5, 8}, {2, 8, 3, 8}, {6, 8, 3, 8}},                 // down arrow
      {{3, 8, 4, 8}, {5, 8, 2, 8}, {5, 8, 6, 8}},                 // left arrow
      {{5, 8, 4, 8}, {3, 8, 2, 8}, {3, 8, 6, 8}},                 // right arrow
      {{2, 8, 7, 16}, {6, 8, 7, 16}, {6, 8, 9, 16}, {2, 8, 9, 16}},  // minus
      {{4, 16, 7, 16},
       {7, 16, 7, 16},
       {7, 16, 4, 16},
       {9, 16, 4, 16},
       {9, 16, 7, 16},
       {12, 16, 7, 16},
       {12, 16, 9, 16},
       {9, 16, 9, 16},
       {9, 16, 12, 16},
       {7, 16, 12, 16},
       {7, 16, 9, 16},
       {4, 16, 9, 16}},  // plus
  };
  return kGlyphs[group];
}

void RaisedFrame(TCanvas& C, const TRect& r) {
  C.SetPen(colors::clWhite, TPenStyle::psSolid, 1);
  C.Line(r.Left, r.Top, r.Right - 1, r.Top);
  C.Line(r.Left, r.Top, r.Left, r.Bottom - 1);
  C.SetPen(colors::clBlack, TPenStyle::psSolid, 1);
  C.Line(r.Left, r.Bottom - 1, r.Right - 1, r.Bottom - 1);
  C.Line(r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
}

void FillWith(TCanvas& C, const TRect& r, TColor colour) {
  C.SetBrush(colour, TBrushStyle::bsSolid);
  C.FillRect(r);
}

}  // namespace

TCVTScrollBar::TCVTScrollBar() { Timer.Interval = ScrollRepeatInit; }

void TCVTScrollBar::Invalidate() {
  if (OnInvalidate) OnInvalidate();
}

// ---- Properties -------------------------------------------------------------------------------

void TCVTScrollBar::SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight) {
  if (ALeft == Left && ATop == Top && AWidth == Width && AHeight == Height) return;
  Left = ALeft;
  Top = ATop;
  Width = AWidth;
  Height = AHeight;
  Invalidate();
}

void TCVTScrollBar::SetScroll(int32_t AMin, int32_t AMax, int32_t APageSize, int32_t APosition) {
  // A maximum below the minimum is raised to it, giving an empty range. The page is cut to the
  // range before the position is limited, because soEditor subtracts it: with 0 to 100 and page
  // 20, position 95 becomes 80.
  const int32_t max = std::max(AMin, AMax);
  const int32_t page = static_cast<int32_t>(std::min<int64_t>(int64_t{max} - AMin, APageSize));
  const int64_t top = Has(TScrollOption::soEditor) ? int64_t{max} - page : max;
  const int32_t posn = static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(APosition, AMin), top));
  if (AMin == FMin && max == FMax && page == FPage && posn == FPosn) return;
  FMin = AMin;
  FMax = max;
  FPage = page;
  FPosn = posn;
  Invalidate();
}

void TCVTScrollBar::SetMin(int32_t Value) {
  // Unlike SetScroll, this refuses a limit that would empty or reverse the range. An accepted one
  // pulls the position and page back inside.
  if (Value == FMin || Value >= FMax) return;
  FMin = Value;
  FPosn = std::max(FPosn, FMin);
  FPage = static_cast<int32_t>(std::min<int64_t>(FPage, int64_t{FMax} - FMin));
  Invalidate();
}

void TCVTScrollBar::SetMax(int32_t Value) {
  if (Value == FMax || Value <= FMin) return;
  FMax = Value;
  FPosn = std::min(FPosn, FMax);
  FPage = static_cast<int32_t>(std::min<int64_t>(FPage, int64_t{FMax} - FMin));
  Invalidate();
}

void TCVTScrollBar::SetPosition(int32_t Value) {
  // A position out of range is ignored, not clamped as in SetScroll. OnScroll is not raised; the
  // host learns of the change from OnChange at the next Paint.
  const int64_t top = Has(TScrollOption::soEditor) ? int64_t{FMax} - FPage : FMax;
  if (Value == FPosn || Value < FMin || Value > top) return;
  FPosn = Value;
  Invalidate();
}

void TCVTScrollBar::SetPageSize(int32_t Value) {
  if (Value == FPage || Value > int64_t{FMax} - FMin) return;
  FPage = Value;
  Invalidate();
}

void TCVTScrollBar::SetKind(TScrollKind Value) {
  if (Value == FKind) return;
  FKind = Value;
  // Turning the bar swaps its width and height. SetBounds returns early when the two are equal, so
  // the Invalidate below is still needed for a square bar.
  SetBounds(Left, Top, Height, Width);
  Invalidate();
}

void TCVTScrollBar::SetMaxButtonSize(int32_t Value) {
  if (Value == FMaxBtnSize || Value < 0) return;
  FMaxBtnSize = Value;
  Invalidate();
}

void TCVTScrollBar::SetMinThumbSize(int32_t Value) {
  if (Value == FMinThumb || Value < 0) return;
  FMinThumb = Value;
  Invalidate();
}

void TCVTScrollBar::SetBorder(bool Value) {
  if (Value == FBorder) return;
  FBorder = Value;
  Invalidate();
}

void TCVTScrollBar::SetThumbTile(bool Value) {
  if (Value == FTile) return;
  FTile = Value;
  Invalidate();
}

void TCVTScrollBar::SetOptions(TScrollOptions Value) {
  if (Value == FScrollOptions) return;
  FScrollOptions = Value;
  Invalidate();
}

void TCVTScrollBar::SetThumbGlyph(const TThumbGlyph& Value) {
  FGlyph = Value;
  Invalidate();
}

void TCVTScrollBar::SetEnabled(bool Value) {
  FEnabled = Value;
  Invalidate();
}

// ---- Layout -----------------------------------------------------------------------------------

int32_t TCVTScrollBar::Along(const TRect& r, bool End) const {
  if (Vertical()) return End ? r.Bottom : r.Top;
  return End ? r.Right : r.Left;
}

TRect TCVTScrollBar::AreaAlong(int32_t From, int32_t To) const {
  const int32_t b = FBorder ? 1 : 0;
  if (Vertical()) return TRect{b, From, Width - b, To};
  return TRect{From, b, To, Height - b};
}

// Places the five areas for position P, which may differ from FPosn: Raise passes one not yet
// accepted. During an active drag the thumb follows the pointer instead of P. A default 16 by 300
// vertical bar gets buttons at 1 to 15 and 286 to 299, leaving a track of 271 pixels.
void TCVTScrollBar::ScrollBarLayout(int32_t P) {
  const int32_t b = FBorder ? 1 : 0;
  const int32_t action = SActive ? SAction : saNone;
  int32_t topStart = b, topEnd = 0, bottomStart = 0, bottomEnd = 0;
  if (Vertical()) {
    bottomEnd = Height - b;
    if (Width - 2 * b > Height - 2 * b) {
      topEnd = bottomStart = Height / 2;
    } else {
      topEnd = Width - b;
      bottomStart = Height - Width + 2;
    }
  } else {
    bottomEnd = Width - b;
    if (2 * (Height - 2 * b) > Width - 2 * b) {
      topEnd = bottomStart = Width / 2;
    } else {
      topEnd = Height - b;
      bottomStart = Width - Height + b;
    }
  }
  // An oversized button is trimmed on its outer side, so it stays against the track and the track
  // keeps its length.
  if (topEnd - topStart > FMaxBtnSize) topStart = topEnd - FMaxBtnSize;
  if (bottomEnd - bottomStart > FMaxBtnSize) bottomEnd = bottomStart + FMaxBtnSize;
  ThumbRect[0] = AreaAlong(topStart, topEnd);
  ThumbRect[4] = AreaAlong(bottomStart, bottomEnd);

  // A track no longer than the smallest thumb shows no thumb at all. Beyond this test the track
  // exceeds FMinThumb, which the corrections below need to keep the thumb inside it.
  if (bottomStart - FMinThumb <= topEnd) {
    FSmallBar = true;
    const TRect gap = Vertical() ? AreaAlong(topEnd, topEnd) : AreaAlong(topEnd, bottomStart);
    ThumbRect[1] = ThumbRect[2] = ThumbRect[3] = gap;
    return;
  }
  FSmallBar = false;
  const int64_t track = int64_t{bottomStart} - topEnd;
  const int64_t range = int64_t{FMax} - FMin;
  const bool fixed = Has(TScrollOption::soFixedThumb);
  const bool dragging = action == saThumb;
  // The pointer less the grip offset from MouseDown is the thumb's start, here counted from the
  // end of the top button: pointer 100, offset 5 and button end 15 give 80.
  auto dragPosn = [&] { return std::max<int64_t>(0, int64_t{PointerAlong()} - DragAlong() - topEnd); };
  auto sizeForPage = [&] { return std::max<int64_t>(range > 0 ? RoundedDiv(track * FPage, range) : track, FMinThumb); };

  if (fixed) {
    FThumbSize = sizeForPage();
    if (dragging) {
      FThumbPosn = dragPosn();
      if (FThumbPosn + FThumbSize > track) FThumbPosn = track - FThumbSize;
    } else {
      // A fixed thumb travels only the track less its own length. On 271 pixels with range 100 and
      // page 20 it is 54 long; with soEditor, position 80 gives a start of 217, and 217 + 54 ends
      // exactly at 271.
      const int64_t r = Has(TScrollOption::soEditor) ? range - FPage : range;
      FThumbPosn = RoundedDiv((track - FThumbSize) * (int64_t{P} - FMin), r);
    }
  } else {
    FThumbPosn = dragging ? dragPosn() : RoundedDiv(track * (int64_t{P} - FMin), range);
    FThumbSize = sizeForPage();
  }
  // The thumb first shrinks to fit, then grows back to FMinThumb, and only then moves back. At
  // position 100 of 100 on 271 pixels it starts at 271 with size 0, grows to 20 and ends up
  // starting at 251.
  if (FThumbPosn + FThumbSize > track) FThumbSize = track - FThumbPosn;
  FThumbSize = std::max<int64_t>(FThumbSize, FMinThumb);
  if (FThumbPosn + FThumbSize > track) FThumbPosn = track - FThumbSize;

  int64_t thumbStart = int64_t{topEnd} + FThumbPosn;
  // Inverted, the minimum sits at the far end, so the start is counted back from the second
  // button. A drag is left out because its offset already comes from the pointer.
  if (Has(TScrollOption::soThumbInvert) && fixed && !dragging) thumbStart = int64_t{bottomStart} - FThumbPosn - FThumbSize;
  const int32_t start = static_cast<int32_t>(thumbStart);
  const int32_t end = static_cast<int32_t>(thumbStart + FThumbSize);
  ThumbRect[1] = AreaAlong(topEnd, start);
  ThumbRect[2] = AreaAlong(start, end);
  ThumbRect[3] = AreaAlong(end, bottomStart);
}

// ---- Steps ------------------------------------------------------------------------------------

int32_t TCVTScrollBar::UpperBound() const {
  if (Has(TScrollOption::soEditor) && Has(TScrollOption::soFixedThumb)) return FMax - FPage;
  return FMax;
}

int32_t TCVTScrollBar::ClampPosition(int64_t N) const {
  N = std::min<int64_t>(N, UpperBound());
  return static_cast<int32_t>(std::max<int64_t>(N, FMin));
}

void TCVTScrollBar::Raise(TScrollCode Code, int32_t& N) {
  if (OnScroll) {
    // Laying out for the new position first lets the handler read where the thumb would go. The
    // handler may change N or the range, hence the clamp after it.
    ScrollBarLayout(N);
    OnScroll(this, Code, N);
  }
  FPosn = ClampPosition(N);
}

void TCVTScrollBar::ScrollAction(int32_t Action) {
  // This swaps 1 with 5 and 2 with 4 and leaves the thumb at 3, so the top button raises the
  // position, in step with the mirrored thumb.
  if (Has(TScrollOption::soThumbInvert) && Has(TScrollOption::soFixedThumb)) Action = 6 - Action;
  int64_t n = FPosn;
  TScrollCode code;
  switch (Action) {
    case saTopButton:
      n = std::max<int64_t>(n - sChange, FMin);
      code = TScrollCode::scLineUp;
      break;
    case saTopTrack:
      n = std::max<int64_t>(n - lChange, FMin);
      code = TScrollCode::scPageUp;
      break;
    case saBottomTrack:
      n = std::min<int64_t>(n + lChange, UpperBound());
      code = TScrollCode::scPageDown;
      break;
    case saBottomButton:
      n = std::min<int64_t>(n + sChange, UpperBound());
      code = TScrollCode::scLineDown;
      break;
    default:
      return;
  }
  int32_t N = static_cast<int32_t>(n);
  Raise(code, N);
}

// ---- Mouse and repeat -------------------------------------------------------------------------

void TCVTScrollBar::MouseDown(int Button, int32_t X, int32_t Y) {
  if (Has(TScrollOption::soReadOnly) || Button != 0) return;
  // The areas as they are now, though no paint may have come since the bar or its range changed.
  SAction = saNone;
  // SAction is cleared before this call so that the thumb is placed by position, not by an earlier
  // drag.
  ScrollBarLayout(FPosn);
  const TRect& thumb = ThumbRect[2];
  DragX = X - thumb.Left;
  DragY = Y - thumb.Top;
  MLastX = MouseX = X;
  MLastY = MouseY = Y;
  SPosn = FPosn;
  for (int32_t i = 0; i < 5; ++i) {
    if (Contains(ThumbRect[static_cast<std::size_t>(i)], X, Y)) {
      // ThumbRect follows the order of TScrollAction, one lower: index 2 is the thumb, saThumb is
      // 3.
      SAction = i + 1;
      break;
    }
  }
  if (SAction == saThumb && OnScroll) {
    int32_t n = FPosn;
    OnScroll(this, TScrollCode::scTrack, n);
    FPosn = ClampPosition(n);
  }
  if (SAction == saNone) return;
  // The press itself steps at once; the first repeat waits for this interval, and the tick then
  // switches to ScrollRepeatRate.
  Timer.SetInterval(ScrollRepeatInit);
  Timer.SetEnabled(true);
  Timer.Restart();
  ScrollAction(SAction);
  SActive = true;
  Invalidate();
}

void TCVTScrollBar::MouseMove(int32_t X, int32_t Y) {
  if (Has(TScrollOption::soReadOnly)) return;
  MouseX = X;
  MouseY = Y;
  SActive = true;
  if (SAction != saThumb) return;
  int64_t n = 0;
  // More than 50 pixels outside the bar, the drag falls back to the position held at the press,
  // and clearing SActive makes the layout place the thumb by it. SAction stays saThumb, so coming
  // back inside resumes the drag.
  if (X < -50 || X > Width + 50 || Y < -50 || Y > Height + 50) {
    n = SPosn;
    SActive = false;
  } else {
    int32_t& last = Vertical() ? MLastY : MLastX;
    const int32_t along = PointerAlong();
    if (along == last) return;
    last = along;
    // The inverse of the layout: t is the thumb's start within the track. With t 80, track 271 and
    // range 100, a thumb that is not fixed gives (8000 + 135) / 271 = 30 above FMin.
    const int64_t t = int64_t{along} - DragAlong() - Along(ThumbRect[0], true);
    const int64_t range = int64_t{FMax} - FMin;
    if (!Has(TScrollOption::soFixedThumb)) {
      n = FMin + RoundedDiv(t * range, Track());
    } else {
      const bool editor = Has(TScrollOption::soEditor);
      const int64_t r = editor ? range - FPage : range;
      const int64_t step = RoundedDiv(t * r, Track() - FThumbSize);
      n = Has(TScrollOption::soThumbInvert) ? (editor ? int64_t{FMax} - FPage : FMax) - step : FMin + step;
    }
  }
  int32_t N = ClampPosition(n);
  Raise(TScrollCode::scTrack, N);
  Invalidate();
}

void TCVTScrollBar::MouseUp(int Button, int32_t, int32_t) {
  if (Has(TScrollOption::soReadOnly) || Button != 0 || SAction == saNone) return;
  // Cleared before Raise, so the layout the handler sees has the thumb at its resting place, no
  // longer under the pointer.
  SAction = saNone;
  int32_t n = FPosn;
  Raise(TScrollCode::scEndScroll, n);
  Timer.SetEnabled(false);
  Invalidate();
}

void TCVTScrollBar::ScrollTimerTick() {
  if (SAction == saNone || SAction == saThumb) return;
  Timer.SetInterval(ScrollRepeatRate);
  SActive = true;
  // Repeating pauses while the pointer is off the pressed area, as when paging has brought the
  // thumb under it. The timer keeps running, so stepping resumes when the pointer is over that
  // area again.
  if (Contains(ThumbRect[static_cast<std::size_t>(SAction - 1)], MouseX, MouseY)) {
    ScrollAction(SAction);
  } else {
    SActive = false;
  }
  Invalidate();
}

// ---- Painting ---------------------------------------------------------------------------------

void TCVTScrollBar::DrawBorder(TCanvas& C) const {
  C.SetPen(colors::clBtnShadow, TPenStyle::psSolid, 1);
  C.Line(0, 0, Width - 1, 0);
  C.Line(0, 0, 0, Height - 1);
  C.SetPen(colors::clWhite, TPenStyle::psSolid, 1);
  C.Line(0, Height - 1, Width - 1, Height - 1);
  C.Line(Width - 1, 0, Width - 1, Height - 1);
}

// Elements come in threes: normal, pressed, disabled. Element / 3 picks the glyph and Element % 3
// the look, so a pressed down arrow is 3 + 1 = 4. Disabled wins over pressed.
void TCVTScrollBar::DrawElement(TCanvas& C, const TRect& R, int Element, bool Pressed) const {
  if (!FEnabled) {
    Element += 2;
  } else if (Pressed) {
    Element += 1;
  }
  if (Element >= 18 || IsEmpty(R)) return;
  FillWith(C, R, colors::clBtnFace);
  const int kind = Element % 3;  // 0 normal, 1 pressed, 2 disabled
  int32_t shift = 0;
  TColor glyph = colors::clBlack;
  if (kind == 0) {
    RaisedFrame(C, R);
  } else if (kind == 1) {
    C.SetPen(colors::clBtnShadow, TPenStyle::psSolid, 1);
    C.Line(R.Left, R.Top, R.Right - 1, R.Top);
    C.Line(R.Left, R.Top, R.Left, R.Bottom - 1);
    C.Line(R.Left, R.Bottom - 1, R.Right - 1, R.Bottom - 1);
    C.Line(R.Right - 1, R.Top, R.Right - 1, R.Bottom - 1);
    shift = 2;
  } else {
    glyph = colors::clBtnShadow;
  }
  const int32_t w = R.Width(), h = R.Height();
  std::vector<TPoint> points;
  for (const Fraction& f : GlyphPoints(Element / 3)) {
    points.push_back({R.Left + f.xn * w / f.xd + shift, R.Top + f.yn * h / f.yd + shift});
  }
  C.SetPen(glyph, TPenStyle::psSolid, 1);
  C.SetBrush(glyph, TBrushStyle::bsSolid);
  C.Polygon(points);
}

void TCVTScrollBar::DrawThumbGlyph(TCanvas& C, const TRect& T) const {
  // Empty also rejects sizes of zero or less, with which the tiling loops below would never
  // advance.
  if (FGlyph.Empty()) return;
  const int32_t bw = FGlyph.Width, bh = FGlyph.Height;
  if (FTile) {
    const TRect area{T.Left + 4, T.Top + 4, T.Right - 5, T.Bottom - 5};
    for (int32_t y = area.Top; y < area.Bottom; y += bh) {
      for (int32_t x = area.Left; x < area.Right; x += bw) {
        C.DrawBitmap(FGlyph.Name, x, y, TRect{x, y, std::min(x + bw, area.Right), std::min(y + bh, area.Bottom)});
      }
    }
    return;
  }
  int32_t x = (T.Left + T.Right - bw) >> 1, y = (T.Top + T.Bottom - bh) >> 1;
  int32_t w = bw, h = bh;
  // The glyph is centred unless it fills the thumb less 4 pixels before and 5 after; then it is
  // pinned at 4 and clipped. A thumb 14 wide leaves 5 pixels.
  if (bw >= T.Width() - 9) {
    x = T.Left + 4;
    w = T.Width() - 9;
  }
  if (bh >= T.Height() - 9) {
    y = T.Top + 4;
    h = T.Height() - 9;
  }
  if (w < 1 || h < 1) return;
  C.DrawBitmap(FGlyph.Name, x, y, TRect{x, y, x + w, y + h});
}

void TCVTScrollBar::Paint(TCanvas& C) {
  const std::array<TRect, 5> before = ThumbRect;
  C.SetPen(colors::clBlack, TPenStyle::psSolid, 1);
  if (FBorder) DrawBorder(C);
  ScrollBarLayout(FPosn);
  const int32_t action = SActive ? SAction : saNone;
  const bool alt = Has(TScrollOption::soAltButton), invert = Has(TScrollOption::soThumbInvert);
  DrawElement(C, ThumbRect[0], alt ? (invert ? 15 : 12) : (Vertical() ? 0 : 6), action == saTopButton);
  if (FSmallBar) {
    TRect gap = AreaAlong(Along(ThumbRect[0], true), Along(ThumbRect[4], false));
    if (Vertical()) {
      gap.Left += 1;
      gap.Right -= 1;
    } else {
      gap.Top += 1;
      gap.Bottom -= 1;
    }
    FillWith(C, gap, colors::cl3DLight);
  } else {
    const struct {
      const TRect& area;
      int32_t action;
      const TTrackDrawEvent& event;
    } tracks[] = {{ThumbRect[1], saTopTrack, OnDrawTopTrack}, {ThumbRect[3], saBottomTrack, OnDrawBottomTrack}};
    for (const auto& t : tracks) {
      // A pressed track is plain black, and the host's track event is skipped for it.
      if (action == t.action && FEnabled) {
        FillWith(C, t.area, colors::clBlack);
        continue;
      }
      FillWith(C, t.area, colors::cl3DLight);
      if (FEnabled && !IsEmpty(t.area) && t.event) t.event(this, C, t.area);
    }
    if (FEnabled) {
      FillWith(C, ThumbRect[2], colors::clBtnFace);
      DrawThumbGlyph(C, ThumbRect[2]);
      RaisedFrame(C, ThumbRect[2]);
    } else {
      FillWith(C, ThumbRect[2], colors::cl3DLight);
    }
  }
  DrawElement(C, ThumbRect[4], alt ? (invert ? 12 : 15) : (Vertical() ? 3 : 9), action == saBottomButton);
  if (OnUpdate && before != ThumbRect) OnUpdate(this);
  // The first paint raises OnChange even if the position still equals PPosn's initial 0.
  if (FPosn != PPosn || !Painted) {
    PPosn = FPosn;
    if (OnChange) OnChange(this);
  }
  Painted = true;
}

}  // namespace editor
