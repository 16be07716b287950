#pragma once
// The assembler's random generator: MT19937 with the seeding of the 1998 reference code.
// Every pass re-seeds it with the run's seed, so each pass of one assembly draws the same numbers.
#include <array>
#include <cstdint>

namespace assembler {

struct TMTState {
  static constexpr int32_t kNeverSeeded = 625;
  std::array<uint32_t, 624> mt{};
  int32_t mti = kNeverSeeded;
};

// Back to the never-seeded state: the next draw seeds with 4357 first.
void MTReset(TMTState& state);
void MTSeed(TMTState& state, uint32_t seed);
uint32_t MTNext(TMTState& state);

}  // namespace assembler
