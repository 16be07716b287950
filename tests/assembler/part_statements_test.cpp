// The part a source selects, through source text: SETCPU and its name forms, the generic part of
// every pass, the settings offered as symbols, the I/O offset, and the port directions of
// DS_IN / DS_OUT as the skip-on-port instructions see them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EncoderHarness.h"

namespace {

using asmtest::EncoderHarness;
using Lines = std::vector<std::string>;

std::string CpuName(EncoderHarness& h) {
  const assembler::TRec* sym = h.Symbol("CPU_NAME");
  return sym ? sym->StrValue : "(none)";
}

TEST(PartStatements, WithoutSetcpuEveryPassIsTheGenericPart) {
  EncoderHarness h;
  ASSERT_TRUE(h.Assemble({"  nop"}));
  EXPECT_EQ(CpuName(h), "ATMEGA128");
  EXPECT_EQ(h.Value("AVR_IO_BASE"), 32);
  EXPECT_EQ(h.Value("CPU_FLAGS"), 0xF7FF);
  EXPECT_EQ(h.A.Parts.FlashSize, 131072u);
}

TEST(PartStatements, SetcpuSelectsAPartByAnyOfItsNameForms) {
  const struct {
    const char* name;
    const char* cpuName;
    int32_t flags;
    int32_t ioBase;
    uint32_t flash;
  } cases[] = {
      {"ATtiny13", "ATTINY13", 0xF43B, 0, 1024},
      {"t13", "ATTINY13", 0xF43B, 0, 1024},
      {"tiny13", "ATTINY13", 0xF43B, 0, 1024},
      {"M16", "ATMEGA16", 0xF7FF, 32, 16384},
      {"mega2560", "ATMEGA2560", 0xDFFF, 32, 262144},
      {"8515", "AT8515", 0x9419, 0, 8192},
      {"programmer", "INTERNAL", 0xF7FF, 32, 65536},
      {"generic", "ATMEGA128", 0xF7FF, 32, 131072},
  };
  for (const auto& c : cases) {
    EncoderHarness h;
    ASSERT_TRUE(h.Assemble({std::string("  setcpu \"") + c.name + "\""})) << c.name;
    EXPECT_EQ(CpuName(h), c.cpuName) << c.name;
    EXPECT_EQ(h.Value("CPU_FLAGS"), c.flags) << c.name;
    EXPECT_EQ(h.Value("AVR_IO_BASE"), c.ioBase) << c.name;
    EXPECT_EQ(h.A.Parts.FlashSize, c.flash) << c.name;
  }
}

TEST(PartStatements, AnUnknownPartIsRefusedAndThePreviousOneStays) {
  EncoderHarness h;
  EXPECT_EQ(h.Assembled({"  setcpu \"m16\"", "  setcpu \"tiny\"", "  in r0, $20"}),
            "TEST.ASM:2 : CPU not supported");
  EXPECT_EQ(CpuName(h), "ATMEGA16");
  EXPECT_EQ(h.Assembled({"  setcpu 13"}), "TEST.ASM:1 : Syntax Error");
}

TEST(PartStatements, ThePartOfOneStatementHoldsUntilTheNextAndEachPassStartsGeneric) {
  EncoderHarness h;
  // INC X is fine before the switch to the part without ADIW, in every pass, and not after it.
  EXPECT_EQ(h.Assembled({"  inc x", "  setcpu \"t11\"", "  inc x"}),
            "TEST.ASM:3 : Instruction not supported by this CPU");
  EXPECT_EQ(h.Assembled({"  inc x", "  setcpu \"t11\""}), "9611");
  // What the rest of the system reads afterwards is the part of the end of the last pass.
  EXPECT_EQ(CpuName(h), "ATTINY11");
  EXPECT_EQ(h.A.Parts.FlashSize, 1024u);
}

TEST(PartStatements, IoOperandsAreDataSpaceAddressesLessTheIoBase) {
  const struct {
    Lines source;
    const char* outcome;
  } cases[] = {
      {{"  setcpu \"m16\"", "  in r16, $36"}, "B306"},
      {{"  setcpu \"m16\"", "  in r16, $16"}, "TEST.ASM:2 : Address Error"},
      {{"  setcpu \"8515\"", "  in r16, $16"}, "B306"},
      {{"  setiooffset $100", "  out $13F, r0"}, "BE0F"},
      {{"  setiooffset $100", "  out $3F, r0"}, "TEST.ASM:2 : Address Error"},
      {{"  setinstset CPU_HAS_PUSH", "  push r0", "  mul r0, r1"},
       "TEST.ASM:3 : Instruction not supported by this CPU"},
      {{"  setinstset CPU_FLAGS | CPU_HAS_22BIT_PC", "  eijmp"}, "9419"},
  };
  for (const auto& c : cases) {
    EncoderHarness h;
    EXPECT_EQ(h.Assembled(c.source), c.outcome) << c.source.back();
  }
}

TEST(PartStatements, PortDeclarationsStepOverTheirRegisterAndAreClearedEachPass) {
  EncoderHarness h;
  // Labels on the declarations name the registers; each declaration advances by one byte.
  ASSERT_TRUE(h.Assemble({"  org $23", "PINB ds_in", "DDRB ds_out", "PORTB ds_out", "  org 0",
                          "  sopc PORTB, #0", "  nop", "  sopc DDRB, #1", "  nop", "  sipc PINB, #2"}))
      << h.Outcome();
  EXPECT_EQ(h.Value("PORTB"), 0x25);
  EXPECT_EQ(h.Outcome(), "9928 0000 9921 0000 991A");
  // A declaration later in the source is not seen by an earlier skip, in any pass.
  EXPECT_EQ(h.Assembled({"  sipc $23, #0", "  org $23", "  ds_in"}),
            "TEST.ASM:1 : Address isn't an input port");
  // Outside the 64 I/O registers a declaration marks nothing.
  EXPECT_EQ(h.Assembled({"  org $63", "  ds_in", "  org 0", "  sipc $23, #0"}),
            "TEST.ASM:4 : Address isn't an input port");
}

}  // namespace
