#pragma once
// The AVR instruction decoder: one 16-bit word (and, for lds, sts, jmp and call, the word after
// it) becomes one line in the assembler's own dialect: moves, loads and stores are all "ld" with
// the destination first, immediates carry "#", addresses and targets are label names.
#include <cstdint>

#include "disassembler/DisassemblerContext.h"

namespace disassembler {

// The little-endian word at the position; the position advances by 2.
std::uint16_t ReadImageWord(DisassemblerContext& ctx);

// Decodes `CurrentWord`, read from `InstructionStart`, and writes its line; a word it does not
// decode clears `bDecoded` and writes nothing (the caller writes it as data).
void DecodeAvrWord(DisassemblerContext& ctx);

}  // namespace disassembler
