/*
 * Assembles short sources through a harness and checks what the run leaves behind: the pass
 * details, report lines, error codes, symbol values and placed bytes. Nearly every test builds its
 * own harness, so sources, symbols and hooks do not leak from one case to another. A source is
 * read in pass after pass until its labels settle, and one closing pass then places the bytes, so
 * a byte that still reads FF was not written. Tests that must act in the middle of a run do so
 * through the pump hook, which fires at the start of a pass and again after a fixed number of
 * statements.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "SourceTreeHarness.h"
#include "assembler/HashTrie.h"
#include "assembler/KelAsm.h"
#include "assembler/MT19937.h"
#include "assembler/Segments.h"

namespace {

using asmtest::AssemblyHarness;
using Lines = std::vector<std::string>;

// Three passes are the least a clean run takes, even for a single NOP. In the last row the two
// EQUs that look ahead add one pass each: 3 + 2 = 5.
TEST(PassDriver, PassesRunUntilEveryLabelSettlesThenOneClosingPass) {
  const struct {
    Lines source;
    std::vector<std::string> details;
  } cases[] = {
      {{"  nop"}, {"Pass = 1", "Pass = 2", "Pass = 3"}},
      {{"  dw later", "later: nop"}, {"Pass = 1", "Pass = 2", "Pass = 3"}},
      // Each EQU of a name defined further down settles one pass later than the name.
      {{"  dw c", "c equ d", "d equ e", "e: nop"},
       {"Pass = 1", "Pass = 2", "Pass = 3", "Pass = 4", "Pass = 5"}},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    EXPECT_TRUE(h.Run(c.source)) << c.source[0];
    EXPECT_EQ(h.details, c.details) << c.source.back();
    EXPECT_EQ(h.Summary(), "nErrors = 0 nRedef = 0 nUndef = 0");
    EXPECT_EQ(h.counts, "0/0/0");
  }
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  dw later", "later: nop"}));
  // The DW fills bytes 0 and 1, so later is 2 and is stored low byte first as 02 00; the NOP
  // supplies the other two zeros.
  EXPECT_EQ(h.Bytes(0, 4), "02 00 00 00");
}

TEST(PassDriver, AnUndefinedLabelFailsWithLabelNotFoundAndPlacesNothing) {
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({"  db 1", "  dw nowhere"}));
  EXPECT_TRUE(h.HasLine("TEST.ASM:2 : Label Not Found : \"nowhere\""));
  EXPECT_EQ(h.Summary(), "nErrors = 1 nRedef = 0 nUndef = 1");
  // The order differs from the summary line: here the redefinitions come last, while the summary
  // names them before the undefined labels.
  EXPECT_EQ(h.counts, "1/1/0");
  // Pass 3 reports 222, which ends the stalled passes; pass 4 closes.
  EXPECT_EQ(h.Passes(), 4);
  // The DB on the first line has no error of its own, yet its byte is missing too: a failed run
  // leaves the image as it was.
  EXPECT_EQ(h.Bytes(0, 3), "FF FF FF");
}

TEST(PassDriver, ASourceThatNeverSettlesEndsThroughTheStallRule) {
  AssemblyHarness h;
  // b's parity decides the size of the space before it, which moves b: 1, 2, 1, 2 ...
  EXPECT_FALSE(h.Run({"  ds (b & 1) + 1", "b:"}));
  // A label that still moves is counted as a redefinition and not as an error, so the run can fail
  // with nErrors at 0. Callers must go by the result of Run, not by the error count alone.
  EXPECT_EQ(h.Summary(), "nErrors = 0 nRedef = 1 nUndef = 0");
  // Pass 2 makes progress on the undefined name; passes 3 .. 23 stall; pass 24 closes.
  EXPECT_EQ(h.Passes(), 2 + assembler::kStallLimit + 1);
  EXPECT_EQ(h.Bytes(0, 2), "FF FF");
}

TEST(PassDriver, PassesStopAtTheLimitWhenTheLayoutKeepsChanging) {
  AssemblyHarness h;
  // A statement more in every pass keeps the stall rule from ending the run.
  h.A.Pump.SetHook([&] { h.source.push_back("  nop"); });
  // The hook's lines land after b:, so they leave b's alternation between 1 and 2 alone and change
  // only the number of statements. Neither settling nor stalling can then end the run, which
  // leaves the pass limit.
  EXPECT_FALSE(h.Run({"  ds (b & 1) + 1", "b:"}));
  EXPECT_EQ(h.Passes(), assembler::kPassLimit + 2);
  EXPECT_EQ(h.Summary(), "nErrors = 0 nRedef = 1 nUndef = 0");
}

// A name in the first column is a label with or without its colon, but the colon matters before
// ORG: "o org $100" gives o the new position, while "o: org $100" after a NOP keeps the old one,
// 2. Defining a name again is an error only when the value differs: the second "a:" would be 2
// against 0, whereas "a equ 0" agrees with the 0 already there. Rows with an empty label check the
// error codes only.
TEST(PassDriver, LabelsAndRedefinitions) {
  const struct {
    Lines source;
    std::string label;
    int32_t value;
    std::vector<int> errors;
  } cases[] = {
      {{"  nop", "here:"}, "here", 2, {}},
      {{"  nop", "w nop"}, "w", 2, {}},
      {{"o org $100"}, "o", 0x100, {}},
      {{"  nop", "o: org $100"}, "o", 2, {}},
      {{"  nop : nop", "t:"}, "t", 4, {}},
      {{"::g nop"}, "g", 0, {}},
      {{"a: nop", "a: nop"}, "a", 0, {assembler::errLabelRedefined}},
      {{"a: nop", "a equ 0"}, "a", 0, {}},
      {{"lonely", "  nop"}, "lonely", -999999, {assembler::errSyntax}},
      {{"a b: nop"}, "a", -999999, {assembler::errSyntax}},
      {{"  r16"}, "", 0, {assembler::errSyntax}},
      {{"x: nop"}, "", 0, {assembler::errSyntax}},
      {{"  sin"}, "", 0, {assembler::errSyntax}},
      {{"  :: 5"}, "", 0, {assembler::errSyntax}},
      {{"  5"}, "", 0, {assembler::errSyntax}},
      {{"  ?"}, "", 0, {assembler::errSyntax}},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    // The result is ignored because the table mixes sources that pass with sources that fail; the
    // error codes tell them apart.
    h.Run(c.source);
    EXPECT_EQ(h.errorCodes, c.errors) << c.source[0];
    if (!c.label.empty()) {
      const assembler::TRec* s = h.Symbol(c.label);
      // A symbol that does not exist and one that is not an address both become -999999, a value
      // no label in the table has, so one comparison covers the missing, the undefined and the
      // defined case.
      EXPECT_EQ(s && s->Mode == assembler::T_Addr ? s->IntValue : -999999, c.value) << c.source[0];
    }
  }
}

// The last line's end is the end of all text at once, with no end-of-line item after it; a name
// alone there (a mistyped mnemonic) is still 201 and fails the run.
TEST(PassDriver, ANameAloneOnTheLastLineIsASyntaxError) {
  // The colon makes the difference on a last line: "done:" is a label, "nopp" is an error. A bare
  // name after END passes because the text there is not read.
  const struct {
    Lines source;
    bool ok;
    std::string line;
  } cases[] = {
      {{"  nop", "  nopp"}, false, "TEST.ASM:2 : Syntax Error"},
      {{"lonely"}, false, "TEST.ASM:1 : Syntax Error"},
      {{"  db 1 extra"}, false, "TEST.ASM:1 : Syntax Error"},
      {{"  nop", "done:"}, true, "nErrors = 0 nRedef = 0 nUndef = 0"},
      {{"  nop", "last nop"}, true, "nErrors = 0 nRedef = 0 nUndef = 0"},
      {{"  nop", "  end", "after"}, true, "nErrors = 0 nRedef = 0 nUndef = 0"},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    EXPECT_EQ(h.Run(c.source), c.ok) << c.source.back();
    EXPECT_TRUE(h.HasLine(c.line)) << c.source.back() << " | " << (h.report.empty() ? "" : h.report[0]);
  }
  // An included file has a last line of its own, and the same rule holds there. The error must
  // carry the included file's name and line, and comparing the whole report shows that the NOP
  // following the include adds no second error.
  asmtest::SourceTreeHarness tree;
  tree.File("tail.inc", {"  nop", "  nopp"});
  EXPECT_FALSE(tree.Run({"  include \"tail.inc\"", "  nop"}));
  EXPECT_EQ(tree.report, (Lines{"tail.inc:2 : Syntax Error", "nErrors = 1 nRedef = 0 nUndef = 0"}));
}

// REG takes an expression as well as a register name: "q reg five - 1" is register 4, and an alias
// of r carries r's number, 17. A name set with = can be set again, so n goes from 1 to 2, while
// one made by EQU is read-only, which is why assigning to s fails in the second table.
TEST(PassDriver, EquAssignAndRegDefineTheirLabel) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"five equ 5", "s equ \"abc\"", "n = 1", "n := n + 1", "r reg r17", "q reg five - 1",
                     "f equ 2.5", "alias reg r"}));
  EXPECT_EQ(h.Value("five"), 5);
  EXPECT_EQ(h.Symbol("s")->StrValue, "abc");
  EXPECT_TRUE(h.Symbol("s")->bReadOnly);
  EXPECT_EQ(h.Value("n"), 2);
  EXPECT_EQ(h.Symbol("r")->Mode, assembler::T_Register);
  EXPECT_EQ(h.Value("r"), 17);
  EXPECT_EQ(h.Value("q"), 4);
  EXPECT_EQ(h.Symbol("f")->Mode, assembler::T_Float);
  EXPECT_EQ(h.Value("alias"), 17);

  const struct {
    Lines source;
    int error;
  } failures[] = {
      {{"  equ 5"}, assembler::errSyntax},
      {{"  = 5"}, assembler::errSyntax},
      {{"  reg r1"}, assembler::errSyntax},
      {{"w reg \"a\""}, assembler::errSyntax},
      {{"s equ \"abc\"", "s = \"x\""}, assembler::errSyntax},
      {{"m = 1", "m: nop"}, assembler::errSyntax},
  };
  for (const auto& f : failures) {
    AssemblyHarness e;
    EXPECT_FALSE(e.Run(f.source)) << f.source.back();
    // Comparing the whole vector demands exactly one error, so a follow-up error from the same
    // statement would fail the test too.
    EXPECT_EQ(e.errorCodes, std::vector<int>{f.error}) << f.source.back();
  }
}

// Only the name that was read counts as undefined: nUndef is 1 although v ends up without a value
// as well.
TEST(PassDriver, AnAssignmentFromAnUndefinedNameLeavesTheNameUndefined) {
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({"v = missing + 1"}));
  EXPECT_EQ(h.Symbol("v")->Mode, assembler::T_Undef);
  EXPECT_EQ(h.A.Run.nUndef, 1);
}

// Hours 0 and 12 both print as 12 and differ only in am and pm. The hour is padded to two digits
// but the day of the month is not, as in "09:05 am Wed 9/Sep/2026". Months count from 0 in the
// table, as in std::tm.
TEST(PassDriver, TimeStrIsEnglishTwelveHourTime) {
  const struct {
    int hour, minute, wday, mday, mon, year;
    const char* text;
  } cases[] = {
      {0, 7, 4, 29, 1, 2024, "12:07 am Thu 29/Feb/2024"},
      {12, 30, 0, 1, 0, 2023, "12:30 pm Sun 1/Jan/2023"},
      {23, 59, 6, 31, 11, 1999, "11:59 pm Sat 31/Dec/1999"},
      {9, 5, 3, 9, 8, 2026, "09:05 am Wed 9/Sep/2026"},
  };
  for (const auto& c : cases) {
    std::tm t{};
    t.tm_hour = c.hour, t.tm_min = c.minute, t.tm_wday = c.wday, t.tm_mday = c.mday, t.tm_mon = c.mon;
    t.tm_year = c.year - 1900;
    EXPECT_EQ(assembler::FormatTimeStr(t), c.text);
  }
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"t = TIMESTR"}));
  // The text equals the table's first row, so this test relies on the harness running at that
  // fixed time.
  EXPECT_EQ(h.Symbol("t")->StrValue, "12:07 am Thu 29/Feb/2024");
}

TEST(PassDriver, PredefinedSymbolsComeFirstInTheirOrder) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  nop"}));
  std::vector<std::string> names;
  // The walk follows the list of all symbols and stops after ten names, so symbols added behind
  // these do not disturb the test; moving or inserting one among them does.
  for (const assembler::TRec* s = h.A.Syms.AllSymbolsHead; s && names.size() < 10; s = s->AllSymbolsNext) {
    names.push_back(s->Name);
    EXPECT_TRUE(s->bInternal) << s->Name;
  }
  EXPECT_EQ(names, (std::vector<std::string>{"true", "TRUE", "false", "FALSE", "VESKAVR", "VESKVER", "TIMESTR",
                                             "CPU_HAS_LPM", "CPU_HAS_LPM_EXTRA", "CPU_HAS_SRAM"}));
  EXPECT_EQ(h.Value("VESKVER"), 9);
  // The CPU_HAS_ symbols hold a bit mask rather than 0 or 1; this one is bit 15.
  EXPECT_EQ(h.Value("CPU_HAS_ADIW"), 32768);
  EXPECT_EQ(h.Symbol("CPU_NAME")->StrValue, "ATMEGA128");
  EXPECT_EQ(h.Value("AVR_IO_BASE"), 32);
  // Differs from $FFFF in bit 11 only. Tests that need EIJMP or EICALL therefore widen the set
  // with SETINSTSET $FFFF first.
  EXPECT_EQ(h.Value("CPU_FLAGS"), 0xF7FF);
}

TEST(PassDriver, EveryPassDrawsTheSameRandomNumbersAndRandReseeds) {
  assembler::TMTState mt;
  assembler::MTSeed(mt, 12345);
  // The expected numbers come from the generator itself, seeded with 12345 for the start of a pass
  // and 77 for the RAND statement, and are cast because symbol values are compared as signed
  // numbers.
  const int32_t first = static_cast<int32_t>(assembler::MTNext(mt));
  assembler::MTSeed(mt, 77);
  const int32_t reseeded = static_cast<int32_t>(assembler::MTNext(mt));

  AssemblyHarness h;
  // A different number in a later pass would be a redefinition of the labels below.
  ASSERT_TRUE(h.Run({"a equ rand", "  rand 77", "b equ rand"}));
  EXPECT_EQ(h.Value("a"), first);
  EXPECT_EQ(h.Value("b"), reseeded);
}

TEST(PassDriver, FixedInstructionsEmitTheirWords) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  clc", "  clh", "  cli", "  cln", "  cls", "  clt", "  clv", "  clz", "  sec", "  seh",
                     "  sei", "  sen", "  ses", "  set", "  sev", "  sez", "  sleep", "  wdr", "  nop", "  ret",
                     "  reti", "  ijmp", "  icall", "  break", "  spm"}));
  // Twenty-five instructions of one word each make 50 bytes, low byte first: CLC is $9488 and
  // appears as 88 94.
  EXPECT_EQ(h.Bytes(0, 50),
            "88 94 D8 94 F8 94 A8 94 C8 94 E8 94 B8 94 98 94 08 94 58 94 78 94 28 94 48 94 68 94 38 94 18 94 88 95 "
            "A8 95 00 00 08 95 18 95 09 94 09 95 98 95 E8 95");
}

// Calls come back, so ICALL and EICALL flow on to the next statement, while jumps and returns do
// not.
TEST(PassDriver, FixedInstructionsLeaveTheFlowAsTheirKindDoes) {
  const struct {
    const char* mnemonic;
    bool flowsOn;
  } cases[] = {{"nop", true},   {"sleep", true}, {"ret", false},  {"reti", false},  {"ijmp", false},
               {"icall", true}, {"eijmp", false}, {"eicall", true}, {"break", true}, {"spm", true}};
  for (const auto& c : cases) {
    AssemblyHarness h;
    ASSERT_TRUE(h.Run({"  setinstset $FFFF", "  noflow", std::string("  ") + c.mnemonic})) << c.mnemonic;
    EXPECT_EQ(assembler::CurrentSegment(h.A.Seg).bFlowsOn, c.flowsOn) << c.mnemonic;
  }
}

TEST(PassDriver, AnInstructionTheCpuLacksEmitsNothing) {
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({"  eijmp", "after:"}));
  EXPECT_EQ(h.errorCodes, std::vector<int>{assembler::errCpuFeature});
  // The label stays at 0, so a rejected instruction takes no room either; with the full
  // instruction set the same label follows two words, at 4.
  EXPECT_EQ(h.Value("after"), 0);
  AssemblyHarness with;
  ASSERT_TRUE(with.Run({"  setinstset $FFFF", "  eijmp", "  eicall", "after:"}));
  EXPECT_EQ(with.Value("after"), 4);
  EXPECT_EQ(with.Bytes(0, 4), "19 94 19 95");
}

// Position 1 rounds up to 4 and position 8 stays, being a multiple already. A size of zero or
// below leaves the position alone. In the last row the byte at $30002F brings the position to
// $300030, a multiple of 16, so ALIGN adds nothing and the position still advances despite the
// address error.
TEST(PassDriver, AlignRoundsThePositionUpWithoutEmitting) {
  const struct {
    Lines source;
    int32_t here;
    std::vector<int> errors;
  } cases[] = {
      {{"  db 1", "  align 4", "here:"}, 4, {}},
      {{"  ds 8", "  align 4", "here:"}, 8, {}},
      {{"  db 1", "  align 0", "here:"}, 1, {}},
      {{"  db 1", "  align -4", "here:"}, 1, {}},
      {{"  org $30002F", "  db 1", "  align 16", "here:"}, 0x300030, {assembler::errAddress}},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    h.Run(c.source);
    EXPECT_EQ(h.Value("here"), c.here) << c.source[1];
    EXPECT_EQ(h.errorCodes, c.errors) << c.source[1];
  }
}

TEST(PassDriver, EndStopsReadingTheSource) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  db 1", "  end", "  db 2", "never:"}));
  EXPECT_EQ(h.Bytes(0, 2), "01 FF");
  // The symbol does not exist at all, which is stronger than being undefined: statements after END
  // create no names.
  EXPECT_EQ(h.Symbol("never"), nullptr);
}

TEST(PassDriver, VariableDefAndHighlight) {
  // The context keeps only a pointer to this trie, so it is declared before the harness and
  // outlives it.
  assembler::TStringHashTrie trie;
  trie.FCaseSensitive = true;
  AssemblyHarness h;
  h.A.IdentHashTrieAVR = &trie;
  ASSERT_TRUE(h.Run({"  variable_def \"proj.var\"", "  highlight \"alpha\", \"beta\"", "  highlight = 0",
                     "quiet: nop", "  highlight = 1", "loud: nop"}));
  EXPECT_EQ(h.A.Driver.VarDefFN, "proj.var");
  uint32_t data = 0;
  EXPECT_TRUE(trie.Find("alpha", data));
  EXPECT_EQ(data, 0x80000000u);
  EXPECT_TRUE(trie.Find("beta", data));
  EXPECT_TRUE(trie.Find("loud", data));
  // Labels are added only while highlighting is on: quiet stands between the two switches, loud
  // comes after the second.
  EXPECT_FALSE(trie.Find("quiet", data));
}

TEST(PassDriver, ListUndefinedLabelsNamesEachUndefinedSymbolInOrderOfCreation) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  nop"}));
  h.A.Lex.ILine = 3;
  assembler::FindOrCreateSymbol(h.A, "first");
  h.A.Lex.ILine = 9;
  assembler::FindOrCreateSymbol(h.A, "second");
  h.A.Lex.SourceFiles[0].ShortName = "TEST.ASM";
  h.A.Run.bFinalPass = true;
  h.report.clear();
  assembler::ListUndefinedLabels(h.A);
  EXPECT_EQ(h.report, (std::vector<std::string>{"TEST.ASM:3 : Label first is undefined",
                                                "TEST.ASM:9 : Label second is undefined"}));
}

// An abort seen by the pump at a pass start ends the run there: it is not cleared by the pass.
TEST(PassDriver, AnAbortAtAPassStartEndsTheRun) {
  AssemblyHarness h;
  int pumps = 0;
  // In a source this short the pump fires once per pass, so the second call is the start of pass
  // 2. That pass has already been announced in the details, but no statement of it may run.
  h.A.Pump.SetHook([&] {
    if (++pumps == 2) h.A.Run.bAbort = true;
  });
  EXPECT_FALSE(h.Run({"  dw later", "later: nop"}));
  EXPECT_EQ(h.details, (std::vector<std::string>{"Pass = 1", "Pass = 2"}));
  EXPECT_EQ(h.report, std::vector<std::string>{"ABORTED!"});
  // An aborted run has no totals to show, so question marks stand in for the three numbers and the
  // report has no summary line.
  EXPECT_EQ(h.counts, "?/?/?");
  // A new run starts clean.
  h.A.Pump.SetHook(nullptr);
  EXPECT_TRUE(h.Run({"  nop"}));
}

TEST(PassDriver, TheStatementLoopPumpsEveryHundredThousandStatements) {
  AssemblyHarness h;
  int pumps = 0;
  // The first pump is the start of pass 1. The second must come from inside that same pass: 60000
  // lines make 120000 statements, so the threshold is crossed before the source ends.
  h.A.Pump.SetHook([&] {
    if (++pumps == 2) h.A.Run.bAbort = true;
  });
  // Each line is two statements: the instruction and its end of line.
  EXPECT_FALSE(h.Run(Lines(60000, "  nop")));
  // The count stands exactly at the threshold, so the abort took effect before another statement
  // was read.
  EXPECT_EQ(h.A.Driver.StatementCount, assembler::kStatementsPerPump);
  EXPECT_EQ(h.report, std::vector<std::string>{"ABORTED!"});
}

TEST(PassDriver, TheLexerIsResetAfterEveryRun) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  nop"}));
  // A null pointer here means the context no longer refers to the lines of a run that has ended.
  EXPECT_EQ(h.A.Lex.SourceFiles[0].SourceLines, nullptr);
  EXPECT_EQ(h.A.Lex.IncludeDepth, 0);
  EXPECT_EQ(h.A.Lex.MacroDepth, 0);
  EXPECT_GE(h.clears, 1);
}

}  // namespace
