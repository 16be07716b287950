/*
 * Carries text between the system clipboard and the editor's byte strings, keeping no copy of its
 * own.
 */
#include "editor/qt/QtClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include "editor/qt/QtCanvas.h"
#include "platform/Cp1252.h"

namespace editor {

bool TQtClipboard::HasText() {
  const QMimeData* data = QGuiApplication::clipboard()->mimeData();
  return data && data->hasText();
}

std::string TQtClipboard::GetText() {
  std::string out;
  // Going through UCS-4 gives one byte per code point, so a surrogate pair does not become two.
  for (char32_t c : QGuiApplication::clipboard()->text().toUcs4()) out += static_cast<char>(platform::UnicodeToCp1252(c));
  return out;
}

void TQtClipboard::SetText(const std::string& Text) { QGuiApplication::clipboard()->setText(BytesToQString(Text)); }

}  // namespace editor
