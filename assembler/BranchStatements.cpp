/*
 * Turns jump, call and branch keywords into emitted words. JumpStatement tries the conditional
 * table first and then switches over the remaining keywords. The handlers read their operands from
 * the lexer, get the words or an error from the branch encoder, and then emit or report. Relative
 * offsets come from ReadTarget, which measures from the current segment's StatementPC.
 */
#include "assembler/BranchStatements.h"

#include <optional>
#include <string>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "assembler/InstructionFlow.h"
#include "assembler/OperandReaders.h"
#include "assembler/StatementHelpers.h"

namespace assembler {
namespace {

struct ConditionalKeyword {
  TToken token;
  Op op;
};

constexpr ConditionalKeyword kConditionals[] = {
    {tBCS, Op::BCS}, {tBEQ, Op::BEQ}, {tBMI, Op::BMI}, {tBVS, Op::BVS},
    {tBLT, Op::BLT}, {tBHS, Op::BHS}, {tBTS, Op::BTS}, {tBIE, Op::BIE},
    {tBCC, Op::BCC}, {tBNE, Op::BNE}, {tBPL, Op::BPL}, {tBVC, Op::BVC},
    {tBGE, Op::BGE}, {tBHC, Op::BHC}, {tBTC, Op::BTC}, {tBID, Op::BID},
};

std::optional<Op> ConditionalOf(TToken token) {
  for (const ConditionalKeyword& k : kConditionals)
    if (k.token == token) return k.op;
  return std::nullopt;
}

// The target and its offset from the word after the instruction's first word (2 in pass 1).
struct Target {
  int32_t address = 0;
  int32_t offset = 0;
};

Target ReadTarget(AsmContext& A) {
  Target t;
  t.address = IntExpression(A);
  t.offset = BranchOffset(A.Run.Pass, CurrentSegment(A.Seg).StatementPC, t.address);
  return t;
}

void SetFlowsOn(AsmContext& A, bool flowsOn) { CurrentSegment(A.Seg).bFlowsOn = flowsOn; }

// RJMP stops the flow and RCALL returns to it, whether or not the target was reached.
void RelativeJump(AsmContext& A, Op op) {
  const EncodeResult result = EncodeRelativeJump(op, ReadTarget(A).offset);
  if (result.ok()) EmitEncoding(A, result.code);
  SetFlowsOn(A, op == Op::RCALL);
  Failed(A, result.error);
}

void AbsoluteJump(AsmContext& A, Op op) {
  // Checked before the operand is read, so on a part lacking the instruction the target expression
  // is not evaluated.
  if (Failed(A, CheckFeature(op, A.Parts.CPUFlags))) return;
  EmitInstruction(A, op, EncodeAbsoluteJump(op, IntExpression(A), A.Parts.CPUFlags));
}

// JP, BRA and BSR take whichever form reaches, on any part, and leave the flow running.
void SelfSizingJump(AsmContext& A, bool call) {
  const Target t = ReadTarget(A);
  // The encoder gets both address and offset: the offset decides whether the relative form
  // reaches, and the address goes into the absolute form.
  const SizedJump jump =
      EncodeSelfSizingJump(call, t.address, t.offset, A.Options.bWarnLongDynamic);
  if (Failed(A, jump.result.error)) return;
  EmitEncoding(A, jump.result.code);
  if (jump.markLong) MarkWarning(A, std::string(kMarkLong));
}

void BitBranch(AsmContext& A, Op op) {
  uint32_t bit = 0;
  // The order is bit, comma, target; a bad bit number ends the statement before the comma is
  // looked for.
  if (Failed(A, GetBitNumber(A, bit)) || !ExpectComma(A)) return;
  const EncodeResult result = EncodeBitBranch(op, bit, ReadTarget(A).offset);
  if (Failed(A, result.error)) return;
  EmitEncoding(A, result.code);
}

void ConditionalBranch(AsmContext& A, Op op) {
  BranchRequest request;
  request.op = op;
  request.skipPending = SkipPending(A);
  request.offset = ReadTarget(A).offset;
  // The pump counter serves as the statement number, letting the site table notice when a
  // different statement has taken over a site.
  request.statementNo = A.Driver.MessagePumpCount;
  request.bWarnLongDynamic = A.Options.bWarnLongDynamic;
  const BranchResult branch = EncodeConditionalBranch(A.Branch, request);
  // Comes before the error exit, so a branch that fails still gets this mark.
  if (branch.markTooManyBranches) MarkWarning(A, std::string(kMarkTooManyBranches));
  // Errors such as an odd offset or an unreachable target have no words to emit. A long branch
  // after a skip goes on: its words are emitted, then the last line reports the error.
  if (!branch.result.ok() && !branch.errorAfterWords) {
    Failed(A, branch.result.error);
    return;
  }
  EmitEncoding(A, branch.result.code);
  if (branch.markExtended) MarkWarning(A, std::string(kMarkBranchExtended));
  Failed(A, branch.result.error);
}

}  // namespace

void JumpStatement(AsmContext& A, TToken token) {
  if (const std::optional<Op> conditional = ConditionalOf(token)) {
    ConditionalBranch(A, *conditional);
    return;
  }
  switch (token) {
    case tRJMP:
    case tRJP: RelativeJump(A, Op::RJMP); return;
    case tRCALL: RelativeJump(A, Op::RCALL); return;
    case tJMP: AbsoluteJump(A, Op::JMP); return;
    case tCALL: AbsoluteJump(A, Op::CALL); return;
    case tJP:
    case tBRA: SelfSizingJump(A, false); return;
    case tBSR: SelfSizingJump(A, true); return;
    case tBBC: BitBranch(A, Op::BBC); return;
    case tBBS: BitBranch(A, Op::BBS); return;
    // Reached only when a token with no branch handler is sent here.
    default: ReportError(A, errInternal); return;
  }
}

}  // namespace assembler
