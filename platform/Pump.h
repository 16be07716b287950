#pragma once
// Long operations call the pump where the workbench must stay responsive (and see an abort click).
// The workbench sets it to process Qt events; headless it does nothing unless a test injects work.
#include <functional>

namespace platform {

class Pump {
 public:
  void SetHook(std::function<void()> hook) { hook_ = std::move(hook); }
  bool HasHook() const { return static_cast<bool>(hook_); }
  void operator()() const {
    if (hook_) hook_();
  }

 private:
  std::function<void()> hook_;
};

// A pump that may wait: it runs what is pending and, when nothing is, waits for more at most
// `maxWaitMs` (0: never waits). A modal wait gives it the time until its next tick, so the wait
// sleeps instead of spinning, yet wakes for a received byte at once.
class BoundedPump {
 public:
  void SetHook(std::function<void(unsigned maxWaitMs)> hook) { hook_ = std::move(hook); }
  void operator()(unsigned maxWaitMs) const {
    if (hook_) hook_(maxWaitMs);
  }

 private:
  std::function<void(unsigned)> hook_;
};

// Milliseconds from an arbitrary start; injected wherever logic depends on time.
using TickSource = std::function<unsigned long long()>;

// The process's monotonic clock in milliseconds.
unsigned long long MonotonicMs();
// The same clock in microseconds.
unsigned long long MonotonicUs();

}  // namespace platform
