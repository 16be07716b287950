/*
 * Keeps the recent-files entries as actions of a QMenu, addressed by position, with an empty file
 * name standing for a separator.
 */
#include "shell/qt/QtHistoryMenu.h"

#include <QAction>
#include <QMenu>

#include "shell/qt/QtText.h"

namespace shell {

int QtHistoryMenu::Count() const { return static_cast<int>(menu_->actions().size()); }

void QtHistoryMenu::Insert(int index, const std::string& caption, const std::string& fileName) {
  auto* action = new QAction(ToQString(caption), menu_);
  if (fileName.empty()) {
    action->setSeparator(true);
  } else {
    action->setData(ToQString(fileName));
    THistoryFiles* history = &history_;
    QObject::connect(action, &QAction::triggered, menu_, [history, fileName] { history->ItemClick(fileName); });
  }
  const QList<QAction*> actions = menu_->actions();
  // A null anchor makes Qt append: with three entries, index 3 puts the new one last.
  menu_->insertAction(index < actions.size() ? actions[index] : nullptr, action);
}

void QtHistoryMenu::Remove(int index) {
  const QList<QAction*> actions = menu_->actions();
  if (index < 0 || index >= actions.size()) return;
  menu_->removeAction(actions[index]);
  // removeAction only detaches the action, which the menu still owns as its parent.
  delete actions[index];
}

}  // namespace shell
