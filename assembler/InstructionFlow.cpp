/*
 * Carries an encoder's result into the current segment: an error is reported and ends the work,
 * otherwise the words are emitted in order and the row's flow effects follow.
 */
#include "assembler/InstructionFlow.h"

#include <string>

#include "assembler/AsmContext.h"
#include "assembler/Emission.h"

namespace assembler {

bool SkipPending(AsmContext& A) { return CurrentSegment(A.Seg).bSkipPending; }

bool ReportEncodeError(AsmContext& A, EncodeError e) {
  ReportError(A, ErrorCode(e));
  return true;
}

void EmitEncoding(AsmContext& A, const Encoding& code) {
  for (uint8_t i = 0; i < code.count; ++i) EmitWord(A, code.words[i]);
}

void ApplyFlow(AsmContext& A, const InstructionRow& row) {
  TSegmentRec& seg = CurrentSegment(A.Seg);
  // Flags are only changed one way here; a row with neither property leaves both as they were.
  if (row.flowsOff) seg.bFlowsOn = false;
  if (row.skip) seg.bSkipPending = true;
}

void EmitInstruction(AsmContext& A, Op op, const EncodeResult& result) {
  // After an error no word is emitted and the flow flags stay untouched.
  if (Failed(A, result.error)) return;
  EmitEncoding(A, result.code);
  ApplyFlow(A, Row(op));
}

void EncodeAndEmit(AsmContext& A, Op op, const Operands& operands) {
  EmitInstruction(A, op, Encode(op, operands, A.Parts.CPUFlags));
}

void WarnIfSkipOfSkip(AsmContext& A, Op op, bool skipPendingAtStart) {
  if (WarnSkipOfSkip(op, skipPendingAtStart))
    ReportWarning(A, A.Lex.StatementLine, std::string(kWarnSkipOfSkip));
}

}  // namespace assembler
