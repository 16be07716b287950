/*
 * Reads signed numbers from an operand text. Each reader moves the shared cursor past what it took
 * and leaves it at the first character that does not fit, so calls can follow one another on the
 * same operand; on failure the value is untouched but the cursor may have moved.
 */
#include "disassembler/DefinitionNumbers.h"

#include "platform/Strings.h"

namespace disassembler {
namespace {

bool IsDecDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Counts and skips leading "-" signs; true when their number is odd.
bool ReadMinusSigns(OperandCursor& c) {
  bool negative = false;
  while (c.Peek() == '-') {
    negative = !negative;
    ++c.Pos;
  }
  return negative;
}

// Digits of `base` (10 or 16); false when fewer than `minDigits` were found.
bool ReadDigits(OperandCursor& c, unsigned base, int minDigits, std::uint64_t& value) {
  value = 0;
  int digits = 0;
  while (!c.AtEnd()) {
    int d = base == 16 ? platform::HexDigitValue(c.Peek()) : (IsDecDigit(c.Peek()) ? c.Peek() - '0' : -1);
    if (d < 0) break;
    value = value * base + static_cast<unsigned>(d);
    ++c.Pos;
    ++digits;
  }
  return digits >= minDigits;
}

// Negated as unsigned, so that a large magnitude wraps instead of overflowing.
std::int64_t Signed(std::uint64_t magnitude, bool negative) {
  return static_cast<std::int64_t>(negative ? std::uint64_t{0} - magnitude : magnitude);
}

}  // namespace

void SkipBlanks(OperandCursor& c) {
  while (c.Peek() == ' ' || c.Peek() == '\t') ++c.Pos;
}

// For example, "1F" gives 31 and "-%10" gives -10.
bool ReadHexNumber(OperandCursor& c, std::int64_t& value) {
  SkipBlanks(c);
  bool negative = ReadMinusSigns(c);
  std::uint64_t magnitude = 0;
  bool ok;
  if (c.Peek() == '%') {
    ++c.Pos;
    ok = ReadDigits(c, 10, 0, magnitude);
  } else {
    ok = ReadDigits(c, 16, 1, magnitude);
  }
  if (ok) value = Signed(magnitude, negative);
  return ok;
}

bool ReadCount(OperandCursor& c, std::int32_t position, std::int64_t& value) {
  SkipBlanks(c);
  if (c.Peek() == '@') {
    ++c.Pos;
    std::int64_t end = 0;
    if (!ReadHexNumber(c, end)) return false;
    // At position $0180, "@200" gives $80; an end before the position gives a negative count.
    value = static_cast<std::int64_t>(static_cast<std::uint64_t>(end) - static_cast<std::uint64_t>(position));
    return true;
  }
  if (c.Peek() == '.') {
    ++c.Pos;
    value = position;
    return true;
  }
  return ReadHexNumber(c, value);
}

// Plus signs count only after the minus signs: "-+12" gives -12, but "+-5" gives 0 and stops at
// the minus. Text without digits also succeeds with 0.
bool ReadDecNumber(OperandCursor& c, std::int64_t& value) {
  SkipBlanks(c);
  bool negative = ReadMinusSigns(c);
  while (c.Peek() == '+') ++c.Pos;
  std::uint64_t magnitude = 0;
  bool ok;
  if (c.Peek() == '%') {
    ++c.Pos;
    ok = ReadDigits(c, 16, 1, magnitude);
  } else {
    ok = ReadDigits(c, 10, 0, magnitude);
  }
  if (ok) value = Signed(magnitude, negative);
  return ok;
}

}  // namespace disassembler
