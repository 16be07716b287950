#pragma once
// The instruction statements whose operands are registers, immediates, bits and ports: each reads
// its operands in this dialect's syntax, checks the CPU's feature bits first, and emits the words
// of its instruction row with the row's effects on the flow flags.
#include "assembler/Tokens.h"

namespace assembler {

struct AsmContext;

// ADIW ... OUT: every keyword of the register, immediate, bit, port, multiply, program-load and
// stack groups.
void InstructionStatement(AsmContext& A, TToken token);

}  // namespace assembler
