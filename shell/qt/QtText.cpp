/*
 * Converts between Windows-1252 bytes and Unicode, one character per byte.
 */
#include "shell/qt/QtText.h"

#include "platform/Cp1252.h"

namespace shell {

QString ToQString(const std::string& bytes) {
  QString out;
  out.reserve(static_cast<qsizetype>(bytes.size()));
  for (unsigned char b : bytes) out += QChar(static_cast<char16_t>(platform::Cp1252ToUnicode(b)));
  return out;
}

std::string FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  // UCS-4 joins surrogate pairs first, so such a character yields one byte, not two.
  for (char32_t c : text.toUcs4()) out += static_cast<char>(platform::UnicodeToCp1252(c));
  return out;
}

}  // namespace shell
