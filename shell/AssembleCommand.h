#pragma once
// The Assemble command, the road of every assembly: the option check boxes go into the
// assembler's flags, the assembler runs over the source records, the code view is refreshed and,
// after a clean run, the outputs are written. The button that starts it also aborts it: the
// assembler pumps the window's messages, so a second click enters the command again while the
// first run is still under way.
#include <functional>
#include <string>
#include <vector>

#include "assembler/AsmContext.h"
#include "shell/ReportingServices.h"

namespace shell {

inline constexpr const char* kAssembleCaption = "Assemble";
inline constexpr const char* kAbortCaption = "ABORT!";

// The report memo: cleared before each run, then appended to.
class ReportMemo : public ReportList {
 public:
  virtual void Clear() = 0;
};

// The Assemble button's caption, which is the run state: "Assemble" idle, "ABORT!" running.
class CommandCaption {
 public:
  virtual ~CommandCaption() = default;
  virtual std::string Caption() = 0;
  virtual void SetCaption(const std::string& caption) = 0;
};

// The read-only code view on the "Vesk Code" page.
class CodeView {
 public:
  virtual ~CodeView() = default;
  virtual void SetLines(const std::vector<std::string>& lines) = 0;
  // False for a view nobody can see (the headless tool): the dump is then not computed at all.
  virtual bool Shown() const { return true; }
};

class AssembleCommand {
 public:
  // Wires the reporting services and the source table into `A`; every reference must outlive the command.
  AssembleCommand(assembler::AsmContext& A, SourceRecords& tabs, ReportMemo& report,
                  StatusSink& status, CommandCaption& caption, CodeView& codeView);
  AssembleCommand(const AssembleCommand&) = delete;
  AssembleCommand& operator=(const AssembleCommand&) = delete;

  // The option check boxes, copied into the assembler's flags on every click.
  assembler::AsmOptions CheckBoxes;

  // "Auto save": every changed source is saved before a run starts.
  bool cbAutoSave = false;
  std::function<void()> OnSaveAll;
  // Brings the main editor's text into record 0's lines before a run (never during one).
  std::function<void()> OnCopyEditorLines;
  // After a clean run's outputs: the programmer settings and watch variables the source placed.
  std::function<void()> OnAssembledOK;
  // True as a run starts, false as it ends, however it ends.
  std::function<void(bool running)> OnRunning;
  // The outputs the source registered are written after a clean run (not by the headless
  // assembly that only feeds the disassembler).
  bool bWriteOutputs = true;

  bool bAssembledOK = false;     // the result of the last assembly
  bool bOutputsWritten = false;  // every output of the last clean run could be written

  // A click on Assemble (or its menu entry or tool key). While a run is under way it only sets
  // the abort flag: no second run starts inside the first, nothing it reads is reloaded. However
  // the run ends (an exception included, which becomes a report line) the caption is restored.
  void AssBTNClick();

  ReportingServices& Services() { return services_; }
  bool Running() const { return running_; }
  // Rebuilds the code view from the memory images and the CPU's sizes.
  void ShowCodeHexDump();

 private:
  void Run();
  void AssembleAndWrite();

  assembler::AsmContext& A;
  SourceRecords& tabs_;
  ReportMemo& report_;
  StatusSink& status_;
  CommandCaption& caption_;
  CodeView& codeView_;
  ReportingServices services_;
  bool running_ = false;
};

}  // namespace shell
