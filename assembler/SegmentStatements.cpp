#include "assembler/SegmentStatements.h"

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "assembler/StatementHelpers.h"
#include "assembler/Wrap32.h"

namespace assembler {
namespace {

constexpr int32_t kNamedSegments = 255;

bool AtDefinition(AsmContext& A) {
  PeekToken(A);
  return IsCharItem(A.Lex, "=") || IsCharItem(A.Lex, ":=");
}

// "=" or ":=" (the next item), start, size: the segment starts afresh at its start. Selecting it
// is left to SEGMENT name.
void DefineSegment(AsmContext& A, int32_t number) {
  AcceptToken(A);
  const int32_t start = IntExpression(A);
  if (!ExpectComma(A)) return;
  const int32_t size = IntExpression(A);
  TSegmentRec& seg = A.Seg.Segments[static_cast<size_t>(number)];
  seg = TSegmentRec{};
  seg.Start = U32(start);
  seg.Size = U32(size);
  seg.PC = seg.StatementPC = seg.ItemPC = start;
}

// A name not yet a segment gets the next number; beyond the table the run ends with fatal 212.
bool NewSegment(AsmContext& A, TRec& sym) {
  SegmentState& S = A.Seg;
  if (S.SegmentCount >= kNamedSegments) {
    ReportFatal(A, errOutOfResources);
    return false;
  }
  ++S.SegmentCount;
  sym.Mode = T_Segment;
  sym.IntValue = S.SegmentCount;
  sym.LastPass = A.Run.Pass;
  return true;
}

bool ValidNumber(int32_t number) { return number >= 1 && number <= kNamedSegments; }

}  // namespace

void SegmentStatement(AsmContext& A) {
  LexerState& L = A.Lex;
  PeekToken(A);
  if (L.CurItem != I_Ident) {
    ReportFatal(A, errSegmentFatal);
    return;
  }
  TRec* sym = FindSymbol(A, L.ITxt, true);
  if (!sym || sym->Mode == T_Undef) {
    if (!sym) sym = FindOrCreateSymbol(A, L.ITxt);
    if (!NewSegment(A, *sym)) return;
    AcceptToken(A);
    if (!AtDefinition(A)) {
      ReportFatal(A, errSegmentFatal);
      return;
    }
    DefineSegment(A, sym->IntValue);
    return;
  }
  if (sym->Mode != T_Segment || !ValidNumber(sym->IntValue)) {
    ReportError(A, errSyntax);
    return;
  }
  AcceptToken(A);
  if (AtDefinition(A))
    DefineSegment(A, sym->IntValue);
  else
    A.Seg.CurrSegment = sym->IntValue;
}

}  // namespace assembler
