#include "shell/qt/ProgrammerPages.h"

#include <QPointer>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <QWidget>

#include "shell/Workbench.h"
#include "shell/qt/ProgrammerPage.h"
#include "shell/qt/VarsPage.h"

namespace shell {

ProgrammerPages::ProgrammerPages(Workbench& bench, QWidget* tsProgrammer, QWidget* tsShowVars, QStatusBar* statusBar,
                                 WindowHooks hooks)
    : bench_(bench), logic_(bench.Programmer, bench.A().Images, bench.A().Parts), showError_(hooks.ShowError) {
  page_ = new ProgrammerPage(logic_, bench.Programmer, std::move(hooks.ShowCodeHexDump), tsProgrammer);
  (new QVBoxLayout(tsProgrammer))->addWidget(page_);
  page_->OnError = showError_;
  page_->pb1()->setFixedWidth(160);
  statusBar->addWidget(page_->pb1());
  page_->pb1()->show();
  vars_ = new VarsPage(bench.Vars, tsShowVars);
  (new QVBoxLayout(tsShowVars))->addWidget(vars_);

  logic_.OnStatusText = std::move(hooks.SetStatusText);
  logic_.ProgTabEnabled = [&bench] { return bench.Port.bEnableProgTab; };
  bench.OnProgReport = [this](const std::string& line) { logic_.ProgReport(line); };
  // The workbench keeps its listeners: this one does nothing once the page is gone.
  bench.AddConnectionListener([page = QPointer<ProgrammerPage>(page_)](bool connected) {
    if (page) page->OnProgConnectChange(connected);
  });
  bench.OnUpdateDeviceProgrammer = [this] { logic_.UpdateDeviceProgrammer(); };
  bench.OnWatchRowsChanged = [this] { vars_->ShowPage(); };
  bench.Programmer.DBG_OnReadRAM = [this](bool succeeded) { vars_->ShowRegionRead(succeeded); };
}

ProgrammerPages::~ProgrammerPages() {
  // The pages refer to the logic and the link: they go first, before the window's own children.
  delete page_;
  delete vars_;
  // The workbench outlives the pages: nothing of it may call into them once they go.
  bench_.OnProgReport = nullptr;
  bench_.OnUpdateDeviceProgrammer = nullptr;
  bench_.OnWatchRowsChanged = nullptr;
  bench_.Programmer.DBG_OnReadRAM = [&vars = bench_.Vars](bool succeeded) { vars.ShowVarValues(succeeded); };
}

void ProgrammerPages::WriteAVR2Clicked() { logic_.btnWriteAVR2Click(); }

bool ProgrammerPages::SaveVarDefFile() {
  vars_->TakePage();
  std::string error;
  if (bench_.Vars.SaveVarDefFile(bench_.VarDefFN, &error)) return true;
  if (showError_) showError_("The variable file " + bench_.VarDefFN + " could not be saved: " + error);
  return false;
}

}  // namespace shell
