/*
 * Answers the file commands from the live widgets at each call and keeps no copy of their state,
 * so the window must outlive this object. Definition, output and symbol texts pass through the
 * memo helpers as line vectors, while the definition's modified state is the flag of the memo's
 * own document. The backup settings are found by object name and have fallbacks for absent
 * controls.
 */
#include "shell/qt/WindowFileHost.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>

#include "assembler/Common.h"
#include "platform/Path.h"
#include "platform/TextFile.h"
#include "shell/qt/AssembleSinks.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/MirelPage.h"
#include "shell/qt/QtText.h"
#include "shell/qt/SourceTabPages.h"

namespace shell {
namespace {
constexpr int kDefaultBackupCount = 9;
}

WindowFileHost::WindowFileHost(MainWindow& window)
    : SourceTabsFileHost(window.Sources(), window.SourcePages()), w_(window) {}

int WindowFileHost::ActiveSourceTab() { return w_.ActiveSourceTab(); }

std::string WindowFileHost::ActivePage() {
  QWidget* page = w_.pcMainApp()->currentWidget();
  // With no current page the name is empty.
  return page ? page->objectName().toStdString() : std::string();
}

void WindowFileHost::ShowPage(const std::string& name) {
  // A name for which Page() finds nothing leaves the current page in front.
  if (QWidget* page = w_.Page(name.c_str())) w_.pcMainApp()->setCurrentWidget(page);
}

void WindowFileHost::SetCaption(const std::string& caption) { w_.setWindowTitle(ToQString(caption)); }

std::vector<std::string> WindowFileHost::DefinitionLines() { return MemoLines(w_.Mirel().mDefn()); }

void WindowFileHost::SetDefinitionLines(const std::vector<std::string>& lines) {
  SetMemoLines(w_.Mirel().mDefn(), lines);
}

bool WindowFileHost::DefinitionModified() { return w_.Mirel().mDefn()->document()->isModified(); }

void WindowFileHost::SetDefinitionModified(bool modified) { w_.Mirel().mDefn()->document()->setModified(modified); }

void WindowFileHost::DefinitionFileChanged(const std::string& fileName) { w_.Mirel().Logic().SetDefinitionFile(fileName); }

std::vector<std::string> WindowFileHost::OutputLines() { return MemoLines(w_.Mirel().mOutput()); }

std::vector<std::string> WindowFileHost::SymbolLines() { return MemoLines(w_.mSymbols_); }

// The numeric edit's value, rounded half up; 9 while the Config page has no such control.
int WindowFileHost::BackupCount() {
  // The two spin box classes are unrelated siblings, so each needs its own lookup. A real value of
  // 2.5 counts as 3.
  if (auto* box = w_.findChild<QDoubleSpinBox*>(QStringLiteral("jceBackupCount")))
    return static_cast<int>(assembler::RoundHalfUp(box->value()));
  if (auto* box = w_.findChild<QSpinBox*>(QStringLiteral("jceBackupCount"))) return box->value();
  return kDefaultBackupCount;
}

bool WindowFileHost::SeparateDirs() {
  auto* box = w_.findChild<QCheckBox*>(QStringLiteral("cbSeparateDirs"));
  // A missing check box counts as unchecked.
  return box != nullptr && box->isChecked();
}

}  // namespace shell
