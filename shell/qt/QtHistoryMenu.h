#pragma once
// The "&Reopen" submenu behind the recent-files list: entries are actions of a QMenu whose
// clicks go back to the list with the entry's file name.
#include <string>

#include "shell/HistoryFiles.h"

class QMenu;

namespace shell {

class QtHistoryMenu : public HistoryMenu {
 public:
  QtHistoryMenu(QMenu* menu, THistoryFiles& history) : menu_(menu), history_(history) {}
  int Count() const override;
  void Insert(int index, const std::string& caption, const std::string& fileName) override;
  void Remove(int index) override;

 private:
  QMenu* menu_;
  THistoryFiles& history_;
};

}  // namespace shell
