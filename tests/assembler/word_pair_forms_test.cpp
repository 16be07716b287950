// ADIW and SBIW also take their pair written high:low, the form the disassembler writes for the
// pair of R24, so its output assembles again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncoderHarness.h"

namespace {

struct Case {
  std::vector<std::string> source;
  std::string outcome;
};

TEST(WordPairForms, HighColonLowNamesThePairOfItsLowRegister) {
  const Case cases[] = {
      {{"  adiw r25:r24, #1"}, "9601"},
      {{"  sbiw r25:r24, #63"}, "97CF"},
      {{"  adiw r27:r26, #0"}, "9610"},
      {{"  sbiw R31:R30, #32"}, "97B0"},
      {{"rhh reg r25", "rhl reg r24", "  adiw rhh:rhl, #2"}, "9602"},
      {{"  adiw r24:r25, #1"}, "TEST.ASM:1 : Invalid Register"},
      {{"  adiw r26:r25, #1"}, "TEST.ASM:1 : Invalid Register"},
      {{"  sbiw r23:r22, #1"}, "TEST.ASM:1 : Invalid Register"},
      {{"  adiw r25:x, #1"}, "TEST.ASM:1 : Syntax Error"},
      {{"  adiw r25:, #1"}, "TEST.ASM:1 : Syntax Error"},
  };
  for (const Case& c : cases) {
    asmtest::EncoderHarness h;
    EXPECT_EQ(h.Assembled(c.source), c.outcome) << c.source.back();
  }
}

}  // namespace
