#include "assembler/Evaluator.h"

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"

namespace assembler {

void Expression(AsmContext& A, TExpRes& res) {
  LexerState& L = A.Lex;
  res = TExpRes{};
  PeekToken(A);
  switch (L.CurItem) {
    case I_Integer: res.Int = L.INumVal; break;
    case I_Float: res.Sort = erFloat; res.Float = L.IFltVal; break;
    case I_String: res.Sort = erString; res.Str = L.ITxt; break;
    default: ReportError(A, errSyntax); return;
  }
  AcceptToken(A);
  PeekToken(A);
}

}  // namespace assembler
