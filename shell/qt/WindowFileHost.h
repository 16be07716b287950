#pragma once
// The main window as the file commands see it: its source tabs, the disassembler's memos, the
// symbol memo, the caption, the pages and the Config page's backup settings.
#include "shell/SourceTabsFileHost.h"

class QPlainTextEdit;

namespace shell {

class MainWindow;

// The source tabs' side is SourceTabsFileHost's; the window adds the rest.
class WindowFileHost : public SourceTabsFileHost {
 public:
  explicit WindowFileHost(MainWindow& window);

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
  bool SaveVarDefFile() override { return !OnSaveVarDefFile || OnSaveVarDefFile(); }

  // The Vars page's file, saved with the sources; empty: nothing to save.
  std::function<bool()> OnSaveVarDefFile;

 private:
  MainWindow& w_;
};

}  // namespace shell
