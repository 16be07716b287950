#pragma once
// Helpers over 8-bit strings. Case mapping is ASCII only, as the system compares names.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

namespace detail {
constexpr std::array<int8_t, 256> MakeHexDigitValues() {
  std::array<int8_t, 256> values{};
  for (auto& v : values) v = -1;
  for (int c = '0'; c <= '9'; ++c) values[static_cast<size_t>(c)] = static_cast<int8_t>(c - '0');
  for (int c = 'a'; c <= 'f'; ++c)
    values[static_cast<size_t>(c)] = values[static_cast<size_t>(c - 'a' + 'A')] = static_cast<int8_t>(c - 'a' + 10);
  return values;
}
inline constexpr std::array<int8_t, 256> kHexDigitValues = MakeHexDigitValues();
inline constexpr char kHexDigits[] = "0123456789ABCDEF";
}  // namespace detail

// 0 to 15 for a hexadecimal digit of either case, -1 for any other character. Inline, as a
// table: the assembler's lexer values every digit of every pass through it.
inline int HexDigitValue(char c) { return detail::kHexDigitValues[static_cast<unsigned char>(c)]; }

// Inline: the editor's find compares every character through them.
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }
inline char LowerChar(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
bool SameText(std::string_view a, std::string_view b);
std::string Trim(std::string_view s);
std::string TrimLeft(std::string_view s);
std::string TrimRight(std::string_view s);
bool StartsWith(std::string_view s, std::string_view prefix);

// Upper-case hexadecimal with at least `digits` digits.
std::string IntToHex(unsigned long long value, int digits);
// The same digits appended to `out`, without a string of their own.
void AppendHex(std::string& out, unsigned long long value, int digits);
// Exactly `digits` (at most 16) upper-case hex digits of the low bits of `value`, for fields of
// fixed width: written at `out` (returning their end) or appended. Inline, so that a constant
// width unrolls: the output files write every byte of the images through it.
inline char* PutFixedHex(char* out, unsigned long long value, int digits) {
  for (int shift = 4 * (digits - 1); shift >= 0; shift -= 4) *out++ = detail::kHexDigits[(value >> shift) & 15];
  return out;
}
void AppendFixedHex(std::string& out, unsigned long long value, int digits);

// The leading digits of `text` in base 10 or 16 (wrapping in 64 bits), or `def` when the text
// does not start with a digit. No sign, prefix or blank is accepted.
int64_t DecStrToInt64Def(std::string_view text, int64_t def);
int64_t HexStrToInt64Def(std::string_view text, int64_t def);

}  // namespace platform
