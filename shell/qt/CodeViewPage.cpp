#include "shell/qt/CodeViewPage.h"

#include <QFont>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "shell/qt/AssembleSinks.h"

namespace shell {

CodeViewPage::CodeViewPage(QWidget* page, const char* memoName) : QWidget(page) {
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  pageLayout->addWidget(this);
  auto* layout = new QVBoxLayout(this);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QString::fromLatin1(memoName));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  memo_->setFont(font);
  layout->addWidget(memo_);
}

void CodeViewPage::SetLines(const std::vector<std::string>& lines) { SetMemoLines(memo_, lines); }

}  // namespace shell
