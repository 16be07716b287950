/*
 * Runs the disassembler on the view's definition and hands the results back to the view. Output
 * lines gather in output_ through the context's callbacks and are shown once, after the run.
 */
#include "shell/DisassemblerPage.h"

#include "assembler/AsmContext.h"
#include "disassembler/Disassembler_u1.h"
#include "platform/Path.h"
#include "shell/CodeHexDump.h"

namespace shell {

namespace {
constexpr const char* kNewDefinition = "NEWFILE.DEF";
}

disassembler::AssemblerLink AssemblerLinkOf(const std::unique_ptr<assembler::AsmContext>& A) {
  disassembler::AssemblerLink link;
  // Captures the pointer by reference, so A must outlive the link and hold a context whenever the
  // link is read.
  link.FlashImage = [&A] { return std::span<const std::uint8_t>(A->Images.FlashImage); };
  link.IOBase = [&A] { return A->Parts.IOBase; };
  return link;
}

DisassemblerPage::DisassemblerPage(MirelView& view, disassembler::AssemblerLink assembler) : view_(view) {
  disassembler::ResetDisassembler(ctx_);
  ctx_.Assembler = std::move(assembler);
  // The callbacks are set after the reset, so it can't disturb them. They capture this, so the
  // page must stay at its address.
  ctx_.OnClearOutput = [this] { output_.clear(); };
  ctx_.OnOutputLine = [this](const std::string& line) { output_.push_back(line); };
  ctx_.OnImageChanged = [this] { ShowMirelHexDump(); };
}

void DisassemblerPage::SetDefinitionFile(const std::string& fileName) {
  ctx_.DefinitionDir =
      fileName.empty() || fileName == kNewDefinition ? "" : platform::DirName(platform::AbsolutePath(fileName));
}

void DisassemblerPage::btnDisassembleClick() {
  if (running_) return;
  running_ = true;
  ctx_.Options = view_.Options();
  disassembler::DisassembleDefinition(ctx_, view_.DefinitionLines());
  running_ = false;
  view_.ShowOutput(output_);
}

void DisassemblerPage::ShowMirelHexDump() { view_.ShowMirelHexDump(MirelHexDumpLines(ctx_.State.DisassemblyImage)); }

}  // namespace shell
