// Jumps, calls and branches through source text: ranges and alignment, the self-sizing jumps,
// conditional branches that grow over the passes, the site records the stall rule reads, and a
// long branch after a skip.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncoderHarness.h"

namespace {

using asmtest::EncoderHarness;
using Lines = std::vector<std::string>;

TEST(BranchStatements, JumpsAndCallsAssembleOrReportTheirRange) {
  const struct {
    Lines source;
    const char* outcome;
  } cases[] = {
      {{"  rjmp there", "there:"}, "C000"},
      {{"self: rjmp self"}, "CFFF"},
      {{"  rcall 4096"}, "D7FF"},
      {{"  rcall -4094"}, "D800"},
      {{"  rjmp 4098"}, "TEST.ASM:1 : Range Error"},
      {{"  rjmp -4096"}, "TEST.ASM:1 : Range Error"},
      {{"  rjmp 3"}, "TEST.ASM:1 : Range Error"},
      {{"  setcpu \"m16\"", "  jmp $1234"}, "940C 091A"},
      {{"  call $7FFFFE"}, "95FF FFFF"},
      {{"  setcpu \"attiny13\"", "  jmp $1234"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"attiny13\"", "  call 0"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  jmp $800000"}, "TEST.ASM:1 : Range Error"},
      {{"  call 3"}, "TEST.ASM:1 : Alignment Error"},
      // JP / BRA / BSR: the relative form while it reaches, else the absolute one on any part.
      {{"  jp 4096"}, "C7FF"},
      {{"  jp 4098"}, "940C 0801"},
      {{"  bsr 2"}, "D000"},
      {{"  bsr 4098"}, "940E 0801"},
      {{"  setcpu \"attiny13\"", "  jp $2000"}, "940C 1000"},
      {{"  jp 3"}, "TEST.ASM:1 : Alignment Error"},
      {{"  bsr -2"}, "TEST.ASM:1 : Range Error"},
      {{"  jp $800000"}, "TEST.ASM:1 : Range Error"},
      // Bit branches have no long form.
      {{"self: brbc #7, self"}, "F7FF"},
      {{"  bbs #1, 128"}, "F1F9"},
      {{"  bbs #1, 130"}, "TEST.ASM:1 : Range Error"},
      {{"  bbc #1, 5"}, "TEST.ASM:1 : Alignment Error"},
      {{"  bbc 1, 2"}, "TEST.ASM:1 : Immediate Expected (#val)"},
      {{"  bbc #8, 2"}, "TEST.ASM:1 : Range Error"},
      {{"  bbc #1 2"}, "TEST.ASM:1 : Syntax Error"},
      {{"  breq 5"}, "TEST.ASM:1 : Alignment Error"},
  };
  for (const auto& c : cases) {
    EncoderHarness h;
    EXPECT_EQ(h.Assembled(c.source), c.outcome) << c.source.back();
  }
}

// The branch-form flag of every pass, read when the next pass starts (before it is cleared).
struct FormWatch {
  explicit FormWatch(EncoderHarness& h) {
    h.A.Pump.SetHook([this, &h] {
      if (h.A.Run.Pass > 1 && static_cast<int>(changed.size()) < h.A.Run.Pass - 1)
        changed.push_back(h.A.Branch.bBranchFormChanged);
    });
  }
  std::vector<bool> changed;
};

TEST(BranchStatements, AFarBranchIsShortInPassOneAndLongFromPassTwo) {
  EncoderHarness h;
  FormWatch watch(h);
  ASSERT_TRUE(h.Assemble({"  breq 202"})) << h.Outcome();
  EXPECT_EQ(h.Outcome(), "F409 C063");
  EXPECT_EQ(h.Passes(), 3);
  // Pass 1 meets a site it never saw; pass 2 makes it long; pass 3 (the closing one) keeps it.
  EXPECT_EQ(watch.changed, (std::vector<bool>{true, true}));
  EXPECT_FALSE(h.A.Branch.bBranchFormChanged);

  // At the edges of the short form.
  EXPECT_EQ(h.Assembled({"  brne 129"}), "TEST.ASM:1 : Alignment Error");
  EXPECT_EQ(h.Assembled({"  brne 128"}), "F5F9");
  EXPECT_EQ(h.Assembled({"  brne 130"}), "F009 C03F");
  EXPECT_TRUE(h.Assemble({"  org 200", "  brne 72"}));
  EXPECT_EQ(h.Bytes(200, 4), "09 F0 BE CF");
  EXPECT_TRUE(h.Assemble({"  org 200", "  brne 74"}));
  EXPECT_EQ(h.Bytes(200, 4), "01 F6 FF FF");
  // The long form's jump must reach too.
  EXPECT_EQ(h.Assembled({"  brne 4100"}), "TEST.ASM:1 : Range Error");
}

TEST(BranchStatements, AGrowingBranchPushesAnotherOutOfReachOnePassLater) {
  // The backward BRNE is long from pass 2; only then is the forward BREQ over it out of reach.
  const Lines source = {"back: noflow", "  ds 130", "  breq ahead", "  brne back", "  noflow",
                        "  ds 124", "ahead: nop"};
  EncoderHarness h;
  FormWatch watch(h);
  ASSERT_TRUE(h.Assemble(source)) << h.Outcome();
  EXPECT_EQ(h.Passes(), 5);
  EXPECT_EQ(watch.changed, (std::vector<bool>{true, true, true, false}));
  EXPECT_EQ(h.Value("ahead"), 262);
  EXPECT_EQ(h.Bytes(130, 8), "09 F4 40 C0 09 F0 BB CF");
}

TEST(BranchStatements, BranchesLeaveMarksWhenTheyGrowWithTheOptionOn) {
  const struct {
    const char* line;
    bool warnLong;
    std::vector<std::string> marks;
  } cases[] = {
      {"  brne 300", true, {"1: branch was out of range so extended using rjmp"}},
      {"  brne 300", false, {}},
      {"  brne 100", true, {}},
      {"  jp $2000", true, {"1: long"}},
      {"  bsr $2000", false, {}},
      {"  jp 100", true, {}},
  };
  for (const auto& c : cases) {
    EncoderHarness h;
    h.A.Options.bWarnLongDynamic = c.warnLong;
    EXPECT_TRUE(h.Assemble({c.line})) << c.line;
    EXPECT_EQ(h.marks, c.marks) << c.line;
  }
}

TEST(BranchStatements, ALongBranchRightAfterASkipIsAnIllegalSkip) {
  EncoderHarness h;
  EXPECT_FALSE(h.Assemble({"  sbrc r0, #1", "  brne 300", "  nop"}));
  EXPECT_EQ(h.Outcome(), "TEST.ASM:2 : Illegal Skip (Can't correctly skip this line)");
  EXPECT_EQ(h.errorCodes, (std::vector<int>{230}));
  // Both words stay, so the layout does not flip back to the short form between passes.
  EXPECT_EQ(h.A.Seg.Segments[0].PC, 8);

  // A short branch after a skip is one word and fine; so is a long one after any other word.
  EXPECT_EQ(h.Assembled({"  sbrc r0, #1", "  brne 100"}), "FC01 F581");
  EXPECT_EQ(h.Assembled({"  sbrc r0, #1", "  nop", "  brne 300"}), "FC01 0000 F009 C092");
}

}  // namespace
