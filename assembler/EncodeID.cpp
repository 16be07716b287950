#include "assembler/EncodeID.h"

#include <array>

namespace assembler {
namespace {

// Digit values 0 to 15.
constexpr char kAlphabet[] = "H3X7K0P9R4W1T6NE";
constexpr uint32_t kMask = 0x5A3C96;

// The sum of the three bytes changes whenever one hexadecimal digit of `v` changes (a low-nibble
// change moves it by 1..15, a high-nibble change by 16..240, never by 256) and whenever two
// neighbouring digits are swapped (a move by 15 times their difference); the final mix is a
// bijection of the byte, so every such slip fails the check.
uint32_t CheckByte(uint32_t v) {
  const uint32_t sum = (v + (v >> 8) + (v >> 16)) & 0xFF;
  return (sum ^ (sum << 3)) & 0xFF;
}

constexpr int kRejected = -1;

constexpr std::array<int, 256> MakeDecodeTable() {
  std::array<int, 256> table{};
  for (int& entry : table) entry = kRejected;
  for (int i = 0; i < 16; ++i) {
    const unsigned char c = static_cast<unsigned char>(kAlphabet[i]);
    table[c] = i;
    if (c >= 'A' && c <= 'Z') table[c + 32] = i;
  }
  // Characters that look like the zero and the one in print.
  for (unsigned char c : {'O', 'o', 'Q'}) table[c] = 5;
  for (unsigned char c : {'I', 'i', 'l', 'L'}) table[c] = 11;
  return table;
}

constexpr std::array<int, 256> kDecode = MakeDecodeTable();

}  // namespace

std::string IntToPMID(uint32_t value) {
  const uint32_t v = (value & 0xFFFFFF) ^ kMask;
  const uint32_t w = (CheckByte(v) << 24) | v;
  std::string text(9, '-');
  for (int d = 0; d < 8; ++d) {
    const int pos = d < 4 ? d : d + 1;
    text[pos] = kAlphabet[(w >> (28 - 4 * d)) & 15];
  }
  return text;
}

bool PMIDToInt(std::string_view text, uint32_t& value) {
  if (text.size() == 9) {
    if (text[4] != '-') return false;
  } else if (text.size() != 8) {
    return false;
  }
  uint32_t w = 0;
  bool ok = true;
  int digits = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text.size() == 9 && i == 4) continue;
    const int d = kDecode[static_cast<unsigned char>(text[i])];
    if (d == kRejected) ok = false;
    w = (w << 4) | static_cast<uint32_t>(d & 15);
    ++digits;
  }
  if (!ok || digits != 8) return false;
  if ((w >> 24) != CheckByte(w & 0xFFFFFF)) return false;
  value = (w ^ kMask) & 0xFFFFFF;
  return true;
}

}  // namespace assembler
