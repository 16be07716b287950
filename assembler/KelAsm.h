#pragma once
// The assembler's entry point: passes over the sources until every label is defined and no value
// moves any more, then one closing pass that writes the reports and, when everything is clean,
// places the bytes in the memory images.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>

namespace assembler {

struct AsmContext;
struct TRec;

inline constexpr int32_t kPassLimit = 200;
inline constexpr int32_t kStallLimit = 21;
inline constexpr int32_t kStatementsPerPump = 100000;
// Items read between two pumps at most (give or take one statement), for the statements that
// read many: a long line repeated by a loop keeps the window responsive and the abort seen.
inline constexpr uint32_t kItemsPerPump = 1u << 18;

struct PassDriverState {
  TRec* PendingLabel = nullptr;  // the label that began the statement, not yet defined
  int32_t StatementCount = 0;
  int32_t PrevStatementCount = 0;
  int32_t StallCount = 0;
  int32_t MessagePumpCount = 0;
  uint32_t ItemsAtLastPump = 0;  // the lexer's ItemsRead at the last pump of the statement loop
  uint32_t AssemblySeed = 0;
  std::string TimeStr;

  // The watch-variable file a source names with VARIABLE_DEF; the shell reads it after a run.
  std::string VarDefFN;
  // The folder of the main source: relative file names a source writes resolve against it.
  std::string MainSourceDir;

  // The local time of the run and the run's seed. Tests inject fixed ones.
  std::function<std::tm()> LocalTime;
  std::function<uint32_t()> NewSeed;
};

// True when the run succeeded: not aborted, no errors, undefined names or redefinitions, and the
// closing pass placed the bytes.
bool Assemble(AsmContext& A);
void AssemblePass(AsmContext& A);

// Report lines for the symbols still undefined, in order of creation.
void ListUndefinedLabels(AsmContext& A);
void DefinePredefinedSymbols(AsmContext& A);

// "hh:mm am ddd d/mmm/yyyy" with English day and month names, independent of the locale.
std::string FormatTimeStr(const std::tm& t);

// The location prefix of a report line for `line` of the source being read.
std::string SourceLocation(AsmContext& A, int32_t line);

// Statements and pump calls the pass driver does itself; the statement loop's body.
void AssembleStatements(AsmContext& A);

}  // namespace assembler
