/*
 * Turns the part name a source selects into feature flags, memory sizes and an I/O offset, and
 * keeps the direction declared for each of 64 I/O registers. A name is lower-cased and matched
 * against a table of forms; the form gives a CPU_NAME, and that finds the preset copied into the
 * caller's PartModelState. The tables are constant, so pointers and spans into them stay valid.
 * Changed settings are mirrored into symbols through the state's hooks. Port declarations are
 * stored relative to IOBase, so the part or the offset has to be set before they are made.
 */
#include "assembler/PartModels.h"

#include <string>

#include "platform/Strings.h"

namespace assembler {
namespace {

// The order is not that of the bit values: CPU_HAS_SRAM (8) stands before CPU_HAS_ELPM (4).
// CpuFlagSymbols hands out this same order.
constexpr CpuFlagName kFlagSymbols[] = {
    {"CPU_HAS_LPM", CPU_HAS_LPM},   {"CPU_HAS_LPM_EXTRA", CPU_HAS_LPM_EXTRA},
    {"CPU_HAS_SRAM", CPU_HAS_SRAM}, {"CPU_HAS_LDD", CPU_HAS_LDD},
    {"CPU_HAS_ELPM", CPU_HAS_ELPM}, {"CPU_HAS_MOV16", CPU_HAS_MOV16},
    {"CPU_HAS_MUL", CPU_HAS_MUL},   {"CPU_HAS_MULS", CPU_HAS_MULS},
    {"CPU_HAS_FMUL", CPU_HAS_FMUL}, {"CPU_HAS_JMP", CPU_HAS_JMP},
    {"CPU_HAS_IJMP", CPU_HAS_IJMP}, {"CPU_HAS_22BIT_PC", CPU_HAS_22BIT_PC},
    {"CPU_HAS_PUSH", CPU_HAS_PUSH}, {"CPU_HAS_BREAK", CPU_HAS_BREAK},
    {"CPU_HAS_SPM", CPU_HAS_SPM},   {"CPU_HAS_ADIW", CPU_HAS_ADIW},
};

// The columns follow the fields of PartPreset: flash, EEPROM, SRAM, IOBase, flags. As an example
// of the flags, 0x9419 is ADIW, PUSH, IJMP, LDD, SRAM and LPM (32768 + 4096 + 1024 + 16 + 8 + 1).
constexpr PartPreset kPresets[] = {
    {"AT2333", 2048, 128, 128, 0, 0x9419},
    {"AT4433", 2048, 256, 128, 0, 0x9419},
    {"ATTINY11", 1024, 0, 0, 0, 0x0000},
    {"ATTINY12", 1024, 64, 0, 0, 0x0000},
    {"ATTINY13", 1024, 64, 64, 0, 0xF43B},
    {"ATTINY15", 1024, 64, 0, 0, 0x0000},
    {"ATTINY24", 2048, 128, 128, 0, 0xD43B},
    {"ATTINY25", 2048, 128, 128, 0, 0xD43B},
    {"ATTINY26", 2048, 128, 128, 0, 0x9419},
    {"AT8515", 8192, 512, 512, 0, 0x9419},
    {"AT8535", 8192, 512, 512, 0, 0x9419},
    {"ATMEGA8515", 8192, 512, 512, 0, 0x9419},
    {"ATMEGA8535", 8192, 512, 512, 0, 0x9419},
    {"ATTINY44", 4096, 256, 256, 0, 0xD43B},
    {"ATTINY45", 4096, 256, 256, 0, 0xD43B},
    {"ATTINY84", 8192, 512, 512, 0, 0xD43B},
    {"ATTINY85", 8192, 512, 512, 0, 0xD43B},
    {"ATMEGA8", 8192, 512, 1024, 32, 0xD7FF},
    {"ATMEGA88", 8192, 512, 1024, 32, 0xD7FF},
    {"ATMEGA16", 16384, 512, 1024, 32, 0xF7FF},
    {"ATMEGA32", 32768, 1024, 2048, 32, 0xF7FF},
    {"ATMEGA64", 65536, 2048, 4096, 32, 0xF7FF},
    {"ATMEGA128", 131072, 4096, 4096, 32, 0xF7FF},
    {"ATMEGA162", 16384, 512, 1024, 32, 0xF7FF},
    {"ATMEGA640", 65536, 4096, 8192, 32, 0xDFFF},
    {"ATMEGA1280", 131072, 4096, 8192, 32, 0xDFFF},
    {"ATMEGA1281", 131072, 4096, 8192, 32, 0xDFFF},
    {"ATMEGA256", 262144, 4096, 8192, 32, 0xDFFF},
    {"ATMEGA2560", 262144, 4096, 8192, 32, 0xDFFF},
    {"ATMEGA2561", 262144, 4096, 8192, 32, 0xDFFF},
    {"INTERNAL", 65536, 4096, 8192, 32, 0xF7FF},
};

// Form has to be lower case, since it is compared with a lowered name. CPU_NAME has to equal a
// name in kPresets exactly, or the form behaves like an unknown one.
struct NameForm {
  std::string_view Form;
  std::string_view CPU_NAME;
};

// Forms are compared after lower-casing the source's name.
constexpr NameForm kNameForms[] = {
    {"2333", "AT2333"},         {"at2333", "AT2333"},         {"4433", "AT4433"},
    {"at4433", "AT4433"},       {"8515", "AT8515"},           {"at8515", "AT8515"},
    {"8535", "AT8535"},         {"at8535", "AT8535"},         {"t11", "ATTINY11"},
    {"tiny11", "ATTINY11"},     {"attiny11", "ATTINY11"},     {"t12", "ATTINY12"},
    {"tiny12", "ATTINY12"},     {"attiny12", "ATTINY12"},     {"t13", "ATTINY13"},
    {"tiny13", "ATTINY13"},     {"attiny13", "ATTINY13"},     {"t15", "ATTINY15"},
    {"tiny15", "ATTINY15"},     {"attiny15", "ATTINY15"},     {"t24", "ATTINY24"},
    {"tiny24", "ATTINY24"},     {"attiny24", "ATTINY24"},     {"t25", "ATTINY25"},
    {"tiny25", "ATTINY25"},     {"attiny25", "ATTINY25"},     {"t26", "ATTINY26"},
    {"tiny26", "ATTINY26"},     {"attiny26", "ATTINY26"},     {"t44", "ATTINY44"},
    {"tiny44", "ATTINY44"},     {"attiny44", "ATTINY44"},     {"t45", "ATTINY45"},
    {"tiny45", "ATTINY45"},     {"attiny45", "ATTINY45"},     {"t84", "ATTINY84"},
    {"tiny84", "ATTINY84"},     {"attiny84", "ATTINY84"},     {"t85", "ATTINY85"},
    {"tiny85", "ATTINY85"},     {"attiny85", "ATTINY85"},     {"m8515", "ATMEGA8515"},
    {"mega8515", "ATMEGA8515"}, {"atmega8515", "ATMEGA8515"}, {"m8535", "ATMEGA8535"},
    {"mega8535", "ATMEGA8535"}, {"atmega8535", "ATMEGA8535"}, {"m88", "ATMEGA88"},
    {"mega88", "ATMEGA88"},     {"atmega88", "ATMEGA88"},     {"m8", "ATMEGA8"},
    {"mega8", "ATMEGA8"},       {"atmega8", "ATMEGA8"},       {"m16", "ATMEGA16"},
    {"mega16", "ATMEGA16"},     {"atmega16", "ATMEGA16"},     {"m32", "ATMEGA32"},
    {"mega32", "ATMEGA32"},     {"atmega32", "ATMEGA32"},     {"m64", "ATMEGA64"},
    {"mega64", "ATMEGA64"},     {"atmega64", "ATMEGA64"},     {"m640", "ATMEGA640"},
    {"mega640", "ATMEGA640"},   {"atmega640", "ATMEGA640"},   {"m128", "ATMEGA128"},
    {"mega128", "ATMEGA128"},   {"atmega128", "ATMEGA128"},   {"m1280", "ATMEGA1280"},
    {"mega1280", "ATMEGA1280"}, {"atmega1280", "ATMEGA1280"}, {"m1281", "ATMEGA1281"},
    {"mega1281", "ATMEGA1281"}, {"atmega1281", "ATMEGA1281"}, {"m162", "ATMEGA162"},
    {"mega162", "ATMEGA162"},   {"atmega162", "ATMEGA162"},   {"m256", "ATMEGA256"},
    {"mega256", "ATMEGA256"},   {"atmega256", "ATMEGA256"},   {"m2560", "ATMEGA2560"},
    {"mega2560", "ATMEGA2560"}, {"atmega2560", "ATMEGA2560"}, {"m2561", "ATMEGA2561"},
    {"mega2561", "ATMEGA2561"}, {"atmega2561", "ATMEGA2561"}, {"programmer", "INTERNAL"},
    {"internal", "INTERNAL"},
};

// Not among kNameForms, so both lookups test for it before they search the table.
constexpr std::string_view kGenericForm = "generic";
// LookupPartName uses this directly as a preset name, while SetCPU lowers it and searches the
// forms. It must therefore exist in both tables.
constexpr std::string_view kGenericPart = "ATMEGA128";

// Whole strings are compared, so "m8" does not match "m88" and the order of the forms does not
// matter.
const PartPreset* PresetOfForm(std::string_view lowered) {
  for (const NameForm& form : kNameForms)
    if (form.Form == lowered) return FindPreset(form.CPU_NAME);
  return nullptr;
}

// Calling an empty std::function throws, hence the test. The sixteen flags together make 65535, so
// the cast to a signed value keeps them positive.
void DefineFlagsSymbol(const PartModelState& state) {
  if (state.OnDefineInteger)
    state.OnDefineInteger("CPU_FLAGS", static_cast<int32_t>(state.CPUFlags));
}

}  // namespace

std::span<const CpuFlagName> CpuFlagSymbols() { return kFlagSymbols; }

std::span<const PartPreset> PartPresets() { return kPresets; }

// Case matters here: "ATMEGA8" is found, "atmega8" is not. The result points into the constant
// table and is not to be freed.
const PartPreset* FindPreset(std::string_view cpuName) {
  for (const PartPreset& preset : kPresets)
    if (preset.CPU_NAME == cpuName) return &preset;
  return nullptr;
}

// Answers which part SetCPU would select, without touching any state or calling a hook.
const PartPreset* LookupPartName(std::string_view name) {
  const std::string lowered = platform::LowerCase(name);
  if (lowered == kGenericForm) return FindPreset(kGenericPart);
  return PresetOfForm(lowered);
}

// The fields are assigned directly, not through SetIOBase, so no symbol is redefined by a reset.
void ResetPartModels(PartModelState& state) {
  state.CPUFlags = 0;
  state.IOBase = 0;
  state.FlashSize = 0;
  state.EEROMSize = 0;
  state.SRAMSize = 0;
  ClearPortMap(state);
}

// The memory sizes need no clearing because the generic preset overwrites them. Going through
// SetCPU also defines CPU_NAME, AVR_IO_BASE and CPU_FLAGS anew, and clearing the map keeps one
// pass's port declarations out of the next.
void StartPartModelsPass(PartModelState& state) {
  state.CPUFlags = 0;
  state.IOBase = 0;
  SetCPU(state, kGenericForm);
  ClearPortMap(state);
}

// Field and symbol change together here. Ports already declared stay under the numbers worked out
// with the previous offset.
void SetIOBase(PartModelState& state, int32_t value) {
  state.IOBase = value;
  if (state.OnDefineInteger) state.OnDefineInteger("AVR_IO_BASE", value);
}

// CPU_FLAGS is not defined here; SetCPU does that once the new flags are stored. The port map is
// left alone.
void ApplyPreset(PartModelState& state, const PartPreset& preset) {
  if (state.OnDefineString) state.OnDefineString("CPU_NAME", preset.CPU_NAME);
  state.CPUFlags = preset.CPUFlags;
  SetIOBase(state, preset.IOBase);
  state.FlashSize = preset.FlashSize;
  state.EEROMSize = preset.EEROMSize;
  state.SRAMSize = preset.SRAMSize;
}

// "generic" recurses once with "ATMEGA128", which lowers to an ordinary form and so ends the
// recursion. CPU_FLAGS is then defined twice, with the same value.
bool SetCPU(PartModelState& state, std::string_view name) {
  const std::string lowered = platform::LowerCase(name);
  bool matched = false;
  if (lowered == kGenericForm) {
    // The generic part is selected by name, so it goes through the same road as a source's.
    matched = SetCPU(state, kGenericPart);
  } else if (const PartPreset* preset = PresetOfForm(lowered)) {
    ApplyPreset(state, *preset);
    matched = true;
  }
  DefineFlagsSymbol(state);
  return matched;
}

void ClearPortMap(PartModelState& state) { state.PortMap.fill(PortDirection::Undeclared); }

void DeclarePort(PartModelState& state, int32_t pc, PortDirection direction) {
  // Unsigned subtraction lets one comparison check both ends. With IOBase 32, pc 56 gives 24,
  // while pc 20 wraps to 4294967284 and is ignored without an error.
  const uint32_t index = static_cast<uint32_t>(pc) - static_cast<uint32_t>(state.IOBase);
  if (index < kPortMapSize) state.PortMap[index] = direction;
}

// Numbers from 32 up give false even when declared, and so do undeclared ports. A false answer
// therefore does not mean the port is an input.
bool IsOutputPort(const PartModelState& state, uint32_t n) {
  return n < 32 && state.PortMap[n] == PortDirection::Output;
}

bool IsInputPort(const PartModelState& state, uint32_t n) {
  return n < 32 && state.PortMap[n] == PortDirection::Input;
}

// With IOBase 32, address 95 gives 63 and address 96 gives Address. On that error ioNumber keeps
// its old value.
EncodeError IOAddress(int32_t address, int32_t IOBase, uint32_t& ioNumber) {
  const uint32_t n = static_cast<uint32_t>(address) - static_cast<uint32_t>(IOBase);
  if (n >= kPortMapSize) return EncodeError::Address;
  ioNumber = n;
  return EncodeError::None;
}

}  // namespace assembler
