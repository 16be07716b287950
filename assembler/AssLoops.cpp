#include "assembler/AssLoops.h"

#include <algorithm>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "assembler/AsmContext.h"
#include "assembler/BlockScan.h"
#include "assembler/Common.h"
#include "assembler/Diagnostics.h"
#include "assembler/StatementHelpers.h"
#include "assembler/Wrap32.h"

namespace assembler {
namespace {

size_t Top(int32_t depth) { return static_cast<size_t>(depth); }

// In place rather than by assigning an empty level: every pass start resets all the levels, and an
// empty level to assign would build and free a whole empty position each time.
void ReleaseLevel(TLoopLevel& level) {
  ReleaseLexPos(level.Pos);
  level.Count = 0;
}

void ReleaseLevel(TForLevel& level) {
  level.Var = nullptr;
  ReleaseLexPos(level.Pos);
  level.bInteger = true;
  level.IntStep = level.IntEnd = 0;
  level.FltStep = level.FltEnd = 0.0L;
}

// A new level of one kind. At the table's limit the opening statement is an ordinary error 212
// and does nothing else: the run goes on, and the surplus end statement later reports its own.
bool OpenLevel(AsmContext& A, int32_t& depth) {
  if (depth >= kLoopLevels) {
    ReportError(A, errOutOfResources);
    return false;
  }
  ++depth;
  return true;
}

void ReturnTo(AsmContext& A, const TLexPos& pos) {
  RestoreLexPos(A, pos, true);
  A.Loops.Repetitions = WrapAdd(A.Loops.Repetitions, 1);
}

// A body run zero times: each item is looked at, then taken, up to the end keyword that matches
// the opening one (loops of the same kind nest).
void SkipBody(AsmContext& A, TToken open, TToken end, TToken endAlias) {
  LexerState& L = A.Lex;
  int32_t nesting = 1;
  L.bLexSkip = true;
  for (;;) {
    PeekToken(A);
    if (ScanEnded(A)) break;
    if (AtToken(A, open))
      ++nesting;
    else if (AtToken(A, end, endAlias))
      --nesting;
    AcceptToken(A);
    if (nesting == 0) break;
  }
  L.bLexSkip = false;
}

void RepeatStatement(AsmContext& A, bool labelled) {
  ReportLabelled(A, labelled);
  if (!OpenLevel(A, A.Blocks.RepeatDepth)) return;
  SaveLexPos(A, A.Loops.RepeatStack[Top(A.Blocks.RepeatDepth)]);
}

void UntilStatement(AsmContext& A, bool labelled) {
  int32_t& depth = A.Blocks.RepeatDepth;
  if (depth == 0) {
    ReportError(A, errMissingRepeat);
    return;
  }
  const bool done = IntExpression(A) != 0;
  ReportLabelled(A, labelled);
  TLexPos& pos = A.Loops.RepeatStack[Top(depth)];
  if (!done) {
    ReturnTo(A, pos);
    return;
  }
  ReleaseLexPos(pos);
  --depth;
}

// The position is saved before the condition, so that WEND brings the lexer back to read it again.
void WhileStatement(AsmContext& A, bool labelled) {
  int32_t& depth = A.Blocks.WhileDepth;
  if (!OpenLevel(A, depth)) return;
  TLexPos& pos = A.Loops.WhileStack[Top(depth)];
  SaveLexPos(A, pos);
  const bool run = IntExpression(A) != 0;
  ReportLabelled(A, labelled);
  if (run) return;
  ReleaseLexPos(pos);
  --depth;
  SkipBody(A, tWHILE, tWEND, tWEND);
}

void WendStatement(AsmContext& A, bool labelled) {
  int32_t& depth = A.Blocks.WhileDepth;
  if (!ClosesOpenBlock(A, depth, errMissingWhile, labelled)) return;
  TLexPos& saved = A.Loops.WhileStack[Top(depth)];
  const TLexPos pos = saved;
  ReleaseLexPos(saved);
  --depth;
  ReturnTo(A, pos);
  // The WHILE statement again, as a statement of its own line.
  A.Lex.StatementLine = A.Lex.ILine;
  WhileStatement(A, false);
}

void LoopCountStatement(AsmContext& A, bool labelled) {
  const int32_t count = IntExpression(A);
  ReportLabelled(A, labelled);
  if (count < 1) {
    SkipBody(A, tLOOP, tLEND, tLEND);
    return;
  }
  if (!OpenLevel(A, A.Blocks.LoopDepth)) return;
  TLoopLevel& level = A.Loops.LoopStack[Top(A.Blocks.LoopDepth)];
  level.Count = count;
  SaveLexPos(A, level.Pos);
}

void LendStatement(AsmContext& A, bool labelled) {
  int32_t& depth = A.Blocks.LoopDepth;
  if (!ClosesOpenBlock(A, depth, errMissingLoop, labelled)) return;
  TLoopLevel& level = A.Loops.LoopStack[Top(depth)];
  level.Count = WrapSub(level.Count, 1);
  if (level.Count >= 1) {
    ReturnTo(A, level.Pos);
    return;
  }
  ReleaseLexPos(level.Pos);
  --depth;
}

// The loop variable: a name, or two joined by "."; a plain name is looked up with the procedure
// prefix first. A name not defined yet becomes a variable of value 0.
TRec* ForVariable(AsmContext& A) {
  LexerState& L = A.Lex;
  PeekToken(A);
  if (L.CurItem != I_Ident) return nullptr;
  std::string name = L.ITxt;
  AcceptToken(A);
  PeekToken(A);
  const bool dotted = IsCharItem(L, ".");
  if (dotted) {
    AcceptToken(A);
    PeekToken(A);
    if (L.CurItem != I_Ident) return nullptr;
    name += "." + std::string(L.ITxt);
    AcceptToken(A);
  }
  TRec* sym = dotted ? FindSymbol(A, name, true) : FindScopedSymbol(A, name, true);
  if (!sym) sym = FindOrCreateSymbol(A, name);
  if (sym->Mode == T_Undef) DefineVar(A, sym, 0);
  if (sym->Mode != T_Var && sym->Mode != T_Integer && sym->Mode != T_Float) return nullptr;
  return sym;
}

bool Enters(bool positive, bool negative, bool startBeforeEnd, bool startAfterEnd) {
  return (positive && startBeforeEnd) || (negative && startAfterEnd);
}

// "=" start TO end [STEP step], as integers or, for a float variable, as floats. False after an
// error, which has been reported.
bool ReadForRange(AsmContext& A, TForLevel& f, bool& enter, long double& fltStart, int32_t& intStart) {
  if (!AcceptEquals(A)) return false;
  if (f.bInteger)
    intStart = IntExpression(A);
  else
    fltStart = FloatExpression(A);
  if (!AcceptTo(A)) return false;
  if (f.bInteger)
    f.IntEnd = IntExpression(A);
  else
    f.FltEnd = FloatExpression(A);
  f.IntStep = 1;
  f.FltStep = 1.0L;
  if (IsStep(A)) {
    AcceptToken(A);
    if (f.bInteger)
      f.IntStep = IntExpression(A);
    else
      f.FltStep = FloatExpression(A);
  }
  enter = f.bInteger ? Enters(f.IntStep > 0, f.IntStep < 0, intStart <= f.IntEnd, intStart >= f.IntEnd)
                     : Enters(f.FltStep > 0, f.FltStep < 0, fltStart <= f.FltEnd, fltStart >= f.FltEnd);
  return true;
}

// A FOR that is malformed is not entered either, so its NEXT does not stand alone.
void ForStatement(AsmContext& A, bool labelled) {
  TForLevel f;
  f.Var = ForVariable(A);
  bool enter = false;
  long double fltStart = 0.0L;
  int32_t intStart = 0;
  if (f.Var) f.bInteger = f.Var->Mode != T_Float;
  if (!f.Var || !ReadForRange(A, f, enter, fltStart, intStart)) {
    ReportError(A, errSyntax);
    enter = false;
  }
  ReportLabelled(A, labelled);
  if (!enter) {
    SkipBody(A, tFOR, tNEXT, tFEND);
    return;
  }
  if (!OpenLevel(A, A.Blocks.ForDepth)) return;
  if (f.bInteger)
    f.Var->IntValue = intStart;
  else
    f.Var->FltValue = ToDouble(fltStart);
  TForLevel& level = A.Loops.ForStack[Top(A.Blocks.ForDepth)];
  level = f;
  SaveLexPos(A, level.Pos);
}

// The variable steps on from its current value. The sum is taken in 64 bits, so a loop whose end
// lies at the edge of the 32-bit range ends instead of wrapping round into its range again.
bool StepOn(TForLevel& f) {
  TRec& var = *f.Var;
  if (f.bInteger) {
    const int64_t next = int64_t{var.IntValue} + f.IntStep;
    var.IntValue = WrapFrom64(next);
    return f.IntStep > 0 ? next <= f.IntEnd : next >= f.IntEnd;
  }
  var.FltValue = ToDouble(static_cast<long double>(var.FltValue) + f.FltStep);
  const long double value = var.FltValue;
  return f.FltStep > 0 ? value <= f.FltEnd : value >= f.FltEnd;
}

void NextStatement(AsmContext& A, bool labelled) {
  int32_t& depth = A.Blocks.ForDepth;
  if (!ClosesOpenBlock(A, depth, errMissingFor, labelled)) return;
  TForLevel& level = A.Loops.ForStack[Top(depth)];
  if (StepOn(level)) {
    ReturnTo(A, level.Pos);
    return;
  }
  ReleaseLevel(level);
  --depth;
}

// One unclosed kind: counted even on a line that already has an error, and reported where its
// innermost open level began.
void ReportUnclosed(AsmContext& A, int32_t depth, const TLexPos& top, int32_t code) {
  if (depth <= 0) return;
  LexerState& L = A.Lex;
  const int32_t source = L.SourceIndex;
  L.SourceIndex = top.SourceIndex;
  L.StatementLine = top.ILine;
  L.LastErrorLine = -1;
  // The pass is over: there is nothing left of a statement to skip.
  L.CurItem = I_EOL;
  L.SValid = false;
  ReportError(A, code);
  L.SourceIndex = source;
}

uint32_t PrefixHash(const std::string& prefix) {
  return static_cast<uint32_t>(std::hash<std::string_view>{}(prefix));
}

// The slot that holds `prefix`, or the free slot where it belongs.
PrefixUseTable::Slot& FindPrefixSlot(PrefixUseTable& table, const std::string& prefix, uint32_t hash) {
  const size_t mask = table.Slots.size() - 1;
  for (size_t i = hash & mask;; i = (i + 1) & mask) {
    PrefixUseTable::Slot& slot = table.Slots[i];
    if (slot.Place == 0 || (slot.Hash == hash && table.Entries[slot.Place - 1].Key == prefix)) return slot;
  }
}

void GrowPrefixSlots(PrefixUseTable& table) {
  const std::vector<PrefixUseTable::Slot> old = std::exchange(table.Slots, {});
  table.Slots.resize(old.empty() ? 64 : 2 * old.size());
  const size_t mask = table.Slots.size() - 1;
  for (const PrefixUseTable::Slot& from : old) {
    if (from.Place == 0) continue;
    size_t i = from.Hash & mask;
    while (table.Slots[i].Place != 0) i = (i + 1) & mask;
    table.Slots[i] = from;
  }
}

// The entry of `prefix`, made if there is none yet. Only a lookup that finds the entry tried first
// moves on to the next, so a prefix asked for again in between leaves the order as it was.
PrefixUseTable::Entry& FindPrefixEntry(PrefixUseTable& table, const std::string& prefix) {
  if (table.Next < table.Entries.size() && table.Entries[table.Next].Key == prefix)
    return table.Entries[table.Next++];
  if (4 * (table.Entries.size() + 1) > 3 * table.Slots.size()) GrowPrefixSlots(table);
  const uint32_t hash = PrefixHash(prefix);
  PrefixUseTable::Slot& slot = FindPrefixSlot(table, prefix, hash);
  if (slot.Place != 0) return table.Entries[slot.Place - 1];
  table.Entries.push_back({prefix});
  slot = {hash, static_cast<uint32_t>(table.Entries.size())};
  table.Next = table.Entries.size();
  return table.Entries.back();
}

}  // namespace

void ResetLoopStacks(LoopStackState& loops) {
  for (size_t i = 0; i <= static_cast<size_t>(kLoopLevels); ++i) {
    ReleaseLexPos(loops.RepeatStack[i]);
    ReleaseLexPos(loops.WhileStack[i]);
    ReleaseLevel(loops.LoopStack[i]);
    ReleaseLevel(loops.ForStack[i]);
  }
  loops.Repetitions = 0;
  // Stale entries stay only while they are few, so that many different runs in one context do not
  // pile them up.
  PrefixUseTable& table = loops.CallPrefixUses;
  if (table.Entries.size() > 2 * loops.PrefixesThisPass + 1024) {
    table.Entries.clear();
    std::fill(table.Slots.begin(), table.Slots.end(), PrefixUseTable::Slot{});
  }
  table.Next = 0;
  ++loops.PrefixPass;
  loops.PrefixesThisPass = 0;
}

int32_t CountPrefixUse(LoopStackState& loops, const std::string& prefix) {
  PrefixUseTable::Entry& entry = FindPrefixEntry(loops.CallPrefixUses, prefix);
  if (entry.Pass != loops.PrefixPass) {
    entry.Pass = loops.PrefixPass;
    entry.Uses = 0;
    ++loops.PrefixesThisPass;
  }
  return entry.Uses++;
}

void LoopStatement(AsmContext& A, TToken token) {
  const bool labelled = TakeStatementLabel(A);
  switch (token) {
    case tREPEAT: RepeatStatement(A, labelled); return;
    case tUNTIL: UntilStatement(A, labelled); return;
    case tWHILE: WhileStatement(A, labelled); return;
    case tWEND: WendStatement(A, labelled); return;
    case tLOOP: LoopCountStatement(A, labelled); return;
    case tLEND: LendStatement(A, labelled); return;
    case tFOR: ForStatement(A, labelled); return;
    case tNEXT: case tFEND: NextStatement(A, labelled); return;
    default: ReportError(A, errSyntax); return;
  }
}

void ReportUnclosedLoops(AsmContext& A) {
  // A pass cut short by an abort or a fatal error leaves levels open that say nothing.
  if (A.Run.bAbort) return;
  const BlockStackState& B = A.Blocks;
  const LoopStackState& S = A.Loops;
  ReportUnclosed(A, B.ForDepth, S.ForStack[Top(B.ForDepth)].Pos, errUnclosedFor);
  ReportUnclosed(A, B.LoopDepth, S.LoopStack[Top(B.LoopDepth)].Pos, errUnclosedLoop);
  ReportUnclosed(A, B.RepeatDepth, S.RepeatStack[Top(B.RepeatDepth)], errUnclosedRepeat);
  ReportUnclosed(A, B.WhileDepth, S.WhileStack[Top(B.WhileDepth)], errUnclosedWhile);
}

bool InsideLoop(const AsmContext& A) {
  const BlockStackState& B = A.Blocks;
  return B.RepeatDepth > 0 || B.WhileDepth > 0 || B.LoopDepth > 0 || B.ForDepth > 0;
}

}  // namespace assembler
