/*
 * Computes the link's CRC-16 and reads numbers from text. The CRC table is built at compile time;
 * the single-byte step looks up one entry in it, and the buffer version chains those steps. The
 * decimal and hexadecimal readers share one digit scanner and differ only in the radix.
 */
#include "programmer/USB_Prog_Common.h"

#include <array>

#include "platform/Strings.h"

namespace programmer {
namespace {

constexpr std::array<uint16_t, 256> MakeCrcTable() {
  std::array<uint16_t, 256> table{};
  for (uint32_t i = 0; i < 256; ++i) {
    uint16_t crc = static_cast<uint16_t>(i);
    for (int bit = 0; bit < 8; ++bit) {
      crc = (crc & 1) ? static_cast<uint16_t>((crc >> 1) ^ 0xA001) : static_cast<uint16_t>(crc >> 1);
    }
    table[i] = crc;
  }
  return table;
}

constexpr std::array<uint16_t, 256> kCrcTable = MakeCrcTable();
// Stops the build if a change to the polynomial or the shift direction alters the table.
static_assert(kCrcTable[1] == 0xC0C1 && kCrcTable[255] == 0x4040);

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

bool TakeDigits(const std::string& S, uint32_t& V, uint32_t radix) {
  size_t i = 0;
  while (i < S.size() && IsBlank(S[i])) ++i;
  uint32_t value = 0;
  bool any = false;
  for (; i < S.size(); ++i) {
    const int32_t digit = HexCharToInt(S[i]);
    // A hex letter ends a decimal number: "12A" gives 12 in radix 10 and $12A in radix 16.
    if (digit < 0 || static_cast<uint32_t>(digit) >= radix) break;
    value = value * radix + static_cast<uint32_t>(digit);
    any = true;
  }
  if (any) V = value;
  return any;
}

}  // namespace

void vCalcCRC16(uint16_t& CRC, uint8_t B) {
  CRC = static_cast<uint16_t>(kCrcTable[(B ^ CRC) & 0xFF] ^ (CRC >> 8));
}

uint16_t CalcCRC16(const uint8_t* data, size_t len, uint16_t initial) {
  uint16_t crc = initial;
  for (size_t i = 0; i < len; ++i) vCalcCRC16(crc, data[i]);
  return crc;
}

int32_t HexCharToInt(char C) { return platform::HexDigitValue(C); }

bool DecToInt(const std::string& S, uint32_t& V) { return TakeDigits(S, V, 10); }
bool HexToInt(const std::string& S, uint32_t& V) { return TakeDigits(S, V, 16); }

}  // namespace programmer
