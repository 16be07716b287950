/*
 * Gives labels their values and carries out the small statements that change the driver's, run's
 * or segment's state. EQU, REG and assignment share one path: take the pending label, clear the
 * undefined flag, evaluate the expression, then store the result according to its sort. The flag
 * must be cleared before each evaluation, or an earlier undefined name would spoil this one.
 */
#include "assembler/DriverStatements.h"

#include <string>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "assembler/Emission.h"
#include "assembler/HashTrie.h"
#include "assembler/StatementHelpers.h"
#include "assembler/Wrap32.h"

namespace assembler {
namespace {

constexpr uint32_t kLabelHighlight = 0x80000000u;

// The pending label, taken from the driver; 201 when the statement has none.
TRec* TakePendingLabel(AsmContext& A) {
  TRec* label = A.Driver.PendingLabel;
  // Cleared even if the caller's expression later fails, so the label can't reach a following
  // statement.
  A.Driver.PendingLabel = nullptr;
  if (!label) ReportError(A, errSyntax);
  return label;
}

// R0 .. R31 or a name already made a register alias; the item is taken when it is one.
bool ReadRegisterOperand(AsmContext& A, int32_t& number) {
  LexerState& L = A.Lex;
  PeekToken(A);
  if (L.CurItem == I_TokenN && L.ITokVal >= tR0 && L.ITokVal <= tR31) {
    // Relies on tR0..tR31 being consecutive: tR17 - tR0 is 17.
    number = L.ITokVal - tR0;
    AcceptToken(A);
    return true;
  }
  // On failure the peeked item isn't taken, so RegStatement can still read it as the start of an
  // expression.
  if (L.CurItem != I_Ident) return false;
  const TRec* sym = FindScopedSymbol(A, L.ITxt, true, L.KeptIdent);
  if (!sym || sym->Mode != T_Register) return false;
  number = sym->IntValue;
  AcceptToken(A);
  return true;
}

}  // namespace

void DefinePendingLabel(AsmContext& A) {
  if (!A.Driver.PendingLabel) return;
  DefineLabel(A, A.Driver.PendingLabel, CurrentSegment(A.Seg).PC);
  A.Driver.PendingLabel = nullptr;
}

void EquStatement(AsmContext& A) {
  TRec* label = TakePendingLabel(A);
  if (!label) return;
  A.Eval.bExprUndefined = false;
  TExpRes res;
  Expression(A, res);
  // An undefined value leaves the label untouched, whereas AssignStatement marks it undefined so
  // that an earlier value can't live on.
  if (A.Eval.bExprUndefined) return;
  if (res.Sort == erInteger)
    DefineLabel(A, label, res.Int);
  else
    AssignSymbol(A, label, res, true);
}

void AssignStatement(AsmContext& A) {
  TRec* label = TakePendingLabel(A);
  if (!label) return;
  A.Eval.bExprUndefined = false;
  TExpRes res;
  Expression(A, res);
  if (A.Eval.bExprUndefined)
    label->Mode = T_Undef;
  else
    AssignSymbol(A, label, res, false);
}

void RegStatement(AsmContext& A) {
  TRec* label = TakePendingLabel(A);
  if (!label) return;
  int32_t number = 0;
  if (ReadRegisterOperand(A, number)) {
    DefineRegister(A, label, number);
    return;
  }
  A.Eval.bExprUndefined = false;
  TExpRes res;
  Expression(A, res);
  if (!A.Eval.bExprUndefined && res.Sort == erInteger)
    DefineRegister(A, label, res.Int);
  else
    ReportError(A, errSyntax);
}

void RandStatement(AsmContext& A) { MTSeed(A.MT, U32(IntExpression(A))); }

void VariableDefStatement(AsmContext& A) {
  std::string name;
  StringExpression(A, name);
  A.Driver.VarDefFN = name;
}

void HighlightStatement(AsmContext& A) {
  if (AcceptEquals(A)) {
    A.Run.bHighlightLabels = IntExpression(A) != 0;
    return;
  }
  const int32_t errors = A.Run.nErrors;
  do {
    std::string name;
    StringExpression(A, name);
    // Stops before a name that failed to read is added.
    if (A.Run.nErrors != errors) return;
    if (A.IdentHashTrieAVR) A.IdentHashTrieAVR->Add(name, kLabelHighlight);
  } while (AcceptComma(A));
}

void AlignStatement(AsmContext& A) {
  DataStatementStart(A);
  const int32_t n = IntExpression(A);
  TSegmentRec& seg = CurrentSegment(A.Seg);
  if (n > 0) {
    // Computed in 64 bits so the sum can't overflow near the top of the PC range. With n = 4, PC 5
    // gives 8 / 4 * 4 = 8, and PC 8 gives 11 / 4 * 4 = 8, unchanged.
    const int64_t rounded = (static_cast<int64_t>(seg.PC) + n - 1) / n * n;
    seg.PC = WrapFrom64(rounded);
  }
  if (!InSegment(seg, seg.PC)) ReportError(A, errAddress);
}

// Holds only until the next emission, since EmitByte turns the flow on again.
void NoflowStatement(AsmContext& A) { CurrentSegment(A.Seg).bFlowsOn = false; }

void EndStatement(AsmContext& A) { A.Run.bEndPass = true; }

}  // namespace assembler
