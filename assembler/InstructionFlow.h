#pragma once
// What every instruction statement does around its words: it notes whether it follows a skip,
// emits the words the encoders built, reports the encoders' errors, and leaves the current
// segment's flow flags as its instruction row says.
#include "assembler/EncodeError.h"
#include "assembler/InstructionSet.h"

namespace assembler {

struct AsmContext;

// The current segment's bSkipPending: the instruction about to be read follows a skip.
bool SkipPending(AsmContext& A);

// Reports `e` (not None) and gives true.
bool ReportEncodeError(AsmContext& A, EncodeError e);

// Reports `e` unless it is None; true when it was an error. Inline: every operand read asks.
inline bool Failed(AsmContext& A, EncodeError e) { return e != EncodeError::None && ReportEncodeError(A, e); }

void EmitEncoding(AsmContext& A, const Encoding& code);

// After the words of a row: execution stops (bFlowsOn false) or the next one may be skipped
// (bSkipPending true).
void ApplyFlow(AsmContext& A, const InstructionRow& row);

// The whole tail of a plain instruction: the error, or the words and the row's flow effects.
void EmitInstruction(AsmContext& A, Op op, const EncodeResult& result);

// Encode and EmitInstruction with the current part's feature bits.
void EncodeAndEmit(AsmContext& A, Op op, const Operands& operands);

// The skip-of-skip warning, for a skip instruction that starts while a skip is pending.
void WarnIfSkipOfSkip(AsmContext& A, Op op, bool skipPendingAtStart);

}  // namespace assembler
