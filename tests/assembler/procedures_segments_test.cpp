/*
 * Checks how procedures, segments and ORG decide where code lands and what its labels are called.
 * Each case assembles a few lines and compares symbol values with the bytes found in the image,
 * where FF marks a byte nothing was written to. Most expected strings end in one FF, which proves
 * that the output stops there. Tables of failing sources go through a shared helper together with
 * the error codes they must give.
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

// Inside p the plain name top means p.top, so the DW there stores 2, while the top after ENDP is a
// label of its own at 10. A leading :: keeps glob out of the procedure's names, so it is found
// from outside without a prefix.
TEST(Procedures, LabelsInsideAreNamedAfterTheProcedure) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({" nop", "p PROC", "top: nop", " DW top", "::glob: nop", " RET", " ENDP", "top: DW p.top, glob"}));
  EXPECT_EQ(h.Value("p"), 2);
  EXPECT_EQ(h.Value("p.top"), 2);
  EXPECT_EQ(h.Value("glob"), 6);
  EXPECT_EQ(h.Value("top"), 10);
  EXPECT_EQ(h.Bytes(0, 15), "00 00 00 00 02 00 00 00 08 95 02 00 06 00 FF");
}

// RETP both emits the RET and closes the procedure. The second lp is therefore outside, at 4 after
// two words, and does not clash with p.lp at 0.
TEST(Procedures, RetpEndsTheProcedureWithARet) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"p PROC", "lp: nop", " RETP", "lp: DB 1"}));
  EXPECT_EQ(h.Bytes(0, 6), "00 00 08 95 01 FF");
  EXPECT_EQ(h.Value("p.lp"), 0);
  EXPECT_EQ(h.Value("lp"), 4);
}

TEST(Procedures, EndpWarnsWhenTheCodeRunsOnPastIt) {
  const std::string warning = "TEST.ASM:3 : Warning! - endp doesn't include a RET instruction";
  const struct {
    const char* what;
    Lines source;
    bool warns;
  } cases[] = {
      {"ends with RET", {"p PROC", " RET", " ENDP"}, false},
      {"runs on", {"p PROC", " nop", " ENDP"}, true},
      {"a label on ENDP", {"p PROC", " RET", "last ENDP"}, true},
      {"ends with data", {"p PROC", " DB 1, 2", " PEND"}, false},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    // Not muted by the option that mutes the data-in-flow warnings.
    h.A.Options.bExecutingChecks = true;
    // The warning must not fail the run, so the result is asserted even for the rows that warn.
    ASSERT_TRUE(h.Run(c.source)) << c.what;
    EXPECT_EQ(h.HasLine(warning), c.warns) << c.what << ": " << h.report[0];
  }
}

TEST(Procedures, Errors) {
  using namespace assembler;
  // The macro row shows that a procedure is refused in a macro's body even when no other procedure
  // is open around the call.
  const struct {
    const char* what;
    Lines source;
    Codes errors;
  } cases[] = {
      {"a procedure inside a procedure", {"p PROC", "q PROC", " RET", " ENDP"}, {errNesting}},
      {"a procedure inside a macro body", {"m MACRO ()", "q PROC", " RETP", " MEND", " m()"}, {errNesting}},
      {"no name", {" PROC", " RET", " ENDP"}, {errSyntax}},
  };
  asmtest::ExpectEachFails(cases);
}

// A procedure that is left out takes no room: in the first row the DB that follows it lands at
// address 0.
TEST(Procedures, TheOptionLeavesOutProceduresThatNothingUses) {
  const struct {
    const char* what;
    Lines source;
    std::string bytes;
  } cases[] = {
      {"nothing uses it", {"p PROC", " nop", " RET", " ENDP", " DB 1"}, "01 FF"},
      {"used before", {" DW p", "p PROC", " nop", " RETP", " DB 1"}, "02 00 00 00 08 95 01 FF"},
      // The use after it counts from the next pass on; the run settles with it placed.
      {"used after", {"p PROC", " nop", " RET", " ENDP", " DW p"}, "00 00 08 95 00 00 FF"},
      {"left out up to its RETP", {"p PROC", " nop", " RETP", " DB 1"}, "01 FF"},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    h.A.Options.bDontPlantUnrefProcs = true;
    EXPECT_TRUE(h.Run(c.source)) << c.what << ": " << (h.report.empty() ? "" : h.report[0]);
    // A dump of n bytes is 3n - 1 characters long, two digits each with spaces between, so "01 FF"
    // with 5 characters gives 2.
    const size_t n = (c.bytes.size() + 1) / 3;
    EXPECT_EQ(h.Bytes(0, n), c.bytes) << c.what;
  }
  // The same source as the first row, with the option left alone: the unused procedure is placed
  // and the DB moves to 4.
  AssemblyHarness off;
  ASSERT_TRUE(off.Run({"p PROC", " nop", " RET", " ENDP", " DB 1"}));
  EXPECT_EQ(off.Bytes(0, 6), "00 00 08 95 01 FF");
}

// Each segment keeps its own position. ORG $140 moves data only, so after the visit to code its
// next byte goes to $141. Segments may overlap, and the later write wins: the 4 replaces the 1 at
// address 0.
TEST(Segments, DefinitionSelectionAndOrgInsideThem) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({
      "SEGMENT data = $100, $80",
      "SEGMENT code := 0, $100",
      " DB 1",          // the default segment: a definition selects nothing
      "SEGMENT data",
      "d0: DB 2",
      " ORG $140",
      "d1: DB 3",
      "SEGMENT code",
      "c0: DB 4",
      "SEGMENT data",
      "d2: DB 5",       // data goes on where it stopped
  })) << h.report[0];
  EXPECT_EQ(h.Value("d0"), 0x100);
  EXPECT_EQ(h.Value("d1"), 0x140);
  EXPECT_EQ(h.Value("c0"), 0);
  EXPECT_EQ(h.Value("d2"), 0x141);
  EXPECT_EQ(h.Bytes(0, 2), "04 FF");  // the code segment starts where the default one wrote 1
  EXPECT_EQ(h.Bytes(0x100, 2), "02 FF");
  EXPECT_EQ(h.Bytes(0x140, 3), "03 05 FF");
  // A segment's name has its number as value, counted in order of definition, and not its start
  // address.
  EXPECT_EQ(h.Value("data"), 1);
  EXPECT_EQ(h.Value("code"), 2);
}

// Bytes placed under the first definition stay at $200; only what follows the second one goes to
// $300.
TEST(Segments, ARedefinitionStartsTheSegmentAgain) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"SEGMENT s = $200, $10", "SEGMENT s", " DB 1, 2", "SEGMENT s = $300, $10", "SEGMENT s",
                     "here: DB 3"}));
  EXPECT_EQ(h.Value("here"), 0x300);
  EXPECT_EQ(h.Bytes(0x200, 3), "01 02 FF");
  EXPECT_EQ(h.Bytes(0x300, 2), "03 FF");
}

TEST(Segments, Errors) {
  using namespace assembler;
  // A segment's end is exclusive: $100 with size $10 covers $100 to $10F, so ORG $110 is already
  // outside. In the second row the first byte fits and the second fails.
  const struct {
    const char* what;
    Lines source;
    Codes errors;
  } cases[] = {
      {"ORG outside the segment", {"SEGMENT s = $100, $10", "SEGMENT s", " ORG $110"}, {errAddress}},
      {"a byte past its end", {"SEGMENT s = $100, 1", "SEGMENT s", " DB 1, 2"}, {errAddress}},
      {"a number for a name", {"SEGMENT 5"}, {errSegmentFatal}},
      {"a new name without a definition", {"SEGMENT fresh"}, {errSegmentFatal}},
      {"a label's name", {"lab: nop", "SEGMENT lab"}, {errSyntax}},
      {"a variable's name", {"v = 3", "SEGMENT v = 0, 1"}, {errSyntax}},
      {"a definition without its size", {"SEGMENT s = $100", " nop"}, {errSyntax}},
  };
  asmtest::ExpectEachFails(cases);
}

// The segment table holds the default segment and 255 named ones.
TEST(Segments, TheTableEndsTheRunAtItsLimit) {
  Lines source;
  // Segment i starts at address i with room for one byte, so a byte written in s255 shows up at
  // 255 and proves that the last entry works.
  for (int i = 1; i <= 255; ++i) source.push_back("SEGMENT s" + std::to_string(i) + " = " + std::to_string(i) + ", 1");
  source.push_back("SEGMENT s255");
  source.push_back(" DB 9");
  AssemblyHarness full;
  ASSERT_TRUE(full.Run(source)) << full.Summary();
  EXPECT_EQ(full.Bytes(255, 2), "09 FF");
  source.push_back("SEGMENT one_more = 0, 1");
  AssemblyHarness over;
  EXPECT_FALSE(over.Run(source));
  EXPECT_EQ(over.errorCodes, Codes{assembler::errOutOfResources});
}

// The second operand of ORG separates labels from placement: after ORG $10, $200 the label there
// is $10, but its byte lies at $10 + $200 = $210. The note gives the label position, 0010.
TEST(Org, TheNewPositionWithADisplacementAndTheMovedNote) {
  AssemblyHarness h;
  h.A.Options.bORG_Change = true;
  ASSERT_TRUE(h.Run({" DS $40", " ORG $100", "here: DB 1", " ORG $101", " ORG $10, $200", "there: DB 2"}));
  EXPECT_EQ(h.Value("here"), 0x100);
  EXPECT_EQ(h.Value("there"), 0x10);
  EXPECT_EQ(h.Bytes(0x100, 2), "01 FF");
  EXPECT_EQ(h.Bytes(0x210, 2), "02 FF");
  // Only the closing pass notes, and only a move: ORG $101 right after the byte at $100 is none.
  const Lines notes{"TEST.ASM:2 : Note - PC moved from 0040 to 0100", "TEST.ASM:5 : Note - PC moved from 0101 to 0010"};
  Lines seen;
  // The report holds other lines too, such as the summary, so only the notes are picked out, in
  // their order.
  for (const std::string& line : h.report)
    if (line.find("Note -") != std::string::npos) seen.push_back(line);
  EXPECT_EQ(seen, notes);
}

}  // namespace
