#include "shell/AssembleCommand.h"

#include <exception>

#include "shell/CodeHexDump.h"

namespace shell {

AssembleCommand::AssembleCommand(assembler::AsmContext& A, SourceRecords& tabs, ReportMemo& report,
                                 StatusSink& status, CommandCaption& caption, CodeView& codeView)
    : A(A),
      tabs_(tabs),
      report_(report),
      status_(status),
      caption_(caption),
      codeView_(codeView),
      services_(A, report, status, tabs) {
  A.Report = &services_;
  A.Sources = &tabs;
}

void AssembleCommand::AssBTNClick() {
  if (running_) {
    // The assembler stops at its next check of the flag; the run restores the caption as it
    // returns. Nothing else changes under the running passes.
    A.Run.bAbort = true;
    caption_.SetCaption(kAssembleCaption);
    return;
  }
  if (cbAutoSave && OnSaveAll) OnSaveAll();
  A.Options = CheckBoxes;
  if (services_.bUseOrtaSysEditor) services_.ClearEditorErrors();
  if (OnCopyEditorLines) OnCopyEditorLines();
  if (!tabs_.InUse(0) || (tabs_.At(0).Lines.empty() && !tabs_.At(0).Text)) return;
  Run();
}

void AssembleCommand::Run() {
  struct Running {
    AssembleCommand& c;
    explicit Running(AssembleCommand& command) : c(command) {
      c.running_ = true;
      c.caption_.SetCaption(kAbortCaption);
      if (c.OnRunning) c.OnRunning(true);
    }
    ~Running() {
      c.running_ = false;
      c.caption_.SetCaption(kAssembleCaption);
      if (c.OnRunning) c.OnRunning(false);
    }
  } running(*this);
  bAssembledOK = false;
  bOutputsWritten = false;
  try {
    AssembleAndWrite();
  } catch (const std::exception& e) {
    // A binary file that vanished between its test and its mapping, for example: the run ends
    // with no outputs, and the window stays usable.
    bAssembledOK = false;
    report_.Append(std::string("Assembly stopped: ") + e.what());
    ShowCodeHexDump();
  }
}

void AssembleCommand::AssembleAndWrite() {
  report_.Clear();
  status_.SetPanelText(1, "Loading text");
  A.Pump();
  status_.SetPanelText(1, "Assembling");
  A.Pump();

  bAssembledOK = assembler::Assemble(A);
  ShowCodeHexDump();
  if (bAssembledOK) {
    bOutputsWritten = !bWriteOutputs || assembler::WriteOutputs(A);
    if (OnAssembledOK) OnAssembledOK();
  }
}

void AssembleCommand::ShowCodeHexDump() {
  if (!codeView_.Shown()) return;
  codeView_.SetLines(CodeHexDumpLines(A.Images.FlashImage, A.Parts.FlashSize, A.Images.EEROMImage,
                                      A.Parts.EEROMSize));
}

}  // namespace shell
