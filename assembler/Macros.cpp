#include "assembler/Macros.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assembler/AsmContext.h"
#include "assembler/AssLoops.h"
#include "assembler/BlockScan.h"
#include "assembler/Diagnostics.h"
#include "assembler/Wrap32.h"
#include "platform/Strings.h"

namespace assembler {
namespace {

bool AtLineEnd(const LexerState& L) { return L.CurItem == I_EOL || L.CurItem == I_Null; }

// The body of a definition: items are taken up to the MEND that closes it, counting nested
// definitions. A refused definition is passed over with the lexer skipping, so nothing in it is
// substituted or evaluated.
void PassOverBody(AsmContext& A, bool skipping) {
  LexerState& L = A.Lex;
  L.bLexSkip = skipping;
  int32_t nesting = 1;
  for (;;) {
    AcceptToken(A);
    if (ScanEnded(A)) break;
    if (AtToken(A, tMACRO))
      ++nesting;
    else if (AtToken(A, tMEND) && --nesting == 0)
      break;
  }
  L.bLexSkip = false;
}

// The name defined as a label at the current PC, as a macro may be once in each pass. False when
// that fails (the error has been reported).
bool DefineMacroName(AsmContext& A, TRec& sym) {
  const VarType before = sym.Mode;
  if (before == T_Undef) sym.cItem_Defn = A.Lex.cItem;
  const int32_t pc = CurrentSegment(A.Seg).PC;
  DefineLabel(A, &sym, pc);
  bool defined = false;
  switch (before) {
    case T_Undef:
    case T_Addr: defined = sym.Mode == T_Addr && sym.IntValue == pc; break;
    case T_Macro: defined = A.Lex.cItem == sym.cItem_Defn; break;
    default: break;
  }
  if (!defined) return false;
  sym.Mode = T_Macro;
  if (sym.Macro)
    sym.Macro->pMacroParams.reset();
  else
    sym.Macro = std::make_unique<TMacroDef>();
  return true;
}

bool HasParameter(const TMacroParam* list, const std::string& name) {
  for (; list; list = list->pNext.get())
    if (list->Name == name) return true;
  return false;
}

// The formal parameters up to ")", the "(" already taken. Anything after a name up to the next
// "," or ")" is passed over.
void ReadParameters(AsmContext& A, TMacroDef& macro) {
  LexerState& L = A.Lex;
  std::unique_ptr<TMacroParam>* tail = &macro.pMacroParams;
  for (;;) {
    PeekToken(A);
    if (IsCharItem(L, ")")) {
      AcceptToken(A);
      return;
    }
    if (L.CurItem != I_Ident) {
      ReportError(A, errNotImplemented);
      return;
    }
    if (HasParameter(macro.pMacroParams.get(), L.ITxt)) {
      ReportError(A, errParameterDuplicated);
      return;
    }
    *tail = std::make_unique<TMacroParam>();
    (*tail)->Name = L.ITxt;
    tail = &(*tail)->pNext;
    AcceptToken(A);
    for (;;) {
      PeekToken(A);
      if (AtLineEnd(L)) {
        ReportError(A, errSyntax);
        return;
      }
      AcceptToken(A);
      if (IsCharItem(L, ")")) return;
      if (IsCharItem(L, ",")) break;
    }
  }
}

bool Opens(const LexerState& L) { return IsCharItem(L, "(") || IsCharItem(L, "{"); }
bool Closes(const LexerState& L) { return IsCharItem(L, ")") || IsCharItem(L, "}"); }
bool EndsArgument(const LexerState& L) { return IsCharItem(L, ",") || IsCharItem(L, ")"); }

// One argument's items, up to the "," or ")" at nesting 0, which is left as the next item. False
// when the argument has no item or the line ends inside it.
bool PassOverArgument(AsmContext& A) {
  LexerState& L = A.Lex;
  int32_t nesting = 0;
  bool any = false;
  for (;;) {
    PeekToken(A);
    if (AtLineEnd(L) || A.Run.bAbort) return false;
    if (nesting == 0 && EndsArgument(L)) return any;
    if (Opens(L))
      ++nesting;
    else if (Closes(L))
      --nesting;
    AcceptToken(A);
    any = true;
  }
}

// Each formal parameter bound to where its argument's text begins and ends; "(" is the next item.
bool BindArguments(AsmContext& A, const TRec& macro, TMacroStackEntry& entry) {
  LexerState& L = A.Lex;
  AcceptToken(A);
  const TMacroParam* formal = macro.Macro->pMacroParams.get();
  if (!formal) {
    PeekToken(A);
    if (!IsCharItem(L, ")")) {
      ReportError(A, errTooManyParameters);
      return false;
    }
    AcceptToken(A);
    return true;
  }
  std::unique_ptr<TMacroParam>* tail = &entry.LocalParameterList;
  for (; formal; formal = formal->pNext.get()) {
    *tail = std::make_unique<TMacroParam>();
    TMacroParam& param = **tail;
    tail = &param.pNext;
    param.Name = formal->Name;
    SaveLexPos(A, param.Pos);
    if (!PassOverArgument(A)) return false;
    param.LexTermLine = L.ArgEndLine;
    param.LexTermPos = L.ArgEndPos;
    param.LexTermSrc = L.ArgEndSrc;
    const bool last = formal->pNext == nullptr;
    if (IsCharItem(L, ",") && last) {
      ReportError(A, errTooManyParameters);
      return false;
    }
    if (IsCharItem(L, ")") && !last) {
      ReportError(A, errNotEnoughParameters);
      return false;
    }
    AcceptToken(A);
  }
  return true;
}

// The arguments of a call to a macro not defined (yet): up to the matching ")".
void PassOverArguments(AsmContext& A) {
  LexerState& L = A.Lex;
  AcceptToken(A);
  int32_t nesting = 1;
  for (;;) {
    PeekToken(A);
    if (AtLineEnd(L) || A.Run.bAbort) {
      ReportError(A, errSyntax);
      return;
    }
    if (Opens(L))
      ++nesting;
    else if (Closes(L))
      --nesting;
    AcceptToken(A);
    if (nesting == 0) return;
  }
}

// A prefix already given out in this pass: the number of its use follows after a "/", so the
// labels of this call stay names of their own. Every pass makes the same calls in the same order,
// so each call gets the same prefix in every pass.
void MakeCallPrefixUnique(AsmContext& A, std::string& prefix) {
  const int32_t earlier = CountPrefixUse(A.Loops, prefix);
  if (earlier == 0) return;
  prefix.resize(prefix.size() - 2);
  prefix += '/';
  platform::AppendHex(prefix, U32(earlier), 1);
  prefix += "].";
}

void ExpandMacro(AsmContext& A, const TRec& macro, const std::string& name, int32_t callItem) {
  LexerState& L = A.Lex;
  if (L.MacroDepth >= kMacroCallLimit) {
    ReportFatal(A, errOutOfResources);
    return;
  }
  ++L.MacroDepth;
  TMacroStackEntry& entry = L.MacroStack[static_cast<size_t>(L.MacroDepth)];
  if (!BindArguments(A, macro, entry)) {
    ReportError(A, errSyntax);
    FreeMacroLevel(A, L.MacroDepth);
    --L.MacroDepth;
    return;
  }
  SaveLexPos(A, entry.ReturnPos);
  std::string prefix = MacroCallPrefix(A, name, callItem);
  MakeCallPrefixUnique(A, prefix);
  RestoreLexPosNoPrefix(A, macro.Macro->StartLex);
  L.pActiveMacro = L.MacroDepth;
  L.ProcPrefix = std::move(prefix);
}

}  // namespace

// Built by appending into one string: every macro call of every pass makes one. Nothing is
// reserved, so that the prefix of a short name stays in the string itself and costs no allocation.
std::string MacroCallPrefix(const AsmContext& A, const std::string& name, int32_t callItem) {
  std::string prefix = A.Lex.ProcPrefix;
  prefix += name;
  prefix += '[';
  platform::AppendHex(prefix, U32(callItem), 6);
  if (InsideLoop(A)) {
    prefix += ':';
    platform::AppendHex(prefix, U32(A.Loops.Repetitions), 1);
  }
  prefix += "].";
  return prefix;
}

// What a macro's calls read of its definition: its parameters' names and where its body begins.
struct MacroShape {
  std::vector<std::string> Params;
  TLexPos Start;
  bool Defined = false;
};

MacroShape ShapeOf(const TRec& sym) {
  MacroShape shape;
  if (!sym.Macro) return shape;
  shape.Defined = true;
  shape.Start = sym.Macro->StartLex;
  for (const TMacroParam* p = sym.Macro->pMacroParams.get(); p; p = p->pNext.get()) shape.Params.push_back(p->Name);
  return shape;
}

bool SameShape(const MacroShape& a, const MacroShape& b) {
  return a.Defined == b.Defined && a.Params == b.Params && SamePosition(a.Start, b.Start);
}

// A pass that takes notes for the closing pass must leave every macro as it found it.
void NoteRedefinition(AsmContext& A, const TRec& sym, const MacroShape& before) {
  if (A.Rehearsal.Active && !SameShape(before, ShapeOf(sym))) Spoil(A.Rehearsal);
}

void MacroDefinition(AsmContext& A) {
  LexerState& L = A.Lex;
  TRec* label = A.Driver.PendingLabel;
  A.Driver.PendingLabel = nullptr;
  if (!L.ProcPrefix.empty()) {
    ReportError(A, errNesting);
    PassOverBody(A, true);
    return;
  }
  PeekToken(A);
  if (!IsCharItem(L, "(") || !label) {
    ReportError(A, errSyntax);
    PassOverBody(A, true);
    return;
  }
  const MacroShape before = A.Rehearsal.Active ? ShapeOf(*label) : MacroShape{};
  if (!DefineMacroName(A, *label)) {
    PassOverBody(A, true);
    return;
  }
  AcceptToken(A);
  ReadParameters(A, *label->Macro);
  SaveLexPos(A, label->Macro->StartLex);
  NoteRedefinition(A, *label, before);
  PassOverBody(A, false);
}

void MacroCall(AsmContext& A, const std::string& name) {
  A.Driver.PendingLabel = nullptr;
  const int32_t callItem = A.Lex.cItem;
  TRec* macro = FindSymbol(A, name, true);
  if (!macro || macro->Mode == T_Undef) {
    // A macro may be called before its definition: only the closing pass finds it missing.
    PassOverArguments(A);
    if (A.Run.bOutputPass)
      ReportError(A, errMissingMacro);
    else
      Spoil(A.Rehearsal);
    return;
  }
  if (macro->Mode != T_Macro) {
    ReportError(A, errSyntax);
    return;
  }
  ExpandMacro(A, *macro, name, callItem);
}

void MendStatement(AsmContext& A) {
  LexerState& L = A.Lex;
  if (L.MacroDepth <= 0) {
    ReportError(A, errSyntax);
    return;
  }
  RestoreLexPos(A, L.MacroStack[static_cast<size_t>(L.MacroDepth)].ReturnPos, true);
  FreeMacroLevel(A, L.MacroDepth);
  --L.MacroDepth;
}

}  // namespace assembler
