#pragma once
// One fuzz input taken apart and assembled: the main source, the files it may include or import,
// and the option flags, all in one text so that the fuzzer can mutate every part of it.
//
// Format: the text up to the first marker line is the main source. A line ";@file NAME" starts a
// further file called NAME (its lines, or its bytes for a binary import, run up to the next
// marker). A line ";@opt LETTERS" sets option flags (see kOptionLetters). Marker lines are
// comments of the dialect, so a seed is also a plain source.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "assembler/AsmContext.h"
#include "shell/ReportingServices.h"
#include "shell/SourceRecords.h"

namespace fuzz {

struct FuzzFile {
  std::string Name;   // as written after ";@file "
  std::string Bytes;  // the lines between its marker and the next, with their line ends
};

struct FuzzCase {
  std::string MainSource;
  std::vector<FuzzFile> Files;
  assembler::AsmOptions Options;
  bool Detail = false;
};

FuzzCase ParseFuzzCase(const uint8_t* data, size_t size);

// The source records of a headless run, served from memory: record 0 is the main source, records
// 1 to 32 the files that includes open, looked up by their resolved path among the case's files.
// Every record has a marker, so that the services' marking runs too.
class MemorySources : public shell::SourceRecords {
 public:
  MemorySources(const std::string& mainDir, const FuzzCase& c);
  shell::LineMarker* Editor(int index) override { return InUse(index) ? &marker_ : nullptr; }

 private:
  class NullMarker : public shell::LineMarker {
   public:
    void SetErrorStr(int32_t, const std::string&) override {}
    void ClearErrors() override {}
  };
  std::map<std::string, std::string> files_;  // resolved path -> bytes
  NullMarker marker_;
};

// What a run leaves that a second run of the same source must leave again.
struct RunOutcome {
  bool Ok = false;
  bool Aborted = false;
  std::vector<std::string> Report;
  assembler::MemoryImages Images;
};

// The work one run may do: a user would click "ABORT!" long before a source this busy ends. The
// statements of the passes so far are counted at each pass start; the pumps in the middle of a
// pass (after 100000 statements or 262144 items) beyond kWorkPumpBudget abort the run.
inline constexpr int64_t kStatementBudget = 60000;
inline constexpr int kWorkPumpBudget = 0;

// Assembles the case in `A` (whose earlier runs stay in it, as in the workbench), with the shell's
// reporting services over memory sources, a fixed clock and seed, and a pump that aborts once the
// run has used up its budget.
RunOutcome AssembleCase(assembler::AsmContext& A, const FuzzCase& c, const std::string& mainDir);

}  // namespace fuzz
