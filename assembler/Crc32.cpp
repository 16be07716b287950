/*
 * Hashes names with a table-driven, reflected CRC-32, one lookup per byte, using a table computed
 * at compile time.
 */
#include "assembler/Crc32.h"

#include <array>

namespace assembler {
namespace {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    // The bit shifted out decides whether the polynomial is folded in; eight rounds cover one
    // byte.
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[i] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace

uint32_t Crc32Step(uint32_t crc, unsigned char byte) { return kTable[(crc ^ byte) & 255] ^ (crc >> 8); }

uint32_t NameCRC(std::string_view text) {
  uint32_t crc = ~static_cast<uint32_t>(text.size());
  for (unsigned char c : text) crc = Crc32Step(crc, c);
  return crc;
}

}  // namespace assembler
