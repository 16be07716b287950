#pragma once
// Helpers over 8-bit strings. Case mapping is ASCII only, as the system compares names.
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

char UpperChar(char c);
char LowerChar(char c);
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

// The leading digits of `text` in base 10 or 16 (wrapping in 64 bits), or `def` when the text
// does not start with a digit. No sign, prefix or blank is accepted.
int64_t DecStrToInt64Def(std::string_view text, int64_t def);
int64_t HexStrToInt64Def(std::string_view text, int64_t def);

}  // namespace platform
