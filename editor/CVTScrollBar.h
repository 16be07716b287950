#pragma once
// TCVTScrollBar: a scroll bar that lays out, paints and tracks itself (two buttons, two tracks
// and a thumb), window-free. The host places it where its bounds say, forwards the mouse in the
// bar's own coordinates, paints it through a canvas and runs its repeat timer.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "editor/Canvas.h"
#include "editor/EditorTypes.h"
#include "editor/HostTimer.h"

namespace editor {

enum class TScrollKind { sbVert, sbHorz };

enum class TScrollOption { soFixedThumb, soAltButton, soThumbInvert, soReadOnly, soEditor };
using TScrollOptions = TSet<TScrollOption, 8>;

enum class TScrollCode { scLineUp, scLineDown, scPageUp, scPageDown, scPosition, scTrack, scTop, scBottom, scEndScroll };

using TScrollEvent = std::function<void(TObject* Sender, TScrollCode ScrollCode, int32_t& ScrollPos)>;
using TTrackDrawEvent = std::function<void(TObject* Sender, TCanvas& Canvas, const TRect& Rect)>;

// The thumb's glyph: a bitmap the canvas knows by name, and its size.
struct TThumbGlyph {
  std::string Name;
  int32_t Width = 0;
  int32_t Height = 0;
  bool Empty() const { return Name.empty() || Width <= 0 || Height <= 0; }
};

// The scroll actions: what the pointer went down on.
enum TScrollAction : int32_t { saNone = 0, saTopButton, saTopTrack, saThumb, saBottomTrack, saBottomButton };

class TCVTScrollBar : public TObject {
 public:
  TCVTScrollBar();

  // ---- Host environment ----------------------------------------------------------------------
  std::function<void()> OnInvalidate;  // asks the host to repaint the bar
  THostTimer Timer;                    // runs ScrollTimerTick

  // ---- Properties ------------------------------------------------------------------------------
  int32_t Left = 0, Top = 0, Width = 16, Height = 300;
  TScrollKind Kind() const { return FKind; }
  int32_t Min() const { return FMin; }
  int32_t Max() const { return FMax; }
  int32_t PageSize() const { return FPage; }
  int32_t Position() const { return FPosn; }
  int32_t SmallChange() const { return sChange; }
  int32_t LargeChange() const { return lChange; }
  TScrollOptions Options() const { return FScrollOptions; }
  bool Enabled() const { return FEnabled; }
  bool SmallBar() const { return FSmallBar; }
  int32_t ThumbSize() const { return static_cast<int32_t>(FThumbSize); }
  int32_t ThumbPosn() const { return static_cast<int32_t>(FThumbPosn); }
  int32_t ScrollRepeatInit = 500;
  int32_t ScrollRepeatRate = 50;

  void SetBounds(int32_t ALeft, int32_t ATop, int32_t AWidth, int32_t AHeight);
  void SetScroll(int32_t AMin, int32_t AMax, int32_t APageSize, int32_t APosition);
  void SetMin(int32_t Value);
  void SetMax(int32_t Value);
  void SetPosition(int32_t Value);
  void SetPageSize(int32_t Value);
  void SetSmallChange(int32_t Value) { sChange = Value < 2 ? 1 : Value; }
  void SetLargeChange(int32_t Value) { lChange = Value < 2 ? 1 : Value; }
  void SetKind(TScrollKind Value);
  void SetMaxButtonSize(int32_t Value);
  void SetMinThumbSize(int32_t Value);
  void SetBorder(bool Value);
  void SetThumbTile(bool Value);
  void SetOptions(TScrollOptions Value);
  void SetThumbGlyph(const TThumbGlyph& Value);
  void SetEnabled(bool Value);
  int32_t MaxButtonSize() const { return FMaxBtnSize; }
  int32_t MinThumbSize() const { return FMinThumb; }
  bool Border() const { return FBorder; }
  bool ThumbTile() const { return FTile; }
  const TThumbGlyph& ThumbGlyph() const { return FGlyph; }

  // The five areas after the last layout: top button, top track, thumb, bottom track, bottom
  // button, in the bar's own coordinates.
  const TRect& TopButtonBounds() const { return ThumbRect[0]; }
  const TRect& TopTrackBounds() const { return ThumbRect[1]; }
  const TRect& ThumbBounds() const { return ThumbRect[2]; }
  const TRect& BottomTrackBounds() const { return ThumbRect[3]; }
  const TRect& BottomButtonBounds() const { return ThumbRect[4]; }

  // ---- Events ----------------------------------------------------------------------------------
  TNotifyEvent OnChange;   // from Paint, when the position differs from the one last painted
  TNotifyEvent OnUpdate;   // from Paint, when any of the five areas moved
  TScrollEvent OnScroll;   // every user step; the handler may change the new position
  TTrackDrawEvent OnDrawTopTrack;
  TTrackDrawEvent OnDrawBottomTrack;

  // ---- Operations ------------------------------------------------------------------------------
  void ScrollAction(int32_t Action);
  void ScrollBarLayout(int32_t P);
  void Paint(TCanvas& Canvas);
  // Pointer input in the bar's coordinates; Button 0 is the left button.
  void MouseDown(int Button, int32_t X, int32_t Y);
  void MouseMove(int32_t X, int32_t Y);
  void MouseUp(int Button, int32_t X, int32_t Y);
  void ScrollTimerTick();
  int32_t Action() const { return SAction; }
  void Invalidate();
  bool Active() const { return SActive; }

 private:
  bool Vertical() const { return FKind == TScrollKind::sbVert; }
  bool Has(TScrollOption o) const { return FScrollOptions.Contains(o); }
  // The highest position a step or drag may reach.
  int32_t UpperBound() const;
  int32_t ClampPosition(int64_t N) const;
  int32_t Along(const TRect& r, bool End) const;
  int32_t PointerAlong() const { return Vertical() ? MouseY : MouseX; }
  int32_t DragAlong() const { return Vertical() ? DragY : DragX; }
  int32_t Track() const { return Along(ThumbRect[4], false) - Along(ThumbRect[0], true); }
  TRect AreaAlong(int32_t From, int32_t To) const;
  void Raise(TScrollCode Code, int32_t& N);
  void DrawBorder(TCanvas& C) const;
  void DrawElement(TCanvas& C, const TRect& R, int Element, bool Pressed) const;
  void DrawThumbGlyph(TCanvas& C, const TRect& Thumb) const;

  TScrollKind FKind = TScrollKind::sbVert;
  int32_t PPosn = 0;
  int32_t FPosn = 0, FPage = 1, FMin = 0, FMax = 100;
  int32_t MouseX = 0, MouseY = 0;
  int32_t MLastX = 0, MLastY = 0;
  int32_t DragX = 0, DragY = 0;
  int32_t SPosn = 0;
  int32_t sChange = 1, lChange = 1;
  int32_t SAction = saNone;
  bool SActive = false;
  bool Painted = false;
  bool FEnabled = true;
  std::array<TRect, 5> ThumbRect{};
  int64_t FThumbSize = 0, FThumbPosn = 0;
  bool FSmallBar = false;
  int32_t FMaxBtnSize = 16;
  bool FBorder = true;
  int32_t FMinThumb = 20;
  bool FTile = true;
  TThumbGlyph FGlyph;
  TScrollOptions FScrollOptions;
};

}  // namespace editor
