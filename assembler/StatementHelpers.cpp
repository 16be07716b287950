/*
 * Keyword helpers peek first and take the item only on a match; the data helpers turn the current
 * segment's flags into warnings.
 */
#include "assembler/StatementHelpers.h"

#include <string>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"

namespace assembler {
namespace {

bool PeekKeyword(AsmContext& A, TToken token) {
  PeekToken(A);
  return A.Lex.CurItem == I_TokenN && A.Lex.ITokVal == token;
}

// Silent while bExecutingChecks is set; the report goes to StatementLine, not to the line reading
// has reached.
void Warn(AsmContext& A, std::string_view text) {
  if (!A.Options.bExecutingChecks) ReportWarning(A, A.Lex.StatementLine, std::string(text));
}

}  // namespace

void ReportSyntaxError(AsmContext& A) { ReportError(A, errSyntax); }

bool IsZ(AsmContext& A) { return PeekKeyword(A, tZ); }

bool AcceptTo(AsmContext& A) {
  if (!PeekKeyword(A, tTO)) return false;
  AcceptToken(A);
  return true;
}

bool IsStep(AsmContext& A) { return PeekKeyword(A, tSTEP); }

void SkipStep(AsmContext& A) {
  if (IsStep(A)) AcceptToken(A);
}

void WarnDataInFlow(AsmContext& A) {
  if (CurrentSegment(A.Seg).bFlowsOn) Warn(A, kDataInFlowWarning);
}

void WarnSkippedData(AsmContext& A) {
  if (CurrentSegment(A.Seg).bSkipPending) Warn(A, kSkippedDataWarning);
}

// The flow warning reads bFlowsOn, so it must come before the flag is cleared; bSkipPending stays
// as it was.
void DataStatementStart(AsmContext& A) {
  WarnSkippedData(A);
  WarnDataInFlow(A);
  CurrentSegment(A.Seg).bFlowsOn = false;
}

// Starts at the expression: "[" is not tested here.
void BracketStatement(AsmContext& A) {
  IntExpression(A);
  ExpectChar(A, "]");
}

}  // namespace assembler
