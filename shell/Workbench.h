#pragma once
// The objects of the workbench's life cycle, without any window: the assembler's context with its
// Assemble command and source table, the programmer link with its port owner, the debug ports'
// display with its message decoders, the watch variables and the settings store. The window
// makes one and shows it; vesk-prog and the tests make their own. Events that the pages show go
// out through the members named On...; a page that is not there leaves them empty.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "assembler/AsmContext.h"
#include "assembler/HashTrie.h"
#include "disassembler/DisassemblerContext.h"
#include "programmer/DebugRamLink.h"
#include "programmer/ProgrammerPort.h"
#include "programmer/ShowVariables.h"
#include "programmer/USB_Prog_DBG.h"
#include "shell/AssembleCommand.h"
#include "shell/CVTRegistry.h"
#include "shell/DebugPortDisplay.h"
#include "shell/HeadlessSinks.h"
#include "shell/SourceRecords.h"

namespace shell {

struct WorkbenchSetup {
  // The programmer's serial port (a QSerialPort in the window and vesk-prog); none: a port that
  // never opens.
  programmer::SerialDevice* Device = nullptr;
  // Where the present ports are listed; none: no port is ever listed.
  programmer::PortListProvider* Ports = nullptr;
  // The link's and the debug display's clock; empty: the monotonic clock.
  platform::TickSource Clock;
  std::string SettingsPath = SettingsFile::DefaultPath();
};

class Workbench {
 private:
  class NoDevice : public programmer::SerialDevice {
   public:
    bool Open(const std::string&) override { return false; }
    void Close() override {}
    bool IsOpen() const override { return false; }
    int32_t Write(const uint8_t*, int32_t) override { return 0; }
  };
  class NoPorts : public programmer::PortListProvider {
   public:
    std::vector<programmer::PortEntry> ListPorts() override { return {}; }
  };

  // Made before the link, which lists the ports as it is made.
  NoDevice noDevice_;
  NoPorts noPorts_;
  std::unique_ptr<assembler::AsmContext> A_;

 public:
  explicit Workbench(WorkbenchSetup setup = {});
  ~Workbench();
  Workbench(const Workbench&) = delete;
  Workbench& operator=(const Workbench&) = delete;

  // --- the assembler ---
  assembler::AsmContext& A() { return *A_; }
  // Case-sensitive: the formatted editors' highlight words and the labels of the last run.
  assembler::TStringHashTrie IdentHashTrieAVR;
  // The source table the assembler reads: a plain one of its own until the window gives its
  // tabs. Given before the Assemble command is made.
  void UseSources(std::unique_ptr<SourceRecords> sources);
  SourceRecords& Sources() { return *sources_; }
  // Makes the Assemble command with the views that show its run (none: the headless sinks).
  AssembleCommand& MakeAssembleCommand(ReportMemo& report, StatusSink& status, CommandCaption& caption,
                                       CodeView& codeView);
  AssembleCommand& MakeAssembleCommand();
  AssembleCommand& Command() { return *command_; }
  bool HasCommand() const { return command_ != nullptr; }
  // What the disassembler reads of the assembly: its flash image and its I/O base.
  disassembler::AssemblerLink AssemblerLink() const;

  // --- the programmer ---
  programmer::TUSB_ProgDBG Programmer;
  programmer::ProgrammerPort Port;
  // Every report of the link (its own, the version string and the port's); empty: dropped.
  programmer::TReport OnProgReport;
  // The link connected or dropped; each listener in the order added. The first call, with
  // false, is made here as the link is set up, before any listener can be added.
  void AddConnectionListener(std::function<void(bool)> listener);
  // After a clean assembly, before the watch variables: the device settings the source placed
  // (the programmer page).
  std::function<void()> OnUpdateDeviceProgrammer;

  // --- the debug ports and the watch variables ---
  DebugViewRelay DebugView;
  DebugPortDisplay Debug;  // holds the twelve message decoders
  programmer::TDebugRamLink RamLink;
  programmer::ShowVariables Vars;
  // The variable file the last clean assembly named, completed against the main source's folder.
  std::string VarDefFN;
  // After a clean assembly gave the watch rows its variables and read the variable file.
  std::function<void()> OnWatchRowsChanged;

  // --- settings ---
  SettingsFile Settings;

  // An assembly or a modal programmer command is under way: what it uses must not be freed.
  bool Busy() const;
  // The sources were cleared (New, Open): the variable file's name and the option controls they
  // placed go with them (the controls stay while a run still reads them).
  void SourcesCleared();

 private:
  void ProgReport(const std::string& line);
  void ConnectionChanged(bool connected);
  void AssembledOK();

  std::unique_ptr<SourceRecords> sources_;
  std::unique_ptr<AssembleCommand> command_;
  CollectedReport headlessReport_;
  NoStatus headlessStatus_;
  PlainCaption headlessCaption_;
  NoCodeView headlessCodeView_;
  std::vector<std::function<void(bool)>> connectionListeners_;
};

}  // namespace shell
