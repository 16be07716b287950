/*
 * Both clocks read steady_clock, so the difference between two readings holds when the wall clock
 * is changed; fractions are cut off.
 */
#include "platform/Pump.h"

#include <chrono>

namespace platform {

unsigned long long MonotonicMs() {
  using namespace std::chrono;
  return static_cast<unsigned long long>(
      duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

unsigned long long MonotonicUs() {
  using namespace std::chrono;
  return static_cast<unsigned long long>(
      duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count());
}

}  // namespace platform
