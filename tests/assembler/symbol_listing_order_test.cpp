#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "assembler/SymbolListing.h"

namespace {

using Lines = std::vector<std::string>;

std::string Row(const std::string& name, const std::string& value) {
  std::string head = name + " ";
  head.resize(std::max<size_t>(head.size(), 32), ' ');
  return head + value;
}

// The sorted listing orders lines as their lower-case forms would sort; where those are equal
// (names that differ only in case, at one address) the lines themselves decide.
TEST(SymbolListingOrder, LowerCaseOrderThenTheLinesThemselves) {
  asmtest::AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  nop", "alpha:", "ALPHA:", "Beta: nop", "alph: nop", "_x: nop", "b: nop"}));
  Lines lines;
  assembler::ListSymbols(h.A, lines, 0);
  EXPECT_EQ(lines, (Lines{Row("_x", "EQU $0006"), Row("alph", "EQU $0004"), Row("ALPHA", "EQU $0002"),
                          Row("alpha", "EQU $0002"), Row("b", "EQU $0008"), Row("Beta", "EQU $0002")}));
}

}  // namespace
