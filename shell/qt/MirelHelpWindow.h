#pragma once
// "Mirel Help": the definition syntax in a read-only memo, and an Exit button that hides the
// window. Created once at start-up and only shown and hidden afterwards.
#include <QWidget>

class QPlainTextEdit;

namespace shell {

class MirelHelpWindow : public QWidget {
  Q_OBJECT

 public:
  explicit MirelHelpWindow(QWidget* parent = nullptr);
  QPlainTextEdit* Memo1() const { return memo_; }
  void btnExitClick() { hide(); }

 private:
  QPlainTextEdit* memo_ = nullptr;
};

}  // namespace shell
