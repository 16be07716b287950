/*
 * Builds a top-level window whose memo is filled once, in the constructor, with the lines from
 * MirelHelpLines(); after that the window is just shown and hidden, and the text stays as loaded.
 */
#include "shell/qt/MirelHelpWindow.h"

#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "disassembler/MirelHelp_U1.h"
#include "shell/qt/AssembleSinks.h"

namespace shell {

// Qt::Window gives it its own frame even when a parent is passed, and that parent still owns and
// deletes it.
MirelHelpWindow::MirelHelpWindow(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("MirelHelp"));
  setWindowTitle(QStringLiteral("Mirel Help"));
  auto* layout = new QVBoxLayout(this);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("Memo1"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  memo_->setFont(font);
  SetMemoLines(memo_, disassembler::MirelHelpLines());
  // Stretch 1 lets the memo take the spare height, so the options box keeps its own.
  layout->addWidget(memo_, 1);

  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  auto* row = new QHBoxLayout(options);
  row->addStretch(1);
  auto* exit = new QPushButton(QStringLiteral("Exit"), options);
  exit->setObjectName(QStringLiteral("btnExit"));
  row->addWidget(exit);
  layout->addWidget(options);
  connect(exit, &QPushButton::clicked, this, &MirelHelpWindow::btnExitClick);
  resize(760, 560);
}

}  // namespace shell
