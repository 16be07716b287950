#pragma once
// ID codes: a 24-bit number as two groups of four characters joined by "-", masked and guarded by
// a check byte, so that a mistyped character is caught. The alphabet avoids characters that are
// easily confused; their look-alikes and the lower-case forms decode as well.
#include <cstdint>
#include <string>
#include <string_view>

namespace assembler {

// The code of the low 24 bits of `value`; always nine characters.
std::string IntToPMID(uint32_t value);

// Eight characters, or nine with "-" as the fifth. On success `value` gets the number
// (0 to $FFFFFF); otherwise it is left as it was.
bool PMIDToInt(std::string_view text, uint32_t& value);

}  // namespace assembler
