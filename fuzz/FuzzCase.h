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

// The source tabs of a headless run, served from memory: record 0 is the main source, records
// 1 to 32 the files that includes open, looked up by their resolved path in `files`.
class MemorySources : public shell::SourceTabTable {
 public:
  MemorySources(std::string mainDir, const FuzzCase& c);

  std::string AddSource(const std::string& fileName) override;
  int FindSourceTabName(const std::string& tabName) override;
  const std::vector<std::string>* Lines(int index) override;
  const uint64_t* LinesVersion(int index) override;
  std::string ShortName(int index) override;
  shell::LineMarker* Editor(int index) override;
  void ShowSourceLine(int, int32_t) override {}

 private:
  struct Record {
    bool InUse = false;
    std::string FileName;
    std::string ShortName;
    std::vector<std::string> Lines;
  };
  // A record's lines never change once set: one version serves them all, and the lexer reads
  // its copies alone, as with the workbench's table.
  static constexpr uint64_t kVersion = 1;
  // Takes the marks, so that the services' marking runs too.
  class NullMarker : public shell::LineMarker {
   public:
    void SetErrorStr(int32_t, const std::string&) override {}
    void ClearErrors() override {}
  };

  std::string mainDir_;
  std::map<std::string, std::string> files_;  // resolved path -> bytes
  Record records_[shell::kSourceTabCount];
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
