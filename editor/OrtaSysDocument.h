#pragma once
// The older editor's block files: a header whose first word gives its length, then one record
// per line (marker byte 0, error number, flags, a spare byte, the coded text ended by a 0).
#include <string>
#include <string_view>

namespace editor {

// The text of a coded line: runs of blanks, tabs to the next multiple of 8, keywords of the CPU
// family's table, and bytes 128 to 253 written as "[XX]".
std::string DecodeOrtaLine(std::string_view Coded, std::string_view CPU);

// The fixed header the exporter writes (1047 bytes, its length word first).
std::string OrtaSysHeader();

}  // namespace editor
