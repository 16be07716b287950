/*
 * Lays out the two memos, the check boxes and the buttons, then creates the logic object with the
 * page itself as its view. A click on the button or in the group's context menu goes to that
 * logic, which can call back for the definition lines and the options and hand over output lines
 * and a hex dump. The page holds no run state; the options are read from the check boxes at the
 * time of the call.
 */
#include "shell/qt/MirelPage.h"

#include <QAction>
#include <QCheckBox>
#include <QCoreApplication>
#include <QFont>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextBlock>
#include <QVBoxLayout>

#include "shell/qt/AssembleSinks.h"
#include "shell/qt/QtText.h"

namespace shell {
namespace {

// Both memos get the same fixed-pitch font, no wrapping and permanent scroll bars, so columns line
// up and the visible area doesn't change size with the text.
QPlainTextEdit* AddMemo(QWidget* parent, const char* name) {
  auto* memo = new QPlainTextEdit(parent);
  memo->setObjectName(QString::fromLatin1(name));
  memo->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont font(QStringLiteral("Courier New"));
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  memo->setFont(font);
  memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  return memo;
}

}  // namespace

MirelPage::MirelPage(QWidget* page, disassembler::AssemblerLink assembler,
                     std::function<void(const std::vector<std::string>&)> showDump)
    : QWidget(page), showDump_(std::move(showDump)) {
  setObjectName(QStringLiteral("MirelPage"));
  auto* pageLayout = new QVBoxLayout(page);
  pageLayout->setContentsMargins(0, 0, 0, 0);
  // The page is put into the tab sheet through a layout without margins, so it follows the sheet's
  // size.
  pageLayout->addWidget(this);

  auto* layout = new QVBoxLayout(this);
  auto* memos = new QSplitter(Qt::Horizontal, this);
  mDefn_ = AddMemo(memos, "mDefn");
  mOutput_ = AddMemo(memos, "mOutput");
  memos->setSizes({350, 650});
  layout->addWidget(memos, 1);

  auto* group = new QGroupBox(QStringLiteral("MIREL Z80 Disassembler"), this);
  group->setObjectName(QStringLiteral("gbDisassembler"));
  // The group needs its layout before the first AddCheckBox call, because that method adds the box
  // through group->layout().
  auto* row = new QHBoxLayout(group);
  cbCommentAddr_ = AddCheckBox(group, "cbCommentAddr", "CommentAddr", "Add the address as a comment", false);
  cbPlantOffsets_ = AddCheckBox(group, "cbPlantOffsets", "PlantOffsets", "Declare the y/z offsets", true);
  cbUseRegisterNames_ = AddCheckBox(group, "cbUseRegisterNames", "UseRegisterNames",
                                    "Use the Corvane register naming convention", true);
  cbOpenRisc_ = AddCheckBox(group, "cbOpenRisc", "Open Risc", "", false);
  // The box is hidden, so the user can't tick it, but Options() still reads it and gets the
  // unchecked state set here.
  cbOpenRisc_->setVisible(false);
  row->addStretch(1);
  btnDisassemble_ = new QPushButton(QStringLiteral("Disassemble"), group);
  btnDisassemble_->setObjectName(QStringLiteral("btnDisassemble"));
  row->addWidget(btnDisassemble_);
  btnCopyToVesk_ = new QPushButton(QStringLiteral("CopyToVesk"), group);
  btnCopyToVesk_->setObjectName(QStringLiteral("btnCopyToVesk"));
  row->addWidget(btnCopyToVesk_);
  layout->addWidget(group);

  // The page passes itself on as the view only now that the memos and check boxes exist, so a call
  // back into DefinitionLines() or Options() finds them.
  logic_ = std::make_unique<DisassemblerPage>(*this, std::move(assembler));
  // Each call of the hook runs the pending Qt events, which keeps the window painting but can also
  // deliver further clicks before the caller continues.
  logic_->Context().Pump.SetHook([] { QCoreApplication::processEvents(); });
  connect(btnDisassemble_, &QPushButton::clicked, this, &MirelPage::btnDisassembleClick);
  // The group's popup menu has the same command.
  auto* popup = new QAction(QStringLiteral("&Disassemble"), group);
  popup->setObjectName(QStringLiteral("Disassemble1"));
  group->addAction(popup);
  group->setContextMenuPolicy(Qt::ActionsContextMenu);
  connect(popup, &QAction::triggered, this, &MirelPage::btnDisassembleClick);
}

MirelPage::~MirelPage() = default;

QCheckBox* MirelPage::AddCheckBox(QWidget* group, const char* name, const char* caption, const char* hint,
                                  bool checked) {
  auto* box = new QCheckBox(QString::fromLatin1(caption), group);
  box->setObjectName(QString::fromLatin1(name));
  box->setToolTip(QString::fromLatin1(hint));
  box->setChecked(checked);
  group->layout()->addWidget(box);
  return box;
}

void MirelPage::btnDisassembleClick() { logic_->btnDisassembleClick(); }

std::vector<std::string> MirelPage::DefinitionLines() { return MemoLines(mDefn_); }

disassembler::DisassemblerOptions MirelPage::Options() {
  disassembler::DisassemblerOptions o;
  o.CommentAddr = cbCommentAddr_->isChecked();
  o.PlantOffsets = cbPlantOffsets_->isChecked();
  o.UseRegisterNames = cbUseRegisterNames_->isChecked();
  o.OpenRisc = cbOpenRisc_->isChecked();
  return o;
}

void MirelPage::ShowOutput(const std::vector<std::string>& lines) {
  // The position is saved as line and column, not as a character offset, since an offset would
  // point elsewhere once earlier lines change length.
  const QTextCursor before = mOutput_->textCursor();
  const int line = before.blockNumber();
  const int column = before.positionInBlock();
  SetMemoLines(mOutput_, lines);
  // Back to the saved line and column: the saved line's start plus the column, as far as the new
  // text reaches.
  QTextCursor after(mOutput_->document());
  const QTextBlock block = mOutput_->document()->findBlockByNumber(line);
  const int target = block.isValid() ? block.position() + column : mOutput_->document()->characterCount() - 1;
  // characterCount() includes the closing paragraph separator, so the last valid cursor position
  // is one less; an empty document counts 1 and gives position 0.
  after.setPosition(std::min(target, mOutput_->document()->characterCount() - 1));
  mOutput_->setTextCursor(after);
  mOutput_->ensureCursorVisible();
}

void MirelPage::ShowMirelHexDump(const std::vector<std::string>& lines) {
  // An empty function is allowed, and the dump is then dropped.
  if (showDump_) showDump_(lines);
}

}  // namespace shell
