#include "shell/qt/AssembleSinks.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>
#include <QTextDocument>

#include "shell/qt/QtText.h"

namespace shell {

std::vector<std::string> MemoLines(const QPlainTextEdit* memo) {
  std::vector<std::string> lines;
  // Block by block rather than through toPlainText, which turns no-break spaces into blanks.
  for (QTextBlock block = memo->document()->begin(); block.isValid(); block = block.next())
    lines.push_back(FromQString(block.text()));
  // The empty block after a final line end is no line, as in a text file.
  if (!lines.empty() && lines.back().empty()) lines.pop_back();
  return lines;
}

void SetMemoLines(QPlainTextEdit* memo, const std::vector<std::string>& lines) {
  QStringList text;
  text.reserve(static_cast<qsizetype>(lines.size()));
  for (const std::string& line : lines) text << ToQString(line);
  memo->setPlainText(text.join(QLatin1Char('\n')));
}

void MemoReport::Clear() { memo_->clear(); }

void MemoReport::Append(const std::string& line) { memo_->appendPlainText(ToQString(line)); }

WindowStatus::WindowStatus(QLabel* const (&panels)[3], QLabel* const (&counts)[3]) {
  for (int i = 0; i < 3; ++i) {
    panels_[i] = panels[i];
    counts_[i] = counts[i];
  }
}

void WindowStatus::SetPanelText(int panel, const std::string& text) {
  if (panel >= 0 && panel < 3) panels_[panel]->setText(ToQString(text));
}

void WindowStatus::SetErrorCounts(const std::string& errors, const std::string& undefined,
                                  const std::string& redefined) {
  counts_[0]->setText(ToQString(errors));
  counts_[1]->setText(ToQString(undefined));
  counts_[2]->setText(ToQString(redefined));
}

std::string ButtonCaption::Caption() { return FromQString(button_->text()); }

void ButtonCaption::SetCaption(const std::string& caption) { button_->setText(ToQString(caption)); }

}  // namespace shell
