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

namespace shell {
namespace {
constexpr int kDefaultBackupCount = 9;
}

// Until the source tabs of their own exist, the window holds record 0 alone, in a plain memo.
QPlainTextEdit* WindowFileHost::Memo(int index) { return index == 0 ? w_.sourceMemo_ : nullptr; }

bool WindowFileHost::HasTab(int index) { return Memo(index) != nullptr; }

std::string WindowFileHost::FileName(int index) { return index == 0 ? w_.mainFileName_ : std::string(); }

void WindowFileHost::SetFileName(int index, const std::string& fileName) {
  if (index == 0) w_.mainFileName_ = fileName;
}

void WindowFileHost::UpdateTabName(int index) {
  if (Memo(index) == nullptr) return;
  const std::string name = FileName(index);
  const std::string shortName = name.empty() ? kNewSourceName : platform::BaseName(name);
  QTabWidget* tabs = w_.pcVesk();
  tabs->setTabText(tabs->indexOf(Memo(index)), ToQString(shortName));
}

bool WindowFileHost::bEditorModified(int index) {
  QPlainTextEdit* memo = Memo(index);
  return memo != nullptr && memo->document()->isModified();
}

bool WindowFileHost::LoadEditorFile(int index, const std::string& fileName, int, std::string& error) {
  QPlainTextEdit* memo = Memo(index);
  if (memo == nullptr) return false;
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(fileName, lines, &error)) return false;
  SetMemoLines(memo, lines);
  memo->document()->setModified(false);
  return true;
}

bool WindowFileHost::SaveEditorFile(int index, const std::string& fileName, std::string& error) {
  QPlainTextEdit* memo = Memo(index);
  if (memo == nullptr || !platform::WriteTextLines(fileName, MemoLines(memo), &error)) return false;
  memo->document()->setModified(false);
  return true;
}

void WindowFileHost::ClearEditorText(int index) {
  if (QPlainTextEdit* memo = Memo(index)) {
    memo->clear();
    memo->document()->setModified(false);
  }
}

void WindowFileHost::SetMainSourceLines(const std::vector<std::string>& lines) {
  SetMemoLines(Memo(0), lines);
  Memo(0)->document()->setModified(true);
}

void WindowFileHost::VeskClearSources() { w_.pcVesk()->setCurrentWidget(Memo(0)); }

void WindowFileHost::ShowSourceTab(int index) {
  ShowPage("tsSource");
  if (QPlainTextEdit* memo = Memo(index)) w_.pcVesk()->setCurrentWidget(memo);
}

int WindowFileHost::ActiveSourceTab() { return w_.pcVesk()->currentIndex() < 0 ? -1 : 0; }

std::string WindowFileHost::ActivePage() {
  QWidget* page = w_.pcMainApp()->currentWidget();
  return page ? page->objectName().toStdString() : std::string();
}

void WindowFileHost::ShowPage(const std::string& name) {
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
  if (auto* box = w_.findChild<QDoubleSpinBox*>(QStringLiteral("jceBackupCount")))
    return static_cast<int>(assembler::RoundHalfUp(box->value()));
  if (auto* box = w_.findChild<QSpinBox*>(QStringLiteral("jceBackupCount"))) return box->value();
  return kDefaultBackupCount;
}

bool WindowFileHost::SeparateDirs() {
  auto* box = w_.findChild<QCheckBox*>(QStringLiteral("cbSeparateDirs"));
  return box != nullptr && box->isChecked();
}

}  // namespace shell
