#pragma once
// The main window's File, Edit, Backup and Help menus. The entries keep the system's names as
// object names; what they do is given as handlers, so the menus hold no behaviour of their own.
#include <functional>

class QMenu;
class QMenuBar;

namespace shell {

struct MainMenuHandlers {
  std::function<void()> New1Click, Open1Click, SaveClick, SaveAsClick, SaveAllClick, Exit1Click;
  std::function<void()> Cut1Click, Copy1Click, Paste1Click, Find1Click, Replace1Click, mnuTidyTextClick;
  std::function<void()> mnuCleanClick;
  std::function<void()> mnuMirelHelpClick, About1Click, mnuShrinkClick;
  // An older-editor import of kind 1 ("AVR") to 7 ("R3000").
  std::function<void(int kind)> OpenOrtaClick;
};

class MainMenus {
 public:
  MainMenus(QMenuBar* bar, const MainMenuHandlers& handlers);
  // The "&Reopen" submenu, where the recent files are listed.
  QMenu* Reopen() const { return reopen_; }

 private:
  QMenu* reopen_ = nullptr;
};

}  // namespace shell
