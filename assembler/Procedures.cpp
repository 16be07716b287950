/*
 * Opens and closes procedures through the lexer's ProcPrefix: PROC sets it from the pending label,
 * ENDP and RETP clear it. A prefix that isn't empty means a procedure is still open, so another
 * PROC is a nesting error.
 */
#include "assembler/Procedures.h"

#include "assembler/AsmContext.h"
#include "assembler/BlockScan.h"
#include "assembler/Diagnostics.h"
#include "assembler/Emission.h"

namespace assembler {
namespace {

constexpr uint16_t kRet = 0x9508;

// An unreferenced procedure: items are taken, skipping, up to and including its first ENDP or RETP.
void PassOverProcedure(AsmContext& A) {
  LexerState& L = A.Lex;
  L.bLexSkip = true;
  for (;;) {
    AcceptToken(A);
    if (ScanEnded(A) || AtToken(A, tPEND, tRETP)) break;
  }
  L.bLexSkip = false;
}

}  // namespace

void ProcStatement(AsmContext& A) {
  LexerState& L = A.Lex;
  TRec* label = A.Driver.PendingLabel;
  // Cleared before the checks, so that no error return leaves it pending.
  A.Driver.PendingLabel = nullptr;
  if (!L.ProcPrefix.empty()) {
    ReportError(A, errNesting);
    return;
  }
  if (!label) {
    ReportError(A, errSyntax);
    return;
  }
  if (A.Options.bDontPlantUnrefProcs && label->ReferenceCount == 0) {
    // ProcPrefix stays empty here, as the skip also takes the ENDP or RETP that would clear it.
    PassOverProcedure(A);
    return;
  }
  L.ProcPrefix = label->Name + ".";
  DefineLabel(A, label, CurrentSegment(A.Seg).PC);
}

void EndpStatement(AsmContext& A) {
  A.Lex.ProcPrefix.clear();
  const bool labelled = A.Driver.PendingLabel != nullptr;
  A.Driver.PendingLabel = nullptr;
  if (labelled || CurrentSegment(A.Seg).bFlowsOn) ReportWarning(A, A.Lex.StatementLine, kEndpWithoutRet);
}

void RetpStatement(AsmContext& A) {
  A.Lex.ProcPrefix.clear();
  EmitWordNoFlow(A, kRet);
}

}  // namespace assembler
