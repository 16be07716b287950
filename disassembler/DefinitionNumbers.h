#pragma once
// Numbers of the definition text. Values are 64-bit (wrapping) while read; the commands use them
// as 32-bit integers.
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace disassembler {

// The operand text of one definition line and the place reached in it.
struct OperandCursor {
  std::string_view Text;
  std::size_t Pos = 0;

  bool AtEnd() const { return Pos >= Text.size(); }
  char Peek() const { return AtEnd() ? '\0' : Text[Pos]; }
  std::string_view Rest() const { return AtEnd() ? std::string_view() : Text.substr(Pos); }
};

// Skips blanks and tabs.
void SkipBlanks(OperandCursor& c);

// "-" signs (an odd number negates), then "%" and decimal digits (none gives 0) or at least one
// hexadecimal digit. False when no number can be read.
bool ReadHexNumber(OperandCursor& c, std::int64_t& value);

// "@" and a hexadecimal end address gives that address minus `position`; "." gives `position`;
// anything else is a hexadecimal number.
bool ReadCount(OperandCursor& c, std::int32_t position, std::int64_t& value);

// "-" signs, then "+" signs skipped, then decimal digits (none gives 0) or "%" and at least one
// hexadecimal digit.
bool ReadDecNumber(OperandCursor& c, std::int64_t& value);

}  // namespace disassembler
