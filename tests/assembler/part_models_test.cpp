/*
 * Checks how a part name selects a preset and what that does to a PartModelState: memory sizes,
 * CPU flags, I/O base and the symbols defined from them. SymbolLog stands in for the symbol table
 * by receiving the state's two callbacks, so tests can compare which symbols were defined, in what
 * order and with what final value. The remaining tests cover the port map and the conversion of
 * data-space addresses to I/O addresses, both of which depend on the I/O base in force.
 */
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "assembler/PartModels.h"

namespace assembler {
namespace {

// Records the symbol definitions the part models make, in order.
struct SymbolLog {
  // Repeated definitions are kept. Integers are stored in decimal and strings in quotes, so the
  // number 0 and the string "0" stay distinct.
  std::vector<std::pair<std::string, std::string>> entries;

  // The callbacks capture this, so the log must not be moved or destroyed while the state may
  // still call them. The views are copied into strings because they need not outlive the call.
  void Attach(PartModelState& state) {
    state.OnDefineInteger = [this](std::string_view name, int32_t value) {
      entries.emplace_back(std::string(name), std::to_string(value));
    };
    state.OnDefineString = [this](std::string_view name, std::string_view value) {
      entries.emplace_back(std::string(name), "\"" + std::string(value) + "\"");
    };
  }

  // Later entries overwrite earlier ones, leaving the value each symbol ends up with.
  std::map<std::string, std::string> Last() const {
    std::map<std::string, std::string> last;
    for (const auto& [name, value] : entries) last[name] = value;
    return last;
  }
};

TEST(PartPresets, SpotChecksOfSizesAndFlags) {
  struct Case {
    std::string_view name;
    uint32_t flash, eerom, sram;
    int32_t ioBase;
    uint32_t flags;
  };
  const Case cases[] = {
      {"ATTINY11", 1024, 0, 0, 0, 0x0000},           {"ATTINY13", 1024, 64, 64, 0, 0xF43B},
      {"AT8515", 8192, 512, 512, 0, 0x9419},         {"ATMEGA8", 8192, 512, 1024, 32, 0xD7FF},
      {"ATMEGA128", 131072, 4096, 4096, 32, 0xF7FF}, {"ATMEGA2561", 262144, 4096, 8192, 32, 0xDFFF},
      {"INTERNAL", 65536, 4096, 8192, 32, 0xF7FF},
  };
  for (const Case& c : cases) {
    const PartPreset* preset = FindPreset(c.name);
    ASSERT_NE(preset, nullptr) << c.name;
    EXPECT_EQ(preset->FlashSize, c.flash) << c.name;
    EXPECT_EQ(preset->EEROMSize, c.eerom) << c.name;
    EXPECT_EQ(preset->SRAMSize, c.sram) << c.name;
    EXPECT_EQ(preset->IOBase, c.ioBase) << c.name;
    EXPECT_EQ(preset->CPUFlags, c.flags) << c.name;
  }
  // Adding or removing a preset means changing this count.
  EXPECT_EQ(PartPresets().size(), 31u);
}

TEST(PartPresets, EveryPresetIsReachableByItsOwnName) {
  for (const PartPreset& preset : PartPresets()) {
    // Compares addresses, not contents: a name that led to another entry first would fail here.
    EXPECT_EQ(LookupPartName(preset.CPU_NAME), &preset) << preset.CPU_NAME;
    EXPECT_LE(preset.CPUFlags, 0xFFFFu) << preset.CPU_NAME;
  }
}

TEST(PartPresets, FlagSymbolsArePowersOfTwoCoveringSixteenBits) {
  uint32_t all = 0;
  for (const CpuFlagName& flag : CpuFlagSymbols()) {
    // Clearing the lowest set bit leaves zero when only one was set: 8 & 7 is 0, but 12 & 11 is 8.
    // Together with the OR below, this shows that each of the sixteen bits has a symbol.
    EXPECT_EQ(flag.Value & (flag.Value - 1), 0u) << flag.Name;
    all |= flag.Value;
  }
  EXPECT_EQ(all, 0xFFFFu);
  EXPECT_EQ(CpuFlagSymbols()[4].Name, "CPU_HAS_ELPM");  // defined after CPU_HAS_LDD
}

// Case doesn't matter and the family may be shortened, but the number must match whole: m88 is not
// taken for m8. Bare digits select the AT part, so 8515 is AT8515, while ATMEGA8515 needs its
// mega.
TEST(PartNames, FormsSelectTheirParts) {
  const std::pair<std::string_view, std::string_view> cases[] = {
      {"ATtiny13", "ATTINY13"}, {"t13", "ATTINY13"},        {"TINY13", "ATTINY13"},
      {"generic", "ATMEGA128"}, {"GENERIC", "ATMEGA128"},   {"m8", "ATMEGA8"},
      {"m88", "ATMEGA88"},      {"mega8515", "ATMEGA8515"}, {"8515", "AT8515"},
      {"at8515", "AT8515"},     {"programmer", "INTERNAL"}, {"Internal", "INTERNAL"},
      {"m2560", "ATMEGA2560"},  {"atmega256", "ATMEGA256"}, {"2333", "AT2333"},
  };
  for (const auto& [name, part] : cases) {
    const PartPreset* preset = LookupPartName(name);
    ASSERT_NE(preset, nullptr) << name;
    EXPECT_EQ(preset->CPU_NAME, part) << name;
  }
}

// A family without a number, an extra letter at the end, a leading blank or an unlisted number
// must each give null, not the nearest part.
TEST(PartNames, UnknownFormsSelectNothing) {
  for (std::string_view name :
       {"tiny", "", "atmega", "m1", "attiny13a", " t13", "mega2562", "at90s8515"})
    EXPECT_EQ(LookupPartName(name), nullptr) << name;
}

TEST(SetCpu, MatchAppliesThePresetAndDefinesItsSymbols) {
  PartModelState state;
  SymbolLog log;
  log.Attach(state);
  EXPECT_TRUE(SetCPU(state, "t13"));
  EXPECT_EQ(state.CPUFlags, 0xF43Bu);
  EXPECT_EQ(state.IOBase, 0);
  EXPECT_EQ(state.FlashSize, 1024u);
  EXPECT_EQ(state.EEROMSize, 64u);
  EXPECT_EQ(state.SRAMSize, 64u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"CPU_NAME", "\"ATTINY13\""}, {"AVR_IO_BASE", "0"}, {"CPU_FLAGS", std::to_string(0xF43B)}};
  EXPECT_EQ(log.entries, expected);
}

TEST(SetCpu, NoMatchKeepsThePartButDefinesTheFlagsAgain) {
  PartModelState state;
  StartPartModelsPass(state);
  // Attached after the pass has started, so the definitions made by the start stay out of the log.
  SymbolLog log;
  log.Attach(state);
  EXPECT_FALSE(SetCPU(state, "tiny"));
  EXPECT_EQ(state.CPUFlags, 0xF7FFu);
  EXPECT_EQ(state.FlashSize, 131072u);
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"CPU_FLAGS", std::to_string(0xF7FF)}};
  EXPECT_EQ(log.entries, expected);
}

TEST(SetCpu, EveryPassStartsAsTheGenericPart) {
  PartModelState state;
  SymbolLog log;
  log.Attach(state);
  SetCPU(state, "tiny11");
  // The selected part has I/O base 0, so address 5 is I/O register 5, the one checked after the
  // new pass has cleared the map.
  DeclarePort(state, 5, PortDirection::Output);
  StartPartModelsPass(state);
  EXPECT_EQ(state.CPUFlags, 0xF7FFu);
  EXPECT_EQ(state.IOBase, 32);
  EXPECT_EQ(state.FlashSize, 131072u);
  EXPECT_FALSE(IsOutputPort(state, 5));
  const auto last = log.Last();
  EXPECT_EQ(last.at("CPU_NAME"), "\"ATMEGA128\"");
  EXPECT_EQ(last.at("AVR_IO_BASE"), "32");
  EXPECT_EQ(last.at("CPU_FLAGS"), std::to_string(0xF7FF));
}

TEST(SetCpu, IOBaseCanBeSetOnItsOwn) {
  PartModelState state;
  SymbolLog log;
  log.Attach(state);
  SetIOBase(state, 0x40);
  EXPECT_EQ(state.IOBase, 0x40);
  EXPECT_EQ(log.Last().at("AVR_IO_BASE"), "64");
}

// A reset goes further than the start of a pass: flags, sizes and base become zero instead of
// those of the generic part. Address 0x20 less the base 32 was I/O 0, hence the check on port 0.
TEST(SetCpu, ResetLeavesAFreshState) {
  PartModelState state;
  StartPartModelsPass(state);
  DeclarePort(state, 0x20, PortDirection::Input);
  ResetPartModels(state);
  EXPECT_EQ(state.CPUFlags, 0u);
  EXPECT_EQ(state.FlashSize, 0u);
  EXPECT_EQ(state.IOBase, 0);
  EXPECT_FALSE(IsInputPort(state, 0));
}

// Declarations take data-space addresses, the queries I/O addresses: 0x36 less 32 is 0x16.
TEST(PortMap, DeclarationsAtDataSpaceAddresses) {
  PartModelState state;
  StartPartModelsPass(state);  // IOBase 32
  DeclarePort(state, 0x36, PortDirection::Output);
  DeclarePort(state, 0x39, PortDirection::Input);
  DeclarePort(state, 0x5F, PortDirection::Output);  // I/O 63: declared, not bit-addressable
  DeclarePort(state, 0x1F, PortDirection::Input);   // below IOBase: ignored
  DeclarePort(state, 0x60, PortDirection::Input);   // I/O 64: ignored
  EXPECT_TRUE(IsOutputPort(state, 0x16));
  EXPECT_FALSE(IsInputPort(state, 0x16));
  EXPECT_TRUE(IsInputPort(state, 0x19));
  EXPECT_EQ(state.PortMap[63], PortDirection::Output);
  EXPECT_FALSE(IsOutputPort(state, 63));  // only 0..31 count for the skip instructions
  int declared = 0;
  for (PortDirection d : state.PortMap) declared += d != PortDirection::Undeclared;
  // The exact count shows that the two ignored declarations marked no other entry either.
  EXPECT_EQ(declared, 3);
  ClearPortMap(state);
  EXPECT_FALSE(IsOutputPort(state, 0x16));
}

// A port has one direction at a time, so declaring it as output also ends its being an input.
TEST(PortMap, LaterDeclarationWins) {
  PartModelState state;
  DeclarePort(state, 3, PortDirection::Input);
  DeclarePort(state, 3, PortDirection::Output);
  EXPECT_TRUE(IsOutputPort(state, 3));
  EXPECT_FALSE(IsInputPort(state, 3));
}

// Results from 0 to 63 are valid. The rows with INT32_MIN and INT32_MAX have differences that
// don't fit in 32 bits and must still be address errors.
TEST(IOAddresses, DataSpaceAddressLessIOBase) {
  struct Case {
    int32_t address;
    int32_t ioBase;
    EncodeError error;
    uint32_t io;
  };
  const Case cases[] = {
      {0x36, 32, EncodeError::None, 0x16},
      {0x16, 32, EncodeError::Address, 0},
      {0x5F, 32, EncodeError::None, 63},
      {0x60, 32, EncodeError::Address, 0},
      {0x16, 0, EncodeError::None, 0x16},
      {-1, 0, EncodeError::Address, 0},
      {INT32_MIN, 32, EncodeError::Address, 0},
      {INT32_MAX, -2147483647 - 1 + 64, EncodeError::Address, 0},
      {0x20, 0x20, EncodeError::None, 0},
  };
  for (const Case& c : cases) {
    // Starts outside the valid range, so a success that failed to write the result would show.
    uint32_t io = 99;
    EXPECT_EQ(IOAddress(c.address, c.ioBase, io), c.error) << c.address << " - " << c.ioBase;
    if (c.error == EncodeError::None) {
      EXPECT_EQ(io, c.io);
    }
  }
}

}  // namespace
}  // namespace assembler
