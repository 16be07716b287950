#pragma once
// The move family as statements: LD, the universal move whose operand shapes choose MOV, LDI,
// LD, LDD, LDS, ST, STD or STS; LDI; LDW, the register-pair move; and MOVW.
#include "assembler/Tokens.h"

namespace assembler {

struct AsmContext;

// LD, LDW, LDI and MOVW.
void MoveStatement(AsmContext& A, TToken token);

}  // namespace assembler
