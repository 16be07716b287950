#pragma once
// The closing pass done from notes. A pass after the first takes notes of what the closing pass
// would do beyond what the pass does itself: the bytes it would place, its report records as the
// closing pass writes them, its PRINT lines, the outputs it would register, and the items each
// statement reads (for the pumps). When that pass settles and leaves everything a pass reads as it
// found it (the symbols, the segments, the running DBX key), the closing pass
// would read every statement exactly as it did, so it is done from the notes instead: the same
// report records, lines, bytes, outputs, pumps and end state, without reading the sources again.
// Whatever the notes can't stand for spoils them, and the closing pass reads the sources as
// always.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/DataDirectives.h"
#include "assembler/MemoryImages.h"
#include "assembler/OutputFiles.h"
#include "assembler/Reporting.h"
#include "assembler/Segments.h"

namespace assembler {

struct AsmContext;

// A symbol as a pass may read it (a string's value is kept apart: few symbols have one). The
// macro behind a macro name is watched where it is defined.
struct SymbolNote {
  double FltValue = 0.0;
  int32_t IntValue = 0;
  int32_t ReferenceCount = 0;
  int32_t Line = 0;
  int32_t cItem_Defn = 0;
  int32_t VarSize = 0;
  uint32_t AddressSpace = 0;
  uint8_t Mode = 0;
  bool bReadOnly = false;
  bool bInternal = false;
  bool bMacro = false;
};

// A report record of the closing pass, or (bLine) a report line.
struct ReportNoteEntry {
  TReportRecord Record;
  std::string Line;
  bool bLine = false;
};

struct RehearsalState {
  bool Allowed = true;    // off: every closing pass reads the sources (to compare the two)
  bool Replayed = false;  // the run's closing pass was done from the notes
  bool Active = false;    // the pass being read takes notes
  bool Spoiled = false;  // something the notes can't stand for happened
  bool Ready = false;    // the notes stand for the closing pass after pass ReadyPass
  int32_t ReadyPass = 0;

  std::vector<ReportNoteEntry> Reports;
  std::unique_ptr<MemoryImages> Images;  // the bytes the closing pass would place
  std::vector<TFILE_Def> Outputs;
  // The items each statement reads, and those read before it since the last one ended, one byte
  // each (kManyItems and four bytes more when they are more). The pumps go by them.
  std::vector<uint8_t> StatementItems;
  uint32_t ItemsAtPassStart = 0;
  uint32_t ItemsAtLastNote = 0;
  uint32_t ItemsInPass = 0;  // all the items the pass read

  // What the pass found, to be compared with what it leaves.
  std::vector<SymbolNote> Symbols;
  std::vector<std::string> Strings;  // the values of the string symbols, in order
  uint32_t SymbolsStored = 0;
  SegmentState Segments;
  DataDirectiveState Data;
  int32_t ArgEndLine = 0, ArgEndPos = 0, ArgEndSrc = 0;
  // The main source as the pass took it; with a pump hook, a closing pass that finds it otherwise
  // reads it.
  const std::vector<std::string>* MainLines = nullptr;
  const std::string_view* MainText = nullptr;
  const uint64_t* MainVersion = nullptr;
  uint64_t MainVersionValue = 0;
};

// Every run starts without notes.
void ForgetRehearsal(AsmContext& A);

// At the start of a pass's statements (after its reset): passes after the first, before the
// closing one, take notes. `itemsAtPassStart` is the lexer's ItemsRead before the pass reset it,
// `statementsBefore` the statements of the pass before.
void StartRehearsal(AsmContext& A, uint32_t itemsAtPassStart, int32_t statementsBefore);

// After the pass's last statement and its end-of-pass reports: the notes are ready when the pass
// settled and left what a pass reads as it found it.
void EndRehearsal(AsmContext& A);

// The closing pass, after its pass-start pump: done from the notes when they are ready for it and
// nothing the pump could change has changed. False: the closing pass reads the sources.
bool ReplayRehearsal(AsmContext& A);

// Something the notes can't stand for: the closing pass reads the sources.
inline void Spoil(RehearsalState& r) {
  if (r.Active) r.Spoiled = true;
}

inline constexpr uint8_t kManyItems = 0xFF;

void NoteManyItems(RehearsalState& r, uint32_t count);

// Inline: every statement of the passes that take notes calls them, at its start and its end.
inline void NoteStatementItems(RehearsalState& r, uint32_t itemsRead) {
  if (!r.Active) return;
  const uint32_t count = itemsRead - r.ItemsAtLastNote;
  r.ItemsAtLastNote = itemsRead;
  if (count < kManyItems)
    r.StatementItems.push_back(static_cast<uint8_t>(count));
  else
    NoteManyItems(r, count);
}

// The notes' part of the statements and of the units that act differently in the closing pass.
void NoteRehearsedReport(AsmContext& A, const TReportRecord& record);
void NoteRehearsedLine(AsmContext& A, const std::string& text);
void NoteRehearsedOutput(AsmContext& A, const TFILE_Def& def);
// With a pump hook anything may change at a pump: for what the closing pass would meet again
// after one (a pump inside a long data statement, an included source the window refreshes).
void SpoilWhenHooked(AsmContext& A);

}  // namespace assembler
