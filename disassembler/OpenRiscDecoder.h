#pragma once
// The OpenRISC 1000 decoder, used instead of the AVR one while its option is set: one big-endian
// 32-bit word a line, plain register numbers and numbers, no labels. A word it does not know
// becomes one DEFB line of its four bytes.
#include <cstdint>
#include <optional>
#include <string>

#include "disassembler/DisassemblerContext.h"

namespace disassembler {

// The whole instruction step at the position; the position always advances by 4.
void DecodeOpenRiscInstruction(DisassemblerContext& ctx);

// The line text of the word at `address`, or nothing when the word is not decoded.
std::optional<std::string> OpenRiscText(std::uint32_t word, std::uint32_t address);

}  // namespace disassembler
