#pragma once
// The keyword tables of the older editor's block files: one table of 256 entries per CPU
// family, indexed by the byte after a keyword code. An entry is a lower-case keyword or empty.
#include <array>
#include <string>
#include <string_view>

namespace editor {

using TOrtaTable = std::array<std::string_view, 256>;

// "68K", "Z80", "COLDFIRE", "H8", "PIC" and "R3000", compared exactly; any other name gives the
// AVR table.
const TOrtaTable& OrtaTable(std::string_view CPU);

// Entry Index of the family's table; Code 255 gives it in upper case.
std::string OrtaKeyword(int Code, int Index, std::string_view CPU);

}  // namespace editor
