#pragma once
// Lossless Windows-1252 text at the boundary to Unicode: every byte maps to one code point and back.
// The five bytes that Windows-1252 leaves unassigned map to the C1 controls of the same number.
#include <string>

namespace platform {

char32_t Cp1252ToUnicode(unsigned char byte);

// The byte that holds `code`, or '?' when Windows-1252 has no byte for it.
unsigned char UnicodeToCp1252(char32_t code);

// True when `code` has a byte of its own in Windows-1252.
bool HasCp1252Byte(char32_t code);

std::u32string Cp1252ToUtf32(const std::string& bytes);
std::string Utf32ToCp1252(const std::u32string& text);

// UTF-8 helpers for the command-line tools and the tests.
std::string Cp1252ToUtf8(const std::string& bytes);
std::string Utf8ToCp1252(const std::string& utf8);

}  // namespace platform
