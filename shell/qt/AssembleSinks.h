#pragma once
// The window's controls behind the Assemble command's sinks: the report memo, the status panels
// and count captions, the button caption and the code view. Text crosses as Windows-1252.
#include <string>
#include <vector>

#include "shell/AssembleCommand.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace shell {

// The lines of a plain memo as the assembler reads them (an empty memo has none).
std::vector<std::string> MemoLines(const QPlainTextEdit* memo);
// Replaces a memo's text with `lines` in one step.
void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines);

class MemoReport : public ReportMemo {
 public:
  explicit MemoReport(QPlainTextEdit* memo) : memo_(memo) {}
  void Clear() override;
  void Append(const std::string& line) override;

 private:
  QPlainTextEdit* memo_;
};

class WindowStatus : public StatusSink {
 public:
  // `panels`: status panels 0..2; `counts`: L_Errors, L_Undef, L_Redef.
  WindowStatus(QLabel* const (&panels)[3], QLabel* const (&counts)[3]);
  void SetPanelText(int panel, const std::string& text) override;
  void SetErrorCounts(const std::string& errors, const std::string& undefined,
                      const std::string& redefined) override;

 private:
  QLabel* panels_[3];
  QLabel* counts_[3];
};

class ButtonCaption : public CommandCaption {
 public:
  explicit ButtonCaption(QPushButton* button) : button_(button) {}
  std::string Caption() override;
  void SetCaption(const std::string& caption) override;

 private:
  QPushButton* button_;
};

class MemoCodeView : public CodeView {
 public:
  explicit MemoCodeView(QPlainTextEdit* memo) : memo_(memo) {}
  void SetLines(const std::vector<std::string>& lines) override { SetMemoLines(memo_, lines); }

 private:
  QPlainTextEdit* memo_;
};

}  // namespace shell
