#pragma once
// The window's programmer pages on the workbench: the "Programmer" page with its logic and the
// "Vars" page on the workbench's watch variables, wired to the link's reports, connection changes
// and RAM reads, to the assembly's images and to the window's status bar and code view.
#include <functional>
#include <memory>
#include <string>

#include "shell/DeviceProgrammer.h"

class QStatusBar;
class QWidget;

namespace shell {

class Workbench;
class ProgrammerPage;
class VarsPage;

class ProgrammerPages {
 public:
  struct WindowHooks {
    std::function<void()> ShowCodeHexDump;                  // the images changed
    std::function<void(const std::string&)> SetStatusText;  // status panel 1
    std::function<void(const std::string&)> ShowError;      // a file command failed
  };

  // The pages are made in their hosts (the tab sheets tsProgrammer and tsShowVars); pb1 goes into
  // the status bar after its panels.
  ProgrammerPages(Workbench& bench, QWidget* tsProgrammer, QWidget* tsShowVars, QStatusBar* statusBar,
                  WindowHooks hooks);
  ~ProgrammerPages();
  ProgrammerPages(const ProgrammerPages&) = delete;
  ProgrammerPages& operator=(const ProgrammerPages&) = delete;

  DeviceProgrammer& Logic() { return logic_; }
  ProgrammerPage& Page() const { return *page_; }
  VarsPage& Vars() const { return *vars_; }

  // The Assemble button: reports stay off the status bar.
  void AssembleClicked() { logic_.bProgReportToStatus = false; }
  // "WriteAVR" on the source page.
  void WriteAVR2Clicked();
  // The sources are saved: so is the variable file the last clean assembly named.
  bool SaveVarDefFile();

 private:
  Workbench& bench_;
  DeviceProgrammer logic_;
  ProgrammerPage* page_ = nullptr;
  VarsPage* vars_ = nullptr;
  std::function<void(const std::string&)> showError_;
};

}  // namespace shell
