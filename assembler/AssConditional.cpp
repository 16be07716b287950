#include "assembler/AssConditional.h"

#include "assembler/AsmContext.h"
#include "assembler/BlockScan.h"
#include "assembler/Diagnostics.h"
#include "assembler/StatementHelpers.h"

namespace assembler {
namespace {

bool& ElseSeen(AsmContext& A) {
  const int32_t depth = A.Blocks.IfDepth;
  return A.Cond.ElseSeen[depth > 0 && depth <= kConditionalLevels ? static_cast<size_t>(depth) : 0];
}

// A new IF level; at the table's limit the run ends with fatal 212.
bool OpenIfLevel(AsmContext& A) {
  if (A.Blocks.IfDepth >= kConditionalLevels) {
    ReportFatal(A, errOutOfResources);
    return false;
  }
  ++A.Blocks.IfDepth;
  ElseSeen(A) = false;
  return true;
}

// IF with a false condition: each item is taken, then looked at, up to the branch that is taken
// (an ELSE, or an ELSEIF whose condition holds) or the level's ENDIF.
void ScanForTakenBranch(AsmContext& A) {
  LexerState& L = A.Lex;
  const int32_t level = A.Blocks.IfDepth;
  L.bLexSkip = true;
  for (;;) {
    AcceptToken(A);
    if (ScanEnded(A)) break;
    if (AtToken(A, tIF)) {
      if (!OpenIfLevel(A)) break;
    } else if (AtToken(A, tENDIF)) {
      const bool ours = A.Blocks.IfDepth == level;
      --A.Blocks.IfDepth;
      if (ours) break;
    } else if (AtToken(A, tELSE)) {
      if (ElseSeen(A)) ReportAtItem(A, errSyntax);
      ElseSeen(A) = true;
      if (A.Blocks.IfDepth == level) break;
    } else if (AtToken(A, tELSEIF, tELIF)) {
      if (ElseSeen(A)) ReportAtItem(A, errSyntax);
      if (A.Blocks.IfDepth != level) continue;
      L.bLexSkip = false;
      L.StatementLine = L.ILine;
      if (IntExpression(A) != 0) break;
      L.bLexSkip = true;
    }
  }
  L.bLexSkip = false;
}

// After a branch that was assembled: each item is looked at, then taken, up to the level's ENDIF.
// From an ELSE, a further ELSE or ELSEIF of the level is an error that ends the scan.
void ScanToEndif(AsmContext& A, bool fromElse) {
  LexerState& L = A.Lex;
  const int32_t level = A.Blocks.IfDepth;
  L.bLexSkip = true;
  for (;;) {
    PeekToken(A);
    if (ScanEnded(A)) break;
    bool done = false;
    if (AtToken(A, tIF)) {
      if (!OpenIfLevel(A)) break;
    } else if (AtToken(A, tENDIF)) {
      done = A.Blocks.IfDepth == level;
      --A.Blocks.IfDepth;
    } else if (AtToken(A, tELSE) || AtToken(A, tELSEIF, tELIF)) {
      const bool isElse = AtToken(A, tELSE);
      if (ElseSeen(A)) ReportAtItem(A, errSyntax);
      if (isElse) ElseSeen(A) = true;
      if (fromElse && A.Blocks.IfDepth == level) {
        ReportAtItem(A, errSyntax);
        done = true;
      }
    }
    AcceptToken(A);
    if (done) break;
  }
  L.bLexSkip = false;
}

void IfStatement(AsmContext& A, bool labelled) {
  if (!OpenIfLevel(A)) return;
  const bool taken = IntExpression(A) != 0;
  ReportLabelled(A, labelled);
  if (!taken) ScanForTakenBranch(A);
}

void ElseStatement(AsmContext& A, bool labelled) {
  if (!ClosesOpenBlock(A, A.Blocks.IfDepth, errMissingIf, labelled)) return;
  if (ElseSeen(A)) ReportError(A, errSyntax);
  ElseSeen(A) = true;
  ScanToEndif(A, true);
}

void ElseIfStatement(AsmContext& A, bool labelled) {
  if (!ClosesOpenBlock(A, A.Blocks.IfDepth, errMissingIf, labelled)) return;
  if (ElseSeen(A)) ReportError(A, errSyntax);
  ScanToEndif(A, false);
}

void EndifStatement(AsmContext& A, bool labelled) {
  if (!ClosesOpenBlock(A, A.Blocks.IfDepth, errMissingIf, labelled)) return;
  --A.Blocks.IfDepth;
}

bool SameSortAs(const TExpRes& value, const TExpRes& c) { return c.Sort == value.Sort; }

// One CASE value or range, compared with the switch value.
bool CaseMatches(AsmContext& A, const TExpRes& value) {
  TExpRes low;
  Expression(A, low);
  if (IsRange(A)) {
    AcceptToken(A);
    TExpRes high;
    Expression(A, high);
    if (value.Sort == erInteger && low.Sort == erInteger && high.Sort == erInteger)
      return low.Int <= value.Int && value.Int <= high.Int;
    if (value.Sort == erFloat && low.Sort == erFloat && high.Sort == erFloat)
      return low.Float <= value.Float && value.Float <= high.Float;
    ReportError(A, errSwitchTypeMismatch);
    return false;
  }
  if (value.Sort == erError) {
    ReportError(A, errSyntax);
    return false;
  }
  if (!SameSortAs(value, low)) {
    ReportError(A, errSwitchTypeMismatch);
    return false;
  }
  switch (value.Sort) {
    case erInteger: return low.Int == value.Int;
    case erString: return low.Str == value.Str;
    case erFloat: return low.Float == value.Float;
    case erError: break;
  }
  return false;
}

// SWITCH: each item is taken, then looked at, up to the first CASE of this level that matches,
// its DEFAULT, or its ENDSWITCH (no case taken: the level closes). Block comments pass whole.
void ScanForCase(AsmContext& A, const TExpRes& value) {
  LexerState& L = A.Lex;
  int32_t nesting = 1;
  L.bLexSkip = true;
  for (;;) {
    AcceptToken(A);
    if (ScanEnded(A)) break;
    if (PassOverBlockComment(A)) continue;
    if (AtToken(A, tSWITCH)) {
      ++nesting;
    } else if (AtToken(A, tENDSWITCH)) {
      if (--nesting > 0) continue;
      --A.Cond.SwitchDepth;
      break;
    } else if (nesting == 1 && AtToken(A, tCASE)) {
      L.bLexSkip = false;
      L.StatementLine = L.ILine;
      if (CaseMatches(A, value)) break;
      L.bLexSkip = true;
    } else if (nesting == 1 && AtToken(A, tDEFAULT)) {
      break;
    }
  }
  L.bLexSkip = false;
}

void SwitchStatement(AsmContext& A, bool labelled) {
  TExpRes value;
  Expression(A, value);
  ReportLabelled(A, labelled);
  ConditionalState& C = A.Cond;
  // An ordinary error: the SWITCH opens no level, and its surplus ENDSWITCH reports 201 later.
  if (C.SwitchDepth >= kConditionalLevels) {
    ReportError(A, errOutOfResources);
    return;
  }
  ++C.SwitchDepth;
  C.SwitchSort[static_cast<size_t>(C.SwitchDepth)] = value.Sort;
  ScanForCase(A, value);
}

// A case body ran on into this CASE: its values are read, checked against the level's sort and
// otherwise ignored.
void CaseStatement(AsmContext& A, bool labelled) {
  ConditionalState& C = A.Cond;
  if (C.SwitchDepth == 0) {
    ReportError(A, errSyntax);
    return;
  }
  TExpRes sortOnly;
  sortOnly.Sort = C.SwitchSort[static_cast<size_t>(C.SwitchDepth)];
  CaseMatches(A, sortOnly);
  ReportLabelled(A, labelled);
}

void DefaultStatement(AsmContext& A, bool labelled) {
  if (A.Cond.SwitchDepth == 0) ReportError(A, errSyntax);
  ReportLabelled(A, labelled);
}

// ENDCASE: on to the level's ENDSWITCH, which closes it.
void EndcaseStatement(AsmContext& A, bool labelled) {
  if (A.Cond.SwitchDepth == 0) {
    ReportError(A, errSyntax);
    return;
  }
  ReportLabelled(A, labelled);
  LexerState& L = A.Lex;
  int32_t nesting = 1;
  L.bLexSkip = true;
  for (;;) {
    AcceptToken(A);
    if (ScanEnded(A)) break;
    if (PassOverBlockComment(A)) continue;
    if (AtToken(A, tSWITCH)) {
      ++nesting;
    } else if (AtToken(A, tENDSWITCH) && --nesting == 0) {
      --A.Cond.SwitchDepth;
      break;
    }
  }
  L.bLexSkip = false;
  if (nesting > 0 && !A.Run.bAbort) ReportError(A, errSyntax);
}

void EndswitchStatement(AsmContext& A, bool labelled) {
  if (A.Cond.SwitchDepth == 0) {
    ReportError(A, errSyntax);
    return;
  }
  ReportLabelled(A, labelled);
  --A.Cond.SwitchDepth;
}

}  // namespace

void ResetSwitchStack(ConditionalState& cond) { cond.SwitchDepth = 0; }

void ConditionalStatement(AsmContext& A, TToken token) {
  const bool labelled = TakeStatementLabel(A);
  switch (token) {
    case tIF: IfStatement(A, labelled); return;
    case tELSE: ElseStatement(A, labelled); return;
    case tELSEIF: case tELIF: ElseIfStatement(A, labelled); return;
    case tENDIF: EndifStatement(A, labelled); return;
    case tSWITCH: SwitchStatement(A, labelled); return;
    case tCASE: CaseStatement(A, labelled); return;
    case tDEFAULT: DefaultStatement(A, labelled); return;
    case tENDCASE: EndcaseStatement(A, labelled); return;
    case tENDSWITCH: EndswitchStatement(A, labelled); return;
    default: ReportError(A, errSyntax); return;
  }
}

}  // namespace assembler
