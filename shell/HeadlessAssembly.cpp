/*
 * Runs the Assemble command on a fresh context and fresh source records, with sinks that need no
 * window.
 */
#include "shell/HeadlessAssembly.h"

#include "platform/Path.h"
#include "platform/TextFile.h"
#include "shell/DisassemblerPage.h"

namespace shell {

HeadlessAssembly::HeadlessAssembly() : A_(std::make_unique<assembler::AsmContext>()) {}

HeadlessAssembly::~HeadlessAssembly() = default;

bool HeadlessAssembly::Run(const std::string& fileName, std::vector<std::string> lines) {
  // Goes first because it was built on the context and records replaced next.
  command_.reset();
  A_ = std::make_unique<assembler::AsmContext>();
  sources_ = std::make_unique<SourceRecords>();
  // A file named here is assembled even when empty (the window does nothing for an empty memo).
  if (lines.empty()) lines.emplace_back();
  sources_->SetMainSource(fileName, std::move(lines));
  report_.Lines.clear();
  command_ = std::make_unique<AssembleCommand>(*A_, *sources_, report_, status_, caption_, codeView_);
  // Has to be set before AssBTNClick starts the run.
  command_->bWriteOutputs = false;
  command_->AssBTNClick();
  return command_->bAssembledOK;
}

bool HeadlessAssembly::RunFile(const std::string& fileName, std::string& error) {
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(fileName, lines, &error)) return false;
  // A false result with an empty error therefore means that the file was read but the assembly
  // failed; ReportLines has the details.
  error.clear();
  return Run(fileName, std::move(lines));
}

disassembler::AssemblerLink HeadlessAssembly::Link() const { return AssemblerLinkOf(A_); }

}  // namespace shell
