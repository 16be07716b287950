#pragma once
// The text routines behind the Morse and bit-pattern functions of expressions.
#include <cstdint>
#include <string>
#include <string_view>

namespace assembler {

// International Morse Code of a letter, digit or punctuation mark, followed by one blank; a
// blank gives two blanks; any other character gives nothing.
std::string MorseChar(char c);
std::string MorseText(std::string_view text);

// A bit pattern of 8 to 64 characters (a multiple of 8), the first for the highest bit: "H"
// sets the bit, "L" and "Z" clear it, "." and a blank leave it, and a digit or letter whose value
// (0-9, A=10 .. Z=35) equals n marks it: sets it when positive, clears it otherwise. The result
// starts at 0 (positive) or all ones. False for a bad length or a character outside the pattern
// alphabet (the scan still completes).
bool BitmapValue(std::string_view text, int32_t n, bool positive, uint64_t& result);

}  // namespace assembler
