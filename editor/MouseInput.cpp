// Mouse input: the wheel.
#include "editor/CVTEditor.h"

namespace editor {

bool TCVTEditor::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  MouseX = MousePos.X;
  MouseY = MousePos.Y;
  MouseWheel = WheelDelta;
  KeyShift = Shift;
  if (FOnMouseWheel) {
    bool handled = false;
    FOnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
  }
  ProcessWheel(Shift, WheelDelta, MousePos.X, MousePos.Y);
  return true;
}

void TCVTEditor::ProcessWheel(TShiftState Shift, int32_t WheelDelta, int32_t X, int32_t Y) {
  int32_t lines = WheelScrollLines;
  MouseDelta += WheelDelta;
  const int32_t notches = MouseDelta / 120;
  MouseDelta %= 120;
  if (FPage == 0) return;
  if (bZoomed()) lines *= 3;
  TVisibleField field;
  int32_t vline = 0, col = 0;
  ScreenToFieldXY(X, Y, field, vline, col);
  using F = TVisibleField;
  if (field != F::vfLine && field != F::vfChars && field != F::vfDebug && field != F::vfNone) return;
  const bool page = Shift.Contains(TShiftKey::ssCtrl);
  const int32_t action = notches > 0 ? (page ? saTopTrack : saTopButton) : (page ? saBottomTrack : saBottomButton);
  const int32_t steps = (notches < 0 ? -notches : notches) * (page ? 1 : lines);
  for (int32_t i = 0; i < steps; ++i) VScroll.ScrollAction(action);
  VScroll.Invalidate();
}

}  // namespace editor
