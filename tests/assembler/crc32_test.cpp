/*
 * Pins NameCRC to fixed results, one for an empty name.
 */
#include <gtest/gtest.h>

#include "assembler/Crc32.h"

TEST(NameCRC, MatchesTheKnownValues) {
  EXPECT_EQ(assembler::NameCRC(""), 0xFFFFFFFFu);
  EXPECT_EQ(assembler::NameCRC("LDI"), 0xE06D9F25u);
}
