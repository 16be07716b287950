/*
 * Lays out the watch and send rows with a narrow side column, and moves state between these
 * controls and the logic's Page in both directions. A change to a variable list, the clip box or
 * the length field runs TakePage, then the logic's BuildVarRegions, then ShowRegions. ShowPage
 * works the other way and raises showing_ while it sets controls, so that their signals can't feed
 * half-updated state back. Values arrive separately: ShowRegionRead has the logic format them and
 * then redraws the value fields.
 */
#include "shell/qt/VarsPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "shell/qt/QtText.h"

namespace shell {

namespace {

// Hands back the widget it was given, so a control is created, named and stored in one expression.
// The object name is what findChild looks for.
template <typename W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// A name list as the logic holds it: its items, the selected one, or a text of its own.
void ShowCombo(QComboBox* combo, const programmer::TNameCombo& names) {
  QStringList items;
  for (const std::string& item : names.Items) items << ToQString(item);
  QStringList current;
  for (int i = 0; i < combo->count(); ++i) current << combo->itemText(i);
  // An unchanged list isn't refilled. clear() and addItems() move the current index and would emit
  // currentIndexChanged, so ShowPage blocks the combo's signals around this call.
  if (current != items) {
    combo->clear();
    combo->addItems(items);
  }
  combo->setCurrentIndex(names.ItemIndex);
  if (names.ItemIndex < 0) combo->setEditText(ToQString(names.Text));
}

// With nothing selected the index is -1 and Text becomes empty; otherwise Text is the selected
// entry.
void TakeCombo(const QComboBox* combo, programmer::TNameCombo& names) {
  names.ItemIndex = combo->currentIndex();
  names.Text = names.ItemIndex >= 0 ? FromQString(combo->currentText()) : std::string();
}

}  // namespace

VarsPage::VarsPage(programmer::ShowVariables& logic, QWidget* parent) : QWidget(parent), logic_(logic) {
  setObjectName(QStringLiteral("VarsPage"));
  // Build comes first because ShowPage dereferences the control pointers that it fills.
  Build();
  ShowPage();
}

void VarsPage::Build() {
  auto* layout = new QHBoxLayout(this);
  auto* rows = new QWidget(this);
  auto* grid = new QGridLayout(rows);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setVerticalSpacing(2);
  // Rows count from 1 in the object names but from 0 in the array and the grid: n = 3 is cobVar3,
  // watch_[2] and grid row 2.
  for (int n = 1; n <= programmer::kWatchRows; ++n) {
    WatchControls& w = watch_[static_cast<size_t>(n - 1)];
    w.var = Named(new QComboBox(rows), QStringLiteral("cobVar%1").arg(n));
    w.var->setMinimumWidth(140);
    w.type = Named(new QComboBox(rows), QStringLiteral("cobType%1").arg(n));
    for (const char* item : programmer::kVarFormatItems) w.type->addItem(QString::fromLatin1(item));
    w.value = Named(new QLineEdit(rows), QStringLiteral("eVar%1").arg(n));
    w.value->setReadOnly(true);
    grid->addWidget(w.var, n - 1, 0);
    grid->addWidget(w.type, n - 1, 1);
    grid->addWidget(w.value, n - 1, 2, 1, 3);
    // The handler reads the whole page, including controls created further down, so no list may
    // change its index before Build is done. The variable lists stay empty until ShowPage.
    connect(w.var, &QComboBox::currentIndexChanged, this, [this] { BuildVarRegions(); });
  }
  for (int n = 1; n <= 2; ++n) {
    SendControls& s = send_[static_cast<size_t>(n - 1)];
    const int row = programmer::kWatchRows + n - 1;
    s.button = Named(new QPushButton(QStringLiteral("Send ->"), rows), QStringLiteral("btnSend%1").arg(n));
    s.var = Named(new QComboBox(rows), QStringLiteral("cobSend%1").arg(n));
    s.le = Named(new QCheckBox(QStringLiteral("LE"), rows), QStringLiteral("cbSend%1LE").arg(n));
    s.text = Named(new QLineEdit(rows), QStringLiteral("eSend%1").arg(n));
    grid->addWidget(s.var, row, 0);
    grid->addWidget(s.button, row, 1);
    grid->addWidget(s.le, row, 2);
    grid->addWidget(s.text, row, 3, 1, 2);
    connect(s.var, &QComboBox::currentIndexChanged, this, [this] { BuildVarRegions(); });
    connect(s.button, &QPushButton::clicked, this, [this, n] { SendVar(n); });
  }
  // Values span columns 2 to 4 and send texts 3 to 4, so stretching column 4 widens both while the
  // LE box keeps its size. The stretched row lies below the last send row and is empty, which
  // keeps the rows packed at the top.
  grid->setColumnStretch(4, 1);
  grid->setRowStretch(programmer::kWatchRows + 2, 1);
  layout->addWidget(rows, 1);

  auto* side = new QWidget(this);
  auto* column = new QVBoxLayout(side);
  column->setContentsMargins(0, 0, 0, 0);
  clip_ = Named(new QCheckBox(QStringLiteral("ClipVarLength"), side), QStringLiteral("cbClipVarLength"));
  maxLength_ = Named(new QLineEdit(QStringLiteral("32"), side), QStringLiteral("eMaxVarLength"));
  regions_ = Named(new QPlainTextEdit(side), QStringLiteral("mDbgVar"));
  regions_->setReadOnly(true);
  mDbg2_ = Named(new QPlainTextEdit(side), QStringLiteral("mDbg2"));
  column->addWidget(clip_);
  column->addWidget(maxLength_);
  column->addWidget(new QLabel(QStringLiteral("Regions read:"), side));
  column->addWidget(regions_, 1);
  column->addWidget(mDbg2_, 1);
  side->setFixedWidth(180);
  layout->addWidget(side);
  connect(clip_, &QCheckBox::toggled, this, [this] { BuildVarRegions(); });
  connect(maxLength_, &QLineEdit::textChanged, this, [this] { BuildVarRegions(); });
}

// Copies inputs alone: Value and DbgVar are the logic's results and are left as they are.
void VarsPage::TakePage() {
  programmer::TVarsPage& p = logic_.Page;
  for (size_t i = 0; i < watch_.size(); ++i) {
    TakeCombo(watch_[i].var, p.Watch[i].Var);
    p.Watch[i].Type = watch_[i].type->currentIndex();
  }
  for (size_t i = 0; i < send_.size(); ++i) {
    TakeCombo(send_[i].var, p.Send[i].Var);
    p.Send[i].LE = send_[i].le->isChecked();
    p.Send[i].Text = FromQString(send_[i].text->text());
  }
  p.ClipVarLength = clip_->isChecked();
  p.MaxVarLength = FromQString(maxLength_->text());
}

void VarsPage::ShowPage() {
  // Without the flag, a signal during the fill would run TakePage and overwrite Page entries of
  // later rows with what their controls still show.
  showing_ = true;
  const programmer::TVarsPage& p = logic_.Page;
  for (size_t i = 0; i < watch_.size(); ++i) {
    const QSignalBlocker blocker(watch_[i].var);
    ShowCombo(watch_[i].var, p.Watch[i].Var);
    watch_[i].type->setCurrentIndex(p.Watch[i].Type);
  }
  for (size_t i = 0; i < send_.size(); ++i) {
    const QSignalBlocker blocker(send_[i].var);
    ShowCombo(send_[i].var, p.Send[i].Var);
    send_[i].le->setChecked(p.Send[i].LE);
    send_[i].text->setText(ToQString(p.Send[i].Text));
  }
  {
    const QSignalBlocker clipBlocker(clip_);
    const QSignalBlocker lengthBlocker(maxLength_);
    clip_->setChecked(p.ClipVarLength);
    // setText moves the cursor to the end, so an equal text is left alone.
    if (maxLength_->text() != ToQString(p.MaxVarLength)) maxLength_->setText(ToQString(p.MaxVarLength));
  }
  showing_ = false;
  ShowValues();
  ShowRegions();
}

void VarsPage::ShowValues() {
  for (size_t i = 0; i < watch_.size(); ++i) {
    const QString text = ToQString(logic_.Page.Watch[i].Value);
    // Rewriting an equal text would drop a selection the user has made in the field.
    if (watch_[i].value->text() != text) watch_[i].value->setText(text);
  }
}

void VarsPage::ShowRegions() {
  QStringList lines;
  for (const std::string& line : logic_.Page.DbgVar) lines << ToQString(line);
  regions_->setPlainText(lines.join(QLatin1Char('\n')));
}

void VarsPage::BuildVarRegions() {
  if (showing_) return;
  TakePage();
  logic_.BuildVarRegions();
  ShowRegions();
}

void VarsPage::SendVar(int n) {
  // The send text and the LE box have no change handlers, so what was entered there reaches the
  // logic here, before the send.
  TakePage();
  logic_.SendVar(n);
}

// The format lists have no change event of their own: a new format shows at the next read.
void VarsPage::ShowRegionRead(bool succeeded) {
  // Just the formats need taking: a changed variable choice has already reached the Page through
  // BuildVarRegions.
  for (size_t i = 0; i < watch_.size(); ++i) logic_.Page.Watch[i].Type = watch_[i].type->currentIndex();
  logic_.ShowVarValues(succeeded);
  // After a failed read the previous values stay on display, though the logic has been told of the
  // failure.
  if (succeeded) ShowValues();
}

}  // namespace shell
