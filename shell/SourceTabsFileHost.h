#pragma once
// The source-tab side of the file commands' host, over the window-free source tabs: the window
// that owns the tabs adds its own side (pages, caption, memos, the Config page).
#include "shell/FileCommands.h"
#include "shell/SourceTabs.h"

namespace shell {

class SourceTabsFileHost : public FileCommandHost {
 public:
  SourceTabsFileHost(SourceTabs& tabs, SourceTabHost& tabHost) : tabs_(tabs), tabHost_(tabHost) {}

  bool HasTab(int index) override { return tabs_.HasTab(index); }
  std::string FileName(int index) override;
  void SetFileName(int index, const std::string& fileName) override { tabs_.SetFileName(index, fileName); }
  void UpdateTabName(int index) override { tabs_.UpdateTabName(index); }
  bool bEditorModified(int index) override { return tabs_.bEditorModified(index); }
  bool LoadEditorFile(int index, const std::string& fileName, int kind, std::string& error) override;
  bool SaveEditorFile(int index, const std::string& fileName, std::string& error) override;
  void ClearEditorText(int index) override { tabs_.ClearEditorText(index); }
  void SetMainSourceLines(const std::vector<std::string>& lines) override;
  void VeskClearSources() override { tabs_.VeskClearSources(); }
  void ShowSourceTab(int index) override { tabHost_.ActivateTab(index); }

 protected:
  SourceTabs& tabs_;
  SourceTabHost& tabHost_;
};

}  // namespace shell
