/*
 * Runs the New, Open, Save and backup commands by asking the host which page is active and then
 * working on the source records or on the disassembler definition. Menu commands that replace a
 * text first call VeskCheckSave or MirelCheckSave and stop on mbCancel, before any dialog opens or
 * text changes. Source saves end in SaveVeskFile and definition saves in SaveDefinition. Texts and
 * source names stay with the host; kept here are mirelFileName_ and saveVeskName_, which
 * SaveSymbolFile uses for its suggestion.
 */
#include "shell/FileCommands.h"

#include "platform/Path.h"
#include "platform/TextFile.h"
#include "shell/Backups.h"
#include "shell/HistoryFiles.h"

namespace shell {
namespace {

constexpr const char* kOpenVeskFilter = "Sources (*.txt *.asm *.cva);;Formatted sources (*.cva);;All Files (*)";
constexpr const char* kSaveVeskFilter = "Sources (*.asm);;Formatted sources (*.cva);;All Files (*)";
constexpr const char* kOpenMirelFilter = "Definitions (*.def);;All Files (*)";
constexpr const char* kSaveMirelFilter = "Definition files (*.def);;All Files (*)";
constexpr const char* kSymbolFilter = "Symbols (*.sym);;Source (*.asm);;All Files (*)";
constexpr const char* kOrtaSysFilter = "All Files (*)";

// Warning puts this in front of its own text, hence the space at the end.
constexpr const char* kCantSave = "The monkey didn't teach me how to save this, sorry... ";
constexpr const char* kCantSaveBinary =
    "Looks like binary? Try adding 'output_bin \"c:\\fred\",0,$FFFF' in the source...";
constexpr const char* kCantSaveConfig = "Looks like configurations - I'll save them when you leave.";
constexpr const char* kCantSaveOther = "Looks worth saving. Pity...";

// Bounds each loop over the source records and the index check in SaveVeskFile, so it has to stay
// one above the host's highest record.
constexpr int kSourceRecords = 33;

// A chosen name without an extension gets the dialog's default one.
std::string WithDefaultExtension(const std::string& name, const char* ext) {
  // Only the last path part is searched, so a dot in a folder name does not count: "/my.dir/prog"
  // becomes "/my.dir/prog.asm", while "prog.cva" stays as it is.
  const std::string base = platform::BaseName(name);
  return base.find('.') == std::string::npos ? name + ext : name;
}

}  // namespace

bool IsNewSourceName(const std::string& fileName) {
  return fileName.empty() || platform::BaseName(fileName) == kNewSourceName;
}

void FileCommands::Caption(const char* product, const std::string& fileName) {
  host_.SetCaption(std::string(product) + " [" + fileName + "]");
}

void FileCommands::Warning(const std::string& text, TMsgDlgBtn button) {
  dialogs_.MessageDlg(kCantSave + text, TMsgDlgType::mtWarning, {button});
}

// Each later change of mirelFileName_ goes through here, so that the host hears of the new name.
void FileCommands::SetMirelFileName(const std::string& name) {
  mirelFileName_ = name;
  host_.DefinitionFileChanged(name);
}

void FileCommands::RestoreDefinitionFile(const std::string& name) {
  SetMirelFileName(name);
  std::vector<std::string> lines;
  if (!name.empty() && name != kNewDefinitionName && platform::ReadTextLines(name, lines)) host_.SetDefinitionLines(lines);
  // Cleared after the lines are set, so that filling the memo does not count as an edit.
  host_.SetDefinitionModified(false);
}

void FileCommands::VeskLoadMainSource(const std::string& fileName, int kind) {
  host_.VeskClearSources();
  host_.SetFileName(0, fileName);
  Caption("Vesk-ish", fileName);
  if (!fileName.empty()) {
    std::string error;
    if (!host_.LoadEditorFile(0, fileName, kind, error)) dialogs_.ShowError(error);
  }
  host_.UpdateTabName(0);
  Caption("Vesk-ish", fileName);
}

void FileCommands::New1Click() {
  if (host_.ActivePage() == "tsMirel") {
    if (MirelCheckSave() == TMsgDlgBtn::mbCancel) return;
    SetMirelFileName(kNewDefinitionName);
    Caption("Mirel", kNewDefinitionName);
    host_.SetDefinitionLines({});
    host_.SetDefinitionModified(false);
    return;
  }
  if (VeskCheckSave() == TMsgDlgBtn::mbCancel) return;
  host_.VeskClearSources();
  host_.SetFileName(0, kNewSourceName);
  Caption("Vesk-ish", kNewSourceName);
  host_.ClearEditorText(0);
  host_.UpdateTabName(0);
}

void FileCommands::Open1Click() {
  if (host_.ActivePage() == "tsMirel") {
    if (MirelCheckSave() == TMsgDlgBtn::mbCancel) return;
    std::string name = mirelFileName_;
    if (!dialogs_.OpenDialog("Open definition", kOpenMirelFilter, name)) return;
    std::vector<std::string> lines;
    std::string error;
    // The file is read into a local list first; if that fails, the old definition, its name and
    // its modified flag are still untouched.
    if (!platform::ReadTextLines(name, lines, &error)) {
      dialogs_.ShowError(name + ": " + error);
      return;
    }
    SetMirelFileName(name);
    Caption("Mirel", name);
    host_.SetDefinitionLines(lines);
    host_.SetDefinitionModified(false);
    return;
  }
  if (VeskCheckSave() == TMsgDlgBtn::mbCancel) return;
  std::string name = host_.FileName(0);
  if (!dialogs_.OpenDialog("Open source", kOpenVeskFilter, name)) return;
  VeskLoadMainSource(name, 0);
  // Updated here and not in VeskLoadMainSource, so orta-sys imports and clicks on a history entry
  // do not add to the list themselves. history_ may be null.
  if (history_) history_->UpdateList(name);
}

void FileCommands::SaveClick() {
  const std::string page = host_.ActivePage();
  if (page == "tsMirel") MirelSave();
  else if (page == "tsSource") SaveVeskFile(host_.ActiveSourceTab(), true);
  else if (page == "tsVeskSyms") SaveSymbolFile();
  else if (page == "tsVeskCode") Warning(kCantSaveBinary, TMsgDlgBtn::mbAbort);
  else if (page == "tsConfiguration") Warning(kCantSaveConfig, TMsgDlgBtn::mbOK);
  else if (page == "tsShowVars") host_.SaveVarDefFile();
  else Warning(kCantSaveOther, TMsgDlgBtn::mbAbort);
}

void FileCommands::SaveAsClick() {
  const std::string page = host_.ActivePage();
  if (page == "tsMirel") SaveMirelAs();
  else if (page == "tsSource") SaveVeskFile(host_.ActiveSourceTab(), false);
  else if (page == "tsVeskSyms") SaveSymbolFile();
  else if (page == "tsVeskCode") Warning(kCantSaveBinary, TMsgDlgBtn::mbAbort);
  else if (page == "tsConfiguration") Warning(kCantSaveConfig, TMsgDlgBtn::mbOK);
  else Warning(kCantSaveOther, TMsgDlgBtn::mbAbort);
}

bool FileCommands::SaveVeskFile(int index, bool useExistingName) {
  if (index < 0 || index >= kSourceRecords || !host_.HasTab(index)) return false;
  const std::string current = host_.FileName(index);
  std::string error;
  // A direct write needs a real name whose file still exists. A new source, or one whose file has
  // been removed from disk, falls through to the dialog even when useExistingName is true.
  if (useExistingName && !IsNewSourceName(current) && platform::FileExists(current)) {
    if (host_.SaveEditorFile(index, current, error)) return true;
    dialogs_.ShowError(error);
    return false;
  }
  std::string name = current;
  // Holds the name the dialog starts with, not the one chosen in it; SaveSymbolFile prefers it to
  // the name of record 0.
  saveVeskName_ = current;
  if (history_ && !IsNewSourceName(current)) history_->UpdateList(current);
  if (!dialogs_.SaveDialog("Save source as", kSaveVeskFilter, name)) return false;
  name = WithDefaultExtension(name, ".asm");
  if (!host_.SaveEditorFile(index, name, error)) {
    dialogs_.ShowError(error);
    return false;
  }
  // The record takes the new name only after the write succeeded, so a cancelled or failed save
  // keeps the old one. The caption follows record 0 alone.
  host_.SetFileName(index, name);
  host_.UpdateTabName(index);
  if (index == 0) Caption("Vesk-ish", name);
  return true;
}

bool FileCommands::SaveSymbolFile() {
  const std::string base = saveVeskName_.empty() ? host_.FileName(0) : saveVeskName_;
  // A new source gives an empty suggestion; otherwise "prog.asm" suggests "prog.sym".
  std::string name = IsNewSourceName(base) ? std::string() : platform::ChangeExtension(base, ".sym");
  if (!dialogs_.SaveDialog("Save symbols", kSymbolFilter, name)) return false;
  std::string error;
  if (!platform::WriteTextLines(name, host_.SymbolLines(), &error)) {
    dialogs_.ShowError(name + ": " + error);
    return false;
  }
  return true;
}

TMsgDlgBtn FileCommands::VeskCheckSave() {
  // With nothing modified this start value is returned, and callers go on. Otherwise the result is
  // the last answer given: Yes for record 0 and No for record 3 returns mbNo, so callers compare
  // with mbCancel only.
  TMsgDlgBtn answer = TMsgDlgBtn::mbYes;
  for (int i = 0; i < kSourceRecords && answer != TMsgDlgBtn::mbCancel; ++i) {
    if (!host_.bEditorModified(i)) continue;
    // Brought to the front before the question, so the user sees the text being asked about.
    host_.ShowSourceTab(i);
    const std::string name = host_.FileName(i);
    answer = dialogs_.AskYesNoCancel(IsNewSourceName(name) ? std::string("(Vesk) Save the new source ?")
                                                           : "(Vesk) Save changes to " + name + " ?");
    if (answer == TMsgDlgBtn::mbYes && !SaveVeskFile(i, !name.empty())) answer = TMsgDlgBtn::mbCancel;
  }
  return answer;
}

bool FileCommands::bVeskDirtySources() {
  for (int i = 0; i < kSourceRecords; ++i)
    if (host_.bEditorModified(i)) return true;
  return false;
}

void FileCommands::VeskSaveBackups() {
  const int count = host_.BackupCount();
  if (count < 1) return;
  const bool separate = host_.SeparateDirs();
  for (int i = 0; i < kSourceRecords; ++i) {
    // A record without a tab is treated like one without a name: there is no file to back up.
    const std::string name = host_.HasTab(i) ? host_.FileName(i) : std::string();
    if (name.empty()) continue;
    std::string error;
    if (!RotateBackups(name, count, separate, &error))
      dialogs_.MessageDlg("The backup of " + name + " could not be written (" + error +
                              "); the source is saved all the same.",
                          TMsgDlgType::mtWarning, {TMsgDlgBtn::mbOK});
  }
}

bool FileCommands::VeskSaveAll() {
  bool ok = true;
  if (bVeskDirtySources()) {
    // Has to run before the loop, while the files on disk still hold the text of the previous
    // save.
    VeskSaveBackups();
    // In the loop SaveVeskFile stands before "&& ok", so one failed or cancelled save does not
    // keep the remaining sources from being tried.
    for (int i = 0; i < kSourceRecords; ++i)
      if (host_.bEditorModified(i)) ok = SaveVeskFile(i, !host_.FileName(i).empty()) && ok;
  }
  // The call comes first for the same reason: the watch variables are saved even if a source
  // failed or none was modified.
  return host_.SaveVarDefFile() && ok;
}

void FileCommands::SaveAllClick() {
  VeskSaveAll();
  MirelSave();
}

bool FileCommands::SaveDefinition(const std::string& fileName) {
  std::string error;
  if (!platform::WriteTextLines(fileName, host_.DefinitionLines(), &error)) {
    dialogs_.ShowError(fileName + ": " + error);
    return false;
  }
  // Reached only after a successful write; after a failure the definition still counts as modified
  // and will be asked about again.
  host_.SetDefinitionModified(false);
  return true;
}

// Does not look at DefinitionModified: a named definition is written on each call, and an unnamed
// one goes to the dialog.
bool FileCommands::MirelSave() {
  if (mirelFileName_.empty() || mirelFileName_ == kNewDefinitionName) return SaveMirelAs();
  return SaveDefinition(mirelFileName_);
}

bool FileCommands::SaveMirelAs() {
  std::string name = mirelFileName_;
  if (!dialogs_.SaveDialog("Save definition as", kSaveMirelFilter, name)) return false;
  name = WithDefaultExtension(name, ".def");
  // Written under the new name before that name is adopted, so a failure leaves mirelFileName_
  // pointing to the old file.
  if (!SaveDefinition(name)) return false;
  SetMirelFileName(name);
  Caption("Mirel", name);
  return true;
}

TMsgDlgBtn FileCommands::MirelCheckSave() {
  // An unmodified definition answers Yes without a prompt or a page change.
  if (!host_.DefinitionModified()) return TMsgDlgBtn::mbYes;
  host_.ShowPage("tsMirel");
  TMsgDlgBtn answer = dialogs_.AskYesNoCancel(mirelFileName_.empty()
                                                  ? std::string("(Mirel) Save the new definition?")
                                                  : "(Mirel) Save changes to " + mirelFileName_ + " ?");
  if (answer == TMsgDlgBtn::mbYes && !MirelSave()) answer = TMsgDlgBtn::mbCancel;
  return answer;
}

void FileCommands::mnuCleanClick() {
  // A backup count below 1 means backups are off, as in VeskSaveBackups, and existing ones are
  // then left alone.
  if (host_.BackupCount() < 1) return;
  for (int i = 0; i < kSourceRecords; ++i) {
    const std::string name = host_.HasTab(i) ? host_.FileName(i) : std::string();
    if (!name.empty()) ClearBackupsOf(name);
  }
}

void FileCommands::btnCopyToVeskClick() {
  if (VeskCheckSave() == TMsgDlgBtn::mbCancel) return;
  host_.SetMainSourceLines(host_.OutputLines());
  // The empty name makes IsNewSourceName true, so the next save asks for a file instead of
  // overwriting the one record 0 had before.
  host_.SetFileName(0, "");
  host_.UpdateTabName(0);
}

void FileCommands::OpenOrtaSysClick(int kind) {
  // The page is tested first, so on another page the command ends without any save prompt.
  if (host_.ActivePage() != "tsSource" || VeskCheckSave() == TMsgDlgBtn::mbCancel) return;
  std::string name = host_.FileName(0);
  if (!dialogs_.OpenDialog("Open an old dos orta-sys file", kOrtaSysFilter, name)) return;
  VeskLoadMainSource(name, kind);
}

void FileCommands::HistoryFilesClickHistoryItem(const std::string& fileName) {
  if (VeskCheckSave() == TMsgDlgBtn::mbCancel) return;
  VeskLoadMainSource(fileName, 0);
}

}  // namespace shell
