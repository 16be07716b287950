#pragma once
// A read-only code view filling its page: the flash and EEPROM dump on "Vesk Code", the
// disassembler's image on "MirelCode". The lines come from the window-free dumps.
#include <QWidget>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace shell {

class CodeViewPage : public QWidget {
  Q_OBJECT

 public:
  // Fills `page`; the memo gets `memoName` (VeskHexMemo, MirelHexMemo).
  CodeViewPage(QWidget* page, const char* memoName);

  QPlainTextEdit* Memo() const { return memo_; }
  void SetLines(const std::vector<std::string>& lines);

 private:
  QPlainTextEdit* memo_ = nullptr;
};

}  // namespace shell
