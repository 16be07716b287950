#pragma once
// One assembly without windows, as the headless drivers run it: the main source and the files it
// includes are read from disk, every line the report memo would get is kept in order, and the
// disassembler can be pointed at the result.
#include <memory>
#include <string>
#include <vector>

#include "assembler/AsmContext.h"
#include "disassembler/DisassemblerContext.h"
#include "shell/SourceRecords.h"
#include "shell/ReportingServices.h"

namespace shell {

class HeadlessAssembly {
 public:
  HeadlessAssembly();
  ~HeadlessAssembly();
  HeadlessAssembly(const HeadlessAssembly&) = delete;
  HeadlessAssembly& operator=(const HeadlessAssembly&) = delete;

  // Assembles `lines` as the main source `fileName`, whose folder resolves the names the source
  // writes. True when the run succeeded. Each call is a fresh assembly.
  bool Run(const std::string& fileName, std::vector<std::string> lines);
  // Reads the main source first; false with `error` set when it cannot be read.
  bool RunFile(const std::string& fileName, std::string& error);

  const std::vector<std::string>& ReportLines() const { return report_.Lines; }
  assembler::AsmContext& Context() { return *A_; }

  // What the disassembler reads of this assembly: its flash image and its I/O base. The link
  // refers to this object, which must outlive every use of it.
  disassembler::AssemblerLink Link() const;

 private:
  class CollectedReport : public ReportList {
   public:
    void Append(const std::string& line) override { Lines.push_back(line); }
    std::vector<std::string> Lines;
  };
  class NoStatus : public StatusSink {
   public:
    void SetPanelText(int, const std::string&) override {}
    void SetErrorCounts(const std::string&, const std::string&, const std::string&) override {}
  };

  std::unique_ptr<assembler::AsmContext> A_;
  std::unique_ptr<SourceRecords> sources_;
  std::unique_ptr<ReportingServices> services_;
  CollectedReport report_;
  NoStatus status_;
};

}  // namespace shell
