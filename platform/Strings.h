#pragma once
// Helpers over 8-bit strings. Case mapping is ASCII only, as the system compares names.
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

}  // namespace platform
