/*
 * Runs an assembly as repeated passes over the same sources, with all state held in one
 * AsmContext. Assemble prepares the run and makes pass 1, RepeatPasses adds passes until the
 * counts settle, progress stalls or the pass limit is exceeded, and ClosingPass makes the last
 * one, the only one that may place output. A pass is either replayed from the rehearsal or read in
 * full: lexer and state are reset, then statements are dispatched until the main source ends. The
 * error, undefined and redefinition counts carry the result from one pass to the next decision, so
 * their reading order matters.
 */
#include "assembler/KelAsm.h"

#include <exception>
#include <random>
#include <string>

#include "assembler/AsmContext.h"
#include "assembler/BlockStacks.h"
#include "assembler/Diagnostics.h"
#include "assembler/Dispatch.h"
#include "assembler/OptionComponents.h"
#include "assembler/Wrap32.h"
#include "platform/LocalTime.h"

namespace assembler {
namespace {

constexpr const char* kDayNames[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
constexpr const char* kMonthNames[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                       "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

std::string TwoDigits(int v) { return std::string(1, static_cast<char>('0' + v / 10 % 10)) + static_cast<char>('0' + v % 10); }

// std::random_device may throw where no random source is available; the clock then serves, and two
// runs within the same second get the same seed.
uint32_t SystemSeed() {
  try {
    std::random_device device;
    return device();
  } catch (const std::exception&) {
    return static_cast<uint32_t>(std::time(nullptr));
  }
}

// The hooks hold A by reference, so they must not be called after the context is gone.
void WirePartModelHooks(AsmContext& A) {
  A.Parts.OnDefineInteger = [&A](std::string_view name, int32_t value) {
    DefineIntByName(A, std::string(name), value);
  };
  A.Parts.OnDefineString = [&A](std::string_view name, std::string_view value) {
    DefineStringByName(A, std::string(name), std::string(value));
  };
}

void ShowCounts(AsmContext& A, const std::string& errors, const std::string& undefined,
                const std::string& redefined) {
  if (A.Report) A.Report->ShowErrorCounts(errors, undefined, redefined);
}

void ClearEditorErrors(AsmContext& A) {
  if (A.Report) A.Report->ClearEditorErrors();
}

void StartPassReports(AsmContext& A) {
  const std::string pass = "Pass = " + std::to_string(A.Run.Pass);
  ShowStatus(A, pass);
  ReportDetail(A, pass);
  A.Pump();
}

void StartPassSources(AsmContext& A) {
  LexerState& L = A.Lex;
  ClearMemoryImages(A.Images);
  ResetLexerAtPassStart(A);
  TSourceRecord main;
  if (A.Sources) A.Sources->SourceRecord(0, main);
  TSource& source = L.SourceFiles[0];
  source.SourceLines = main.Lines;
  source.SourceText = main.Text;
  source.Version = main.Version;
  source.ShortName = std::move(main.ShortName);
  LexReset(A);
  L.IncludeStack[0].RefListIndex = 0;
  // Saved after LexReset, so entry 0 of the include stack holds the position at the start of the
  // main source.
  SaveLexPos(A, L.IncludeStack[0].ReturnLexPos);
}

void StartPassState(AsmContext& A) {
  PassDriverState& D = A.Driver;
  D.PendingLabel = nullptr;
  StartBranchPass(A.Branch);
  A.Run.bHighlightLabels = true;
  // The previous pass's counts are lost here; whoever compares passes must copy them beforehand,
  // as RepeatPasses does.
  A.Run.nErrors = A.Run.nUndef = A.Run.nRedef = 0;
  A.Lex.LastErrorLine = -1;
  ResetDefaultSegment(A.Seg);
  A.Lex.cItem = 0;
  D.StatementCount = 0;
  A.Lex.ProcPrefix.clear();
  ClearOutputList(A);
  ResetStructState(A.Struct);
  ResetBlockStacks(A);
  DefinePredefinedSymbols(A);
  D.MessagePumpCount = 0;
  A.Lex.BracketDepth = 0;
  StartPartModelsPass(A.Parts);
  A.Data.KeyStep = 0;
  ResetWatchArea(A.Watch);
  // The same seed in every pass of a run: a fresh one would let random values differ between
  // passes, and values that depend on them might never stop moving.
  MTSeed(A.MT, D.AssemblySeed);
}

// The end of an included source goes back to just after its INCLUDE.
bool ReturnFromInclude(AsmContext& A) {
  LexerState& L = A.Lex;
  // Depth 0 is the main source, which has nowhere to return to; bEndPass then stays set and ends
  // the statement loop.
  if (L.IncludeDepth <= 0) return false;
  TLexPos& back = L.IncludeStack[static_cast<size_t>(L.IncludeDepth)].ReturnLexPos;
  RestoreLexPos(A, back, false);
  ReleaseLexPos(back);
  --L.IncludeDepth;
  A.Run.bEndPass = false;
  AcceptToken(A);
  return true;
}

void OneStatement(AsmContext& A) {
  PassDriverState& D = A.Driver;
  NoteStatementItems(A.Rehearsal, A.Lex.ItemsRead);
  D.StatementCount = WrapAdd(D.StatementCount, 1);
  if (++D.MessagePumpCount >= kStatementsPerPump) {
    D.MessagePumpCount = 0;
    // Restarting the item count too keeps the check after the statement from pumping again for
    // items already covered.
    D.ItemsAtLastPump = A.Lex.ItemsRead;
    A.Pump();
  }
  TSegmentRec& seg = CurrentSegment(A.Seg);
  seg.StatementPC = seg.ItemPC = seg.PC;
  A.Lex.StatementLine = A.Lex.ILine;
  DispatchStatement(A);
  AcceptToken(A);
  NoteStatementItems(A.Rehearsal, A.Lex.ItemsRead);
  if (A.Lex.ItemsRead - D.ItemsAtLastPump >= kItemsPerPump) {
    D.ItemsAtLastPump = A.Lex.ItemsRead;
    A.Pump();
  }
}

// Peeking past a source's last line gives the end of text at once, with no end-of-line item, so
// a name left pending there (a mistyped mnemonic on the last line) would vanish without a word:
// it stood alone on its line, which is 201 as on any other line.
void LabelAtEndOfText(AsmContext& A) {
  if (!A.Driver.PendingLabel) return;
  A.Driver.PendingLabel = nullptr;
  ReportError(A, errSyntax);
}

// The stall rule: with the same statement count and no branch changing form, a pass that
// neither lowers the redefinitions nor the undefined names makes no progress.
bool StallEnds(AsmContext& A, int32_t u0, int32_t r0) {
  PassDriverState& D = A.Driver;
  // A different number of statements means the passes took different paths through the source, so
  // their counts say nothing about a stall.
  if (D.StatementCount != D.PrevStatementCount || A.Branch.bBranchFormChanged) {
    D.StallCount = 0;
    return false;
  }
  if (r0 > A.Run.nRedef) {
    D.StallCount = 0;
  } else if (u0 <= A.Run.nUndef) {
    // With 4 redefinitions and 2 undefined names both before and after, the pass counts as
    // stalled. The 21st such pass in a row ends the repeating, but a single one is enough when the
    // pass also has errors.
    ++D.StallCount;
    return D.StallCount >= kStallLimit || A.Run.nErrors > 0;
  } else {
    D.StallCount = 0;
  }
  return false;
}

void RepeatPasses(AsmContext& A) {
  PassDriverState& D = A.Driver;
  D.StallCount = 0;
  for (;;) {
    ClearEditorErrors(A);
    // Taken before AssemblePass, which starts the counts again from zero.
    const int32_t u0 = A.Run.nUndef, r0 = A.Run.nRedef;
    ++A.Run.Pass;
    if (!A.Run.bAbort) AssemblePass(A);
    // Pass 1 was made by Assemble, so with a limit of 200 the last pass made here is 201 and the
    // closing one is 202.
    if (Settled(A.Run) || A.Run.Pass > kPassLimit) return;
    const bool stalled = StallEnds(A, u0, r0);
    // Updated only after StallEnds has compared the two. Assemble starts it at 0, so pass 2 can't
    // count as stalled unless it has no statements.
    D.PrevStatementCount = D.StatementCount;
    if (stalled) return;
  }
}

void ClosingPass(AsmContext& A) {
  AsmRunState& R = A.Run;
  R.bFinalPass = true;
  if (R.bAbort) {
    ReportLine(A, "ABORTED!");
    ShowCounts(A, "?", "?", "?");
    return;
  }
  // Decided from the last repeated pass, before the closing pass resets the counts; an unsettled
  // run still gets a closing pass for its reports, but not as an output pass.
  R.bOutputPass = Settled(R);
  ++R.Pass;
  AssemblePass(A);
  ReportLine(A, "nErrors = " + std::to_string(R.nErrors) + " nRedef = " + std::to_string(R.nRedef) +
                    " nUndef = " + std::to_string(R.nUndef));
  ShowCounts(A, std::to_string(R.nErrors), std::to_string(R.nUndef), std::to_string(R.nRedef));
  if (R.nErrors == 0 && R.nUndef > 0) ListUndefinedLabels(A);
}

}  // namespace

// Hours 0 and 12 both show as 12: 0:05 gives "12:05 am" and 13:07 gives "01:07 pm". A weekday or
// month out of range falls back to the first name, which keeps the index inside its table.
std::string FormatTimeStr(const std::tm& t) {
  const int hour12 = t.tm_hour % 12 == 0 ? 12 : t.tm_hour % 12;
  const int wday = t.tm_wday >= 0 && t.tm_wday < 7 ? t.tm_wday : 0;
  const int mon = t.tm_mon >= 0 && t.tm_mon < 12 ? t.tm_mon : 0;
  return TwoDigits(hour12) + ":" + TwoDigits(t.tm_min) + " " + (t.tm_hour < 12 ? "am" : "pm") + " " +
         kDayNames[wday] + " " + std::to_string(t.tm_mday) + "/" + kMonthNames[mon] + "/" +
         std::to_string(t.tm_year + 1900);
}

std::string SourceLocation(AsmContext& A, int32_t line) {
  if (!A.Report) return "";
  const int32_t index = A.Lex.SourceIndex;
  return A.Report->FormatSourceLocation(
      index >= 0 && index < 256 ? A.Lex.SourceFiles[static_cast<size_t>(index)].ShortName : std::string(), line);
}

void DefinePredefinedSymbols(AsmContext& A) {
  DefineIntByName(A, "true", 1);
  DefineIntByName(A, "TRUE", 1);
  DefineIntByName(A, "false", 0);
  DefineIntByName(A, "FALSE", 0);
  DefineIntByName(A, "VESKAVR", 1);
  DefineIntByName(A, "VESKVER", 9);
  DefineStringByName(A, "TIMESTR", A.Driver.TimeStr);
  for (const CpuFlagName& flag : CpuFlagSymbols()) DefineIntByName(A, std::string(flag.Name), Wrap(flag.Value));
}

void ListUndefinedLabels(AsmContext& A) {
  for (TRec* sym = A.Syms.AllSymbolsHead; sym; sym = sym->AllSymbolsNext)
    if (sym->Mode == T_Undef) ReportLine(A, SourceLocation(A, sym->Line) + " : Label " + sym->Name + " is undefined");
}

void AssembleStatements(AsmContext& A) {
  AsmRunState& R = A.Run;
  do {
    A.Lex.BracketDepth = 0;
    R.bEndPass = false;
    while (A.Lex.CurItem != I_Null && !R.bEndPass && !R.bAbort) OneStatement(A);
    // Only a source whose text ran out is checked; a statement that set bEndPass itself, or an
    // abort, skips this.
    if (!R.bEndPass && !R.bAbort) LabelAtEndOfText(A);
    // Set first because ReturnFromInclude clears it when an including source remains. At the end
    // of a source at depth 1 the loop goes on in the main source; at the end of that one the flag
    // stays set and the loop ends.
    R.bEndPass = true;
    ReturnFromInclude(A);
  } while (!R.bEndPass && !R.bAbort);
}

void AssemblePass(AsmContext& A) {
  StartPassReports(A);
  // A successful replay stands for the whole pass, so none of the resets below run.
  if (ReplayRehearsal(A)) return;
  const uint32_t itemsAtStart = A.Lex.ItemsRead;
  // Noted before StartPassState sets the count back to zero.
  const int32_t statementsBefore = A.Driver.StatementCount;
  StartPassSources(A);
  StartPassState(A);
  StartRehearsal(A, itemsAtStart, statementsBefore);
  AssembleStatements(A);
  ReportUnclosedBlocks(A);
  ResetLexerAtPassEnd(A);
  EndRehearsal(A);
}

bool Assemble(AsmContext& A) {
  PassDriverState& D = A.Driver;
  AsmRunState& R = A.Run;
  WirePartModelHooks(A);
  ForgetRehearsal(A);
  FreeSymbols(A);
  MarkOptionsUnseen(A);
  A.Seg.SegmentCount = 0;
  R.bFinalPass = false;
  // Cleared once per run: an abort seen by any pump of the run, the pass-start one included,
  // ends it.
  R.bAbort = false;
  if (A.Sources) D.MainSourceDir = A.Sources->MainFolder();
  // Time and seed are fixed once for the run, so TIMESTR has the same text in every pass.
  D.TimeStr = FormatTimeStr(D.LocalTime ? D.LocalTime() : platform::CurrentLocalTime());
  D.AssemblySeed = D.NewSeed ? D.NewSeed() : SystemSeed();

  R.Pass = 1;
  R.bOutputPass = false;
  D.PrevStatementCount = 0;
  AssemblePass(A);
  RepeatPasses(A);
  ClosingPass(A);

  A.Lex.ProcPrefix.clear();
  A.Rehearsal.Ready = false;  // notes of an aborted run stand for no pass of another
  ResetBlockStacks(A);
  ResetLexerAtRunEnd(A);
  // Settled is asked again because the closing pass has counted anew: output may have been allowed
  // by the pass before and errors still turn up in this one.
  const bool success = !R.bAbort && Settled(R) && R.bOutputPass;
  if (success) SweepUnseenOptions(A);
  return success;
}

}  // namespace assembler
