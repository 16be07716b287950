/*
 * Stateless helpers for Roman numerals, file places, float conversion and digit tests.
 * Float-to-integer conversions pass through FitsInt64 before the cast, because casting a value
 * outside int64 is undefined behaviour. Failure takes several forms: RomanToInt and ForceFileDir
 * throw, RoundToInt64 and TruncToInt64 return false, and RoundHalfUp saturates.
 */
#include "assembler/Common.h"

#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <stdexcept>

#include "platform/Path.h"
#include "platform/Strings.h"

namespace assembler {
namespace {

int RomanDigit(char c) {
  switch (c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c) {
    case 'I': return 1;
    case 'V': return 5;
    case 'X': return 10;
    case 'L': return 50;
    case 'C': return 100;
    case 'D': return 500;
    case 'M': return 1000;
    default: return 0;
  }
}

struct RomanPair {
  int32_t Value;
  const char* Numeral;
};

// Must stay in descending order with the subtractive pairs in place, since IntToRoman takes the
// largest fitting value first.
constexpr RomanPair kRomanPairs[] = {{1000, "M"}, {900, "CM"}, {500, "D"}, {400, "CD"}, {100, "C"},
                                     {90, "XC"},  {50, "L"},   {40, "XL"},  {10, "X"},   {9, "IX"},
                                     {5, "V"},    {4, "IV"},   {1, "I"}};

// 2^63 as a long double; every finite value strictly inside (-2^63 - 1, 2^63) fits in int64.
constexpr long double kTwo63 = 9223372036854775808.0L;

bool FitsInt64(long double v) { return std::isfinite(v) && v > -kTwo63 - 1.0L && v < kTwo63; }

}  // namespace

int32_t RomanToInt(std::string_view text) {
  uint32_t total = 0;
  int right = 0;
  // Scans from the right and subtracts a digit smaller than its right neighbour: XIV is 5 - 1 + 10
  // = 14. Digit order is not checked, so IC gives 99, and empty text gives 0.
  for (size_t i = text.size(); i-- > 0;) {
    const int value = RomanDigit(text[i]);
    if (value == 0) throw std::invalid_argument("Invalid character: " + std::string(1, text[i]));
    if (right > value)
      total -= static_cast<uint32_t>(value);
    else
      total += static_cast<uint32_t>(value);
    right = value;
  }
  return static_cast<int32_t>(total);
}

std::string IntToRoman(int32_t value) {
  if (value < 0) return "Ego operor non agnosco";
  if (value == 0) return "nihil";
  if (value > 100000) return "\"Romans they go houses?\"";
  std::string out;
  // 1994 takes M, CM, XC and IV in turn, giving MCMXCIV.
  for (const RomanPair& pair : kRomanPairs) {
    while (value >= pair.Value) {
      out += pair.Numeral;
      value -= pair.Value;
    }
  }
  return out;
}

std::string AppDirFile(const std::string& name) {
  char buf[4096];
  const ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  // readlink adds no terminating zero, so its count sets the string's length; on failure the
  // current folder is used.
  std::string dir = n > 0 ? platform::DirName(std::string(buf, static_cast<size_t>(n))) : ".";
  return platform::JoinPath(dir, name);
}

void ForceFileDir(const std::string& fileName) {
  // Converted first so that DirName also finds folders written with backslashes.
  const std::string path = platform::ToPosixSeparators(fileName);
  const std::string dir = platform::DirName(path);
  if (dir.empty()) return;
  if (!platform::ForceDirectories(dir)) throw std::runtime_error("Unable to create directory " + dir);
}

bool RoundToInt64(long double value, int64_t& out) {
  const long double r = std::nearbyint(value);
  if (!FitsInt64(r)) return false;
  out = static_cast<int64_t>(r);
  return true;
}

bool TruncToInt64(long double value, int64_t& out) {
  const long double t = std::trunc(value);
  if (!FitsInt64(t)) return false;
  out = static_cast<int64_t>(t);
  return true;
}

double ToDouble(long double value) {
  if (std::isnan(value)) return static_cast<double>(value);
  // Infinities are chosen explicitly because casting a value beyond the double range is undefined.
  if (value > DBL_MAX) return HUGE_VAL;
  if (value < -DBL_MAX) return -HUGE_VAL;
  return static_cast<double>(value);
}

int64_t RoundHalfUp(long double value) {
  if (std::isnan(value)) return 0;
  int64_t out = 0;
  // The small bias breaks ties upward: 2.5 gives 3, and -2.5 gives -2.
  if (RoundToInt64(value + 0.000001L, out)) return out;
  return value > 0 ? INT64_MAX : INT64_MIN;
}

bool IsHexDigit(char c) { return platform::HexDigitValue(c) >= 0; }

bool IsDecDigit(char c) { return c >= '0' && c <= '9'; }

int HexDigitValue(char c) {
  const int value = platform::HexDigitValue(c);
  // Gives 0 for a non-digit, so only IsHexDigit can tell that from a real 0.
  return value < 0 ? 0 : value;
}

}  // namespace assembler
