#pragma once
// Finding a window's controls by object name, as the window tests drive them: a missing control
// fails the test where it is asked for.
#include <gtest/gtest.h>

#include <QObject>
#include <QPlainTextEdit>
#include <QString>
#include <QStringList>

namespace shelltest {

template <typename T>
T* NamedChild(const QObject& parent, const char* name) {
  T* child = parent.findChild<T*>(QString::fromLatin1(name));
  EXPECT_NE(child, nullptr) << name;
  return child;
}

// The lines of the named memo, a last empty one included when the text ends in a line break.
inline QStringList MemoLines(const QObject& parent, const char* name) {
  return NamedChild<QPlainTextEdit>(parent, name)->toPlainText().split(QLatin1Char('\n'));
}

}  // namespace shelltest
