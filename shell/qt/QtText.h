#pragma once
// The one place where the system's 8-bit text meets Qt's Unicode strings (lossless Windows-1252).
#include <QList>
#include <QString>
#include <string>

namespace shell {

QString ToQString(const std::string& bytes);
std::string FromQString(const QString& text);

}  // namespace shell
