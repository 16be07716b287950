#pragma once
// Small routines the lexer, the evaluator, the output writers and the shell share: Roman
// numerals, file places, rounding and the reading of leading digits from 8-bit strings.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/Strings.h"

namespace assembler {

// Throws std::invalid_argument ("Invalid character: Z") for anything but I V X L C D M.
int32_t RomanToInt(std::string_view text);
std::string IntToRoman(int32_t value);

// The full path of `name` in the folder of the running executable.
std::string AppDirFile(const std::string& name);

// Creates the folder of `fileName` with its parents ("\" taken as "/"); a bare name needs
// nothing. Throws std::runtime_error naming the folder when it cannot be made.
void ForceFileDir(const std::string& fileName);

// value + 0.000001, rounded to the nearest integer with ties to even; saturates outside int64.
int64_t RoundHalfUp(long double value);

// Nearest integer with ties to even. False (and `out` untouched) for NaN, infinities and
// values outside int64: every float-to-integer conversion goes through here.
bool RoundToInt64(long double value, int64_t& out);
// Truncation toward zero with the same checks.
bool TruncToInt64(long double value, int64_t& out);
// The nearest double, with values beyond the double range taken as infinities.
double ToDouble(long double value);

bool IsHexDigit(char c);
bool IsDecDigit(char c);
int HexDigitValue(char c);

using platform::DecStrToInt64Def;
using platform::HexStrToInt64Def;

}  // namespace assembler
