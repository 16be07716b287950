#include "shell/AssembleCommand.h"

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
  A.Options = CheckBoxes;
  if (services_.bUseOrtaSysEditor) services_.ClearEditorErrors();
  if (caption_.Caption() != kAssembleCaption) {
    // A run is under way (or an exception ended the last one): the assembler stops at its next
    // check of the flag, and the run it belongs to restores the caption when it returns.
    A.Run.bAbort = true;
    caption_.SetCaption(kAssembleCaption);
    return;
  }
  if (running_) {
    // A further click after the abort of a run that has not yet returned: starting a second
    // assembly inside the first would rebuild the state the first is still reading.
    A.Run.bAbort = true;
    return;
  }
  if (OnCopyEditorLines) OnCopyEditorLines();
  if (!tabs_.InUse(0) || tabs_.At(0).Lines.empty()) return;
  Run();
}

void AssembleCommand::Run() {
  struct Running {
    bool& flag;
    explicit Running(bool& f) : flag(f) { flag = true; }
    ~Running() { flag = false; }
  } running(running_);
  caption_.SetCaption(kAbortCaption);
  report_.Clear();
  status_.SetPanelText(1, "Loading text");
  A.Pump();
  status_.SetPanelText(1, "Assembling");
  A.Pump();

  bAssembledOK = assembler::Assemble(A);
  ShowCodeHexDump();
  bOutputsWritten = false;
  if (bAssembledOK) {
    bOutputsWritten = assembler::WriteOutputs(A);
    if (OnAssembledOK) OnAssembledOK();
  }
  caption_.SetCaption(kAssembleCaption);
}

void AssembleCommand::ShowCodeHexDump() {
  if (!codeView_.Shown()) return;
  codeView_.SetLines(CodeHexDumpLines(A.Images.FlashImage, A.Parts.FlashSize, A.Images.EEROMImage,
                                      A.Parts.EEROMSize));
}

}  // namespace shell
