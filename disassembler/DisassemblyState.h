#pragma once
// The disassembler's own state: its image of byte entries with label marks, the label table, the
// displacement names and the run's position. All of it lives in one struct so that a test or a
// fuzzer can run many definitions in one process.
#include <cstdint>
#include <string>
#include <vector>

namespace disassembler {

inline constexpr std::int32_t kImageSize = 0x40000;        // entries 0 to 0x3FFFF
inline constexpr std::int32_t kDataAddressCount = 0x10000;  // data addresses 0 to 0xFFFF
inline constexpr int kLabelRoom = 66000;
inline constexpr int kLabelLimit = 65990;  // more labels than this stop the run
inline constexpr int kDisplacementSets = 2;  // 0 for Y, 1 for Z
inline constexpr int kDisplacementTables = 32;
inline constexpr int kDisplacementOffsets = 64;
inline constexpr std::size_t kMaxBinaryLoad = 129001;
inline constexpr std::int32_t kGenericIOBase = 0x20;  // the generic part's I/O base

enum : std::uint8_t { kCodeLabel = 1, kDataLabel = 2 };
enum : int { kY = 0, kZ = 1 };

struct TDisassemblyEntry {
  std::uint8_t Value = 0;
  bool LabelWanted = false;
  bool LabelPlaced = false;
};

struct TDisassemblyLabel {
  std::string Name;
  std::int32_t Address = 0;
  std::uint8_t Kind = kCodeLabel;
};

struct DisassemblerState {
  std::vector<TDisassemblyEntry> DisassemblyImage = std::vector<TDisassemblyEntry>(kImageSize);
  // Never cleared by a run: every run writes the data references of all earlier runs too.
  std::vector<bool> DataReferenceFlags = std::vector<bool>(kDataAddressCount);
  std::vector<TDisassemblyLabel> DisassemblyLabels;  // label number n is element n - 1
  int DisassemblyLabelCount = 0;
  std::vector<std::string> DisplacementNames =
      std::vector<std::string>(kDisplacementSets * kDisplacementTables * kDisplacementOffsets);
  int CurrentDisplacementTable = 0;
  int DisassemblyPass = 1;
  std::int32_t DisassemblyPos = 0;
  std::int32_t InstructionStart = 0;
  int DefinitionLineIndex = 0;
  bool bDisassemblyStop = false;
  std::uint16_t CurrentWord = 0;
  bool bDecoded = false;
};

// Image access. Addresses outside the image read as 0 and unmarked; marks there are dropped, so
// no command, operand or target can reach outside the table.
bool InImage(std::int64_t addr);
std::uint8_t ImageValue(const DisassemblerState& s, std::int64_t addr);
bool IsWanted(const DisassemblerState& s, std::int64_t addr);
bool IsPlaced(const DisassemblerState& s, std::int64_t addr);
void MarkWanted(DisassemblerState& s, std::int64_t addr);
void MarkPlaced(DisassemblerState& s, std::int64_t addr);

// Data-reference flags; addresses outside 0 to 0xFFFF are never flagged.
bool IsDataReferenced(const DisassemblerState& s, std::int64_t addr);
void FlagDataReference(DisassemblerState& s, std::int64_t addr);

std::string& DisplacementName(DisassemblerState& s, int yz, int table, int offset);

}  // namespace disassembler
