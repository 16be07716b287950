#pragma once
// The main window as the file commands see it: its source tabs, the disassembler's memos, the
// symbol memo, the caption, the pages and the Config page's backup settings.
#include "shell/FileCommands.h"

class QPlainTextEdit;

namespace shell {

class MainWindow;

class WindowFileHost : public FileCommandHost {
 public:
  explicit WindowFileHost(MainWindow& window) : w_(window) {}

  bool HasTab(int index) override;
  std::string FileName(int index) override;
  void SetFileName(int index, const std::string& fileName) override;
  void UpdateTabName(int index) override;
  bool bEditorModified(int index) override;
  bool LoadEditorFile(int index, const std::string& fileName, int kind, std::string& error) override;
  bool SaveEditorFile(int index, const std::string& fileName, std::string& error) override;
  void ClearEditorText(int index) override;
  void SetMainSourceLines(const std::vector<std::string>& lines) override;
  void VeskClearSources() override;
  void ShowSourceTab(int index) override;
  int ActiveSourceTab() override;

  std::string ActivePage() override;
  void ShowPage(const std::string& name) override;
  void SetCaption(const std::string& caption) override;

  std::vector<std::string> DefinitionLines() override;
  void SetDefinitionLines(const std::vector<std::string>& lines) override;
  bool DefinitionModified() override;
  void SetDefinitionModified(bool modified) override;
  void DefinitionFileChanged(const std::string& fileName) override;
  std::vector<std::string> OutputLines() override;
  std::vector<std::string> SymbolLines() override;

  int BackupCount() override;
  bool SeparateDirs() override;

 private:
  MainWindow& w_;
};

}  // namespace shell
