// The move family through source text: LD choosing its instruction by operand shape, its errors
// and CPU bits, the forgotten-"#" warning, LDI, LDW on parts with and without MOVW (and the order
// of its two moves when the pairs overlap), and MOVW.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncoderHarness.h"

namespace {

using asmtest::EncoderHarness;
using asmtest::ExpectOutcomes;
using Lines = std::vector<std::string>;
using Case = asmtest::OutcomeCase;

const char* const kNotLdi = "Warning! - are you sure? This isn't a \"LDI\"";

TEST(MoveStatements, LdChoosesItsInstructionByTheShapeOfItsOperands) {
  ExpectOutcomes({
      {{"  ld r5, r6"}, "2C56"},
      {{"  ld r16, #$FF"}, "EF0F"},
      {{"  ld r16, #-128"}, "E800"},
      {{"  ld r16, y+5"}, "810D"},
      {{"  ld r16, y+0"}, "8108"},
      {{"  ld z+63, r0"}, "AE07"},
      {{"  ld r0, x+"}, "900D"},
      {{"  ld r0, z+ : nop"}, "9001 0000"},
      {{"  ld -y, r1"}, "921A"},
      {{"counter equ $100", "  ld r16, counter"}, "9100 0100"},
      {{"counter equ $100", "  ld counter+2, r3"}, "9230 0102"},
      // An address written as a bare number was probably meant as an immediate.
      {{"  ld r16, 100"}, std::string("9100 0064 | TEST.ASM:1 : ") + kNotLdi},
      {{"  ld 100, r16"}, "9300 0064"},
  });
}

TEST(MoveStatements, LdOperandErrorsReportTheirCodes) {
  ExpectOutcomes({
      {{"  ld x+5, r0"}, "TEST.ASM:1 : Syntax Error"},
      {{"  ld r0, x+5"}, "TEST.ASM:1 : Syntax Error"},
      {{"  ld r5, #1"}, "TEST.ASM:1 : Invalid Register"},
      {{"  ld r0, y+64"}, "TEST.ASM:1 : Range Error"},
      {{"  ld z+-1, r0"}, "TEST.ASM:1 : Range Error"},
      {{"  ld r0, 65536"}, "TEST.ASM:1 : Range Error"},
      {{"  ld r0, -5"}, "TEST.ASM:1 : Syntax Error"},
      {{"  ld r0 x"}, "TEST.ASM:1 : Syntax Error"},
      {{"  ld x, 5"}, "TEST.ASM:1 : Syntax Error"},
      {{"  ld 5"}, "TEST.ASM:1 : Syntax Error"},
      {{"  ld -x r0"}, "TEST.ASM:1 : Syntax Error"},
      {{"  ld r0, #300"}, "TEST.ASM:1 : Range Error"},
  });
}

TEST(MoveStatements, LdNeedsTheCpuBitOfTheFormItChose) {
  ExpectOutcomes({
      // Z alone needs no bit: it is the only pointer of the smallest parts.
      {{"  setcpu \"attiny11\"", "  ld r0, z"}, "8000"},
      {{"  setcpu \"attiny11\"", "  ld z, r1"}, "8210"},
      {{"  setcpu \"attiny11\"", "  ld r0, x"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"attiny11\"", "  ld r0, z+"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"attiny11\"", "  ld y+1, r0"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"attiny11\"", "  ld r0, r1"}, "2C01"},
      // The warning about the forgotten "#" still comes, before the missing bit.
      {{"  setcpu \"attiny11\"", "  ld r0, 100"},
       std::string("TEST.ASM:2 : ") + kNotLdi + " | TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"attiny11\"", "  ld $60, r0"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
  });
}

TEST(MoveStatements, LdiTakesItsImmediateWithOrWithoutHash) {
  ExpectOutcomes({
      {{"  ldi r16, 5"}, "E005"},
      {{"  ldi r31, #$A5"}, "EAF5"},
      {{"  ldi r16, -1"}, "EF0F"},
      {{"  ldi r15, 5"}, "TEST.ASM:1 : Invalid Register"},
      {{"  ldi r16, 256"}, "TEST.ASM:1 : Range Error"},
      {{"  ldi r16 5"}, "TEST.ASM:1 : Syntax Error"},
      {{"  ldi x, 5"}, "TEST.ASM:1 : Syntax Error"},
  });
}

TEST(MoveStatements, LdwUsesMovwWherePartAndPairsAllowIt) {
  const struct {
    const char* cpu;
    const char* line;
    const char* outcome;
  } cases[] = {
      {"m16", "  ldw r25:r24, r1:r0", "01C0"},
      {"8515", "  ldw r25:r24, r1:r0", "2D80 2D91"},
      {"m16", "  ldw x, #$1234", "E3A4 E1B2"},
      {"8515", "  ldw x, #$1234", "E3A4 E1B2"},
      {"m16", "  ldw z, y", "01FE"},
      {"8515", "  ldw z, y", "2FEC 2FFD"},
      // Pairs that MOVW cannot move: high register even, or halves not next to each other.
      {"m16", "  ldw r2:r1, r4:r3", "2C13 2C24"},
      {"m16", "  ldw r5:r2, r1:r0", "2C20 2C51"},
      {"m16", "  ldw r17:r16, #-1", "EF0F EF1F"},
      {"m16", "  ldw r1:r0, #5", "TEST.ASM:2 : Invalid Register"},
      {"m16", "  ldw r17:r16", "TEST.ASM:2 : Syntax Error"},
      {"m16", "  ldw r16, r18", "TEST.ASM:2 : Syntax Error"},
      {"m16", "  ldw r17:r16, r18", "TEST.ASM:2 : Syntax Error"},
      {"m16", "  ldw r17:r16, 5", "TEST.ASM:2 : Syntax Error"},
      {"m16", "  ldw r17:r16, #$10000", "TEST.ASM:2 : Range Error"},
  };
  for (const auto& c : cases) {
    EncoderHarness h;
    EXPECT_EQ(h.Assembled({std::string("  setcpu \"") + c.cpu + "\"", c.line}), c.outcome)
        << c.cpu << c.line;
  }
}

TEST(MoveStatements, LdwOverlappingPairsMoveEachSourceRegisterBeforeItIsOverwritten) {
  ExpectOutcomes({
      // R2:R1 := R1:R0. Low first would overwrite R1 before it is read: the high move goes first.
      {{"  ldw r2:r1, r1:r0"}, "2C21 2C10"},
      // R1:R0 := R2:R1 reads R1 in the first move, before the second overwrites it.
      {{"  ldw r1:r0, r2:r1"}, "2C01 2C12"},
      // Exchanging the halves needs a third register.
      {{"  ldw r1:r0, r0:r1"}, "TEST.ASM:1 : Invalid Register"},
      // A pair onto itself changes nothing either way.
      {{"  ldw r2:r1, r2:r1"}, "2C11 2C22"},
  });
}

TEST(MoveStatements, LdwOfTwoInstructionsAfterASkipIsIllegalAndEmitsNothing) {
  ExpectOutcomes({
      {{"  sbrc r0, #1", "  ldw x, #1"}, "TEST.ASM:2 : Illegal Skip (Can't correctly skip this line)"},
      {{"  setcpu \"8515\"", "  sbrs r0, #1", "  ldw x, y"},
       "TEST.ASM:3 : Illegal Skip (Can't correctly skip this line)"},
      // One MOVW can be skipped.
      {{"  sbrc r0, #1", "  ldw x, y"}, "FC01 01DE"},
  });
  EncoderHarness h;
  h.Assemble({"  sbrc r0, #1", "  ldw x, #1", "after:"});
  EXPECT_EQ(h.Value("after"), 2);
}

TEST(MoveStatements, MovwTakesEvenRegistersAlignedPairsOrPointers) {
  ExpectOutcomes({
      {{"  movw r16, r18"}, "0189"},
      {{"  movw r17:r16, r19:r18"}, "0189"},
      {{"  movw x, z"}, "01DF"},
      {{"  movw r0, y"}, "010E"},
      {{"  movw r17, r18"}, "TEST.ASM:1 : Syntax Error"},
      {{"  movw r18:r16, r2"}, "TEST.ASM:1 : Syntax Error"},
      {{"  movw r17:r16 r2"}, "TEST.ASM:1 : Syntax Error"},
      {{"  setcpu \"8515\"", "  movw r16, r18"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
      {{"  setcpu \"8515\"", "  movw r17, r18"}, "TEST.ASM:2 : Instruction not supported by this CPU"},
  });
}

}  // namespace
