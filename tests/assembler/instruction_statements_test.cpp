// Instruction statements through source text: operand syntax, the errors of each operand reader
// with their texts, CPU feature gating, the flow and skip flags, the marks and the port checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncoderHarness.h"

namespace {

using asmtest::EncoderHarness;
using asmtest::ExpectOutcomes;
using Lines = std::vector<std::string>;
using Case = asmtest::OutcomeCase;

TEST(InstructionStatements, OperandsOfEachGroupAssemble) {
  ExpectOutcomes({
      {{"  com r5"}, "9450"},
      {{"  lsl r31"}, "0FFF"},
      {{"  clr r16"}, "2700"},
      {{"  ser r20"}, "EF4F"},
      {{"  add r1, r31"}, "0E1F"},
      {{"  xor r2, r3"}, "2423"},
      {{"  mov r16, #5"}, "E005"},
      {{"  mov r16, r17"}, "2F01"},
      {{"  sub r31, #-1"}, "5FFF"},
      {{"  cbr r16, #$F0"}, "700F"},
      {{"  adiw r24, #63"}, "96CF"},
      {{"  sbiw y, #1"}, "9721"},
      {{"  bset #7"}, "9478"},
      {{"  bld r5, #3"}, "F853"},
      {{"  sbrs r31, #7"}, "FFF7"},
      {{"  inc r0"}, "9403"},
      {{"  inc x"}, "9611"},
      {{"  dec z"}, "9731"},
      {{"  tst r3"}, "2033"},
      {{"  tst y"}, "9720"},
      {{"  pop z"}, "91EF 91FF"},
      {{"  push r1, r2"}, "921F 922F"},
      {{"  push x, r0"}, "93BF 93AF 920F"},
      {{"  muls r16, r31"}, "020F"},
      {{"  fmulsu r23, r16"}, "03F8"},
      {{"  lpm"}, "95C8"},
      {{"  lpm r16, z+"}, "9105"},
      {{"  elpm r0, z"}, "9006"},
      // I/O operands are data-space addresses: the generic part's IOBase is 32.
      {{"  cbi $20, #1"}, "9801"},
      {{"  sbis $3F, #7"}, "9BFF"},
      {{"  in r16, $5F"}, "B70F"},
      {{"  out $20, r31"}, "B9F0"},
      // A register alias stands wherever a register does.
      {{"acc reg r20", "  ldi acc, #1", "  mov r0, acc"}, "E041 2E04"},
  });
}

TEST(InstructionStatements, OperandErrorsReportTheirCodeAndTextAndPlaceNothing) {
  ExpectOutcomes({
      {{"  mov r5, #5"}, "TEST.ASM:1 : Invalid Register"},
      {{"  and r16, 5"}, "TEST.ASM:1 : Syntax Error"},
      {{"  add r16 r17"}, "TEST.ASM:1 : Syntax Error"},
      {{"  com"}, "TEST.ASM:1 : Syntax Error"},
      {{"  com #1"}, "TEST.ASM:1 : Syntax Error"},
      {{"  ser r15"}, "TEST.ASM:1 : Invalid Register"},
      {{"  ser x"}, "TEST.ASM:1 : Invalid Register"},
      {{"  sbr r16, 4"}, "TEST.ASM:1 : Immediate Expected (#val)"},
      {{"  sbr r16, #256"}, "TEST.ASM:1 : Range Error"},
      {{"  sbr r5, #1"}, "TEST.ASM:1 : Invalid Register"},
      {{"  adiw r25, #1"}, "TEST.ASM:1 : Invalid Register"},
      {{"  adiw r24 #1"}, "TEST.ASM:1 : Syntax Error"},
      {{"  adiw r24, 1"}, "TEST.ASM:1 : Immediate Expected (#val)"},
      {{"  adiw r24, #64"}, "TEST.ASM:1 : Range Error"},
      {{"  sbiw r24, #-1"}, "TEST.ASM:1 : Range Error"},
      {{"  bset 1"}, "TEST.ASM:1 : Immediate Expected (#val)"},
      {{"  bclr #8"}, "TEST.ASM:1 : Range Error"},
      {{"  bst r1, #-1"}, "TEST.ASM:1 : Range Error"},
      {{"  fmul r16, r24"}, "TEST.ASM:1 : Invalid Register"},
      {{"  mulsu x, r16"}, "TEST.ASM:1 : Invalid Register"},
      {{"  muls r15, r16"}, "TEST.ASM:1 : Invalid Register"},
      // Below IOBase, above the 64 I/O registers, and above the 32 bit-addressable ones.
      {{"  cbi $1F, #1"}, "TEST.ASM:1 : Address Error"},
      {{"  in r0, $60"}, "TEST.ASM:1 : Address Error"},
      {{"  sbi $40, #0"}, "TEST.ASM:1 : Range Error"},
      {{"  sbic $40, #0"}, "TEST.ASM:1 : Range Error"},
      {{"  lpm r16, x"}, "TEST.ASM:1 : Syntax Error"},
      {{"  lpm r16 z"}, "TEST.ASM:1 : Syntax Error"},
      {{"  push"}, "TEST.ASM:1 : Syntax Error"},
      {{"  push r1,"}, "TEST.ASM:1 : Syntax Error"},
      // A REG name whose value is no register.
      {{"big reg 40", "  inc big"}, "TEST.ASM:2 : Invalid Register"},
  });
}

TEST(InstructionStatements, SmallPartsRefuseMissingFeaturesWithNothingEmitted) {
  ExpectOutcomes({
      {{"  setcpu \"attiny11\"", "  inc x"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"attiny11\"", "  dec x"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"attiny11\"", "  tst z"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      // The feature is checked before the operands are read.
      {{"  setcpu \"attiny11\"", "  adiw r0, 1"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"attiny11\"", "  push r1"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"attiny11\"", "  lpm"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"at8515\"", "  mul r1, r2"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"at8515\"", "  fmul r16, r24"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"at8515\"", "  elpm"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"m8\"", "  fmuls r16, r17"}, "0381"},
      {{"  setcpu \"m2560\"", "  break"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  eijmp"}, "TEST.ASM:1 : Instruction not supported by this CPU"},
      // The ADIW bit covers the pair forms on both kinds of part; the register forms need none.
      {{"  setcpu \"m16\"", "  inc x"}, "9611"},
      {{"  setcpu \"8515\"", "  inc x"}, "9611"},
      {{"  setcpu \"t11\"", "  inc r16"}, "9503"},
      // Without the LPM forms that take a destination, LPM reads no operands: what follows is
      // a statement of its own.
      {{"  setcpu \"at8515\"", "  lpm r16, z"}, "TEST.ASM:2 : Syntax Error"},
      {{"  setcpu \"at8515\"", "  lpm"}, "95C8"},
      {{"  setcpu \"m16\"", "  lpm r16, z+"}, "9105"},
      {{"  setcpu \"m16\"", "  sbic $36, #3"}, "99B3"},
      {{"  setcpu \"m16\"", "  sbic $36, 3"}, "TEST.ASM:2 : Immediate Expected (#val)"},
  });
}

TEST(InstructionStatements, SkipInstructionsSetTheSkipFlagAndJumpsStopTheFlow) {
  ExpectOutcomes({
      // Data after a skip is warned about as being skipped into; after a jump it is not in the flow.
      {{"  sbrc r0, #1", "  noflow", "  db 1, 2"},
       "FC01 0201 | TEST.ASM:3 : Warning!  - this is potentially skipped and that could cause problems"},
      {{"  cpse r0, r1", "  noflow", "  db 1, 2"},
       "1001 0201 | TEST.ASM:3 : Warning!  - this is potentially skipped and that could cause problems"},
      {{"  add r0, r1", "  db 1, 2"},
       "0C01 0201 | TEST.ASM:2 : Warning!  - this creates data or space that could be executed. (Use noflow?)"},
      {{"  rjmp 0", "  db 1, 2"}, "CFFF 0201"},
      {{"  jmp 0", "  db 1, 2"}, "940C 0000 0201"},
      {{"  rcall 0", "  db 1, 2"},
       "DFFF 0201 | TEST.ASM:2 : Warning!  - this creates data or space that could be executed. (Use noflow?)"},
      // The instruction after the skip clears it again.
      {{"  sbrc r0, #1", "  nop", "  noflow", "  db 1, 2"}, "FC01 0000 0201"},
      // A skip skipping a skip.
      {{"  sbic $20, #0", "  sbis $20, #1"}, "9900 9B01 | TEST.ASM:2 : Warning! AVR may not be able to skip this correctly"},
      {{"  sbrs r0, #0", "  cpse r1, r2", "  nop"},
       "FE00 1012 0000 | TEST.ASM:2 : Warning! AVR may not be able to skip this correctly"},
  });
}

TEST(InstructionStatements, AMultiWordPushAfterASkipIsEmittedThenReportedIllegal) {
  EncoderHarness h;
  EXPECT_FALSE(h.Assemble({"  sbrc r1, #0", "  push x, r0"}));
  EXPECT_EQ(h.Outcome(), "TEST.ASM:2 : Illegal Skip (Can't correctly skip this line)");
  EXPECT_EQ(h.errorCodes, (std::vector<int>{230}));
  // The words stay, so the layout is the same in every pass.
  EXPECT_EQ(h.A.Seg.Segments[0].PC, 8);
  EXPECT_EQ(h.Assembled({"  sbrc r1, #0", "  push r0"}), "FC10 920F");
  EXPECT_EQ(h.Assembled({"  sbrc r1, #0", "  pop r0", "  pop r1"}), "FC10 900F 901F");
}

TEST(InstructionStatements, SetAndClearBitsMarkAMaskThatLooksLikeABitNumber) {
  const struct {
    const char* line;
    const char* outcome;
    bool marked;
  } cases[] = {
      {"  cbr r16, #$0F", "7F00", false},
      {"  cbr r16, #7", "7F08", true},
      {"  sbr r17, #0", "6010", true},
      {"  sbr r17, #8", "6018", false},
  };
  for (const auto& c : cases) {
    EncoderHarness h;
    EXPECT_EQ(h.Assembled({c.line}), c.outcome) << c.line;
    const std::vector<std::string> marks = {
        "1: Remember that this stupid fucking instruction does not use a bit-position!"};
    EXPECT_EQ(h.marks, c.marked ? marks : std::vector<std::string>{}) << c.line;
  }
}

TEST(InstructionStatements, PortSkipsFollowTheDeclaredDirections) {
  // PINB at $23 (I/O 3) is an input and PORTB at $25 (I/O 5) an output.
  const Lines ports = {"  org $23", "PINB ds_in", "  org $25", "PORTB ds_out", "  org 0"};
  const struct {
    const char* line;
    bool ioWarnings;
    const char* outcome;
  } cases[] = {
      {"  sipc PINB, #1", false, "9919"},
      {"  sips PINB, #1", false, "9B19"},
      {"  sopc PORTB, #2", false, "992A"},
      {"  sops PORTB, #2", false, "9B2A"},
      {"  sipc PORTB, #1", false, "TEST.ASM:6 : Address isn't an input port"},
      {"  sopc PINB, #1", false, "TEST.ASM:6 : Address isn't an output port"},
      {"  sops $24, #1", false, "TEST.ASM:6 : Address isn't an output port"},
      {"  sips $40, #1", false, "TEST.ASM:6 : Range Error"},
      // SBIC on an output is only warned about, and only with the I/O warnings on.
      {"  sbic PORTB, #3", false, "992B"},
      {"  sbic PORTB, #3", true,
       "992B | TEST.ASM:6 : Warning! Testing the output, did you intend to test the input?"},
      {"  sbis PINB, #3", true, "9B1B"},
  };
  for (const auto& c : cases) {
    EncoderHarness h;
    h.A.Options.bIOWarnings = c.ioWarnings;
    Lines source = ports;
    source.push_back(c.line);
    h.Assemble(source);
    // The org moves leave the code at 0; the declarations emit nothing.
    std::string outcome = h.Outcome();
    EXPECT_EQ(outcome, c.outcome) << c.line;
  }
}

}  // namespace
