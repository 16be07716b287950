/*
 * Converts text between Windows-1252 bytes, UTF-32 and UTF-8, with single code points as the
 * common step. Bytes go up through Cp1252ToUnicode, a table lookup for 0x80..0x9F and the identity
 * elsewhere; code points come down through ByteOf, which searches the same table. A code point
 * without a byte becomes '?', so that direction can lose text.
 */
#include "platform/Cp1252.h"

#include <array>

namespace platform {
namespace {

// Code points of the bytes 0x80..0x9F; unassigned bytes keep their own number (a C1 control).
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Returns -1 when no byte fits. Codes 0x80..0x9F aren't taken as they are: 0x81 is found in the
// table, but 0x80 is not, as byte 0x80 stands for U+20AC.
int ByteOf(char32_t code) {
  if (code < 0x80 || (code >= 0xA0 && code <= 0xFF)) return static_cast<int>(code);
  for (std::size_t i = 0; i < kHighControls.size(); ++i)
    if (kHighControls[i] == code) return static_cast<int>(0x80 + i);
  return -1;
}

// U+20AC takes the three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Decodes one UTF-8 sequence at `i`; malformed input yields U+FFFD and advances one byte.
char32_t NextUtf8(const std::string& s, std::size_t& i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char b = byte(i);
  // The lead byte's high bits give the number of bytes that follow; -1 marks a stray continuation
  // byte or an invalid lead.
  int extra = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
  if (extra == 0) {
    ++i;
    return b;
  }
  // Also catches a sequence cut off by the end of the string, before its missing bytes are read.
  if (extra < 0 || i + extra >= s.size()) {
    ++i;
    return 0xFFFD;
  }
  char32_t c = b & (0x3F >> extra);
  for (int k = 1; k <= extra; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) {
      ++i;
      return 0xFFFD;
    }
    c = (c << 6) | (byte(i + k) & 0x3F);
  }
  i += extra + 1;
  return c;
}

}  // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte < 0xA0) return kHighControls[byte - 0x80];
  return byte;
}

bool HasCp1252Byte(char32_t code) { return ByteOf(code) >= 0; }

unsigned char UnicodeToCp1252(char32_t code) {
  int b = ByteOf(code);
  return static_cast<unsigned char>(b < 0 ? '?' : b);
}

std::u32string Cp1252ToUtf32(const std::string& bytes) {
  std::u32string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) out += Cp1252ToUnicode(b);
  return out;
}

std::string Utf32ToCp1252(const std::u32string& text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) out += static_cast<char>(UnicodeToCp1252(c));
  return out;
}

std::string Cp1252ToUtf8(const std::string& bytes) {
  std::string out;
  out.reserve(bytes.size());
  for (unsigned char b : bytes) AppendUtf8(out, Cp1252ToUnicode(b));
  return out;
}

std::string Utf8ToCp1252(const std::string& utf8) {
  std::string out;
  out.reserve(utf8.size());
  for (std::size_t i = 0; i < utf8.size();) out += static_cast<char>(UnicodeToCp1252(NextUtf8(utf8, i)));
  return out;
}

}  // namespace platform
