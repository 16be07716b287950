// Items kept with a line the first time it is scanned in a run and taken again in later readings:
// every reading must leave the lexer exactly as scanning the characters does.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LexHarness.h"

namespace {

using namespace assembler;
using asmtest::Describe;
using asmtest::LexHarness;

// The item and every field an item may set or leave alone, so that a field a reading writes
// when the scan does not (or the reverse) shows.
std::string Snapshot(const LexerState& L) {
  return Describe(L) + " num=" + std::to_string(L.INumVal) + " tok=" + std::to_string(L.ITokVal) +
         " flt=" + std::to_string(static_cast<double>(L.IFltVal)) + " txt=" + L.ITxt +
         " pos=" + std::to_string(L.LPos) + " last=" + std::to_string(L.LastLPos) +
         " line=" + std::to_string(L.ILine);
}

std::vector<std::string> ReadAll(LexHarness& h) {
  std::vector<std::string> seen;
  while (h.A.Lex.CurItem != I_Null) {
    seen.push_back(Snapshot(h.A.Lex));
    h.A.Lex.StatementLine = h.A.Lex.ILine;
    PeekToken(h.A);
    seen.push_back(Snapshot(h.A.Lex));
    AcceptToken(h.A);
  }
  return seen;
}

const std::vector<std::string> kEveryKind = {
    "start:  ldi r16, #$1F + 0x2a - 0FFh * %0101 1100 / 017Q",
    "  x y 5 a b 1.25 c ..  0r 0rXIV $ , ) ( [1] \"say \"\"hi\"\"\" '''' ; comment",
    "\tdb 1..5, 0x, 0xg, 101B, 12B, 1.e3 // comment",
    "a b c d e f g h i j k l m n o p q r s t u v w x y z 1 2 3 4 5",
    "   ",
    "/* (* *) */ <= <> >= && << >> != == := :: || \xE9"};

TEST(KeptLineItems, ASecondReadingLeavesTheLexerAsTheFirstScan) {
  LexHarness h;
  h.A.Options.bSilentOctal = true;
  h.Load(kEveryKind);
  const std::vector<std::string> first = ReadAll(h);
  h.A.Lex.INumVal = 0;  // as at the first reading, which the end of the source left changed
  h.A.Lex.ITokVal = tNil;
  h.A.Lex.IFltVal = 0.0L;
  LexReset(h.A);  // the same lines: their items are kept
  EXPECT_EQ(ReadAll(h), first);

  LexHarness fresh;
  fresh.A.Options.bSilentOctal = true;
  fresh.Load(kEveryKind);
  EXPECT_EQ(ReadAll(fresh), first);
}

// A kept item sets only what its scan sets: the other fields keep what the reading before it
// left, which need not be what they were when the item was kept.
TEST(KeptLineItems, AReadingSetsOnlyTheFieldsOfItsItem) {
  LexHarness h;
  h.Load({"5 q ldi", "2.5"});
  h.Next();
  TLexPos afterNumber;
  SaveLexPos(h.A, afterNumber);
  while (h.A.Lex.CurItem != I_Null) h.Next();  // keeps every item, the float last
  ASSERT_EQ(h.A.Lex.INumVal, 2);
  RestoreLexPos(h.A, afterNumber, true);
  h.A.Lex.INumVal = 7;
  h.A.Lex.ITokVal = tNil;
  h.A.Lex.IFltVal = 9.0L;
  EXPECT_EQ(h.Next(), "N:q");
  EXPECT_EQ(h.A.Lex.INumVal, 7);
  EXPECT_EQ(h.Next(), "T:ldi");
  EXPECT_EQ(h.A.Lex.INumVal, 7);
  EXPECT_EQ(h.A.Lex.IFltVal, 9.0L);
  EXPECT_EQ(h.Next(), "EOL");
  EXPECT_EQ(h.Next(), "F:2.5");
  EXPECT_EQ(h.A.Lex.INumVal, 2);
  EXPECT_EQ(h.A.Lex.ITokVal, tLDI);
}

TEST(KeptLineItems, AChangedLineIsScannedAnew) {
  LexHarness h;
  h.Load({"abc 1", "ghi"});
  ReadAll(h);
  h.lines[0] = "xyz 2";  // the same list, a new text
  LexReset(h.A);
  EXPECT_EQ(h.Next(), "N:xyz");
  EXPECT_EQ(h.Next(), "I:2");
  EXPECT_EQ(h.Next(), "EOL");
  EXPECT_EQ(h.Next(), "N:ghi");
}

TEST(KeptLineItems, APositionInsideAnItemIsScannedFromItsCharacters) {
  LexHarness h;
  h.Load({"abcdef 5"});
  EXPECT_EQ(h.Next(), "N:abcdef");
  TLexPos pos;
  SaveLexPos(h.A, pos);
  EXPECT_EQ(h.Next(), "I:5");  // both items are kept now
  pos.LPos = 3;
  pos.SValid = false;
  RestoreLexPos(h.A, pos, true);
  EXPECT_EQ(h.Next(), "N:cdef");
  EXPECT_EQ(h.Next(), "I:5");
}

TEST(KeptLineItems, WarningsAndErrorsComeWithEveryReading) {
  LexHarness h;
  h.Load({"017", "'ab'"});
  ReadAll(h);
  const size_t once = h.report.all.size();
  ASSERT_EQ(h.report.Warnings().size(), 2u);
  ASSERT_EQ(h.report.ErrorCodes().size(), 1u);
  h.A.Lex.LastErrorLine = -1;
  LexReset(h.A);
  ReadAll(h);
  EXPECT_EQ(h.report.all.size(), 2 * once);
  EXPECT_EQ(h.report.Warnings().size(), 4u);
  EXPECT_EQ(h.report.ErrorCodes().size(), 2u);
}

}  // namespace
