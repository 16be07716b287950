#include "assembler/Rehearsal.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "assembler/AsmContext.h"
#include "assembler/Emission.h"
#include "assembler/Wrap32.h"

namespace assembler {
namespace {

SymbolNote NoteOf(const TRec& sym) {
  SymbolNote n;
  n.FltValue = sym.FltValue;
  n.IntValue = sym.IntValue;
  n.ReferenceCount = sym.ReferenceCount;
  n.Line = sym.Line;
  n.cItem_Defn = sym.cItem_Defn;
  n.VarSize = sym.VarSize;
  n.AddressSpace = sym.AddressSpace;
  n.Mode = sym.Mode;
  n.bReadOnly = sym.bReadOnly;
  n.bInternal = sym.bInternal;
  n.bMacro = sym.Macro != nullptr;
  return n;
}

// Everything a pass reads of a symbol but how often it was looked up, and its string's value.
bool SameSymbol(const SymbolNote& n, const TRec& sym) {
  return n.Mode == sym.Mode && n.IntValue == sym.IntValue &&
         std::memcmp(&n.FltValue, &sym.FltValue, sizeof n.FltValue) == 0 && n.Line == sym.Line &&
         n.cItem_Defn == sym.cItem_Defn && n.VarSize == sym.VarSize && n.AddressSpace == sym.AddressSpace &&
         n.bReadOnly == sym.bReadOnly && n.bInternal == sym.bInternal && n.bMacro == (sym.Macro != nullptr);
}

// The records of the run in order of creation: those of the storage after RunStart, walked in
// place rather than along the list, whose links lead all over the storage.
template <typename F>
void ForEachSymbol(AsmContext& A, F&& f) {
  SymbolTableState& S = A.Syms;
  size_t id = 0, i = 0;
  for (std::vector<TRec>& block : S.Storage)
    for (TRec& sym : block)
      if (++id > S.RunStart) f(sym, i++);
}

void NoteSymbols(AsmContext& A) {
  RehearsalState& R = A.Rehearsal;
  R.Symbols.clear();
  R.Strings.clear();
  R.SymbolsStored = A.Syms.Stored;
  R.Symbols.reserve(A.Syms.Stored - A.Syms.RunStart);
  ForEachSymbol(A, [&R](const TRec& sym, size_t) {
    R.Symbols.push_back(NoteOf(sym));
    if (sym.Mode == T_String) R.Strings.push_back(sym.StrValue);
  });
}

bool SymbolsAsFound(AsmContext& A) {
  const RehearsalState& R = A.Rehearsal;
  if (A.Syms.Stored != R.SymbolsStored) return false;
  bool same = true;
  size_t strings = 0;
  ForEachSymbol(A, [&](const TRec& sym, size_t i) {
    same = same && i < R.Symbols.size() && SameSymbol(R.Symbols[i], sym);
    if (same && sym.Mode == T_String) same = strings < R.Strings.size() && R.Strings[strings++] == sym.StrValue;
  });
  return same;
}

// The segments as the next pass will find them after its reset, against those this pass found.
bool SegmentsAsFound(const AsmContext& A) {
  SegmentState next = A.Seg;
  ResetDefaultSegment(next);
  const SegmentState& found = A.Rehearsal.Segments;
  return next.CurrSegment == found.CurrSegment && next.SegmentCount == found.SegmentCount &&
         next.Segments == found.Segments;
}

// A branch's form follows from where it and its target are, so the forms are not asked for: with
// every symbol and segment as found, the closing pass takes the forms this pass took, and records
// each site as this pass did. That a form changed from the pass before (or that more branches
// than there are sites share the last one) only tells the driver the layout may still move.
bool LeftAsFound(AsmContext& A) {
  const RehearsalState& R = A.Rehearsal;
  const LexerState& L = A.Lex;
  return Settled(A.Run) && !A.Run.bAbort && A.Data.KeyByte == R.Data.KeyByte &&
         L.ArgEndLine == R.ArgEndLine && L.ArgEndPos == R.ArgEndPos && L.ArgEndSrc == R.ArgEndSrc &&
         SegmentsAsFound(A) && SymbolsAsFound(A);
}

bool MainSourceUnchanged(AsmContext& A) {
  const RehearsalState& R = A.Rehearsal;
  if (!A.Sources) return !R.MainLines && !R.MainText;
  TSourceRecord main;
  A.Sources->SourceRecord(0, main);
  return main.Lines == R.MainLines && main.Text == R.MainText && main.Version == R.MainVersion && main.Version &&
         *main.Version == R.MainVersionValue;
}

// The items noted for one statement or before it.
uint32_t NextCount(const std::vector<uint8_t>& notes, size_t& i) {
  const uint8_t first = notes[i++];
  if (first != kManyItems) return first;
  uint32_t count = 0;
  std::memcpy(&count, notes.data() + i, sizeof count);
  i += sizeof count;
  return count;
}

// The statement loop's pumps as the closing pass would make them: its statements read the items
// the noted pass's did, from where the lexer's count stands now. `pump` is called at each; false
// when it asks to stop.
template <typename F>
bool ForEachStatementPump(AsmContext& A, F&& pump) {
  const RehearsalState& R = A.Rehearsal;
  PassDriverState& D = A.Driver;
  const std::vector<uint8_t>& notes = R.StatementItems;
  int32_t statements = 0;
  uint32_t lastPump = D.ItemsAtLastPump;
  uint32_t items = A.Lex.ItemsRead;
  for (size_t i = 0; i < notes.size();) {
    items += NextCount(notes, i);
    if (++statements >= kStatementsPerPump) {
      statements = 0;
      lastPump = items;
      if (!pump()) return false;
    }
    items += NextCount(notes, i);
    if (items - lastPump >= kItemsPerPump) {
      lastPump = items;
      if (!pump()) return false;
    }
  }
  D.MessagePumpCount = statements;
  D.ItemsAtLastPump = lastPump;
  A.Lex.ItemsRead += R.ItemsInPass;
  return true;
}

// With a hook a pump may change anything, so the notes stand only for a closing pass that pumps
// at its start alone (counted on a copy of the counters).
bool PumpsOnlyAtStart(AsmContext& A) {
  const PassDriverState driver = A.Driver;
  const uint32_t items = A.Lex.ItemsRead;
  const bool none = ForEachStatementPump(A, [] { return false; });
  A.Driver.MessagePumpCount = driver.MessagePumpCount;
  A.Driver.ItemsAtLastPump = driver.ItemsAtLastPump;
  A.Lex.ItemsRead = items;
  return none;
}

// Before anything of the closing pass is done: its outputs all find a slot.
bool RegisterOutputs(AsmContext& A) {
  ClearOutputList(A);
  for (const TFILE_Def& def : A.Rehearsal.Outputs) {
    if (!StoreOutput(A, def)) {
      ClearOutputList(A);
      return false;
    }
  }
  return true;
}

void ReportNotes(AsmContext& A) {
  for (const ReportNoteEntry& e : A.Rehearsal.Reports) {
    if (e.bLine)
      ReportLine(A, e.Line);
    else if (A.Report)
      A.Report->Report(e.Record);
  }
}

// What the closing pass would leave in the symbols: the ones a pass defines defined in it, and
// each looked up as often again.
void SymbolsAsTheClosingPassLeaves(AsmContext& A, int32_t notedPass) {
  const RehearsalState& R = A.Rehearsal;
  ForEachSymbol(A, [&](TRec& sym, size_t i) {
    if (sym.LastPass == notedPass) sym.LastPass = A.Run.Pass;
    sym.ReferenceCount = WrapAdd(sym.ReferenceCount, WrapSub(sym.ReferenceCount, R.Symbols[i].ReferenceCount));
  });
}

}  // namespace

void ForgetRehearsal(AsmContext& A) {
  RehearsalState& R = A.Rehearsal;
  R.Active = R.Spoiled = R.Ready = R.Replayed = false;
  R.ReadyPass = 0;
}

void StartRehearsal(AsmContext& A, uint32_t itemsAtPassStart, int32_t statementsBefore) {
  RehearsalState& R = A.Rehearsal;
  R.Ready = false;
  R.Spoiled = false;
  // Unreferenced procedures are left out by counts of lookups that grow from pass to pass.
  R.Active = R.Allowed && A.Run.Pass >= 2 && !A.Run.bFinalPass && !A.Options.bDontPlantUnrefProcs;
  if (!R.Active) return;
  R.Reports.clear();
  if (!R.Images) R.Images = std::make_unique<MemoryImages>();
  ClearMemoryImages(*R.Images);
  R.Outputs.clear();
  // Every statement notes two counts, a byte each as a rule.
  R.StatementItems.clear();
  R.StatementItems.reserve(2 * static_cast<size_t>(std::max(statementsBefore, 0)) + 64);
  R.ItemsAtPassStart = R.ItemsAtLastNote = itemsAtPassStart;
  NoteSymbols(A);
  R.Segments = A.Seg;
  R.Data = A.Data;
  R.ArgEndLine = A.Lex.ArgEndLine;
  R.ArgEndPos = A.Lex.ArgEndPos;
  R.ArgEndSrc = A.Lex.ArgEndSrc;
  const TSource& main = A.Lex.SourceFiles[0];
  R.MainLines = main.SourceLines;
  R.MainText = main.SourceText;
  R.MainVersion = main.Version;
  R.MainVersionValue = main.Version ? *main.Version : 0;
}

void EndRehearsal(AsmContext& A) {
  RehearsalState& R = A.Rehearsal;
  if (!R.Active) return;
  R.Active = false;
  R.ItemsInPass = A.Lex.ItemsRead - R.ItemsAtPassStart;
  R.Ready = !R.Spoiled && LeftAsFound(A);
  R.ReadyPass = A.Run.Pass;
}

bool ReplayRehearsal(AsmContext& A) {
  RehearsalState& R = A.Rehearsal;
  if (!R.Ready || R.ReadyPass != A.Run.Pass - 1 || !A.Run.bFinalPass || A.Run.bAbort) return false;
  R.Ready = false;
  const bool hooked = A.Pump.HasHook();
  if (hooked && !MainSourceUnchanged(A)) return false;
  if (hooked && !PumpsOnlyAtStart(A)) return false;
  if (!RegisterOutputs(A)) return false;
  std::swap(A.Images, *R.Images);
  ReportNotes(A);
  SymbolsAsTheClosingPassLeaves(A, R.ReadyPass);
  ForEachStatementPump(A, [&A] {
    A.Pump();
    return true;
  });
  R.Replayed = true;
  return true;
}

void NoteManyItems(RehearsalState& r, uint32_t count) {
  r.StatementItems.push_back(kManyItems);
  const auto* bytes = reinterpret_cast<const uint8_t*>(&count);
  r.StatementItems.insert(r.StatementItems.end(), bytes, bytes + sizeof count);
}

void NoteRehearsedReport(AsmContext& A, const TReportRecord& record) {
  ReportNoteEntry& e = A.Rehearsal.Reports.emplace_back();
  e.Record = record;
}

void NoteRehearsedLine(AsmContext& A, const std::string& text) {
  ReportNoteEntry& e = A.Rehearsal.Reports.emplace_back();
  e.Line = text;
  e.bLine = true;
}

void NoteRehearsedOutput(AsmContext& A, const TFILE_Def& def) { A.Rehearsal.Outputs.push_back(def); }

void SpoilWhenHooked(AsmContext& A) {
  if (A.Pump.HasHook()) Spoil(A.Rehearsal);
}

}  // namespace assembler
