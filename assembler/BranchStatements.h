#pragma once
// Jumps, calls and branches as statements: the relative and absolute jumps and calls, the
// self-sizing JP / BRA / BSR, the bit branches and the sixteen conditional branches, which grow
// into the opposite branch over an RJMP when their target is out of reach and keep a record per
// branch site for the pass driver's stall rule.
#include "assembler/Tokens.h"

namespace assembler {

struct AsmContext;

// RJMP/RJP, RCALL, JMP, CALL, JP, BRA, BSR, BBC, BBS and BCS ... BID with their aliases.
void JumpStatement(AsmContext& A, TToken token);

}  // namespace assembler
