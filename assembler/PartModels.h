#pragma once
// The AVR parts the assembler knows: their feature bits, memory sizes and I/O offset, the names a
// source may select them by, and the I/O port direction map that DS_IN/DS_OUT fill.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "assembler/EncodeError.h"

namespace assembler {

// CPUFlags bits; the same names are predefined as integer symbols in every pass.
inline constexpr uint32_t CPU_HAS_LPM = 1;
inline constexpr uint32_t CPU_HAS_LPM_EXTRA = 2;
inline constexpr uint32_t CPU_HAS_ELPM = 4;
inline constexpr uint32_t CPU_HAS_SRAM = 8;
inline constexpr uint32_t CPU_HAS_LDD = 16;
inline constexpr uint32_t CPU_HAS_MOV16 = 32;
inline constexpr uint32_t CPU_HAS_MUL = 64;
inline constexpr uint32_t CPU_HAS_MULS = 128;
inline constexpr uint32_t CPU_HAS_FMUL = 256;
inline constexpr uint32_t CPU_HAS_JMP = 512;
inline constexpr uint32_t CPU_HAS_IJMP = 1024;
inline constexpr uint32_t CPU_HAS_22BIT_PC = 2048;
inline constexpr uint32_t CPU_HAS_PUSH = 4096;
inline constexpr uint32_t CPU_HAS_BREAK = 8192;
inline constexpr uint32_t CPU_HAS_SPM = 16384;
inline constexpr uint32_t CPU_HAS_ADIW = 32768;

struct CpuFlagName {
  std::string_view Name;
  uint32_t Value;
};

// The sixteen flag symbols in the order the pass start defines them.
std::span<const CpuFlagName> CpuFlagSymbols();

struct PartPreset {
  std::string_view CPU_NAME;
  uint32_t FlashSize;
  uint32_t EEROMSize;
  uint32_t SRAMSize;
  int32_t IOBase;
  uint32_t CPUFlags;
};

std::span<const PartPreset> PartPresets();

// The preset whose CPU_NAME is exactly `cpuName`, or none.
const PartPreset* FindPreset(std::string_view cpuName);

// The preset a SETCPU name selects: lower-cased and matched exactly against the name forms;
// "generic" gives ATMEGA128. None when no form matches.
const PartPreset* LookupPartName(std::string_view name);

enum class PortDirection : uint8_t { Undeclared = 0, Input = 1, Output = 2 };

inline constexpr int kPortMapSize = 64;

// The CPU settings and the port map, owned by the assembler's context.
struct PartModelState {
  uint32_t CPUFlags = 0;
  int32_t IOBase = 0;
  uint32_t FlashSize = 0;
  uint32_t EEROMSize = 0;
  uint32_t SRAMSize = 0;
  std::array<PortDirection, kPortMapSize> PortMap{};

  // Symbol definitions the settings are mirrored into (CPU_NAME, CPU_FLAGS, AVR_IO_BASE);
  // called only when set.
  std::function<void(std::string_view name, int32_t value)> OnDefineInteger;
  std::function<void(std::string_view name, std::string_view value)> OnDefineString;
};

// Back to the state of a fresh context: everything 0, map cleared. The hooks stay.
void ResetPartModels(PartModelState& state);

// What every pass starts with: no flags, IOBase 0, then the generic part and a cleared map.
void StartPartModelsPass(PartModelState& state);

void SetIOBase(PartModelState& state, int32_t value);
void ApplyPreset(PartModelState& state, const PartPreset& preset);

// Selects a part by a SETCPU name. Whether or not it matches, CPU_FLAGS is defined with the
// flags then in force. False (and nothing else changed) when no name form matches.
bool SetCPU(PartModelState& state, std::string_view name);

void ClearPortMap(PartModelState& state);

// DS_IN / DS_OUT at position `pc`: declares the I/O register pc - IOBase when it lies in 0..63.
void DeclarePort(PartModelState& state, int32_t pc, PortDirection direction);

bool IsOutputPort(const PartModelState& state, uint32_t n);
bool IsInputPort(const PartModelState& state, uint32_t n);

// An I/O operand: a data-space address from which IOBase is subtracted; the I/O number must
// lie in 0..63, else Address.
EncodeError IOAddress(int32_t address, int32_t IOBase, uint32_t& ioNumber);

}  // namespace assembler
