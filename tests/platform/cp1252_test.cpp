/*
 * Checks the conversions between Windows-1252 bytes, Unicode code points and UTF-8, with lossless
 * round trips for the 256 byte values.
 */
#include <gtest/gtest.h>

#include "platform/Cp1252.h"

namespace {

TEST(Cp1252, EveryByteRoundTrips) {
  for (int b = 0; b < 256; ++b) {
    char32_t code = platform::Cp1252ToUnicode(static_cast<unsigned char>(b));
    // The byte must come back unsigned: as a signed char, 0x80 would compare as -128.
    EXPECT_EQ(platform::UnicodeToCp1252(code), b) << "byte " << b;
  }
}

TEST(Cp1252, MapsTheDefinedHighBytesAndKeepsUnassignedOnesAsControls) {
  struct Case {
    unsigned char byte;
    char32_t code;
  } cases[] = {{0x80, 0x20AC}, {0x81, 0x81}, {0x8D, 0x8D}, {0x8F, 0x8F}, {0x90, 0x90},
               {0x9D, 0x9D},   {0x99, 0x2122}, {0x9F, 0x178}, {0xE9, 0xE9}, {'A', 'A'}};
  for (const auto& c : cases) EXPECT_EQ(platform::Cp1252ToUnicode(c.byte), c.code) << int(c.byte);
}

TEST(Cp1252, CharactersWithoutAByteBecomeQuestionMarks) {
  EXPECT_EQ(platform::UnicodeToCp1252(0x3B1), '?');  // Greek alpha
  EXPECT_FALSE(platform::HasCp1252Byte(0x1F600));
  // The literal is split because b is a hex digit and would join the escape before it.
  EXPECT_EQ(platform::Utf8ToCp1252("a\xCE\xB1" "b"), "a?b");
  EXPECT_EQ(platform::Utf8ToCp1252("\xE2\x82\xAC"), "\x80");
}

TEST(Cp1252, Utf8RoundTripsEveryByte) {
  std::string all;
  for (int b = 0; b < 256; ++b) all += static_cast<char>(b);
  EXPECT_EQ(platform::Utf8ToCp1252(platform::Cp1252ToUtf8(all)), all);
}

TEST(Cp1252, MalformedUtf8DoesNotReadPastTheEnd) {
  // Each byte of a cut-off sequence gives its own question mark.
  EXPECT_EQ(platform::Utf8ToCp1252("\xE2\x82"), "??");
  EXPECT_EQ(platform::Utf8ToCp1252("\xFF"), "?");
}

}  // namespace
