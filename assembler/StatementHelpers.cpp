#include "assembler/StatementHelpers.h"

#include <string>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"

namespace assembler {
namespace {

bool PeekChar(AsmContext& A, std::string_view text) {
  PeekToken(A);
  return IsCharItem(A.Lex, text);
}

bool PeekKeyword(AsmContext& A, TToken token) {
  PeekToken(A);
  return A.Lex.CurItem == I_TokenN && A.Lex.ITokVal == token;
}

bool ExpectChar(AsmContext& A, std::string_view text) {
  const bool found = PeekChar(A, text);
  AcceptToken(A);
  if (!found) ReportError(A, errSyntax);
  return found;
}

bool AcceptChar(AsmContext& A, std::string_view text) {
  if (!PeekChar(A, text)) return false;
  AcceptToken(A);
  return true;
}

void Warn(AsmContext& A, std::string_view text) {
  if (!A.Options.bExecutingChecks) ReportWarning(A, A.Lex.StatementLine, std::string(text));
}

}  // namespace

bool CurrentIsChar(const AsmContext& A, std::string_view text) {
  return IsCharItem(A.Lex, text);
}

bool IsComma(AsmContext& A) { return PeekChar(A, ","); }
bool ExpectComma(AsmContext& A) { return ExpectChar(A, ","); }
bool AcceptComma(AsmContext& A) { return AcceptChar(A, ","); }
bool IsColon(AsmContext& A) { return PeekChar(A, ":"); }
bool IsRange(AsmContext& A) { return PeekChar(A, ".."); }
bool ExpectRange(AsmContext& A) { return ExpectChar(A, ".."); }
bool IsHash(AsmContext& A) { return PeekChar(A, "#"); }
bool ExpectHash(AsmContext& A) { return ExpectChar(A, "#"); }
bool IsPlus(AsmContext& A) { return PeekChar(A, "+"); }
bool IsMinus(AsmContext& A) { return PeekChar(A, "-"); }
bool IsZ(AsmContext& A) { return PeekKeyword(A, tZ); }

bool IsStatementEnd(AsmContext& A) {
  PeekToken(A);
  return A.Lex.CurItem == I_EOL || IsCharItem(A.Lex, ":");
}

bool AcceptEquals(AsmContext& A) { return AcceptChar(A, "="); }

bool AcceptTo(AsmContext& A) {
  if (!PeekKeyword(A, tTO)) return false;
  AcceptToken(A);
  return true;
}

bool IsStep(AsmContext& A) { return PeekKeyword(A, tSTEP); }

void SkipStep(AsmContext& A) {
  if (IsStep(A)) AcceptToken(A);
}

bool IsEndOfSource(AsmContext& A) { return A.Lex.CurItem == I_Null; }

void WarnDataInFlow(AsmContext& A) {
  if (CurrentSegment(A.Seg).bFlowsOn) Warn(A, kDataInFlowWarning);
}

void WarnSkippedData(AsmContext& A) {
  if (CurrentSegment(A.Seg).bSkipPending) Warn(A, kSkippedDataWarning);
}

void DataStatementStart(AsmContext& A) {
  WarnSkippedData(A);
  WarnDataInFlow(A);
  CurrentSegment(A.Seg).bFlowsOn = false;
}

void BracketStatement(AsmContext& A) {
  IntExpression(A);
  ExpectChar(A, "]");
}

}  // namespace assembler
