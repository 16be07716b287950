#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "assembler/AssLoops.h"
#include "assembler/Diagnostics.h"

namespace {

using asmtest::AssemblyHarness;
using Lines = std::vector<std::string>;
using Codes = std::vector<int>;

struct LoopCase {
  const char* what;
  Lines source;
  std::string bytes;  // from address 0, followed by an erased byte
};

TEST(Loops, EachFormRepeatsItsBodyAndAZeroCountSkipsIt) {
  const LoopCase cases[] = {
      {"LOOP 3", {" LOOP 3", " DB 1", " LEND"}, "01 01 01"},
      {"LOOP 0", {" LOOP 0", " DB 1", " LEND", " DB 2"}, "02"},
      {"LOOP below 0 with nested loops", {" LOOP -1", " LOOP 2", " DB 1", " ENDL", " DB 3", " LEND", " DB 2"}, "02"},
      {"nested LOOPs", {" LOOP 2", " DB 1", " LOOP 2", " DB 2", " LEND", " LEND"}, "01 02 02 01 02 02"},
      {"REPEAT", {"n = 0", " REPEAT", " DB n", "n = n + 1", " UNTIL n == 3", " DB 9"}, "00 01 02 09"},
      {"REPEAT runs once", {" REPEAT", " DB 5", " UNTIL 1"}, "05"},
      {"WHILE", {"n = 0", " WHILE n < 3", " DB n", "n = n + 1", " WEND", " DB 9"}, "00 01 02 09"},
      {"WHILE 0 with nested WHILEs", {" WHILE 0", " WHILE 1", " DB 1", " WHILE 1", " ENDW", " WEND", " DB 2", " WEND",
                                      " DB 5"},
       "05"},
      {"FOR with a step", {" FOR i = 1 TO 10 STEP 3", " DB i", " NEXT"}, "01 04 07 0A"},
      {"FOR with the default step not entered", {" FOR i = 5 TO 1", " DB i", " NEXT", " DB 9"}, "09"},
      {"FOR counting down", {" FOR i = 5 TO 1 STEP -2", " DB i", " FEND"}, "05 03 01"},
      {"FOR with a zero step", {" FOR i = 1 TO 5 STEP 0", " DB i", " NEXT", " DB 9"}, "09"},
      {"FOR nested in FOR", {" FOR i = 1 TO 2", " FOR j = 1 TO 2", " DB i * 16 + j", " NEXT", " NEXT"},
       "11 12 21 22"},
      {"a change of the variable counts", {"k = 0", " FOR k = 1 TO 10", " DB k", "k = k + 4", " NEXT"}, "01 06"},
      {"float FOR", {"f = 0.0", " FOR f = 0.0 TO 1.0 STEP 0.25", " DB ROUND(f * 4)", " NEXT"}, "00 01 02 03 04"},
      {"float FOR counting down", {"f = 0.0", " FOR f = 1.0 TO 0.0 STEP -0.5", " DB ROUND(f * 2)", " NEXT"},
       "02 01 00"},
      // The end lies at the edge of the 32-bit range: stepping past it ends the loop.
      {"FOR up to the largest integer", {" FOR i = $7FFFFFFE TO $7FFFFFFF", " DB 1", " NEXT", " DB 2"}, "01 01 02"},
      {"FOR down to the smallest integer", {" FOR i = -$7FFFFFFF TO -$80000000 STEP -1", " DB 1", " NEXT"},
       "01 01"},
      {"loops of different kinds", {" LOOP 2", " FOR i = 1 TO 2", " DB i", " NEXT", " LEND"}, "01 02 01 02"},
  };
  for (const LoopCase& c : cases) {
    AssemblyHarness h;
    EXPECT_TRUE(h.Run(c.source)) << c.what << ": " << (h.report.empty() ? "" : h.report[0]);
    const size_t n = (c.bytes.size() + 1) / 3 + 1;
    EXPECT_EQ(h.Bytes(0, n), c.bytes + " FF") << c.what;
  }
}

TEST(Loops, TheForVariableEndsAtTheFirstValueBeyondTheEnd) {
  const struct {
    Lines source;
    const char* name;
    double value;
  } cases[] = {
      {{" FOR i = 1 TO 10 STEP 3", " NEXT"}, "i", 13},
      {{" FOR i = 5 TO 1 STEP -2", " NEXT"}, "i", -1},
      {{" FOR i = 5 TO 1", " NEXT", "i2 = i"}, "i2", 0},  // never entered: the new variable keeps 0
      {{"f = 0.0", " FOR f = 0.0 TO 1.0 STEP 0.25", " NEXT"}, "f", 1.25},
      {{"f = 0.0", " FOR f = 2.0 TO 0.5 STEP -1.0", " NEXT"}, "f", 0.0},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    ASSERT_TRUE(h.Run(c.source)) << c.name;
    const assembler::TRec* sym = h.Symbol(c.name);
    ASSERT_NE(sym, nullptr) << c.name;
    const double value = sym->Mode == assembler::T_Float ? sym->FltValue : sym->IntValue;
    EXPECT_EQ(value, c.value) << c.source[0];
  }
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({" FOR fresh = 1 TO 2", " NEXT"}));
  EXPECT_EQ(h.Symbol("fresh")->Mode, assembler::T_Var);
}

TEST(Loops, ErrorsOfLoopStatements) {
  using namespace assembler;
  const struct {
    const char* what;
    Lines source;
    Codes errors;
  } cases[] = {
      {"UNTIL alone", {" UNTIL 1"}, {errMissingRepeat}},
      {"WEND alone", {" WEND"}, {errMissingWhile}},
      {"ENDW alone", {" ENDW"}, {errMissingWhile}},
      {"LEND alone", {" LEND"}, {errMissingLoop}},
      {"NEXT alone", {" NEXT"}, {errMissingFor}},
      {"FEND alone", {" FEND"}, {errMissingFor}},
      // The body of a malformed FOR is passed over, so its NEXT does not stand alone.
      {"FOR over a label", {"here: nop", " FOR here = 1 TO 2", " DB 1", " NEXT"}, {errSyntax}},
      {"FOR without =", {" FOR i 1 TO 2", " NEXT"}, {errSyntax}},
      {"FOR without TO", {" FOR i = 1, 2", " NEXT"}, {errSyntax}},
      {"FOR without a name", {" FOR 1 = 1 TO 2", " NEXT"}, {errSyntax}},
      {"FOR over a float with integer bounds", {"f = 1.5", " FOR f = 1 TO 2", " NEXT"}, {errSyntax}},
      {"labelled LOOP", {"lab LOOP 2", " nop", " LEND"}, {errSyntax}},
      {"REPEAT left open", {" REPEAT", " nop"}, {errUnclosedRepeat}},
      {"FOR left open", {" FOR i = 1 TO 2", " nop"}, {errUnclosedFor}},
      {"LOOP left open", {" LOOP 2", " nop"}, {errUnclosedLoop}},
      {"WHILE left open", {" WHILE 1", " nop"}, {errUnclosedWhile}},
      // Every kind still open is reported, in this order, even when they open on one line.
      {"all four left open", {" WHILE 1 : REPEAT", " LOOP 1", " FOR i = 1 TO 2", " nop"},
       {errUnclosedFor, errUnclosedLoop, errUnclosedRepeat, errUnclosedWhile}},
  };
  asmtest::ExpectEachFails(cases);
}

TEST(Loops, AnUnclosedLoopIsReportedWhereItsInnermostLevelBegan) {
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({" nop", " LOOP 2", " LOOP 1", " REPEAT", " nop", " nop"}));
  EXPECT_TRUE(h.HasLine("TEST.ASM:3 : Unclosed Loop")) << h.report[0];
  EXPECT_TRUE(h.HasLine("TEST.ASM:4 : Unclosed Repeat")) << h.report[1];
  EXPECT_EQ(h.Summary(), "nErrors = 2 nRedef = 0 nUndef = 0");
}

TEST(Loops, ALabelledLoopStatementIsReportedAndStillRuns) {
  AssemblyHarness h;
  h.OutputPass({"lab LOOP 2", " DB 1", " LEND", " DW lab"});
  EXPECT_EQ(h.errorCodes, Codes{assembler::errSyntax});
  EXPECT_EQ(h.Bytes(0, 5), "01 01 00 00 FF");
}

TEST(Loops, LabelsInARepeatedBodyAreDefinedAgainEachTime) {
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({" LOOP 2", "again: nop", " LEND"}));
  EXPECT_EQ(h.errorCodes, Codes{assembler::errLabelRedefined});
}

Lines Nested(int depth, const std::string& open, const std::string& close) {
  Lines src;
  for (int i = 0; i < depth; ++i) src.push_back(open);
  src.push_back(" nop");
  for (int i = 0; i < depth; ++i) src.push_back(close);
  return src;
}

// 255 levels of one kind fit. The 256th opening is an ordinary 212 that opens nothing: the run
// goes on, the surplus end statement reports its own error at its line, and the summary is written.
TEST(Loops, A256thLevelIsAnOrdinaryErrorAndTheRunGoesOn) {
  const struct {
    const char* what;
    std::string open, close;
    int surplus;  // the error of the 256th end statement
  } kinds[] = {
      {"REPEAT", " REPEAT", " UNTIL 1", assembler::errMissingRepeat},
      {"LOOP", " LOOP 1", " LEND", assembler::errMissingLoop},
      {"FOR", " FOR i = 1 TO 1", " NEXT", assembler::errMissingFor},
  };
  for (const auto& k : kinds) {
    AssemblyHarness full;
    EXPECT_TRUE(full.Run(Nested(255, k.open, k.close))) << k.what << ": " << full.Summary();
    AssemblyHarness over;
    EXPECT_FALSE(over.Run(Nested(256, k.open, k.close))) << k.what;
    EXPECT_EQ(over.errorCodes, (Codes{assembler::errOutOfResources, k.surplus})) << k.what;
    EXPECT_TRUE(over.HasLine("TEST.ASM:256 : Ran out of resources - endless loop?")) << k.what;
    EXPECT_TRUE(over.HasLine("TEST.ASM:513 : " + assembler::ErrorMessage(k.surplus))) << k.what;
    EXPECT_FALSE(over.HasLine("ABORTED!")) << k.what;
    EXPECT_EQ(over.Summary(), "nErrors = 2 nRedef = 0 nUndef = 0") << k.what;
  }
}

// WEND returns to a WHILE that stays true, so a WHILE body ends only by its condition. The 256th
// WHILE opens nothing; when the 255th is found false its skip counts that WHILE as an opening, so
// the scans take up every WEND and none is left over to stand alone.
TEST(Loops, A256thWhileIsAnOrdinaryError) {
  auto source = [](int depth) {
    Lines src{"n = 0"};
    for (int i = 0; i < depth; ++i) src.push_back(" WHILE n == 0");
    src.push_back("n = 1");
    for (int i = 0; i < depth; ++i) src.push_back(" WEND");
    src.push_back(" DB 7");
    return src;
  };
  AssemblyHarness full;
  EXPECT_TRUE(full.Run(source(255))) << full.Summary();
  AssemblyHarness over;
  EXPECT_FALSE(over.Run(source(256)));
  EXPECT_EQ(over.errorCodes, Codes{assembler::errOutOfResources});
  EXPECT_TRUE(over.HasLine("TEST.ASM:257 : Ran out of resources - endless loop?"));
  EXPECT_EQ(over.Summary(), "nErrors = 1 nRedef = 0 nUndef = 0");
}

TEST(Loops, EveryPassStartsWithNoLevelOpen) {
  // A body left open in one pass must not be closed by the next pass's end statements.
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({" LOOP 1", " nop"}));
  EXPECT_EQ(h.errorCodes, Codes{assembler::errUnclosedLoop});
  EXPECT_TRUE(h.Run({" LOOP 2", " DB 3", " LEND"}));
  EXPECT_EQ(h.Bytes(0, 3), "03 03 FF");
}

}  // namespace

// The uses of a macro call prefix are kept from pass to pass; each pass must count from zero
// again, and entries no longer given out must not pile up over many runs.
TEST(Loops, CallPrefixUsesCountPerPassAndStaleEntriesAreDropped) {
  assembler::LoopStackState loops;
  assembler::ResetLoopStacks(loops);
  EXPECT_EQ(assembler::CountPrefixUse(loops, "m[000010]."), 0);
  EXPECT_EQ(assembler::CountPrefixUse(loops, "m[000010]."), 1);
  EXPECT_EQ(assembler::CountPrefixUse(loops, "n[000020]."), 0);
  assembler::ResetLoopStacks(loops);
  EXPECT_EQ(assembler::CountPrefixUse(loops, "m[000010]."), 0);
  EXPECT_EQ(assembler::CountPrefixUse(loops, "m[000010]."), 1);
  EXPECT_EQ(assembler::CountPrefixUse(loops, "m[000010]."), 2);
  EXPECT_EQ(assembler::CountPrefixUse(loops, "n[000020]."), 0);

  for (int run = 0; run < 20; ++run) {
    assembler::ResetLoopStacks(loops);
    for (int call = 0; call < 500; ++call)
      EXPECT_EQ(assembler::CountPrefixUse(loops, "r" + std::to_string(run) + "[" + std::to_string(call) + "]."), 0);
  }
  EXPECT_LE(loops.CallPrefixUses.Entries.size(), 3u * 500u + 1024u);
  // Nor do the slots: at most twice what that many entries need at three quarters full.
  EXPECT_LE(loops.CallPrefixUses.Slots.size(), 2u * 4u * (3u * 500u + 1024u) / 3u);
}

// The table grows many times over while prefixes that share their beginnings, long ones and an
// empty one are counted in an uneven order: the same order in two passes, then backwards with
// new prefixes in between, then as at first. Every count must stay with its own prefix.
TEST(Loops, CallPrefixUsesKeepTheirCountsAsTheTableGrows) {
  assembler::LoopStackState loops;
  assembler::ResetLoopStacks(loops);
  const std::string longName(40, 'q');
  std::vector<std::string> prefixes{""};
  for (int call = 0; call < 3000; ++call) {
    prefixes.push_back("m[" + std::to_string(call) + "].");
    prefixes.push_back(longName + "[" + std::to_string(call) + "].");
  }
  std::vector<std::string> backwards;
  for (size_t i = prefixes.size(); i-- > 0;) {
    backwards.push_back(prefixes[i]);
    if (i % 7 == 0) backwards.push_back("new" + std::to_string(i) + "[0].");
  }
  for (const auto* order : {&prefixes, &prefixes, &backwards, &prefixes}) {
    std::map<std::string, int32_t> uses;
    for (size_t step = 1; step <= 3; ++step)
      for (size_t i = 0; i < order->size(); i += step)
        EXPECT_EQ(assembler::CountPrefixUse(loops, (*order)[i]), uses[(*order)[i]]++) << (*order)[i];
    EXPECT_EQ(loops.PrefixesThisPass, uses.size());
    assembler::ResetLoopStacks(loops);
  }
}
