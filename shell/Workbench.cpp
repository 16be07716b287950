#include "shell/Workbench.h"

#include "assembler/OptionComponents.h"
#include "assembler/SymbolTable.h"
#include "shell/DisassemblerPage.h"

namespace shell {

// The steps of the window's creation that need no window, in their order: the watch list, the
// link with its events and a first "not connected", its speed, the decoders, the debug sinks
// emptied with the RAM-read handler set, and the case-sensitive highlight trie.
Workbench::Workbench(WorkbenchSetup setup)
    : A_(std::make_unique<assembler::AsmContext>()),
      Programmer(setup.Clock, setup.Ports ? setup.Ports : &noPorts_),
      Port(Programmer, setup.Device ? *setup.Device : noDevice_, setup.Ports ? *setup.Ports : noPorts_),
      Debug(&Programmer, DebugView, setup.Clock),
      RamLink(Programmer),
      Settings(std::move(setup.SettingsPath)) {
  Vars.Link = &RamLink;
  Vars.FindVariable = [this](const std::string& name) -> std::optional<programmer::TVarSymbol> {
    const assembler::TRec* rec = assembler::FindSymbol(*A_, name, true);
    if (!rec || rec->Mode != assembler::T_Var) return std::nullopt;
    return programmer::TVarSymbol{static_cast<uint32_t>(rec->IntValue), static_cast<uint32_t>(rec->VarSize)};
  };

  Port.Attach();
  Port.bEnableProgTab = true;
  Port.OnProgReport = [this](const std::string& line) { ProgReport(line); };
  Programmer.OnReport = [this](const std::string& line) { ProgReport(line); };
  Programmer.OnHaveVersionString = [this](const std::string& line) { ProgReport(line); };
  Programmer.OnConnectionStateChange = [this](bool connected) { ConnectionChanged(connected); };
  ConnectionChanged(false);
  Programmer.AVR_Speed = 127;

  Programmer.DBG_OnRx1 = nullptr;
  Programmer.DBG_OnRx2 = nullptr;
  Programmer.DBG_OnRx1Str = nullptr;
  Programmer.DBG_OnRx2Str = nullptr;
  Programmer.DBG_OnReadRAM = [this](bool succeeded) { Vars.ShowVarValues(succeeded); };

  IdentHashTrieAVR.FCaseSensitive = true;
  A_->IdentHashTrieAVR = &IdentHashTrieAVR;
  sources_ = std::make_unique<SourceRecords>();
}

Workbench::~Workbench() {
  // The link's events point into this object; none may fire while its members go.
  Programmer.OnReport = nullptr;
  Programmer.OnHaveVersionString = nullptr;
  Programmer.OnConnectionStateChange = nullptr;
  Programmer.OnDebugStr = nullptr;
  Programmer.DBG_OnReadRAM = nullptr;
  Port.OnProgReport = nullptr;
}

void Workbench::UseSources(std::unique_ptr<SourceRecords> sources) {
  command_.reset();
  sources_ = std::move(sources);
}

AssembleCommand& Workbench::MakeAssembleCommand(ReportMemo& report, StatusSink& status, CommandCaption& caption,
                                                CodeView& codeView) {
  command_ = std::make_unique<AssembleCommand>(*A_, *sources_, report, status, caption, codeView);
  command_->OnAssembledOK = [this] { AssembledOK(); };
  Programmer.OnDebugStr = [this](const std::string& line) { command_->Services().ShowDebugStr(line); };
  return *command_;
}

AssembleCommand& Workbench::MakeAssembleCommand() {
  return MakeAssembleCommand(headlessReport_, headlessStatus_, headlessCaption_, headlessCodeView_);
}

void Workbench::AddConnectionListener(std::function<void(bool)> listener) {
  connectionListeners_.push_back(std::move(listener));
}

disassembler::AssemblerLink Workbench::AssemblerLink() const { return AssemblerLinkOf(A_); }

bool Workbench::Busy() const { return (command_ && command_->Running()) || Programmer.bCMD_Active; }

void Workbench::SourcesCleared() {
  VarDefFN.clear();
  if (!(command_ && command_->Running())) assembler::FreeOptionComponents(A_->OptionControls);
}

void Workbench::ProgReport(const std::string& line) {
  if (OnProgReport) OnProgReport(line);
}

void Workbench::ConnectionChanged(bool connected) {
  for (const auto& listener : connectionListeners_) listener(connected);
}

// After the outputs of a clean run: the device settings, then the watch rows get the variables of
// this run and the project's variable file, when it names another one.
void Workbench::AssembledOK() {
  if (OnUpdateDeviceProgrammer) OnUpdateDeviceProgrammer();
  std::vector<std::string> names;
  for (const assembler::TRec* rec = A_->Syms.AllSymbolsHead; rec; rec = rec->AllSymbolsNext)
    if (rec->Mode == assembler::T_Var) names.push_back(rec->Name);
  Vars.RefreshVarNameLists(std::move(names));
  const std::string& named = A_->Driver.VarDefFN;
  VarDefFN = named.empty() ? std::string() : sources_->FullName(named);
  Vars.LoadVarDefFile(VarDefFN);
  if (OnWatchRowsChanged) OnWatchRowsChanged();
}

}  // namespace shell
