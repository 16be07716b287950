#pragma once
// Operand texts of the disassembled source: label names for code and data addresses, data bytes,
// displacements and register names.
#include <cstdint>
#include <string>

#include "disassembler/DisassemblerContext.h"

namespace disassembler {

// At least four upper-case hexadecimal digits of the address as a 32-bit number.
std::string AddressHex(std::int64_t addr);

// The first code label at `addr`; else "L" and the address, which is then marked wanted.
std::string CodeLabelName(DisassemblerContext& ctx, std::int64_t addr);

// The first data label at `addr`; else "LD" and the address, whose data reference is then flagged.
std::string DataLabelName(DisassemblerContext& ctx, std::int64_t addr);

// The first data label whose address is the byte's value; else "$" and two hexadecimal digits.
std::string DataByteText(const DisassemblerContext& ctx, std::uint8_t value);

// "y" or "z", then "+" and the offset's name in the current table or its decimal value.
std::string DisplacementText(DisassemblerContext& ctx, int yz, int offset);

// A register r0 to r31.
std::string RegisterName(const DisassemblerContext& ctx, int r);

// As RegisterName, but r26, r28 and r30 are the pairs "x", "y" and "z".
std::string PairRegisterName(const DisassemblerContext& ctx, int r);

// The 2-bit pair field of adiw and sbiw.
std::string WordPairName(int dd);

}  // namespace disassembler
