#pragma once
// One assembly without windows, through the Assemble command as the window runs it: the main
// source and the files it includes are read from disk, every line the report memo would get is
// kept in order, and the disassembler can be pointed at the result. No output file is written.
#include <memory>
#include <string>
#include <vector>

#include "assembler/AsmContext.h"
#include "disassembler/DisassemblerContext.h"
#include "shell/AssembleCommand.h"
#include "shell/HeadlessSinks.h"
#include "shell/SourceRecords.h"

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
  std::unique_ptr<assembler::AsmContext> A_;
  std::unique_ptr<SourceRecords> sources_;
  CollectedReport report_;
  NoStatus status_;
  PlainCaption caption_;
  NoCodeView codeView_;
  std::unique_ptr<AssembleCommand> command_;
};

}  // namespace shell
