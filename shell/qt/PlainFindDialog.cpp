/*
 * Builds the find dialog and passes its text on through the OnFind callback; the searching is left
 * to whoever sets that callback. Strings are converted between QString and std::string at this
 * boundary.
 */
#include "shell/qt/PlainFindDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/qt/QtText.h"

namespace shell {

PlainFindDialog::PlainFindDialog(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Find"));
  setWindowTitle(QStringLiteral("Find"));
  setModal(false);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Fi&nd what:"), this));
  edit_ = new QLineEdit(this);
  edit_->setObjectName(QStringLiteral("FindText"));
  layout->addWidget(edit_, 1);
  auto* buttons = new QVBoxLayout;
  auto* next = new QPushButton(QStringLiteral("&Find Next"), this);
  next->setObjectName(QStringLiteral("btnFindNext"));
  // As the default button it also answers Enter in the text field.
  next->setDefault(true);
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(next);
  buttons->addWidget(cancel);
  layout->addLayout(buttons);
  connect(next, &QPushButton::clicked, this, &PlainFindDialog::FindNextClick);
  // Cancel just hides the dialog, so the find text is still there when it is shown again.
  connect(cancel, &QPushButton::clicked, this, &QDialog::hide);
}

std::string PlainFindDialog::FindText() const { return FromQString(edit_->text()); }

void PlainFindDialog::SetFindText(const std::string& text) { edit_->setText(ToQString(text)); }

void PlainFindDialog::FindNextClick() {
  // The text is passed on even when it is empty, and nothing happens while no callback is set.
  if (OnFind) OnFind(FindText());
}

}  // namespace shell
