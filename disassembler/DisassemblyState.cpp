/*
 * Guards access to the image and to the data reference flags with range tests, so callers may pass
 * an address computed past either end. The two have separate ranges, 0x40000 and 0x10000 entries,
 * and a data address must not be tested with InImage.
 */
#include "disassembler/DisassemblyState.h"

namespace disassembler {

bool InImage(std::int64_t addr) { return addr >= 0 && addr < kImageSize; }

std::uint8_t ImageValue(const DisassemblerState& s, std::int64_t addr) {
  return InImage(addr) ? s.DisassemblyImage[static_cast<std::size_t>(addr)].Value : 0;
}

bool IsWanted(const DisassemblerState& s, std::int64_t addr) {
  return InImage(addr) && s.DisassemblyImage[static_cast<std::size_t>(addr)].LabelWanted;
}

bool IsPlaced(const DisassemblerState& s, std::int64_t addr) {
  return InImage(addr) && s.DisassemblyImage[static_cast<std::size_t>(addr)].LabelPlaced;
}

void MarkWanted(DisassemblerState& s, std::int64_t addr) {
  if (InImage(addr)) s.DisassemblyImage[static_cast<std::size_t>(addr)].LabelWanted = true;
}

void MarkPlaced(DisassemblerState& s, std::int64_t addr) {
  if (InImage(addr)) s.DisassemblyImage[static_cast<std::size_t>(addr)].LabelPlaced = true;
}

bool IsDataReferenced(const DisassemblerState& s, std::int64_t addr) {
  return addr >= 0 && addr < kDataAddressCount && s.DataReferenceFlags[static_cast<std::size_t>(addr)];
}

void FlagDataReference(DisassemblerState& s, std::int64_t addr) {
  if (addr >= 0 && addr < kDataAddressCount) s.DataReferenceFlags[static_cast<std::size_t>(addr)] = true;
}

// No range test is made here, so callers must keep the three numbers within their limits. Y, table
// 3, offset 5 is (0 * 32 + 3) * 64 + 5 = 197; the same place for Z is 2245.
std::string& DisplacementName(DisassemblerState& s, int yz, int table, int offset) {
  auto index = (static_cast<std::size_t>(yz) * kDisplacementTables + static_cast<std::size_t>(table)) *
                   kDisplacementOffsets +
               static_cast<std::size_t>(offset);
  return s.DisplacementNames[index];
}

}  // namespace disassembler
