#include "shell/qt/ConfigPage.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTextBlock>
#include <QVBoxLayout>

#include "shell/SupportFiles.h"
#include "shell/qt/AssembleSinks.h"
#include "shell/qt/QtText.h"

namespace shell {
namespace {

struct BoxSpec {
  const char* name;
  const char* caption;
};

QGroupBox* Group(QWidget* page, QVBoxLayout* column, const char* name, const char* title,
                 std::initializer_list<BoxSpec> boxes) {
  auto* group = new QGroupBox(QString::fromLatin1(title), page);
  group->setObjectName(QString::fromLatin1(name));
  auto* layout = new QVBoxLayout(group);
  for (const BoxSpec& b : boxes) {
    auto* box = new QCheckBox(QString::fromLatin1(b.caption), group);
    box->setObjectName(QString::fromLatin1(b.name));
    layout->addWidget(box);
  }
  column->addWidget(group);
  return group;
}

}  // namespace

ConfigPage::ConfigPage(QWidget* page) : QObject(page), page_(page) {
  auto* row = new QHBoxLayout(page);
  auto* left = new QVBoxLayout;
  auto* right = new QVBoxLayout;
  row->addLayout(left);
  row->addLayout(right);
  Group(page, left, "gbAssembler", "Assembler options",
        {{"cbORG_Change", "Allow ORG to move backwards"},
         {"cbSilentOctal", "Silent octal (a leading 0 makes a number octal)"},
         {"cbIOWarnings", "Warn about I/O addresses given as data-space addresses"},
         {"cbWarnLongDynamic", "Warn when a dynamic branch is made long"},
         {"cbDontPlantUnrefProcs", "Don't plant procedures that are never referenced"},
         {"cbLooseByteAndWordValues", "Loose byte and word values"}});
  // Not "gbDisassembler": that is the group of the disassembler page itself.
  Group(page, left, "gbMirel", "Disassembler", {{"cbEnableMirel", "Enable Mirel - an AVR disassembler."}});
  Group(page, left, "gbDebugging", "Debugging options",
        {{"cbDetailedReports", "Detailed reports"},
         {"cbShowItems", "Show items"},
         {"cbExecutingChecks", "Executing checks"}});
  QGroupBox* editor = Group(page, right, "gbEditor", "Editor options",
                            {{"cbSyntaxHighlighting", "Syntax highlighting editor (only takes effect after a restart)"},
                             {"cbAutoSave", "Save all sources before each assembly"},
                             {"cbSeparateDirs", "A backup folder for each backup number"}});
  auto* count = new QHBoxLayout;
  count->addWidget(new QLabel(QStringLiteral("Backups kept"), editor));
  backupCount_ = new QSpinBox(editor);
  backupCount_->setObjectName(QStringLiteral("jceBackupCount"));
  backupCount_->setRange(0, 9);
  backupCount_->setValue(9);
  count->addWidget(backupCount_);
  count->addStretch(1);
  static_cast<QVBoxLayout*>(editor->layout())->addLayout(count);
  auto* font = new QPushButton(QStringLiteral("Set Editor Font"), editor);
  font->setObjectName(QStringLiteral("btnSetFont"));
  editor->layout()->addWidget(font);
  Group(page, right, "gbProgrammer", "Programmer options",
        {{"cbEnableProgTab", "Enable programming tab (needs a CVT USB programmer)"}});
  left->addStretch(1);
  right->addStretch(1);
  connect(Box("cbEnableMirel"), &QCheckBox::toggled, this, &ConfigPage::EnableMirelClicked);
  connect(Box("cbEnableProgTab"), &QCheckBox::toggled, this, &ConfigPage::EnableProgTabClicked);
}

QCheckBox* ConfigPage::Box(const char* name) const { return page_->findChild<QCheckBox*>(QString::fromLatin1(name)); }

EditorSettingsPage::EditorSettingsPage(QWidget* page) : memo_(new QPlainTextEdit(page)) {
  memo_->setObjectName(QStringLiteral("mEditorFiles"));
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  auto* layout = new QVBoxLayout(page);
  layout->addWidget(memo_);
  SetMemoLines(memo_, EditorFilesText());
}

// Every block is a line here: the token file ends with a blank line of its own.
std::vector<std::string> EditorSettingsPage::EditorFiles() const {
  std::vector<std::string> lines;
  for (QTextBlock block = memo_->document()->begin(); block.isValid(); block = block.next())
    lines.push_back(FromQString(block.text()));
  return lines;
}

}  // namespace shell
