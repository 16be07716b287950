#pragma once
// A timer that the host runs for a window-free control: while Enabled, the host calls the
// control's tick every Interval milliseconds. OnChange tells the host that Enabled or Interval
// was set, or that the current interval starts again from now, so it can restart its own timer;
// tests step a clock of their own instead.
#include <cstdint>
#include <functional>

namespace editor {

struct THostTimer {
  bool Enabled = false;
  int32_t Interval = 100;
  std::function<void()> OnChange;

  void SetEnabled(bool Value) {
    if (Value == Enabled) return;
    Enabled = Value;
    Changed();
  }
  void SetInterval(int32_t Value) {
    if (Value == Interval) return;
    Interval = Value;
    Changed();
  }
  // The next tick comes a whole Interval from now.
  void Restart() { Changed(); }

 private:
  void Changed() {
    if (OnChange) OnChange();
  }
};

}  // namespace editor
