#pragma once
// The name hash shared by the keyword table, the symbol table and the hash trie: a reflected
// CRC-32 (polynomial 0xEDB88320) started from the bitwise NOT of the text's length, one step per
// byte, with no final inversion. The empty text hashes to 0xFFFFFFFF.
// Inline: every identifier of every pass is hashed, some more than once.
#include <array>
#include <cstdint>
#include <string_view>

namespace assembler {

namespace crc32_detail {

constexpr std::array<uint32_t, 256> MakeTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint32_t c = i;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    table[i] = c;
  }
  return table;
}

inline constexpr std::array<uint32_t, 256> kTable = MakeTable();

}  // namespace crc32_detail

// One step of the reflected CRC-32 over `byte`.
inline uint32_t Crc32Step(uint32_t crc, unsigned char byte) {
  return crc32_detail::kTable[(crc ^ byte) & 255] ^ (crc >> 8);
}

inline uint32_t NameCRC(std::string_view text) {
  uint32_t crc = ~static_cast<uint32_t>(text.size());
  for (unsigned char c : text) crc = Crc32Step(crc, c);
  return crc;
}

// NameCRC of `first` followed by `second`, without joining them.
inline uint32_t NameCRC(std::string_view first, std::string_view second) {
  uint32_t crc = ~static_cast<uint32_t>(first.size() + second.size());
  for (unsigned char c : first) crc = Crc32Step(crc, c);
  for (unsigned char c : second) crc = Crc32Step(crc, c);
  return crc;
}

}  // namespace assembler
