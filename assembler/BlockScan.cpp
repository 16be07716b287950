/*
 * Helpers for statements that open, close or scan past blocks. TakeStatementLabel runs first, and
 * its result is handed later to ReportLabelled or ClosesOpenBlock.
 */
#include "assembler/BlockScan.h"

#include "assembler/AsmContext.h"
#include "assembler/BlockComments.h"
#include "assembler/Diagnostics.h"
#include "assembler/DriverStatements.h"

namespace assembler {

bool TakeStatementLabel(AsmContext& A) {
  const bool labelled = A.Driver.PendingLabel != nullptr;
  DefinePendingLabel(A);
  return labelled;
}

void ReportLabelled(AsmContext& A, bool labelled) {
  if (labelled) ReportError(A, errSyntax);
}

bool ClosesOpenBlock(AsmContext& A, int32_t depth, int32_t missingError, bool labelled) {
  // Without an open level only the missing-opener error is reported, not the label.
  if (depth == 0) {
    ReportError(A, missingError);
    return false;
  }
  ReportLabelled(A, labelled);
  return true;
}

void ReportAtItem(AsmContext& A, int32_t code) {
  // The statement's line is moved to the item's line and is not put back.
  A.Lex.StatementLine = A.Lex.ILine;
  ReportError(A, code);
}

bool ScanEnded(const AsmContext& A) { return A.Lex.CurItem == I_Null || A.Run.bAbort; }

bool AtToken(const AsmContext& A, TToken token) { return IsTokenItem(A.Lex, token); }

bool AtToken(const AsmContext& A, TToken first, TToken second) {
  return IsTokenItem(A.Lex, first) || IsTokenItem(A.Lex, second);
}

bool PassOverBlockComment(AsmContext& A) {
  if (!IsCharItem(A.Lex, "(*") && !IsCharItem(A.Lex, "/*")) return false;
  BlockComment(A);
  // BlockComment clears bLexSkip when it finishes, so the surrounding scan needs it set again.
  A.Lex.bLexSkip = true;
  return true;
}

}  // namespace assembler
