/*
 * Checks that LexText gives back exactly the characters put into it, through copies, appends, a
 * clear and assignments from its own text, both in place and on the heap.
 */
#include <gtest/gtest.h>

#include <string>

#include "assembler/LexText.h"

namespace {

using assembler::LexText;

TEST(LexText, HoldsShortAndLongTextsAndCopiesThem) {
  const std::string longer(100, 'q');
  for (const std::string& text : {std::string(), std::string("ab"), std::string(32, 'x'), std::string(33, 'y'), longer}) {
    LexText t;
    t = text;
    EXPECT_EQ(t, text);
    LexText copy(t);
    EXPECT_EQ(copy, text);
    LexText assigned;
    assigned = "zz";
    // The earlier "zz" must vanish whole, even when t is empty.
    assigned = t;
    EXPECT_EQ(assigned, text);
    EXPECT_EQ(std::string(assigned), text);
  }
}

TEST(LexText, GrowsByAppendingAndStaysLongAfterClear) {
  LexText t;
  std::string expected;
  for (int i = 0; i < 70; ++i) {
    t += static_cast<char>('a' + i % 26);
    expected += static_cast<char>('a' + i % 26);
    ASSERT_EQ(t, expected);
  }
  t.clear();
  EXPECT_TRUE(t.empty());
  t += "short";
  LexText copy;
  copy = t;  // a short text on the heap copied into a text held in place
  EXPECT_EQ(copy, "short");
}

TEST(LexText, AnAppendOrAssignmentOfItsOwnTextIsSafe) {
  LexText t;
  t = std::string(30, 'a');
  t += t.view();  // grows past the room held in place while appending its own text
  EXPECT_EQ(t, std::string(60, 'a'));
  t = "abcdef";
  // The source lies in the buffer being written: "cdef" moves down over "ab" and its own start, so
  // the copy must allow overlap.
  t.assign(t.view().substr(2));
  EXPECT_EQ(t, "cdef");
  t.assign(t.view().substr(1, 2));
  EXPECT_EQ(t, "de");
}

TEST(LexText, APaddedAssignmentTakesOnlyItsCount) {
  // The zeros keep kLocalText bytes readable from offset 4, though only the 3 counted characters
  // may show.
  const std::string line = "ldi r16, #0" + std::string(LexText::kLocalText, '\0');
  LexText t;
  t.AssignPadded(line.data() + 4, 3);
  EXPECT_EQ(t, "r16");
  EXPECT_EQ(t.size(), 3u);
  const std::string longer(40, 'w');
  t.AssignPadded(longer.data(), longer.size());
  EXPECT_EQ(t, longer);
}

}  // namespace
