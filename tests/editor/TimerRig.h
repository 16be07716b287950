#pragma once
// A stepped clock for a host timer: Advance moves time on and runs the tick at every moment the
// timer comes due, as the host's timer would, so tests step time instead of sleeping.
#include <cstdint>
#include <functional>

#include "editor/HostTimer.h"

namespace editor_test {

struct TimerRig {
  editor::THostTimer& timer;
  std::function<void()> tick;
  int64_t now = 0;
  int64_t due = -1;
  int ticks = 0;

  TimerRig(editor::THostTimer& t, std::function<void()> onTick) : timer(t), tick(std::move(onTick)) {
    timer.OnChange = [this] { due = timer.Enabled ? now + timer.Interval : -1; };
  }
  void Advance(int64_t ms) {
    const int64_t end = now + ms;
    while (due >= 0 && due <= end) {
      now = due;
      due = now + timer.Interval;
      ++ticks;
      tick();  // may set a new interval, which counts from now
    }
    now = end;
  }
};

}  // namespace editor_test
