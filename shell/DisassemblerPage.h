#pragma once
// What the disassembler's two pages decide: a run of the definition memo into the output memo
// with the page's check boxes, "Z" seeing the program the workbench assembled last, and the dump
// of the disassembler's image on its code page. The pages themselves only show and forward.
#include <memory>
#include <string>
#include <vector>

#include "disassembler/DisassemblerContext.h"

namespace assembler {
struct AsmContext;
}

namespace shell {

// The pages as the logic sees them.
class MirelView {
 public:
  virtual ~MirelView() = default;
  virtual std::vector<std::string> DefinitionLines() = 0;
  virtual disassembler::DisassemblerOptions Options() = 0;
  // Replaces the output memo's lines, keeping its caret at the same line and column.
  virtual void ShowOutput(const std::vector<std::string>& lines) = 0;
  // Replaces the lines of the image dump.
  virtual void ShowMirelHexDump(const std::vector<std::string>& lines) = 0;
};

// What the disassembler reads of an assembler that lives in `A`; the link follows whatever
// context `A` holds at the time of reading.
disassembler::AssemblerLink AssemblerLinkOf(const std::unique_ptr<assembler::AsmContext>& A);

class DisassemblerPage {
 public:
  DisassemblerPage(MirelView& view, disassembler::AssemblerLink assembler);

  // "Disassemble": the whole definition into the output memo. A click while a run pumps the
  // window is ignored, so one run never starts inside another.
  void btnDisassembleClick();
  void ShowMirelHexDump();

  // Relative file names of the definition are resolved against this file's folder; with none
  // (or the new definition), against the working folder.
  void SetDefinitionFile(const std::string& fileName);

  disassembler::DisassemblerContext& Context() { return ctx_; }
  bool Running() const { return running_; }

 private:
  MirelView& view_;
  disassembler::DisassemblerContext ctx_;
  std::vector<std::string> output_;
  bool running_ = false;
};

}  // namespace shell
