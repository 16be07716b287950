/*
 * Checks the hex helpers: reading a digit's value, and writing a number with a fixed count of
 * digits.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/Strings.h"

namespace {

TEST(HexDigits, EveryByteHasTheValueOfItsDigitOrMinusOne) {
  const std::string digits = "0123456789abcdef";
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    // Adding 32 turns A to F into lower case, so both cases find the same place in digits.
    const size_t lower = digits.find(static_cast<char>(c >= 'A' && c <= 'F' ? c + 32 : c));
    const int expected = c != 0 && lower != std::string::npos ? static_cast<int>(lower) : -1;
    EXPECT_EQ(platform::HexDigitValue(ch), expected) << c;
  }
}

// Higher digits are dropped: 0x12345 in four digits gives 2345, and zero digits give nothing.
TEST(HexDigits, FixedWidthTakesTheLowDigitsWithLeadingZeros) {
  const struct {
    unsigned long long value;
    int digits;
    const char* text;
  } cases[] = {{0x1F, 2, "1F"}, {0x5, 4, "0005"}, {0x12345, 4, "2345"}, {0xABC, 0, ""},
               {0xFEDCBA9876543210ULL, 16, "FEDCBA9876543210"}, {0xA, 1, "A"}};
  for (const auto& c : cases) {
    std::string out = "x";
    platform::AppendFixedHex(out, c.value, c.digits);
    EXPECT_EQ(out, std::string("x") + c.text) << c.text;
    char buf[16];
    char* end = platform::PutFixedHex(buf, c.value, c.digits);
    // The buffer gets no terminator, so the returned end marks the length.
    EXPECT_EQ(std::string(buf, static_cast<size_t>(end - buf)), c.text);
  }
  // At least, not exactly: the other form keeps every digit of the value.
  EXPECT_EQ(platform::IntToHex(0x12345, 4), "12345");
}

}  // namespace
