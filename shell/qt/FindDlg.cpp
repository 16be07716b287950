#include "shell/qt/FindDlg.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/qt/QtText.h"

namespace shell {
namespace {

constexpr int kMaxTyped = 32;
constexpr int kDroppedItems = 12;

QButtonGroup* AddRadioGroup(QWidget* parent, QGridLayout* grid, int column, const char* name, const char* title,
                            const char* const (&captions)[3]) {
  auto* box = new QGroupBox(QString::fromLatin1(title), parent);
  box->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(box);
  auto* group = new QButtonGroup(box);
  for (int i = 0; i < 3; ++i) {
    auto* radio = new QRadioButton(QString::fromLatin1(captions[i]), box);
    group->addButton(radio, i);
    layout->addWidget(radio);
  }
  grid->addWidget(box, 1, column);
  return group;
}

}  // namespace

FindDlg::FindDlg(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FindDlg"));
  setWindowTitle(QStringLiteral("Find Dialog"));
  setModal(true);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(new QLabel(QStringLiteral("Text to Find"), this));
  cbFindStr_ = new QComboBox(this);
  cbFindStr_->setObjectName(QStringLiteral("cbFindStr"));
  cbFindStr_->setEditable(true);
  cbFindStr_->setInsertPolicy(QComboBox::NoInsert);
  cbFindStr_->lineEdit()->setMaxLength(kMaxTyped);
  cbFindStr_->setMaxVisibleItems(kDroppedItems);
  layout->addWidget(cbFindStr_);
  layout->addWidget(new QLabel(QStringLiteral("Once you have found something use ctrl-pageup/down to find the next"), this));

  auto* grid = new QGridLayout;
  auto* options = new QGroupBox(QStringLiteral("Options"), this);
  auto* optionsLayout = new QVBoxLayout(options);
  const char* captions[4] = {"Case Sensitive", "Whole Words Only", "Visible Lines Only", "Find at Line Start Only"};
  for (int i = 0; i < 4; ++i) {
    checks_[i] = new QCheckBox(QString::fromLatin1(captions[i]), options);
    checks_[i]->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
    optionsLayout->addWidget(checks_[i]);
  }
  grid->addWidget(options, 0, 0, 1, 2);
  origin_ = AddRadioGroup(this, grid, 0, "Origin", "Origin", {"Entire Scope", "From Cursor", "Selected Text"});
  scope_ = AddRadioGroup(this, grid, 1, "Scope", "Scope", {"Project Files", "Open Files", "Current File"});
  layout->addLayout(grid);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnOK"));
  buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
  buttons->button(QDialogButtonBox::Ok)->setDefault(true);
  buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));
  buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  ShowSettings();
}

void FindDlg::ShowSettings() {
  const QString text = ToQString(settings_.Text);
  cbFindStr_->clear();
  for (const std::string& item : settings_.History) cbFindStr_->addItem(ToQString(item));
  cbFindStr_->setEditText(text);
  checks_[0]->setChecked(settings_.CaseSensitive);
  checks_[1]->setChecked(settings_.WholeWordsOnly);
  checks_[2]->setChecked(settings_.VisibleLinesOnly);
  checks_[3]->setChecked(settings_.LineStartOnly);
  origin_->button(static_cast<int>(settings_.Origin))->setChecked(true);
  scope_->button(static_cast<int>(settings_.Scope))->setChecked(true);
}

void FindDlg::TakeSettings() {
  settings_.Text = FromQString(cbFindStr_->currentText());
  settings_.CaseSensitive = checks_[0]->isChecked();
  settings_.WholeWordsOnly = checks_[1]->isChecked();
  settings_.VisibleLinesOnly = checks_[2]->isChecked();
  settings_.LineStartOnly = checks_[3]->isChecked();
  settings_.Origin = static_cast<FindDialogSettings::TOrigin>(std::max(origin_->checkedId(), 0));
  settings_.Scope = static_cast<FindDialogSettings::TScope>(std::max(scope_->checkedId(), 0));
}

bool FindDlg::Execute() {
  ShowSettings();
  cbFindStr_->setFocus();
  const bool ok = exec() == QDialog::Accepted;
  if (ok) {
    TakeSettings();
    settings_.Accept();
  }
  ShowSettings();
  return ok;
}

}  // namespace shell
