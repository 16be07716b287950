#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "assembler/Evaluator.h"

namespace {

using Lines = std::vector<std::string>;

// Lines that double s from "ab" until it holds `length` characters (a power of two).
Lines Doubling(int32_t length) {
  return {"s = \"ab\"", "  repeat", "s = s + s", "  until length(s) >= " + std::to_string(length)};
}

bool Has(const std::vector<int>& codes, int code) { return std::find(codes.begin(), codes.end(), code) != codes.end(); }

// Texts stop growing at the limit with error 212, so a loop that keeps doubling a string ends in
// an error report instead of exhausting memory (found by fuzzing).
TEST(StringLimits, ConcatenationStopsAtTheLimit) {
  const auto limit = static_cast<int32_t>(assembler::kMaxStringLength);
  asmtest::AssemblyHarness atLimit;
  EXPECT_TRUE(atLimit.Run(Doubling(limit)));
  EXPECT_EQ(atLimit.Symbol("s")->StrValue.size(), assembler::kMaxStringLength);

  asmtest::AssemblyHarness beyond;
  Lines lines = Doubling(limit);
  lines.push_back("t = s + \"x\"");
  EXPECT_FALSE(beyond.Run(lines));
  EXPECT_TRUE(Has(beyond.errorCodes, 212));
}

TEST(StringLimits, EndlessDoublingEndsInErrors) {
  asmtest::AssemblyHarness h;
  int pumps = 0;
  h.A.Pump.SetHook([&] {
    if (++pumps > 1) h.A.Run.bAbort = true;  // the user gives up on the endless loop
  });
  EXPECT_FALSE(h.Run({"s = \"ab\"", "  repeat", "s = s + s", "  until 0"}));
  EXPECT_LE(h.Symbol("s")->StrValue.size(), assembler::kMaxStringLength);
}

TEST(StringLimits, MorseAndPrintMessagesStayWithinTheLimit) {
  const auto eighth = static_cast<int32_t>(assembler::kMaxStringLength / 8);
  asmtest::AssemblyHarness morse;
  Lines lines = Doubling(eighth * 2);
  lines.push_back("m = morse(s)");
  EXPECT_FALSE(morse.Run(lines));
  EXPECT_TRUE(Has(morse.errorCodes, 212));

  asmtest::AssemblyHarness print;
  lines = Doubling(static_cast<int32_t>(assembler::kMaxStringLength / 2));
  lines.push_back("  veskprint s, s, s");
  EXPECT_FALSE(print.Run(lines));
  EXPECT_TRUE(Has(print.errorCodes, 212));
}

}  // namespace
