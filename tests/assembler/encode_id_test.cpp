/*
 * Tests the pair IntToPMID and PMIDToInt, which turn a 24-bit number into a short code for people
 * to type and back again. A code has eight digits from a 16-letter alphabet, split by a "-" in the
 * middle. That is 32 bits for a 24-bit value, and the spare bits let the decoder refuse mistyped
 * codes. The tests cover the round trip, tolerated spellings, malformed input and typing slips.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "assembler/EncodeID.h"

using assembler::IntToPMID;
using assembler::PMIDToInt;

TEST(EncodeID, EveryTwentyFourBitValueRoundTrips) {
  std::set<char> used;
  for (uint32_t x = 0; x <= 0xFFFFFF; ++x) {
    const std::string code = IntToPMID(x);
    // The first 4096 codes are enough to meet the whole alphabet, which spares filling the set for
    // all 16.7 million values.
    if (x < 4096) used.insert(code.begin(), code.end());
    uint32_t back = 0xFFFFFFFFu;
    // Stops at the first mismatch, so a broken codec does not print millions of failures.
    if (!PMIDToInt(code, back) || back != x) FAIL() << x << " -> " << code << " -> " << back;
  }
  used.erase('-');
  EXPECT_EQ(used.size(), 16u);
}

// Bits 24 and up are dropped without an error, so $80123456 gets the code of $123456.
TEST(EncodeID, OnlyTheLowTwentyFourBitsCount) {
  EXPECT_EQ(IntToPMID(0x1000000), IntToPMID(0));
  EXPECT_EQ(IntToPMID(0xFFFFFFFFu), IntToPMID(0xFFFFFF));
  EXPECT_EQ(IntToPMID(0x80123456u), IntToPMID(0x123456));
}

TEST(EncodeID, CodeShape) {
  for (uint32_t x : {0u, 1u, 0x5A3C96u, 0xFFFFFFu}) {
    const std::string code = IntToPMID(x);
    ASSERT_EQ(code.size(), 9u);
    EXPECT_EQ(code[4], '-');
    EXPECT_EQ(code.find('-', 5), std::string::npos);
  }
}

TEST(EncodeID, AcceptedSpellingsOfOneCode) {
  const uint32_t x = 0x0BEEF1;
  const std::string code = IntToPMID(x);
  // Leaves out index 4, the "-", which the decoder treats as optional.
  std::string bare = code.substr(0, 4) + code.substr(5);
  std::string lower = code;
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const std::string& text : {code, bare, lower}) {
    uint32_t v = 0;
    EXPECT_TRUE(PMIDToInt(text, v)) << text;
    EXPECT_EQ(v, x) << text;
  }
}

TEST(EncodeID, LookAlikesDecodeAsTheirDigit) {
  // Find codes holding the zero and the one of the alphabet, then write them as look-alikes.
  const std::pair<char, std::string> alikes[] = {{'0', "OoQ"}, {'1', "IilL"}};
  // The search ends because 0 and 1 belong to the alphabet; every occurrence of the digit in the
  // code found is then replaced.
  for (const auto& [digit, forms] : alikes) {
    uint32_t x = 0;
    while (IntToPMID(x).find(digit) == std::string::npos) ++x;
    for (char form : forms) {
      std::string text = IntToPMID(x);
      for (char& c : text)
        if (c == digit) c = form;
      uint32_t v = 0;
      EXPECT_TRUE(PMIDToInt(text, v)) << text;
      EXPECT_EQ(v, x) << text;
    }
  }
}

// A refused code must leave the caller's variable as it was, which the $CAFE put there beforehand
// proves.
TEST(EncodeID, MalformedCodesFailAndLeaveTheValue) {
  const std::string good = IntToPMID(0x123456);
  const std::string bare = good.substr(0, 4) + good.substr(5);
  const std::string cases[] = {
      "",
      good.substr(0, 8),                           // nine expected with the "-"
      good + "H",                                  // ten characters
      bare.substr(0, 3) + "-" + bare.substr(3),    // "-" as the fourth
      bare.substr(0, 5) + "-" + bare.substr(5),    // "-" as the sixth
      bare.substr(0, 4) + "_" + bare.substr(4),    // nine without "-"
      bare.substr(0, 4) + "-" + bare.substr(4, 3), // eight with a "-"
      "#" + good.substr(1),                        // a character outside the table
      good.substr(0, 8) + "\xC8",                  // a high byte
  };
  for (const std::string& text : cases) {
    uint32_t v = 0xCAFEu;
    EXPECT_FALSE(PMIDToInt(text, v)) << "\"" << text << "\"";
    EXPECT_EQ(v, 0xCAFEu) << text;
  }
}

TEST(EncodeID, OneMistypedDigitOrSwappedPairFails) {
  std::set<char> digits;
  for (uint32_t x = 0; x < 64; ++x)
    for (char c : IntToPMID(x)) digits.insert(c);
  digits.erase('-');
  ASSERT_EQ(digits.size(), 16u);

  // Index 4 is missing because it holds the "-".
  const int positions[] = {0, 1, 2, 3, 5, 6, 7, 8};
  // The step is 28679, and 585 steps reach exactly $FFFFFF, so 586 values from end to end are
  // sampled.
  for (uint32_t x = 0; x < 0x1000000; x += 0x1001 * 7) {
    const std::string code = IntToPMID(x);
    for (int p : positions) {
      for (char c : digits) {
        if (c == code[p]) continue;
        std::string typo = code;
        typo[p] = c;
        uint32_t v = 0;
        ASSERT_FALSE(PMIDToInt(typo, v)) << code << " as " << typo;
      }
    }
    // Starting at 2, the swapped index pairs are 2-3, 3-5, 5-6, 6-7 and 7-8.
    for (int i = 2; i + 1 < 8; ++i) {  // neighbouring digits of the number, also across the "-"
      const int a = positions[i], b = positions[i + 1];
      // Swapping equal digits gives the same valid code, which would decode.
      if (code[a] == code[b]) continue;
      std::string swapped = code;
      std::swap(swapped[a], swapped[b]);
      uint32_t v = 0;
      ASSERT_FALSE(PMIDToInt(swapped, v)) << code << " as " << swapped;
    }
  }
}
