/*
 * Draws 32-bit numbers from a block of 624 state words, rebuilt in place once the index has run
 * through it. Seeding only fills the block and marks it used up, so the first draw after it does
 * the rebuild.
 */
#include "assembler/MT19937.h"

namespace assembler {
namespace {

constexpr int kN = 624;
constexpr int kM = 397;
constexpr uint32_t kMatrixA = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
constexpr uint32_t kDefaultSeed = 4357;

uint32_t Twist(uint32_t upper, uint32_t lower, uint32_t far) {
  const uint32_t y = (upper & kUpperMask) | (lower & kLowerMask);
  return far ^ (y >> 1) ^ ((y & 1) ? kMatrixA : 0u);
}

void Regenerate(TMTState& s) {
  // The update is in place, so k must run upwards: from k = 227 on, (k + 397) % 624 names a word
  // this loop has already rebuilt.
  for (int k = 0; k < kN; ++k) s.mt[k] = Twist(s.mt[k], s.mt[(k + 1) % kN], s.mt[(k + kM) % kN]);
  s.mti = 0;
}

}  // namespace

void MTReset(TMTState& state) { state = TMTState{}; }

void MTSeed(TMTState& state, uint32_t seed) {
  for (int i = 0; i < kN; ++i) {
    state.mt[i] = seed & 0xFFFF0000u;
    seed = seed * 69069u + 1u;
    state.mt[i] |= (seed & 0xFFFF0000u) >> 16;
    seed = seed * 69069u + 1u;
  }
  state.mti = kN;
}

uint32_t MTNext(TMTState& state) {
  if (state.mti < 0 || state.mti >= kN) {
    if (state.mti == TMTState::kNeverSeeded) MTSeed(state, kDefaultSeed);
    Regenerate(state);
  }
  uint32_t y = state.mt[state.mti++];
  y ^= y >> 11;
  y ^= (y << 7) & 0x9D2C5680u;
  y ^= (y << 15) & 0xEFC60000u;
  y ^= y >> 18;
  return y;
}

}  // namespace assembler
