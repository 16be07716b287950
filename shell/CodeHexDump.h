#pragma once
// The code view's text: a hex dump of the flash and EEPROM images in which long runs of erased
// bytes are left out, so that a few bytes of code in a large part stay on one screen.
#include <cstdint>
#include <string>
#include <vector>

#include "disassembler/DisassemblyState.h"

namespace shell {

// One dump line: the address in `addressDigits` upper-case hex digits, two blanks, the 16 bytes
// from `address` as hex separated by blanks, " ; " and the same bytes through PrintableChar.
// Bytes beyond the end of `image` read as erased ($FF).
std::string HexDumpLine(const std::vector<uint8_t>& image, uint32_t address, int addressDigits);

// The lines of one image of `size` bytes: line 0 always; every line that has a used byte within
// itself or the two lines after it; two "." lines where a longer erased run was left out.
std::vector<std::string> ImageDumpLines(const std::vector<uint8_t>& image, uint32_t size);

// The whole code view: the flash part, "", "EEROM", "", then the EEPROM part.
std::vector<std::string> CodeHexDumpLines(const std::vector<uint8_t>& flash, uint32_t flashSize,
                                          const std::vector<uint8_t>& eerom, uint32_t eeromSize);

// The disassembler's code view: 4096 lines, addresses 0000 to FFF0 in four digits, of the values
// of the first 64 KiB of its image; no line is left out.
std::vector<std::string> MirelHexDumpLines(const std::vector<disassembler::TDisassemblyEntry>& image);

}  // namespace shell
