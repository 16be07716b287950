/*
 * Assembles short sources and calls single helpers to pin down block comments, the warnings for
 * data placed after running code, struct layout and the token tests that statements are parsed
 * with. Most tests go through AssemblyHarness: Run takes the source lines and returns whether they
 * assembled, and the harness then holds the bytes, symbol values, error codes and report lines to
 * compare. A separate harness per source keeps one run's state out of the next. Two tests skip
 * that route and prepare the context by hand, to see exactly what one call reports, changes or
 * takes from the line.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "LexHarness.h"
#include "assembler/StatementHelpers.h"

namespace {

using asmtest::AssemblyHarness;
using Lines = std::vector<std::string>;

// Text that follows "Warning! " in a report line. The tests join it to the file and line prefix,
// so a change of wording in the assembler has to be made here too.
const std::string kFlow = " - this creates data or space that could be executed. (Use noflow?)";
const std::string kSkip = " - this is potentially skipped and that could cause problems";

TEST(BlockComments, NestOnlyWithTheirOwnKind) {
  const struct {
    Lines source;
    // The first two bytes of the output. FF is what stays where nothing was written, so "01 FF"
    // also proves that just one byte was emitted. In the multi-line case "05 06" shows that db 9
    // was swallowed.
    std::string bytes;
  } cases[] = {
      {{"(* a (* b *) c *) db 1"}, "01 FF"},
      {{"(* a /* b *) db 2"}, "02 FF"},
      {{"/* a (* b */ db 3"}, "03 FF"},
      {{"/* a /* b */ c */ db 4"}, "04 FF"},
      {{"(* one", "  db 9", "  (* two *)", "*) db 5", "  db 6"}, "05 06"},
      // Quotes, ";" and "//" inside a comment hide nothing and are no literals.
      {{"(* it's ; *) db 1"}, "01 FF"},
      {{"/* \"open // */ db 2"}, "02 FF"},
      {{"(* ' ", " ; *)", "  db 3"}, "03 FF"},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    // The first report line is added to the failure message, with a guard because the report can
    // be empty.
    EXPECT_TRUE(h.Run(c.source)) << c.source[0] << " | " << (h.report.empty() ? "" : h.report[0]);
    EXPECT_EQ(h.Bytes(0, 2), c.bytes) << c.source[0];
  }
}

TEST(BlockComments, AnOpenCommentReportsOnceAndEndsTheSource) {
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({"  db 1", "(* open (* nested *)", "  db 2", "bad!"}));
  EXPECT_EQ(h.errorCodes, std::vector<int>{assembler::errMissingBlockComment});
  EXPECT_TRUE(h.HasLine("TEST.ASM:2 : Missing Block Comment"));
  // Only the byte of db 1 was laid down; db 2 lies inside the open comment.
  EXPECT_EQ(CurrentSegment(h.A.Seg).PC, 1);
  AssemblyHarness slash;
  EXPECT_FALSE(slash.Run({"/* (* *)"}));
  EXPECT_EQ(slash.errorCodes, std::vector<int>{assembler::errMissingBlockComment});
}

// A nop lets execution run on into the next statement, so data there could be executed. Statements
// in the table marked false may follow code without a warning.
TEST(FlowWarnings, DataAfterCodeThatRunsOnIsWarned) {
  const struct {
    std::string statement;
    // The expectation while bExecutingChecks is off; with it on, no statement in the table may
    // give the warning.
    bool warned;
  } cases[] = {
      {"  db 1", true},         {"  dw 1", true},       {"  dl 1", true},        {"  ds 1", true},
      {"v dv 1", true},         {"  dbx 1, 2", true},   {"  df 1", true},        {"  dg XXXXXXXX", true},
      {"  align 2", true},      {"  ds_in", true},      {"  ds_out", true},      {"  pb 1", false},
      {"  dbxo 1", false},      {"  disp 0", false},    {"  veskprint 1", false}, {"  setinstset $F7FF", false},
  };
  for (const auto& c : cases) {
    for (const bool checks : {false, true}) {
      AssemblyHarness h;
      h.A.Options.bExecutingChecks = checks;
      // The result is ignored on purpose: the test is about the warning, not about whether the
      // statement assembles.
      h.Run({"  nop", c.statement});
      const bool warned = h.HasLine("TEST.ASM:2 : Warning! " + kFlow);
      EXPECT_EQ(warned, c.warned && !checks) << c.statement << " checks " << checks;
    }
  }
  // A successful run leaves one report line, so a size of 1 means that no warning was added. Here
  // noflow silences it; below, ret does so by itself, since execution doesn't run past it.
  AssemblyHarness quiet;
  ASSERT_TRUE(quiet.Run({"  nop", "  noflow", "  db 1"}));
  EXPECT_EQ(quiet.report.size(), 1u);
  AssemblyHarness ret;
  ASSERT_TRUE(ret.Run({"  ret", "  db 1"}));
  EXPECT_EQ(ret.report.size(), 1u);
}

// Sets the segment flags by hand and calls DataStatementStart directly. This fixes the order of
// the two warnings, skip before flow, and shows that the call clears bFlowsOn, so that one run of
// code isn't reported again by the next data statement.
TEST(FlowWarnings, DataAfterASkipGetsBothWarnings) {
  AssemblyHarness h;
  h.A.Run.bFinalPass = true;
  h.A.Lex.StatementLine = 4;
  h.A.Lex.SourceFiles[0].ShortName = "TEST.ASM";
  assembler::TSegmentRec& seg = CurrentSegment(h.A.Seg);
  seg.bSkipPending = seg.bFlowsOn = true;
  assembler::DataStatementStart(h.A);
  EXPECT_EQ(h.report, (Lines{"TEST.ASM:4 : Warning! " + kSkip, "TEST.ASM:4 : Warning! " + kFlow}));
  EXPECT_FALSE(seg.bFlowsOn);
  h.report.clear();
  h.A.Options.bExecutingChecks = true;
  // The flag is raised again so that the silence comes from bExecutingChecks and not from a flag
  // that was already cleared.
  seg.bFlowsOn = true;
  assembler::DataStatementStart(h.A);
  EXPECT_TRUE(h.report.empty());
}

// Inside a struct, labels take offsets that start at the operand: a = 4, b = 4 + 2 = 6, c = 6 + 1
// = 7. After send the location is back behind the first nop, so d = 2, and the bytes show the two
// nops with nothing between or after them.
TEST(Structures, LayOutOffsetsWithoutEmitting) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  nop", "  struct 4", "a: ds 2", "b: ds 1", "c:", "  send", "d: nop"}));
  EXPECT_EQ(h.Value("a"), 4);
  EXPECT_EQ(h.Value("b"), 6);
  EXPECT_EQ(h.Value("c"), 7);
  EXPECT_EQ(h.Value("d"), 2);
  EXPECT_EQ(h.Bytes(0, 6), "00 00 00 00 FF FF");
  AssemblyHarness nested;
  // The inner struct counts from 10 on its own. Its send returns to the outer offset, so h follows
  // f at 1, and the last send returns to address 0 for i.
  ASSERT_TRUE(nested.Run({"  struct", "f: ds 1", "  struct 10", "g: ds 1", "  send", "h: ds 1", "  send", "i:"}));
  EXPECT_EQ(nested.Value("f"), 0);
  EXPECT_EQ(nested.Value("g"), 10);
  EXPECT_EQ(nested.Value("h"), 1);
  EXPECT_EQ(nested.Value("i"), 0);
}

// A ds with a fill value counts as bytes, unlike a plain ds. The label after the refused statement
// is still 0, so a refused statement doesn't move the offset.
TEST(Structures, RefuseBytesAndUnmatchedEnds) {
  const struct {
    Lines source;
    int error;
    int32_t after;
  } cases[] = {
      {{"  struct", "  db 1", "after:", "  send"}, assembler::errPlantInStructure, 0},
      {{"  struct", "  ds 2, 0", "after:", "  send"}, assembler::errPlantInStructure, 0},
      {{"  send", "after:"}, assembler::errSyntax, 0},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    EXPECT_FALSE(h.Run(c.source)) << c.source[1];
    EXPECT_EQ(h.errorCodes, std::vector<int>{c.error}) << c.source[1];
    EXPECT_EQ(h.Value("after"), c.after) << c.source[1];
  }
}

TEST(Structures, SendRestoresTheFlowFlags) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  nop", "  struct", "  send", "  db 1"}));
  EXPECT_TRUE(h.HasLine("TEST.ASM:4 : Warning! " + kFlow));
}

// One struct more than the stack holds is reported on its own line. The structs left open add no
// further error.
TEST(Structures, NestingBeyondTheStackIsOutOfResources) {
  Lines source(assembler::kStructStackSize, "  struct");
  source.push_back("  struct");
  AssemblyHarness h;
  EXPECT_FALSE(h.Run(source));
  EXPECT_EQ(h.errorCodes, std::vector<int>{assembler::errOutOfResources});
  EXPECT_TRUE(h.HasLine("TEST.ASM:" + std::to_string(assembler::kStructStackSize + 1) +
                        " : Ran out of resources - endless loop?"));
  // Exactly kStructStackSize levels, each closed again, must still assemble; this guards the limit
  // from the other side.
  Lines closed(assembler::kStructStackSize, "  struct");
  closed.insert(closed.end(), assembler::kStructStackSize, "  send");
  AssemblyHarness deep;
  EXPECT_TRUE(deep.Run(closed));
}

TEST(StatementHelpers, BracketStatementNeedsItsClosingBracket) {
  AssemblyHarness h;
  EXPECT_TRUE(h.Run({"  [ 5 + 1 ]", "  nop"}));
  AssemblyHarness open;
  EXPECT_FALSE(open.Run({"  [ 5"}));
  EXPECT_EQ(open.errorCodes, std::vector<int>{assembler::errSyntax});
}

TEST(StatementHelpers, GroupingMarksAreIgnored) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"{", "  db 1", "}"}));
  EXPECT_EQ(h.Bytes(0, 1), "01");
}

}  // namespace

namespace {

// Names starting with Is leave the token for the next read, while Accept and Expect take it on
// success. On a mismatch Accept leaves the line alone, but Expect reports one error and drops the
// rest of the line, hence "EOL" after "k y".
TEST(StatementHelpers, TestsPeekAndOnlyExpectationsAndAcceptancesTake) {
  using Helper = bool (*)(assembler::AsmContext&);
  const struct {
    const char* name;
    Helper helper;
    const char* line;
    bool result;
    const char* next;  // what the next read sees afterwards
    int errors;
  } cases[] = {
      {"IsComma", assembler::IsComma, ", k", true, "C:,", 0},
      {"IsComma", assembler::IsComma, "k", false, "N:k", 0},
      {"AcceptComma", assembler::AcceptComma, ", k", true, "N:k", 0},
      {"AcceptComma", assembler::AcceptComma, "k", false, "N:k", 0},
      {"ExpectComma", assembler::ExpectComma, ", k", true, "N:k", 0},
      {"ExpectComma", assembler::ExpectComma, "k y", false, "EOL", 1},
      {"IsColon", assembler::IsColon, ": k", true, "C::", 0},
      {"IsRange", assembler::IsRange, ".. 2", true, "C:..", 0},
      {"ExpectRange", assembler::ExpectRange, ".. 2", true, "I:2", 0},
      {"ExpectRange", assembler::ExpectRange, ". 2", false, "EOL", 1},
      {"IsHash", assembler::IsHash, "#5", true, "C:#", 0},
      {"ExpectHash", assembler::ExpectHash, "#5", true, "I:5", 0},
      {"ExpectHash", assembler::ExpectHash, "5", false, "EOL", 1},
      {"IsPlus", assembler::IsPlus, "+", true, "C:+", 0},
      {"IsMinus", assembler::IsMinus, "-", true, "C:-", 0},
      {"IsZ", assembler::IsZ, "z", true, "T:z", 0},
      {"IsZ", assembler::IsZ, "y", false, "T:y", 0},
      {"IsStatementEnd", assembler::IsStatementEnd, ": nop", true, "C::", 0},
      {"IsStatementEnd", assembler::IsStatementEnd, "; only a comment", true, "EOL", 0},
      {"IsStatementEnd", assembler::IsStatementEnd, "nop", false, "T:nop", 0},
      {"AcceptEquals", assembler::AcceptEquals, "= 1", true, "I:1", 0},
      {"AcceptEquals", assembler::AcceptEquals, "== 1", false, "C:==", 0},
      {"AcceptTo", assembler::AcceptTo, "to 9", true, "I:9", 0},
      {"IsStep", assembler::IsStep, "step 2", true, "T:step", 0},
  };
  for (const auto& c : cases) {
    asmtest::LexHarness h;
    // The second line makes it visible when a helper reads too far: the next token would then come
    // from "next" instead of being EOL.
    h.Load({c.line, "next"});
    h.A.Lex.StatementLine = 1;
    EXPECT_EQ(c.helper(h.A), c.result) << c.name << " " << c.line;
    assembler::PeekToken(h.A);
    EXPECT_EQ(asmtest::Describe(h.A.Lex), c.next) << c.name << " " << c.line;
    EXPECT_EQ(h.report.ErrorCodes().size(), static_cast<size_t>(c.errors)) << c.name << " " << c.line;
  }
  // SkipStep takes the word itself, so the number after it is the next token.
  asmtest::LexHarness h;
  h.Load({"step 2"});
  assembler::SkipStep(h.A);
  assembler::PeekToken(h.A);
  EXPECT_EQ(asmtest::Describe(h.A.Lex), "I:2");
}

}  // namespace
