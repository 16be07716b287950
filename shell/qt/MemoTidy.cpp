/*
 * Reads the memo into lines, tidies them and compares the result with what was read. Equal lines
 * return early, so an already tidy memo gets no new undo step.
 */
#include "shell/qt/MemoTidy.h"

#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include "shell/TextTidy.h"
#include "shell/qt/AssembleSinks.h"
#include "shell/qt/QtText.h"

namespace shell {

bool TidyMemo(QPlainTextEdit* memo) {
  const std::vector<std::string> lines = MemoLines(memo);
  const std::vector<std::string> tidied = TidyLines(lines);
  if (tidied == lines) return false;
  QString text;
  for (size_t i = 0; i < tidied.size(); ++i) {
    // Line ends go between lines, so "a" and "b" become "a\nb" with nothing after the b.
    if (i > 0) text += QLatin1Char('\n');
    text += ToQString(tidied[i]);
  }
  // A final line end stays.
  if (memo->document()->blockCount() > 1 && memo->document()->lastBlock().text().isEmpty()) text += QLatin1Char('\n');
  QTextCursor cursor(memo->document());
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.insertText(text);
  cursor.endEditBlock();
  return true;
}

}  // namespace shell
