#pragma once
// The recent-files list: kept in a section of an INI file, most recent first, and shown as
// entries of a menu. The component knows nothing of the workbench: the menu is a small interface
// and a click on an entry is reported to the owner with its file name.
#include <functional>
#include <string>
#include <vector>

namespace shell {

// The menu under which the entries are inserted.
class HistoryMenu {
 public:
  virtual ~HistoryMenu() = default;
  virtual int Count() const = 0;
  // A separator ("-") when `fileName` is empty.
  virtual void Insert(int index, const std::string& caption, const std::string& fileName) = 0;
  virtual void Remove(int index) = 0;
};

enum class TSeparatorStyle { sepNone, sepTop, sepBottom, sepBoth };

class SettingsFile;

class THistoryFiles {
 public:
  int MaxItems() const { return maxItems_; }
  void SetMaxItems(int value);  // 1 to 255

  std::string IniKey = "History Files";
  std::string LocalPath;  // names without a folder get it; entries in it are shown without it
  bool ShowFullPath = true;
  std::string IniFile = "History.ini";
  std::string FallbackIniFile;  // read while IniFile does not exist yet
  TSeparatorStyle Separator = TSeparatorStyle::sepNone;
  bool FileMustExist = false;
  bool Sorted = false;
  bool ShowNumber = true;

  std::function<void(const std::string& fileName)> OnClickHistoryItem;
  std::function<void(int menuIndex, const std::string& fileName)> OnCreateItem;
  // The component's own error boxes ("ParentMenu not assigned", "Position out of range").
  std::function<void(const std::string& text)> OnErrorBox;

  HistoryMenu* ParentMenu() const { return parentMenu_; }
  void SetParentMenu(HistoryMenu* menu);
  int Position() const { return position_; }
  void SetPosition(int value);

  // Puts `fileName` first in the list and rebuilds the menu. A blank name is not listed.
  void UpdateList(const std::string& fileName);
  // Rebuilds the menu entries from the INI section.
  void UpdateParentMenu();
  // A menu entry was clicked.
  void ItemClick(const std::string& fileName) const;

  // The INI section as it stands: keys "1" to MaxItems, empty where nothing is stored.
  std::vector<std::string> ReadList() const;
  // The file names of the entries shown, in menu order.
  const std::vector<std::string>& Items() const { return items_; }
  int Count() const { return count_; }

  // The caption of entry `number` for `fileName`.
  std::string Caption(int number, const std::string& fileName) const;

 private:
  SettingsFile LoadIni() const;
  void WriteList(const std::vector<std::string>& names) const;
  void ErrorBox(const std::string& text) const;

  int maxItems_ = 5;
  HistoryMenu* parentMenu_ = nullptr;
  int position_ = 0;
  std::vector<std::string> items_;
  int numberOfItems_ = 0;  // menu items added, separators included
  int count_ = 0;          // entries shown
  int originalMainMenuItems_ = 0;
};

// "&" doubled, so that a menu shows it as itself instead of taking it for an accelerator.
std::string EscapeMenuText(const std::string& text);

}  // namespace shell
