/*
 * Checks the editor's free helper functions by value: ordering a selection, writing text into a
 * line, cutting text into lines and words, expanding tabs, formatting numbers and packing DOS
 * dates. Table rows pair inputs with the expected result, and text positions count from 1.
 */
#include <gtest/gtest.h>

#include "editor/DosDateTime.h"
#include "editor/EditorUtils.h"

namespace {

using editor::TSelectType;

// Standard mode swaps the ends as pairs, by row and then by column: (2,4)-(7,1) becomes
// (7,1)-(2,4). Column mode orders each axis by itself, and line mode swaps the rows while columns
// 2 and 7 stay where they are.
TEST(EditorUtils, OrderSelectionPerMode) {
  struct Case {
    TSelectType mode;
    int32_t x1, y1, x2, y2;
    int32_t ex1, ey1, ex2, ey2;
  } cases[] = {
      {TSelectType::stStandard, 5, 3, 2, 3, 2, 3, 5, 3},
      {TSelectType::stStandard, 2, 4, 7, 1, 7, 1, 2, 4},
      {TSelectType::stStandard, 2, 1, 7, 4, 2, 1, 7, 4},
      {TSelectType::stColumn, 5, 1, 2, 3, 2, 1, 5, 3},
      {TSelectType::stLine, 2, 4, 7, 1, 2, 1, 7, 4},
  };
  for (const Case& c : cases) {
    int32_t x1 = c.x1, y1 = c.y1, x2 = c.x2, y2 = c.y2;
    editor::OrderSelection(c.mode, x1, y1, x2, y2);
    EXPECT_EQ(x1, c.ex1);
    EXPECT_EQ(y1, c.ey1);
    EXPECT_EQ(x2, c.ex2);
    EXPECT_EQ(y2, c.ey2);
  }
}

// At position 5 the line "ab" is first padded to four characters. Overwriting may run past the
// end: "xyz" at 2 turns "ab" into "axyz".
TEST(EditorUtils, PutTextPadsThenInsertsOrOverwrites) {
  struct Case {
    const char* s;
    const char* line;
    int32_t posn;
    bool insert;
    const char* result;
  } cases[] = {
      {"x", "ab", 5, false, "ab  x"}, {"x", "ab", 5, true, "ab  x"},  {"xy", "abcd", 2, false, "axyd"},
      {"xy", "abcd", 2, true, "axybcd"}, {"xyz", "ab", 2, false, "axyz"}, {"x", "", 1, true, "x"},
  };
  for (const Case& c : cases) {
    std::string l = c.line;
    editor::PutText(c.s, l, c.posn, c.insert);
    EXPECT_EQ(l, c.result) << c.s << " into " << c.line;
  }
}

TEST(EditorUtils, NextTextLineTakesEveryLineEnd) {
  const std::string s = "a\r\nb\rc\n\nd";
  int32_t posn = 1;
  std::string line;
  bool ended = false;
  std::vector<std::pair<std::string, bool>> got;
  // The loop ends because NextTextLine moves posn past the line end it took. CR LF counts as one
  // end, and ended is false for "d", which has none.
  while (posn <= static_cast<int32_t>(s.size())) {
    editor::NextTextLine(s, posn, line, ended);
    got.emplace_back(line, ended);
  }
  EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{{"a", true}, {"b", true}, {"c", true}, {"", true}, {"d", false}}));
}

TEST(EditorUtils, WordsTabsAndSmallHelpers) {
  std::vector<std::string> words{"old", "old", "old"};
  // The last argument is the highest index to fill: with 1, words[2] keeps its old text; with 2,
  // slots without a word are emptied.
  editor::SplitWords("  ab\tcd  e", words, 1);
  EXPECT_EQ(words[0], "ab");
  EXPECT_EQ(words[1], "cd");
  EXPECT_EQ(words[2], "old");
  editor::SplitWords("x", words, 2);
  EXPECT_EQ(words, (std::vector<std::string>{"x", "", ""}));

  EXPECT_EQ(editor::ExpandTabs("a\tb", 4), "a   b");
  EXPECT_EQ(editor::ExpandTabs("\tb", 4), "    b");
  EXPECT_EQ(editor::ExpandTabs("ab\t\tc", 0), "ab  c");  // a width below 1 counts as 1
  EXPECT_EQ(editor::ExpandTabs("ab\tc", -3), "ab c");

  EXPECT_TRUE(editor::CompareLeading("abc", "abd", 2));
  EXPECT_FALSE(editor::CompareLeading("abc", "abd", 3));
  EXPECT_FALSE(editor::CompareLeading("a", "abd", 2));
  EXPECT_TRUE(editor::CompareLeading("", "", 0));
  EXPECT_EQ(editor::RepeatChar('-', 3), "---");
  EXPECT_EQ(editor::RepeatChar('-', -1), "");
  EXPECT_EQ(editor::FormatInt(-42, 5), "  -42");
  EXPECT_EQ(editor::FormatHex(0x2e, 4), "  2E");
  EXPECT_EQ(editor::IntToAnsiStr(1234567), "1234567");
}

TEST(DosDateTime, PacksWithinTheRangeItHolds) {
  std::tm t{};
  // 1979 lies before 1980, the first year the format holds, and packs to 0.
  t.tm_year = 1979 - 1900;
  t.tm_mday = 1;
  EXPECT_EQ(editor::PackDosDateTime(t), 0);
  t.tm_year = 2107 - 1900;
  t.tm_mon = 11;
  t.tm_mday = 31;
  t.tm_hour = 23;
  t.tm_min = 59;
  t.tm_sec = 59;
  // The date 127<<9 | 12<<5 | 31 is 0xFF9F and the time 23<<11 | 59<<5 | 29 is 0xBF7D: seconds are
  // stored halved.
  EXPECT_EQ(static_cast<uint32_t>(editor::PackDosDateTime(t)), 0xFF9FBF7Du);
}

}  // namespace
