#pragma once
// The find dialog of plain mode: a find text and a "Find Next" button that asks the window to
// search the active memo. Not modal, so the memo can be worked on while it is open.
#include <QDialog>
#include <functional>
#include <string>

class QLineEdit;
class QPushButton;

namespace shell {

class PlainFindDialog : public QDialog {
  Q_OBJECT

 public:
  explicit PlainFindDialog(QWidget* parent = nullptr);
  std::string FindText() const;
  void SetFindText(const std::string& text);
  void FindNextClick();

  // The window's FindFind: called with the find text at every "Find Next".
  std::function<void(const std::string& text)> OnFind;

 private:
  QLineEdit* edit_ = nullptr;
};

}  // namespace shell
