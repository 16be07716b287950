#include "shell/HeadlessAssembly.h"

#include "platform/Path.h"
#include "platform/TextFile.h"
#include "shell/DisassemblerPage.h"

namespace shell {

HeadlessAssembly::HeadlessAssembly() : A_(std::make_unique<assembler::AsmContext>()) {}

HeadlessAssembly::~HeadlessAssembly() = default;

bool HeadlessAssembly::Run(const std::string& fileName, std::vector<std::string> lines) {
  services_.reset();
  A_ = std::make_unique<assembler::AsmContext>();
  sources_ = std::make_unique<SourceRecords>();
  sources_->SetMainSource(fileName, std::move(lines));
  services_ = std::make_unique<ReportingServices>(*A_, report_, status_, *sources_);
  A_->Report = services_.get();
  A_->Sources = sources_.get();
  report_.Lines.clear();
  return assembler::Assemble(*A_);
}

bool HeadlessAssembly::RunFile(const std::string& fileName, std::string& error) {
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(fileName, lines, &error)) return false;
  error.clear();
  return Run(fileName, std::move(lines));
}

disassembler::AssemblerLink HeadlessAssembly::Link() const { return AssemblerLinkOf(A_); }

}  // namespace shell
