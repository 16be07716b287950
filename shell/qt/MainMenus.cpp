#include "shell/qt/MainMenus.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QMenuBar>

namespace shell {
namespace {

QAction* AddEntry(QMenu* menu, const char* name, const char* caption, const std::function<void()>& handler,
                  QKeySequence keys = {}) {
  QAction* action = menu->addAction(QString::fromLatin1(caption));
  action->setObjectName(QString::fromLatin1(name));
  if (!keys.isEmpty()) action->setShortcut(keys);
  if (handler) QObject::connect(action, &QAction::triggered, menu, [handler] { handler(); });
  return action;
}

QMenu* AddMenu(QMenuBar* bar, const char* name, const char* caption) {
  QMenu* menu = bar->addMenu(QString::fromLatin1(caption));
  menu->setObjectName(QString::fromLatin1(name));
  return menu;
}

struct OrtaEntry {
  const char* name;
  const char* caption;
  int kind;
};
constexpr OrtaEntry kOrtaImports[] = {
    {"OpenOrtaAVR1", "OpenOrtaAVR", 1},   {"OpenOrta68K1", "OpenOrta68K", 2}, {"OpenOrtaCOLDFIRE1", "OpenOrtaCOLDFIRE", 3},
    {"OpenOrtaZ801", "OpenOrtaZ80", 4},   {"OpenOrtaH81", "OpenOrtaH8", 5},   {"OpenOrtaPIC1", "OpenOrtaPIC", 6},
    {"OpenOrtaR30001", "OpenOrtaR3000", 7}};

}  // namespace

MainMenus::MainMenus(QMenuBar* bar, const MainMenuHandlers& h) {
  QMenu* file = AddMenu(bar, "File1", "&File");
  AddEntry(file, "New1", "&New", h.New1Click, QKeySequence::New);
  AddEntry(file, "Open1", "&Open", h.Open1Click, QKeySequence::Open);
  reopen_ = file->addMenu(QStringLiteral("&Reopen"));
  reopen_->setObjectName(QStringLiteral("Reopen1"));
  AddEntry(file, "Save1", "&Save", h.SaveClick, QKeySequence::Save);
  AddEntry(file, "SaveAs1", "Save &As", h.SaveAsClick);
  AddEntry(file, "SaveAll1", "Save All", h.SaveAllClick);
  file->addSeparator();
  auto openOrta = h.OpenOrtaClick;
  QAction* orta = AddEntry(file, "mnuOpenOrta", "OpenOrtaAVR", [openOrta] {
    if (openOrta) openOrta(1);
  });
  orta->setToolTip(QStringLiteral("Open an old dos orta-sys file"));
  orta->setStatusTip(orta->toolTip());
  QMenu* imports = file->addMenu(QStringLiteral("ImportOrtaSys"));
  imports->setObjectName(QStringLiteral("ImportOrtaSys1"));
  for (const OrtaEntry& e : kOrtaImports) {
    const int kind = e.kind;
    AddEntry(imports, e.name, e.caption, [openOrta, kind] {
      if (openOrta) openOrta(kind);
    });
  }
  file->addSeparator();
  AddEntry(file, "Exit1", "E&xit", h.Exit1Click);

  QMenu* edit = AddMenu(bar, "Edit1", "&Edit");
  AddEntry(edit, "Cut1", "Cu&t", h.Cut1Click);
  AddEntry(edit, "Copy1", "&Copy", h.Copy1Click);
  AddEntry(edit, "Paste1", "&Paste", h.Paste1Click);
  edit->addSeparator();
  AddEntry(edit, "Find1", "&Find", h.Find1Click, QKeySequence::Find);
  AddEntry(edit, "Replace1", "&Replace", h.Replace1Click)->setEnabled(false);
  AddEntry(edit, "mnuTidyText", "TidyText", h.mnuTidyTextClick);

  QMenu* backup = AddMenu(bar, "Backup1", "&Backup");
  AddEntry(backup, "mnuClean", "&Clean", h.mnuCleanClick);

  QMenu* help = AddMenu(bar, "Help1", "&Help");
  AddEntry(help, "mnuMirelHelp", "Mirel &Syntax", h.mnuMirelHelpClick);
  AddEntry(help, "About1", "&About...", h.About1Click);
  AddEntry(help, "mnuShrink", "&FitToScreen", h.mnuShrinkClick);
}

}  // namespace shell
