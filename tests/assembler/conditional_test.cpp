/*
 * Feeds short source programs to the assembler and checks which lines of IF and SWITCH blocks end
 * up as bytes and which errors are reported. Most tests hand a table of programs to
 * ExpectBranches, which assembles each one twice, once for the errors and once for the bytes. The
 * last tests generate deeply nested sources to check both level tables at 255 levels and one
 * beyond.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "assembler/Diagnostics.h"

namespace {

using asmtest::AssemblyHarness;
using Lines = std::vector<std::string>;
using Codes = std::vector<int>;

struct BranchCase {
  const char* what;
  Lines source;
  std::string bytes;  // from address 0
  // Codes in the order they are reported; an empty list also demands that the run succeeds.
  Codes errors;
};

// The run's closing pass gives the errors; the bytes come from one pass that places them whatever
// it finds, since a run with errors places nothing.
void ExpectBranches(const std::vector<BranchCase>& cases) {
  for (const BranchCase& c : cases) {
    AssemblyHarness run;
    EXPECT_EQ(run.Run(c.source), c.errors.empty()) << c.what;
    EXPECT_EQ(run.errorCodes, c.errors) << c.what;
    // A fresh harness, so nothing from the full run can colour the bytes.
    AssemblyHarness one;
    one.OutputPass(c.source);
    // Each byte takes two digits and a separating blank, so "02 05" with 5 characters gives 6 / 3
    // = 2 bytes, plus one more. That extra byte must still read FF, the value of untouched memory,
    // which catches output from a branch that should have been skipped. An empty text checks one
    // FF.
    const size_t n = (c.bytes.size() + 1) / 3 + 1;
    EXPECT_EQ(one.Bytes(0, n), c.bytes + (c.bytes.empty() ? "FF" : " FF")) << c.what;
  }
}

// A skipping scan has to count nested IFs: in the row with the nested IF, the inner ELSE and ENDIF
// belong to the inner level, and only the outer ELSE resumes assembly, giving 04. In the comment
// row the scan stops at the commented ENDIF, the rest of that line is a syntax error, and the real
// ENDIF then finds no open level.
TEST(Conditional, IfChoosesOneBranchAndNestedBlocksInSkippedTextCount) {
  ExpectBranches({
      {"ELIF taken", {" IF 0", " DB 1", " ELIF 1", " DB 2", " ELSE", " DB 3", " ENDIF"}, "02", {}},
      {"IF taken", {" IF 1", " DB 1", " ELIF 1", " DB 2", " ELSE", " DB 3", " ENDIF"}, "01", {}},
      {"ELSE taken", {" IF 0", " DB 1", " ELSEIF 0", " DB 2", " ELSE", " DB 3", " ENDIF", " DB 4"}, "03 04", {}},
      {"second ELSEIF", {" IF 0", " DB 1", " ELSEIF 0", " DB 2", " ELIF 2 > 1", " DB 3", " ENDIF"}, "03", {}},
      {"no branch", {" IF 0", " DB 1", " ENDIF", " DB 9"}, "09", {}},
      {"nested IF in skipped branch",
       {" IF 0", " IF 1", " DB 1", " ELSE", " DB 2", " ENDIF", " DB 3", " ELSE", " DB 4", " ENDIF"}, "04", {}},
      {"nested ELSE after taken branch",
       {" IF 1", " IF 0", " DB 1", " ELSE", " DB 2", " ENDIF", " ELSE", " IF 1", " DB 3", " ENDIF", " DB 4",
        " ENDIF", " DB 5"},
       "02 05", {}},
      {"conditions of nested ELSEIFs are not evaluated",
       {" IF 0", " IF 1", " ELSEIF undefined_name", " ENDIF", " ELSE", " DB 7", " ENDIF"}, "07", {}},
      // The IF scans read keywords, not comments: the ENDIF inside the comment closes the level.
      {"ENDIF in a comment", {" IF 0", " (* ENDIF *)", " DB 1", " ENDIF"}, "01",
       {assembler::errSyntax, assembler::errMissingIf}},
      {"a second ELSE ends the scan from the first",
       {" IF 1", " DB 1", " ELSE", " DB 2", " ELSE", " DB 3", " ENDIF"}, "01 03", {assembler::errSyntax}},
  });
}

// An error here does not stop assembly, so the DB after a stray ELSE, ELIF or ENDIF is still
// placed. After an ELSE was taken, a further ELSE or ELSEIF reports a syntax error and its body is
// skipped, even when the condition is true: DB 2 is missing from the bytes.
TEST(Conditional, IfFamilyErrors) {
  using namespace assembler;
  ExpectBranches({
      {"ELSE without IF", {" ELSE", " DB 1"}, "01", {errMissingIf}},
      {"ELIF without IF", {" ELIF 1", " DB 1"}, "01", {errMissingIf}},
      {"ENDIF without IF", {" ENDIF", " DB 1"}, "01", {errMissingIf}},
      {"second ELSE in a skipped IF", {" IF 0", " ELSE", " DB 1", " ELSE", " DB 2", " ENDIF"}, "01",
       {errSyntax}},
      {"ELSEIF after ELSE in flow", {" IF 0", " ELSE", " DB 1", " ELSEIF 1", " DB 2", " ENDIF"}, "01",
       {errSyntax}},
      {"labelled IF is carried out", {"lab IF 1", " DB 1", " ENDIF", " DW lab"}, "01 00 00", {errSyntax}},
      {"labelled ENDIF", {" IF 1", "lab ENDIF", " DB 1"}, "01", {errSyntax}},
  });
}

// SWITCH scans for the first CASE that fits, and assembly then flows on until an ENDCASE jumps
// behind the matching ENDSWITCH. So in the run-on row CASE 2 does not stop DB 2, although the
// value is 1, while DB 3 is skipped. Unlike the IF scans, the scan for a case passes over
// comments, so the CASE and ENDSWITCH written inside them have no effect.
TEST(Conditional, SwitchFindsItsCaseByValueRangeAndSort) {
  ExpectBranches({
      {"integer range", {" SWITCH 5", " CASE 1 .. 9", " DB 1", " ENDCASE", " DEFAULT", " DB 2", " ENDSWITCH"},
       "01", {}},
      {"integer outside the range", {" SWITCH 10", " CASE 1 .. 9", " DB 1", " ENDCASE", " DEFAULT", " DB 2",
                                      " ENDSWITCH"},
       "02", {}},
      {"strings compare case-sensitively",
       {" SWITCH \"abc\"", " CASE \"ABC\"", " DB 1", " ENDCASE", " CASE \"abc\"", " DB 2", " ENDCASE",
        " ENDSWITCH"},
       "02", {}},
      {"float value", {" SWITCH 2.5", " CASE 2.0", " DB 1", " ENDCASE", " CASE 2.5", " DB 2", " ENDSWITCH"}, "02",
       {}},
      {"float range", {" SWITCH 2.5", " CASE 1.0 .. 3.0", " DB 1", " ENDSWITCH"}, "01", {}},
      {"a body without ENDCASE runs on",
       {" SWITCH 1", " CASE 1", " DB 1", " CASE 2", " DB 2", " ENDCASE", " CASE 3", " DB 3", " ENDSWITCH", " DB 4"},
       "01 02 04", {}},
      {"no case and no default", {" SWITCH 7", " CASE 1", " DB 1", " ENDCASE", " ENDSWITCH", " DB 2"}, "02", {}},
      {"inner cases do not count for the outer value",
       {" SWITCH 2", " CASE 1", " SWITCH 1", " CASE 2", " DB 9", " ENDSWITCH", " ENDCASE", " CASE 2", " DB 2",
        " ENDCASE", " ENDSWITCH"},
       "02", {}},
      {"comments in a skipped case pass whole",
       {" SWITCH 1", " CASE 2", " (* CASE 1 *) /* ENDSWITCH */ DB 9", " ENDCASE", " CASE 1", " DB 1",
        " ENDSWITCH"},
       "01", {}},
      {"ENDCASE skips nested switches",
       {" SWITCH 1", " CASE 1", " DB 1", " ENDCASE", " SWITCH 3", " DEFAULT", " DB 8", " ENDSWITCH", " DB 9",
        " ENDSWITCH", " DB 2"},
       "01 02", {}},
  });
}

// Integers, floats and strings are not converted into each other: 5.0 does not match 5 but is an
// error, and so is a range whose two ends differ in sort. A CASE reached by running on is checked
// as well, yet its body is still assembled. An ENDCASE whose ENDSWITCH is missing skips the rest
// of the source, so DB 2 is lost.
TEST(Conditional, SwitchErrors) {
  using namespace assembler;
  ExpectBranches({
      {"float case against an integer", {" SWITCH 5", " CASE 5.0", " DB 1", " ENDSWITCH"}, "", {errSwitchTypeMismatch}},
      {"range against a string", {" SWITCH \"abc\"", " CASE 1 .. 3", " DB 1", " ENDSWITCH"}, "",
       {errSwitchTypeMismatch}},
      {"mixed range", {" SWITCH 2", " CASE 1 .. 3.0", " DB 1", " ENDSWITCH"}, "", {errSwitchTypeMismatch}},
      {"a running-on case is checked too", {" SWITCH 1", " CASE 1", " DB 1", " CASE \"x\"", " DB 2", " ENDSWITCH"},
       "01 02", {errSwitchTypeMismatch}},
      {"CASE outside", {" CASE 1", " DB 1"}, "01", {errSyntax}},
      {"DEFAULT outside", {" DEFAULT", " DB 1"}, "01", {errSyntax}},
      {"ENDCASE outside", {" ENDCASE", " DB 1"}, "01", {errSyntax}},
      {"ENDSWITCH outside", {" ENDSWITCH", " DB 1"}, "01", {errSyntax}},
      {"ENDCASE without its ENDSWITCH", {" SWITCH 1", " CASE 1", " DB 1", " ENDCASE", " DB 2"}, "01", {errSyntax}},
      // Nothing matched, so the level closed at its ENDSWITCH: the next one stands alone.
      {"the level closes when nothing matches", {" SWITCH 7", " CASE 1", " ENDSWITCH", " ENDSWITCH"}, "",
       {errSyntax}},
  });
}

TEST(Conditional, ACaseMismatchIsReportedAtTheCaseLine) {
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({" SWITCH 5", " nop", " CASE \"five\"", " DB 1", " ENDSWITCH"}));
  EXPECT_TRUE(h.HasLine("TEST.ASM:3 : Switch_Type_Mismatch")) << h.report[0];
}

// Returns depth openers, the inner line and depth closers, 2 * depth + 1 lines in all, so the
// blocks are balanced and any error comes from the depth alone.
Lines Nested(int depth, const std::string& open, const std::string& close, const std::string& inner) {
  Lines src;
  for (int i = 0; i < depth; ++i) src.push_back(open);
  src.push_back(inner);
  for (int i = 0; i < depth; ++i) src.push_back(close);
  return src;
}

// The IF table holds 255 levels; one more ends the run with fatal 212 instead of writing past the
// table, whether the level is opened in the flow of assembly or by a scan.
TEST(Conditional, TheIfLevelTableEndsTheRunAtItsLimit) {
  // With IF 1 each level is opened in the flow. With IF 0 only the outermost one is, and the scan
  // for its end counts the other levels, so both ways of opening a level meet the limit.
  const struct {
    const char* what;
    std::string open, close;
  } kinds[] = {
      {"IF", " IF 1", " ENDIF"},
      {"IF inside a skipped branch", " IF 0", " ENDIF"},
  };
  for (const auto& k : kinds) {
    AssemblyHarness full;
    EXPECT_TRUE(full.Run(Nested(255, k.open, k.close, " nop"))) << k.what << ": " << full.Summary();
    AssemblyHarness over;
    EXPECT_FALSE(over.Run(Nested(256, k.open, k.close, " nop"))) << k.what;
    // A single code is expected: the fatal error ends the run before the levels left open can
    // cause further reports.
    EXPECT_EQ(over.errorCodes, Codes{assembler::errOutOfResources}) << k.what;
    EXPECT_TRUE(over.HasLine("ABORTED!")) << k.what;
  }
}

// A 256th nested SWITCH is an ordinary 212 and opens nothing: its CASE is read in flow, the run
// goes on, and the surplus ENDSWITCH reports 201 at its line.
TEST(Conditional, A256thSwitchIsAnOrdinaryError) {
  auto source = [](int depth) {
    Lines src;
    for (int i = 0; i < depth; ++i) {
      src.push_back(" SWITCH 1");
      src.push_back(" CASE 1");
    }
    src.push_back(" DB 5");
    for (int i = 0; i < depth; ++i) src.push_back(" ENDSWITCH");
    return src;
  };
  AssemblyHarness full;
  EXPECT_TRUE(full.Run(source(255))) << full.Summary();
  AssemblyHarness over;
  EXPECT_FALSE(over.Run(source(256)));
  EXPECT_EQ(over.errorCodes, (Codes{assembler::errOutOfResources, assembler::errSyntax}));
  EXPECT_TRUE(over.HasLine("TEST.ASM:511 : Ran out of resources - endless loop?"));
  EXPECT_TRUE(over.HasLine("TEST.ASM:769 : Syntax Error"));
  // Tells this error from the fatal one of the IF table, which carries the same code but aborts
  // the run.
  EXPECT_FALSE(over.HasLine("ABORTED!"));
  EXPECT_EQ(over.Summary(), "nErrors = 2 nRedef = 0 nUndef = 0");
}

}  // namespace
