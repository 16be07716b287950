// The OpenRISC decoder: its line forms, the words it writes as data, and its steady 4-byte step.
#include <gtest/gtest.h>

#include "DisassemblerFixture.h"
#include "disassembler/OpenRiscDecoder.h"

namespace {

using disassembler_test::SourceLine;
using disassembler_test::TestDisassembler;
using Lines = std::vector<std::string>;

TEST(OpenRiscDecoder, WritesEachLineForm) {
  // The second column is the word's address, which matters to the branches: their low 26 bits are
  // a signed count of words from it. 0x03FFFFFF at 0x100 is -1, so 0x100 - 4 = 0xFC; 0x13FFFFFE at
  // 4 is -2, so 4 - 8 wraps to FFFFFFFC. Immediates keep their raw hexadecimal form (#FFFC), while
  // load displacements are signed decimals (-4). The cust words print their low 30 bits, so
  // 0x70000010 shows as $30000010.
  const std::tuple<std::uint32_t, std::uint32_t, const char*> cases[] = {
      {0x15000001, 0, "l.nop #0001"},
      {0x22000000, 0, "msync"},
      {0x23000000, 0, "csync"},
      {0x9C21FFFC, 0, "l.addi r1,r1,#FFFC"},
      {0xA0640010, 0, "l.addic r3,r4,#0010"},
      {0xB4600011, 0, "l.mfspr r3,r0,#0011"},
      {0x8461FFFC, 0, "l.lwz r3,-4(r1)"},
      {0x80610008, 0, "l.ld r3,8(r1)"},
      {0x98A10002, 0, "l.lhs r5,2(r1)"},
      {0x44004800, 0, "l.jr r9"},
      {0x48005800, 0, "l.jalr r11"},
      {0x03FFFFFF, 0x100, "l.j 000000FC"},
      {0x04000003, 0x100, "l.jal 0000010C"},
      {0x0C000000, 0x200, "l.bnf 00000200"},
      {0x13FFFFFE, 0x4, "l.bf FFFFFFFC"},
      {0x18601234, 0, "l.movhi r3,#1234"},
      {0x18610000, 0, "l.macrc r3"},
      {0x4C04ABCD, 0, "l.maci r4,#ABCD"},
      {0x70000010, 0, "cust1$30000010"},
      {0x7C000001, 0, "cust4$3C000001"},
      {0xF0000000, 0, "cust5 rDABLK$30000000"},
      {0xFC000005, 0, "cust8$3C000005"},
      {0xC4042801, 0, "l.mac r4,r5"},
      {0xC4042804, 0, "l.msbu r4,r5"},
      {0xC8642807, 0, "l.f.madd.s r3,r4,r5"},
      {0xC8642817, 0, "l.f.madd.d r3,r4,r5"},
      {0xE0642800, 0, "l.add r3,r4,r5"},
      {0xE0642B0B, 0, "l.mulu r3,r4,r5"},
      {0xE064000C, 0, "l.exths r3,r4"},
      {0xE06400CC, 0, "l.extbz r3,r4"},
      {0xE064010F, 0, "l.fl1 r3,r4"},
      {0xE0042B07, 0, "l.muld r4,r5"},
  };
  for (const auto& [word, address, text] : cases) {
    auto line = disassembler::OpenRiscText(word, address);
    // Ends the test before the dereference below, which an empty optional does not allow.
    ASSERT_TRUE(line.has_value()) << text;
    EXPECT_EQ(*line, text);
  }
}

TEST(OpenRiscDecoder, LeavesOtherWordsUndecoded) {
  // Some of these are one step from a decoded word, such as 0xC4042805 after l.msbu's 0xC4042804,
  // so the low function bits have to match exactly.
  for (std::uint32_t word : {0xE0642802u,  // sub
                             0xA8000000u,  // ori
                             0x18610001u,  // movhi's opcode with bit 16 set, not macrc
                             0xC4042805u, 0xC8642808u, 0xE0642804u, 0x08000000u})
    EXPECT_FALSE(disassembler::OpenRiscText(word, 0).has_value()) << std::hex << word;
}

TEST(OpenRiscDecoder, AnUndecodedWordBecomesADefbLineAndTheStepStaysFourBytes) {
  TestDisassembler dis;
  dis.ctx.Options.PlantOffsets = false;
  dis.ctx.Options.OpenRisc = true;
  // OpenRISC words lie high byte first, unlike the AVR's: 0x15, 0x00, 0x00, 0x01 is 0x15000001.
  // The second word, 0xE0642802, has no text form, so its four bytes go out as data and decoding
  // resumes at 8, where the label stands.
  dis.SetFlash(0, {0x15, 0x00, 0x00, 0x01, 0xE0, 0x64, 0x28, 0x02, 0x44, 0x00, 0x48, 0x00, 0x22, 0x00, 0x00, 0x00});
  EXPECT_EQ(dis.Run({"l8 here", "Z", "i10", "b1"}),
            (Lines{SourceLine("", "l.nop #0001"), SourceLine("", "DEFB $E0,$64,$28,$02", ".d(."),
                   SourceLine("here", "l.jr r9"), SourceLine("", "msync"), SourceLine("", "DEFB $FF", ".")}));
}

}  // namespace
