#pragma once
// The File and Backup menus: New, Open, Save, Save As and Save All for the source tabs and for
// the disassembler's definition, the save prompts, numbered backups before Save All, Clean, the
// older-editor imports and CopyToVesk. The commands act on the page that is active; what they
// touch of the window (source tabs, memos, caption, pages, the Config page's backup settings) is
// the host interface below, and every box and file dialog goes through Dialogs, so tests answer
// them.
#include <string>
#include <vector>

#include "shell/Dialogs.h"

namespace shell {

class THistoryFiles;

// The window as the file commands see it. Source records are 0 to 32.
class FileCommandHost {
 public:
  virtual ~FileCommandHost() = default;

  // Source tabs.
  virtual bool HasTab(int index) = 0;
  virtual std::string FileName(int index) = 0;
  virtual void SetFileName(int index, const std::string& fileName) = 0;
  virtual void UpdateTabName(int index) = 0;
  virtual bool bEditorModified(int index) = 0;
  // Loads or saves a tab's text; false with a message that names the file and the reason.
  virtual bool LoadEditorFile(int index, const std::string& fileName, int kind, std::string& error) = 0;
  virtual bool SaveEditorFile(int index, const std::string& fileName, std::string& error) = 0;
  virtual void ClearEditorText(int index) = 0;
  // Record 0's text replaced (CopyToVesk); the tab counts as changed.
  virtual void SetMainSourceLines(const std::vector<std::string>& lines) = 0;
  virtual void VeskClearSources() = 0;
  // The assembler page and that tab brought to the front.
  virtual void ShowSourceTab(int index) = 0;
  virtual int ActiveSourceTab() = 0;

  // The window.
  virtual std::string ActivePage() = 0;  // the object name of the active page of pcMainApp
  virtual void ShowPage(const std::string& name) = 0;
  virtual void SetCaption(const std::string& caption) = 0;

  // The disassembler page's memos and the symbol memo.
  virtual std::vector<std::string> DefinitionLines() = 0;
  virtual void SetDefinitionLines(const std::vector<std::string>& lines) = 0;
  virtual bool DefinitionModified() = 0;
  virtual void SetDefinitionModified(bool modified) = 0;
  virtual void DefinitionFileChanged(const std::string&) {}
  virtual std::vector<std::string> OutputLines() = 0;
  virtual std::vector<std::string> SymbolLines() = 0;

  // The Config page: "BackupFileCount" (already rounded) and "bBackupSeparateDirs".
  virtual int BackupCount() = 0;
  virtual bool SeparateDirs() = 0;

  // The watch-variable page's own save; true when nothing failed.
  virtual bool SaveVarDefFile() { return true; }
};

inline constexpr const char* kNewSourceName = "NEWFILE.ASM";
inline constexpr const char* kNewDefinitionName = "NEWFILE.DEF";

// A source without a file of its own yet: no name, or the placeholder "NEWFILE.ASM" (bare or
// completed to a folder). Such a source is saved only through the Save As dialog and never goes
// into the recent list, so a stray NEWFILE.ASM in a folder is never overwritten unasked.
bool IsNewSourceName(const std::string& fileName);

class FileCommands {
 public:
  FileCommands(FileCommandHost& host, Dialogs& dialogs, THistoryFiles* history = nullptr)
      : host_(host), dialogs_(dialogs), history_(history) {}

  // Menu entries.
  void New1Click();
  void Open1Click();
  void SaveClick();
  void SaveAsClick();
  void SaveAllClick();
  void mnuCleanClick();
  // "CopyToVesk": the disassembler output becomes the main source, without a file name.
  void btnCopyToVeskClick();
  // An older-editor document of kind 1 to 7 (the CPU names of the block-file import).
  void OpenOrtaSysClick(int kind);
  // A recent-files entry was clicked.
  void HistoryFilesClickHistoryItem(const std::string& fileName);

  // The window methods the menus are built on.
  void VeskLoadMainSource(const std::string& fileName, int kind);
  // True when the source was written.
  bool SaveVeskFile(int index, bool useExistingName);
  // Asks for every changed source in turn; Cancel stops at once. A Yes whose save is cancelled or
  // fails answers Cancel, so the command that asked does not go on and lose the edits.
  TMsgDlgBtn VeskCheckSave();
  TMsgDlgBtn MirelCheckSave();
  bool bVeskDirtySources();
  bool VeskSaveAll();
  // Takes the backups of every named source; each backup that can't be written is reported.
  void VeskSaveBackups();
  bool MirelSave();
  bool SaveMirelAs();
  bool SaveSymbolFile();

  const std::string& MirelFileName() const { return mirelFileName_; }
  void SetMirelFileName(const std::string& name);
  // The stored definition file at start-up: its name is taken and, unless it is the new
  // definition, the definition memo is loaded from it; a file that can't be read is ignored.
  void RestoreDefinitionFile(const std::string& name);

 private:
  bool SaveDefinition(const std::string& fileName);
  void Caption(const char* product, const std::string& fileName);
  void Warning(const std::string& text, TMsgDlgBtn button);

  FileCommandHost& host_;
  Dialogs& dialogs_;
  THistoryFiles* history_;
  std::string mirelFileName_ = kNewDefinitionName;
  std::string saveVeskName_;  // the name the source Save dialog was last given
};

}  // namespace shell
