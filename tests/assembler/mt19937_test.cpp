/*
 * Checks the generator's draws against fixed outputs and against std::mt19937, covering the
 * unseeded state, reseeding, reset and several regenerations of the state.
 */
#include <gtest/gtest.h>

#include <random>
#include <sstream>

#include "assembler/MT19937.h"

using assembler::MTNext;
using assembler::MTSeed;
using assembler::TMTState;

TEST(MT19937, NeverSeededDrawsAsSeededWith4357) {
  TMTState fresh;
  EXPECT_EQ(MTNext(fresh), 0xAAE64AC3u);
  EXPECT_EQ(MTNext(fresh), 0x5E7C47DAu);
  EXPECT_EQ(MTNext(fresh), 0xB98E8121u);

  TMTState seeded;
  MTSeed(seeded, 4357);
  EXPECT_EQ(MTNext(seeded), 0xAAE64AC3u);
}

TEST(MT19937, SeedOneGivesTheReferenceFirstOutput) {
  TMTState s;
  MTSeed(s, 1);
  EXPECT_EQ(MTNext(s), 0xD3F6B9E5u);
}

TEST(MT19937, ReseedingRepeatsTheSequenceAndResetForgetsTheSeed) {
  TMTState s;
  MTSeed(s, 0xDEADBEEF);
  std::vector<uint32_t> first;
  // 1500 draws use up the 624-word state twice and stop inside the third block, so reseeding must
  // restore the position as well as the words.
  for (int i = 0; i < 1500; ++i) first.push_back(MTNext(s));
  MTSeed(s, 0xDEADBEEF);
  for (int i = 0; i < 1500; ++i) ASSERT_EQ(MTNext(s), first[i]) << i;

  assembler::MTReset(s);
  EXPECT_EQ(MTNext(s), 0xAAE64AC3u);
}

// The standard library's engine shares the twist and the tempering; loaded with the state that
// the 1998 seeding makes, it must draw the same numbers over several regenerations.
TEST(MT19937, MatchesTheStandardEngineFromTheSameState) {
  for (uint32_t seed : {0u, 1u, 4357u, 0x80000000u, 0xFFFFFFFFu}) {
    std::ostringstream words;
    uint32_t x = seed;
    for (int i = 0; i < 624; ++i) {
      // Each state word joins the upper halves of two successive generator values.
      uint32_t w = x & 0xFFFF0000u;
      x = x * 69069u + 1u;
      w |= x >> 16;
      x = x * 69069u + 1u;
      words << w << ' ';
    }
    // In libstdc++'s stream format the last number is the position; 624 means every word is used,
    // so the first draw regenerates the state.
    words << 624;
    std::mt19937 reference;
    std::istringstream in(words.str());
    in >> reference;
    ASSERT_TRUE(in) << seed;

    TMTState s;
    MTSeed(s, seed);
    // These 1877 draws need four regenerations.
    for (int i = 0; i < 3 * 624 + 5; ++i) ASSERT_EQ(MTNext(s), reference()) << "seed " << seed << " draw " << i;
  }
}
