/*
 * Manages the source tabs of a QTabWidget by record index, each sheet holding either a plain memo
 * or an editor widget. The arrays sheets_, memos_ and editorWidgets_ share that index, and a null
 * sheet marks a free record. Page positions differ from record indexes once a lower record is
 * free, so pages are looked up by their sheet. QtPlainMemo wraps the text widget for callers that
 * know only PlainMemo.
 */
#include "shell/qt/SourceTabPages.h"

#include <QFrame>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QVBoxLayout>

#include "shell/qt/AssembleSinks.h"
#include "shell/qt/QtText.h"

namespace shell {

std::vector<std::string> QtPlainMemo::Lines() { return MemoLines(memo_); }

void QtPlainMemo::SetLines(const std::vector<std::string>& lines) { SetMemoLines(memo_, lines); }

bool QtPlainMemo::Modified() { return memo_->document()->isModified(); }

void QtPlainMemo::SetModified(bool modified) { memo_->document()->setModified(modified); }

void QtPlainMemo::SetFont(const std::string& name, int size) {
  QFont font(ToQString(name), size);
  font.setStyleHint(QFont::Monospace);
  memo_->setFont(font);
}

std::string QtPlainMemo::FontName() { return FromQString(memo_->font().family()); }

int QtPlainMemo::FontSize() { return memo_->font().pointSize(); }

void QtPlainMemo::ShowLine(int32_t line) {
  const QTextBlock block = memo_->document()->findBlockByNumber(line - 1);
  if (!block.isValid()) return;
  QTextCursor cursor(block);
  memo_->setTextCursor(cursor);
  memo_->ensureCursorVisible();
  memo_->setFocus();
}

void QtPlainMemo::Focus() { memo_->setFocus(); }

SourceTabPages::SourceTabPages(QTabWidget* pcVesk, std::function<void()> activatePage,
                               std::function<void(int, const std::string&)> setStatus)
    : pcVesk_(pcVesk), activatePage_(std::move(activatePage)), setStatus_(std::move(setStatus)) {}

SourceTabPages::~SourceTabPages() = default;

QWidget* SourceTabPages::AddSheet(int index, const std::string& caption) {
  auto* sheet = new QWidget;
  sheet->setObjectName(QStringLiteral("SourceTab%1").arg(index));
  auto* layout = new QVBoxLayout(sheet);
  layout->setContentsMargins(0, 0, 0, 0);
  // A sheet's page index is its record's index when it is made: the records below it that are
  // in use come first.
  int at = 0;
  // With records 0 and 3 in use, a sheet for record 2 counts one used record below it and becomes
  // page 1, between the two.
  for (int i = 0; i < index; ++i) at += sheets_[static_cast<size_t>(i)] != nullptr;
  pcVesk_->insertTab(at, sheet, ToQString(caption));
  sheets_[static_cast<size_t>(index)] = sheet;
  return sheet;
}

PlainMemo* SourceTabPages::AddMemoTab(int index, const std::string& caption) {
  QWidget* sheet = AddSheet(index, caption);
  auto* memo = new QPlainTextEdit(sheet);
  memo->setObjectName(QStringLiteral("SourceMemo%1").arg(index));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  // The Tab key then types a tab into the source instead of moving the focus.
  memo->setTabChangesFocus(false);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  memo->setFont(font);
  sheet->layout()->addWidget(memo);
  memos_[static_cast<size_t>(index)] = std::make_unique<QtPlainMemo>(memo);
  return memos_[static_cast<size_t>(index)].get();
}

void SourceTabPages::AddEditorTab(int index, const std::string& caption, TOurEditor& editor) {
  QWidget* sheet = AddSheet(index, caption);
  auto* panel = new QFrame(sheet);
  panel->setObjectName(QStringLiteral("SourcePanel%1").arg(index));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  auto* layout = new QVBoxLayout(panel);
  layout->setContentsMargins(2, 2, 2, 2);
  // Without a factory an empty widget fills the panel, so the record still gets an editor widget.
  QWidget* widget = MakeEditorWidget ? MakeEditorWidget(panel, editor) : new QWidget(panel);
  widget->setObjectName(QStringLiteral("SourceEditor%1").arg(index));
  layout->addWidget(widget);
  sheet->layout()->addWidget(panel);
  editorWidgets_[static_cast<size_t>(index)] = widget;
}

void SourceTabPages::RemoveTab(int index) {
  QWidget*& sheet = sheets_[static_cast<size_t>(index)];
  if (!sheet) return;
  // removeTab only takes the page out and does not delete it. The memo wrapper and editor pointer
  // are dropped before the sheet, whose deletion destroys the widgets they refer to. Clearing
  // sheet, a reference to the slot, marks the record free.
  pcVesk_->removeTab(pcVesk_->indexOf(sheet));
  memos_[static_cast<size_t>(index)].reset();
  editorWidgets_[static_cast<size_t>(index)] = nullptr;
  delete sheet;
  sheet = nullptr;
}

QPlainTextEdit* SourceTabPages::MemoWidget(int index) const {
  // Validity is tested first because the index also subscripts the array; -1, as IndexOfSheet may
  // return, gives null.
  if (!SourceRecords::Valid(index) || !memos_[static_cast<size_t>(index)]) return nullptr;
  return memos_[static_cast<size_t>(index)]->Widget();
}

int SourceTabPages::IndexOfSheet(const QWidget* sheet) const {
  for (int i = 0; i < kSourceTabCount; ++i)
    if (sheet && sheets_[static_cast<size_t>(i)] == sheet) return i;
  return -1;
}

void SourceTabPages::SetCaption(int index, const std::string& caption) {
  if (QWidget* sheet = Sheet(index)) pcVesk_->setTabText(pcVesk_->indexOf(sheet), ToQString(caption));
}

void SourceTabPages::ActivateTab(int index) {
  QWidget* sheet = Sheet(index);
  if (!sheet) return;
  // The enclosing page comes first, then the tab, then the focus, since a widget hidden behind
  // another page cannot hold the keyboard focus.
  if (activatePage_) activatePage_();
  pcVesk_->setCurrentWidget(sheet);
  if (QWidget* editor = EditorWidget(index)) editor->setFocus();
  if (auto& memo = memos_[static_cast<size_t>(index)]) memo->Focus();
}

void SourceTabPages::SetStatusText(int panel, const std::string& text) {
  if (setStatus_) setStatus_(panel, text);
}

}  // namespace shell
