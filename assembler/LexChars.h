#pragma once
// What the lexer knows of single characters and of the shortest items, shared by the scanner and
// by the keeper of scanned lines, so that both cut a line into the same items.
#include <array>
#include <cstdint>
#include <string_view>

#include "platform/Strings.h"

namespace assembler {

// What each byte can be in an item, looked up instead of tested: the lexer classifies every
// character of every pass.
enum CharClass : uint8_t { kBlank = 1, kLetter = 2, kDigit = 4, kIdentChar = 8, kHexDigit = 16 };

namespace lexchars_detail {

constexpr std::array<uint8_t, 256> MakeCharClasses() {
  std::array<uint8_t, 256> classes{};
  classes[' '] = classes['\t'] = kBlank;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = classes[c - 'a' + 'A'] = kLetter | kIdentChar;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit | kIdentChar | kHexDigit;
  for (int c = 'a'; c <= 'f'; ++c) classes[c] = classes[c - 'a' + 'A'] = kLetter | kIdentChar | kHexDigit;
  classes['_'] = classes['$'] = classes['%'] = kIdentChar;
  return classes;
}

}  // namespace lexchars_detail

inline constexpr std::array<uint8_t, 256> kCharClasses = lexchars_detail::MakeCharClasses();

// `c` is a byte, or -1 for none.
inline bool HasClass(int c, uint8_t cls) {
  return c >= 0 && c < 256 && (kCharClasses[static_cast<size_t>(c)] & cls);
}

// The number of bytes from `p` on, up to `last`, that are of one of the classes `cls`.
inline size_t ClassRun(const unsigned char* p, const unsigned char* last, uint8_t cls) {
  const unsigned char* first = p;
  while (p != last && (kCharClasses[*p] & cls)) ++p;
  return static_cast<size_t>(p - first);
}

// The two-character punctuation item that `c` and `next` spell, or an empty view.
inline std::string_view PunctuationPair(int c, int next) {
  constexpr std::string_view kPairs[] = {"(*", "*)", "<=", "<>", ">=", "&&", "<<", ">>",
                                         "*/", "!=", "..", "==", ":=", "::", "||"};
  switch (c) {
    case '(': case '*': case '<': case '>': case '&': case '!': case '.': case '=': case ':': case '|':
      break;
    default:
      return {};
  }
  for (std::string_view p : kPairs)
    if (p[0] == c && p[1] == next) return p;
  return {};
}

// Value of `digits` in `base`, wrapping at 32 bits; false when a digit is not below the base.
inline bool DigitsValue(std::string_view digits, uint32_t base, uint32_t& value) {
  value = 0;
  for (char c : digits) {
    const uint32_t d = static_cast<uint32_t>(platform::HexDigitValue(c));  // -1 is above every base
    if (d >= base) return false;
    value = value * base + d;
  }
  return true;
}

// Most numbers are plain decimals: digits only, no leading zero, and no suffix, fraction or
// range after them (`next` is the character after the digits, -1 for none). Their value is the
// one the general reading of numbers gives.
inline bool PlainDecimalValue(std::string_view digits, int next, uint32_t& value) {
  if (digits.size() > 1 && digits[0] == '0') return false;
  value = 0;
  for (char c : digits) {
    const uint32_t d = static_cast<uint32_t>(static_cast<unsigned char>(c)) - '0';
    if (d > 9) return false;
    value = value * 10u + d;
  }
  switch (next) {
    case 'H': case 'h': case 'Q': case 'q': case 'O': case 'o': case '.':
      return false;
    default:
      return true;
  }
}

}  // namespace assembler
