// The AVR decoder's lines in the assembler's dialect: operand forms with and without register
// names, labels of targets, I/O names, displacement names and the words written as data.
#include <gtest/gtest.h>

#include "DisassemblerFixture.h"

namespace {

using disassembler_test::SourceLine;
using disassembler_test::TestDisassembler;
using Lines = std::vector<std::string>;

// Output of "Z" and "i" over `bytes` at address 0, without the displacement EQUs.
Lines Decode(const std::vector<std::uint8_t>& bytes, bool registerNames, std::int32_t ioBase = 0x20) {
  TestDisassembler dis;
  dis.ctx.Options.PlantOffsets = false;
  dis.ctx.Options.UseRegisterNames = registerNames;
  dis.ctx.Assembler.IOBase = [ioBase] { return ioBase; };
  dis.SetFlash(0, bytes);
  return dis.Run({"Z", "i" + std::to_string(bytes.size() / 10) + std::to_string(bytes.size() % 10)});
}

struct OperandCase {
  std::vector<std::uint8_t> bytes;
  const char* plain;  // "UseRegisterNames" unticked
  const char* named;  // ticked
};

TEST(AvrDecoder, WritesEachOperandFormInTheDialect) {
  const OperandCase cases[] = {
      {{0x00, 0x00}, "nop", "nop"},
      // mov r16,r15: d is bits 8-4 and r is bit 9 with bits 3-0.
      {{0x0F, 0x2D}, "ld r16,r15", "ld al,r15"},
      {{0x0F, 0x2C}, "ld r0,r15", "ld r0,r15"},
      {{0xF0, 0x2F}, "ld zh,r16", "ld zh,al"},
      {{0x0F, 0xEF}, "ld r16,#255", "ld al,#255"},
      {{0x0F, 0x3F}, "cp r16,#$FF", "cp al,#$FF"},
      {{0x1F, 0x41}, "sbc r17,#$1F", "sbc ah,#$1F"},
      {{0x25, 0x5A}, "sub r18,#$A5", "sub bl,#$A5"},
      {{0x00, 0x60}, "or r16,#$00", "or al,#$00"},
      {{0x9F, 0x7F}, "and r25,#$FF", "and rhh,#$FF"},
      {{0x11, 0x24}, "xor r1,r1", "xor r1,r1"},
      {{0x89, 0x02}, "muls r24,r25", "muls rhl,rhh"},
      {{0x8F, 0x03}, "fmulsu r16,r23", "fmulsu al,rlh"},
      {{0xCF, 0x01}, "movw r24,z", "movw rhl,z"},
      {{0xDE, 0x01}, "movw x,y", "movw x,y"},
      {{0x01, 0x96}, "adiw r25:r24,#1", "adiw r25:r24,#1"},
      {{0xFF, 0x97}, "sbiw z,#63", "sbiw z,#63"},
      {{0x0D, 0x81}, "ld r16,y+5", "ld al,y+5"},
      {{0x08, 0x81}, "ld r16,y", "ld al,y"},
      {{0xF7, 0xAF}, "ld z+63,zh", "ld z+63,zh"},
      {{0x0E, 0x91}, "ld r16,-x", "ld al,-x"},
      {{0x0D, 0x92}, "ld x+,r0", "ld x+,r0"},
      {{0x05, 0x91}, "lpm r16,z+", "lpm al,z+"},
      {{0x06, 0x90}, "elpm r0,z", "elpm r0,z"},
      {{0x0F, 0x93}, "push r16", "push al"},
      {{0xAF, 0x91}, "pop xl", "pop xl"},
      {{0x1A, 0x95}, "dec r17", "dec ah"},
      {{0x00, 0x91, 0x00, 0x01}, "ld r16,LD0100", "ld al,LD0100"},
      {{0x00, 0x93, 0x34, 0x12}, "ld LD1234,r16", "ld LD1234,al"},
      {{0x0F, 0xB7}, "in r16,LD005F", "in al,LD005F"},
      // out names the register of bits 8-4, as in does.
      {{0x0F, 0xBF}, "out LD005F,r16", "out LD005F,al"},
      {{0xF0, 0xBB}, "out LD0030,zh", "out LD0030,zh"},
      {{0xC3, 0x98}, "cbi LD0038,#3", "cbi LD0038,#3"},
      {{0xFF, 0x9B}, "sbis LD003F,#7", "sbis LD003F,#7"},
      {{0x07, 0xF9}, "bld r16,#7", "bld al,#7"},
      {{0x00, 0xFC}, "sbrc r0,#0", "sbrc r0,#0"},
      {{0x01, 0xFE}, "sbrs r0,#1", "sbrs r0,#1"},
      {{0x08, 0x94}, "sec", "sec"},
      {{0xF8, 0x94}, "cli", "cli"},
      {{0x88, 0x95}, "sleep", "sleep"},
      {{0xC8, 0x95}, "lpm", "lpm"},
      {{0xE8, 0x95}, "spm", "spm"},
      {{0x09, 0x95}, "icall", "icall"},
      {{0x9F, 0x9F}, "mul r25,zh", "mul rhh,zh"},
  };
  for (const auto& c : cases) {
    const std::string operand = std::string(c.plain);
    const bool dataEqu = operand.find("LD") != std::string::npos;
    for (bool named : {false, true}) {
      Lines out = Decode(c.bytes, named);
      ASSERT_FALSE(out.empty()) << c.plain;
      EXPECT_EQ(out[0], SourceLine("", named ? c.named : c.plain)) << c.plain;
      EXPECT_EQ(out.size(), dataEqu ? 2u : 1u) << c.plain;  // the data reference's EQU closes the run
    }
  }
}

TEST(AvrDecoder, JumpsThatEndTheFlowAreFollowedByAnEmptyLine) {
  const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
      {{0x08, 0x95}, "ret"},
      {{0x18, 0x95}, "reti"},
      {{0x09, 0x94}, "ijmp"},
      {{0x0C, 0x94, 0x34, 0x12}, "jmp L2468"},
      {{0x11, 0xF0}, "beq L0006"},
      {{0x11, 0xF4}, "bne L0006"},
      {{0xFF, 0xC7}, "rjmp L1000"},
  };
  for (const auto& [bytes, text] : cases)
    EXPECT_EQ(Decode(bytes, true), (Lines{SourceLine("", text), ""})) << text;
  EXPECT_EQ(Decode({0x0E, 0x94, 0x34, 0x12}, true), Lines{SourceLine("", "call L2468")});
  EXPECT_EQ(Decode({0x00, 0xD0}, true), Lines{SourceLine("", "rcall L0002")});
}

TEST(AvrDecoder, ATargetGetsItsLabelBeforeOrAfterTheBranch) {
  TestDisassembler dis;
  dis.ctx.Options.PlantOffsets = false;
  // 0x100: rjmp to itself; 0x102: breq two words ahead, to 0x108; 0x104: nop nop; 0x108: nop.
  dis.SetFlash(0x100, {0xFF, 0xCF, 0x11, 0xF0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00});
  EXPECT_EQ(dis.Run({"Z", "o100", "ia"}),
            (Lines{SourceLine("", "ORG $0100"), SourceLine("L0100", "rjmp L0100"), "", SourceLine("", "beq L0108"), "",
                   SourceLine("", "nop"), SourceLine("", "nop"), SourceLine("L0108", "nop")}));
}

TEST(AvrDecoder, ACodeLabelNamesItsTargetAndATargetInsideAnInstructionGetsAnEquStar) {
  TestDisassembler dis;
  dis.ctx.Options.PlantOffsets = false;
  // 0: jmp 0x10; 4: rjmp to 2, the second word of the jmp; 6..0x0F: nops; 0x10: nop.
  dis.SetFlash(0, {0x0C, 0x94, 0x08, 0x00, 0xFE, 0xCF});
  for (int a = 6; a <= 0x11; ++a) dis.flash[static_cast<std::size_t>(a)] = 0;
  Lines out = dis.Run({"l10 target", "Z", "i12"});
  EXPECT_EQ(out[0], SourceLine("", "jmp target"));
  EXPECT_EQ(out[1], "L0002           EQU *-2                         ;");
  EXPECT_EQ(out[2], "");
  EXPECT_EQ(out[3], SourceLine("", "rjmp L0002"));
  EXPECT_EQ(out[out.size() - 1], SourceLine("target", "nop"));
}

TEST(AvrDecoder, TargetsOutsideTheImageAreNamedButNeverMarked) {
  // rjmp at 0 back to -2, jmp to the last word address (byte 0x7FFFFE), both outside the image.
  TestDisassembler dis;
  dis.ctx.Options.PlantOffsets = false;
  dis.SetFlash(0, {0xFE, 0xCF, 0xFD, 0x95, 0xFF, 0xFF});
  EXPECT_EQ(dis.Run({"Z", "i6"}),
            (Lines{SourceLine("", "rjmp LFFFFFFFE"), "", SourceLine("", "jmp L7FFFFE"), ""}));
}

TEST(AvrDecoder, WordsThatAreNoInstructionBecomeDataWithTheirMessageInBothPasses) {
  const std::pair<std::vector<std::uint8_t>, Lines> cases[] = {
      {{0xF8, 0x95},
       {"Illegal Instruction : $95F8 In $9408", "Illegal Instruction : $95F8 In $9408",
        SourceLine("", "DEFB $F8,$95", "..")}},
      {{0x01, 0x00},
       {"Illegal Instruction : $0001 $00xx .. $03FF", "Illegal Instruction : $0001 $00xx .. $03FF",
        SourceLine("", "DEFB $01,$00", "..")}},
      {{0x03, 0x90},
       {"Unknown Instruction : $9003", "Unknown Instruction : $9003", SourceLine("", "DEFB $03,$90", "..")}},
      {{0x19, 0x94},
       {"Unknown Instruction : $9419", "Unknown Instruction : $9419", SourceLine("", "DEFB $19,$94", "..")}},
      // bld, bst, sbrc and sbrs with bit 3 set: data without a message.
      {{0x08, 0xF8}, {SourceLine("", "DEFB $08,$F8", "..")}},
      {{0x4F, 0xFE}, {SourceLine("", "DEFB $4F,$FE", "O.")}},
  };
  for (const auto& [bytes, expected] : cases) EXPECT_EQ(Decode(bytes, true), expected) << expected.back();
}

TEST(AvrDecoder, IoOperandsAddTheAssemblersIoBase) {
  const std::tuple<std::int32_t, std::vector<std::uint8_t>, const char*> cases[] = {
      {0, {0x0F, 0xB7}, "in al,LD003F"},
      {0, {0xC3, 0x98}, "cbi LD0018,#3"},
      {0x20, {0xC3, 0x98}, "cbi LD0038,#3"},
      {0xF0, {0x0F, 0xB7}, "in al,LD002F"},  // the port wraps within 256
  };
  for (const auto& [ioBase, bytes, text] : cases) EXPECT_EQ(Decode(bytes, true, ioBase)[0], SourceLine("", text)) << text;
}

TEST(AvrDecoder, DataLabelsNameIoAndDataAddresses) {
  TestDisassembler dis;
  dis.ctx.Options.PlantOffsets = false;
  dis.SetFlash(0, {0x0F, 0xB7, 0x00, 0x91, 0x00, 0x01});  // in r16,0x3F; lds r16,0x100
  EXPECT_EQ(dis.Run({"d5F SREG", "d100 buffer", "Z", "i6"}),
            (Lines{SourceLine("", "in al,SREG"), SourceLine("", "ld al,buffer"),
                   "SREG            EQU $005F                       ;",
                   "buffer          EQU $0100                       ;",
                   // lds flags its address even when a data label names it
                   "buffer          EQU $0100                       ;"}));
}

TEST(AvrDecoder, DisplacementsReadTheCurrentTablesNames) {
  TestDisassembler dis;
  // ldd r16,Y+5; ldd r16,Z+5; ldd r16,Y+0 (never named); ldd r16,Y+6
  dis.SetFlash(0, {0x0D, 0x81, 0x05, 0x81, 0x08, 0x81, 0x0E, 0x81});
  EXPECT_EQ(dis.Run({"t2 clear", "y5 count", "z5 zcount", "y0 base", "Z", "i8"}),
            (Lines{"base            EQU 0                           ;  ",
                   "count           EQU 5                           ;  ",
                   "zcount          EQU 5                           ;  ", "", SourceLine("", "ld al,y+count"),
                   SourceLine("", "ld al,z+zcount"), SourceLine("", "ld al,y"), SourceLine("", "ld al,y+6")}));
}

TEST(AvrDecoder, PassTwoStartsWithTheTablePassOneSelectedLast) {
  TestDisassembler dis;
  dis.ctx.Options.PlantOffsets = false;
  dis.SetFlash(0, {0x0D, 0x81});
  // Pass 1 decodes with table 0 (unnamed); pass 2 begins with table 1, where offset 5 is named.
  EXPECT_EQ(dis.Run({"Z", "i2", "t1", "y5 one"}), Lines{SourceLine("", "ld al,y+one")});
}

}  // namespace
