/*
 * Puts the program's questions to the user as modal Qt boxes and turns the answers back into the
 * program's own values. Message buttons are mapped to Qt's standard buttons, and the clicked one
 * is mapped back through the same list. Titles, texts and filters go through ToQString, while file
 * names use QFile's encoding so that a path keeps its bytes.
 */
#include "shell/qt/QtDialogs.h"

#include <QFile>
#include <QFileDialog>
#include <QMessageBox>

#include "shell/qt/QtText.h"

namespace shell {
namespace {

QMessageBox::Icon IconOf(TMsgDlgType type) {
  switch (type) {
    case TMsgDlgType::mtWarning: return QMessageBox::Warning;
    case TMsgDlgType::mtError: return QMessageBox::Critical;
    case TMsgDlgType::mtConfirmation: return QMessageBox::Question;
    case TMsgDlgType::mtInformation: break;
  }
  return QMessageBox::Information;
}

QMessageBox::StandardButton ButtonOf(TMsgDlgBtn button) {
  switch (button) {
    case TMsgDlgBtn::mbYes: return QMessageBox::Yes;
    case TMsgDlgBtn::mbNo: return QMessageBox::No;
    case TMsgDlgBtn::mbCancel: return QMessageBox::Cancel;
    case TMsgDlgBtn::mbAbort: return QMessageBox::Abort;
    case TMsgDlgBtn::mbOK: break;
  }
  return QMessageBox::Ok;
}

}  // namespace

TMsgDlgBtn QtDialogs::MessageDlg(const std::string& text, TMsgDlgType type,
                                 const std::vector<TMsgDlgBtn>& buttons) {
  QMessageBox box(IconOf(type), QStringLiteral("Vesk"), ToQString(text), QMessageBox::NoButton, parent_);
  box.setObjectName(QStringLiteral("MessageDlg"));
  for (TMsgDlgBtn b : buttons) box.addButton(ButtonOf(b));
  const int answer = box.exec();
  // The click is found by comparing it with the buttons offered: for mbYes and mbNo, a click on No
  // fails the first comparison and returns mbNo on the second.
  for (TMsgDlgBtn b : buttons)
    if (answer == ButtonOf(b)) return b;
  return DismissedAnswer(buttons);
}

bool QtDialogs::OpenDialog(const std::string& title, const std::string& filter, std::string& fileName) {
  // The incoming name sets where the dialog starts; it is overwritten only after a choice, so
  // cancelling leaves the caller's value alone.
  const QString chosen = QFileDialog::getOpenFileName(parent_, ToQString(title), QFile::decodeName(fileName.c_str()), ToQString(filter));
  if (chosen.isEmpty()) return false;
  fileName = QFile::encodeName(chosen).toStdString();  // the bytes the file system knows it by
  return true;
}

bool QtDialogs::SaveDialog(const std::string& title, const std::string& filter, std::string& fileName) {
  const QString chosen = QFileDialog::getSaveFileName(parent_, ToQString(title), QFile::decodeName(fileName.c_str()), ToQString(filter));
  if (chosen.isEmpty()) return false;
  fileName = QFile::encodeName(chosen).toStdString();  // the bytes the file system knows it by
  return true;
}

}  // namespace shell
