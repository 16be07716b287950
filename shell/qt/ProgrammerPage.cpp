/*
 * Builds the programmer controls and connects them to the DeviceProgrammer logic and the link. A
 * click goes through Run, which calls the logic's handler, reports an exception and then copies
 * the logic's edit texts back into the fields; typing copies them the other way. The logic answers
 * through callbacks that append to or clear the report memo and switch the busy state, while the
 * link moves the progress bar through a small adapter. Build must run before these are connected,
 * since they use the widgets it creates. The destructor disconnects them again.
 */
#include "shell/qt/ProgrammerPage.h"

#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

#include "shell/qt/QtText.h"

namespace shell {

void ProgrammerPage::Progress::SetPosition(int position) {
  // Without a bar the position is ignored.
  if (Bar) Bar->setValue(position);
}

ProgrammerPage::ProgrammerPage(DeviceProgrammer& logic, programmer::TUSB_Prog& link, std::function<void()> onShowCode,
                               QWidget* parent)
    : QWidget(parent), logic_(logic), link_(link) {
  setObjectName(QStringLiteral("ProgrammerPage"));
  Build();
  progress_.Bar = pb1_;
  // These callbacks capture this page, so they must not be called after it is gone; the destructor
  // empties them.
  logic_.OnReport = [this](const std::string& line) { memo_->appendPlainText(ToQString(line)); };
  logic_.OnClearReports = [this] { memo_->clear(); };
  logic_.OnBusy = [this](bool busy) { SetBusy(busy); };
  logic_.OnShowCodeHexDump = std::move(onShowCode);
  link_.ProgressBar = &progress_;
  // Sets the Write AVR button from the present state, as the link may already be connected when
  // the page is made.
  OnProgConnectChange(link_.bConnected());
}

ProgrammerPage::~ProgrammerPage() {
  // The link keeps a plain pointer to a member of this page. It is cleared only if it is still
  // ours, so an adapter installed later by someone else stays.
  if (link_.ProgressBar == &progress_) link_.ProgressBar = nullptr;
  logic_.OnReport = nullptr;
  logic_.OnClearReports = nullptr;
  logic_.OnBusy = nullptr;
  logic_.OnShowCodeHexDump = nullptr;
}

// Finds a button by object name anywhere below the page and gives null for an unknown name.
// Callers here use the result directly, so their names must match those given to AddButton.
QPushButton* ProgrammerPage::Button(const char* name) const { return findChild<QPushButton*>(QString::fromLatin1(name)); }

QLineEdit* ProgrammerPage::Edit(const char* name) const { return findChild<QLineEdit*>(QString::fromLatin1(name)); }

QPushButton* ProgrammerPage::AddButton(QWidget* parent, const char* name, const char* caption,
                                       void (DeviceProgrammer::*handler)()) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  // The handler is stored as a member pointer and called through Run, so each button gets the same
  // error handling and edit refresh.
  connect(button, &QPushButton::clicked, this, [this, handler] { Run(handler); });
  return button;
}

// The edit and the logic's text stay equal: the logic reads the text, and a button that fills
// an edit (Get Mem Sizes) is shown after it ran.
QLineEdit* ProgrammerPage::AddEdit(QWidget* parent, const char* name, std::string TProgrammerEdits::*field) {
  // The field starts with the logic's text, and the change signal is connected afterwards, so
  // filling it doesn't write back.
  auto* edit = new QLineEdit(ToQString(logic_.Edits.*field), parent);
  edit->setObjectName(QString::fromLatin1(name));
  connect(edit, &QLineEdit::textChanged, this, [this, field](const QString& text) { logic_.Edits.*field = FromQString(text); });
  // Run goes through this list to refresh the fields; an edit missing from it would not show
  // values set by the logic.
  edits_.emplace_back(edit, field);
  return edit;
}

void ProgrammerPage::Build() {
  auto* layout = new QHBoxLayout(this);
  memo_ = new QPlainTextEdit(this);
  memo_->setObjectName(QStringLiteral("mProgRpt"));
  memo_->setReadOnly(true);
  memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
  // Mouse events in a text edit arrive at its viewport and not at the memo itself, so the filter
  // has to be installed there.
  memo_->viewport()->installEventFilter(this);
  layout->addWidget(memo_, 1);

  auto* side = new QWidget(this);
  auto* grid = new QGridLayout(side);
  grid->setContentsMargins(0, 0, 0, 0);
  int row = 0;
  grid->addWidget(AddButton(side, "btnWriteAVR", "Write AVR", &DeviceProgrammer::btnWriteAVRClick), row, 0);
  grid->addWidget(AddButton(side, "btnGetVersion", "Get programmer version", &DeviceProgrammer::btnGetVersionClick), row, 1);
  grid->addWidget(AddButton(side, "btnResetAVR", "Reset AVR", &DeviceProgrammer::btnResetAVRClick), row, 2);
  grid->addWidget(AddButton(side, "btnEraseAVR", "Erase AVR", &DeviceProgrammer::btnEraseAVRClick), row, 3);
  grid->addWidget(AddButton(side, "btnReadAVRSize", "Get Mem Sizes", &DeviceProgrammer::btnReadAVRSizeClick), row, 4);
  ++row;

  // One row a memory command: button, "Start:" and "Length:" edits, then the file button and edit.
  struct MemoryRow {
    const char* button;
    const char* caption;
    void (DeviceProgrammer::*handler)();
    const char* base;
    // A pointer to a member of TProgrammerEdits, so one table row can name the string that AddEdit
    // ties to the field.
    std::string TProgrammerEdits::*baseField;
    const char* length;
    std::string TProgrammerEdits::*lengthField;
    const char* fileButton;
    const char* fileCaption;
    void (DeviceProgrammer::*fileHandler)();
    const char* file;
    std::string TProgrammerEdits::*fileField;
  };
  const MemoryRow rows[] = {
      {"btnReadAVRFLASH", "ReadAVR_FLASH", &DeviceProgrammer::btnReadAVRFLASHClick, "eAVRFlashReadBase",
       &TProgrammerEdits::eAVRFlashReadBase, "eAVRFlashReadLength", &TProgrammerEdits::eAVRFlashReadLength,
       "btnSaveFLASH", "Save FLASH ->", &DeviceProgrammer::btnSaveFLASHClick, "eAVRFlashFile",
       &TProgrammerEdits::eAVRFlashFile},
      {"btnReadAVREEROM", "ReadAVR_EEROM", &DeviceProgrammer::btnReadAVREEROMClick, "eAVREEROMReadBase",
       &TProgrammerEdits::eAVREEROMReadBase, "eAVREEROMReadLength", &TProgrammerEdits::eAVREEROMReadLength,
       "btnSaveEEROM", "Save EEROM ->", &DeviceProgrammer::btnSaveEEROMClick, "eAVREEFile", &TProgrammerEdits::eAVREEFile},
      {"btnWriteAVREEROM", "WriteAVR_EEROM", &DeviceProgrammer::btnWriteAVREEROMClick, "eAVREEROMWriteBase",
       &TProgrammerEdits::eAVREEROMWriteBase, "eAVREEROMWriteLength", &TProgrammerEdits::eAVREEROMWriteLength,
       "btnLoadEEROM", "Load EEROM ->", &DeviceProgrammer::btnLoadEEROMClick, "eAVREEFile_Load",
       &TProgrammerEdits::eAVREEFile_Load},
  };
  for (const MemoryRow& r : rows) {
    grid->addWidget(AddButton(side, r.button, r.caption, r.handler), row, 0);
    auto* edits = new QWidget(side);
    auto* line = new QHBoxLayout(edits);
    line->setContentsMargins(0, 0, 0, 0);
    line->addWidget(new QLabel(QStringLiteral("Start:"), edits));
    line->addWidget(AddEdit(edits, r.base, r.baseField));
    line->addWidget(new QLabel(QStringLiteral("Length:"), edits));
    line->addWidget(AddEdit(edits, r.length, r.lengthField));
    // At this point the container holds just the start and length fields; the file field is made
    // below with another parent and keeps its own width.
    for (auto* edit : edits->findChildren<QLineEdit*>()) edit->setFixedWidth(64);
    line->addStretch(1);
    // The start and length fields share one cell spanning columns 1 and 2, which leaves 3 and 4
    // for the file button and its name.
    grid->addWidget(edits, row, 1, 1, 2);
    grid->addWidget(AddButton(side, r.fileButton, r.fileCaption, r.fileHandler), row, 3);
    grid->addWidget(AddEdit(side, r.file, r.fileField), row, 4);
    Edit(r.file)->setMinimumWidth(160);
    ++row;
  }

  const struct {
    const char* name;
    const char* caption;
    void (DeviceProgrammer::*handler)();
  } small[] = {
      {"btnSet3_3V", "Set 3.3V", &DeviceProgrammer::btnSet3_3VClick},
      {"btnSet5V", "Set 5.0V", &DeviceProgrammer::btnSet5VClick},
      {"btnSetVFast", "Set Very Fast", &DeviceProgrammer::btnSetVFastClick},
      {"btnSetFast", "Set Fast", &DeviceProgrammer::btnSetFastClick},
      {"btnSetNormal", "Set Normal", &DeviceProgrammer::btnSetNormalClick},
      {"btnSetSlow", "Set Slow", &DeviceProgrammer::btnSetSlowClick},
      {"btnDbg_ISP", "Debug using ISP", &DeviceProgrammer::btnDbg_ISPClick},
      {"btnDbg_DBG", "Debug using DBG port", &DeviceProgrammer::btnDbg_DBGClick},
      {"btnNextProgrammer", "Change Programmer", &DeviceProgrammer::btnNextProgrammerClick},
      {"Button1", "Button1", &DeviceProgrammer::Button1Click},
      {"btnSetInternal", "SetInternal", &DeviceProgrammer::btnSetInternalClick},
      {"btnUpdateProgrammer", "UpdateProgrammer", &DeviceProgrammer::btnUpdateProgrammerClick},
  };
  int column = 0;
  for (const auto& b : small) {
    grid->addWidget(AddButton(side, b.name, b.caption, b.handler), row, column);
    // Five buttons fill a row. The twelve here take grid rows 4, 5 and 6, with two in the last
    // one.
    if (++column == 5) {
      column = 0;
      ++row;
    }
  }
  // Steps past the partly filled row, so the check box lands in row 7 and the stretch below it in
  // row 8.
  ++row;
  cbProgrammerUpdates_ = new QCheckBox(QStringLiteral("Support programmer updates"), side);
  cbProgrammerUpdates_->setObjectName(QStringLiteral("cbProgrammerUpdates"));
  grid->addWidget(cbProgrammerUpdates_, row, 0, 1, 3);
  auto showUpdates = [this](bool on) {
    Button("btnSetInternal")->setVisible(on);
    Button("btnUpdateProgrammer")->setVisible(on);
  };
  connect(cbProgrammerUpdates_, &QCheckBox::toggled, this, showUpdates);
  // The box starts unchecked and so sends no toggled signal; this call hides the two update
  // buttons at the start.
  showUpdates(false);
  grid->setRowStretch(row + 1, 1);
  // The report lines are long: the memo takes the width the controls don't need.
  side->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
  layout->addWidget(side, 0);

  pb1_ = new QProgressBar(this);
  pb1_->setObjectName(QStringLiteral("pb1"));
  pb1_->setRange(0, 100);
  pb1_->setValue(0);
  pb1_->setTextVisible(false);
  pb1_->hide();  // until the window places it in its status bar
}

// Every button goes through here: the edits a button filled are shown afterwards, and a file error
// goes to the window.
void ProgrammerPage::Run(void (DeviceProgrammer::*handler)()) {
  try {
    (logic_.*handler)();
  } catch (const std::exception& e) {
    // The exception ends here and doesn't unwind into Qt's event handling. The fields below are
    // still refreshed, since the handler may have changed some before it failed.
    if (OnError) OnError(e.what());
  }
  for (const auto& [edit, field] : edits_) {
    const QString text = ToQString(logic_.Edits.*field);
    // Setting only changed texts keeps the cursor and selection in the other fields. A changed one
    // triggers textChanged, which stores the same text back in the logic.
    if (edit->text() != text) edit->setText(text);
  }
}

void ProgrammerPage::SetBusy(bool busy) {
  // Must be set before OnProgConnectChange is called, because that method reads it.
  busy_ = busy;
  for (auto* button : findChildren<QPushButton*>()) button->setEnabled(!busy);
  // The loop has enabled every button, including Write AVR, which also needs a connection; this
  // call puts it right. It also picks up a connection that changed during the busy time.
  if (!busy) OnProgConnectChange(link_.bConnected());
}

// A connection made while busy doesn't enable the button yet; SetBusy(false) calls this again with
// the link's state.
void ProgrammerPage::OnProgConnectChange(bool connected) {
  Button("btnWriteAVR")->setEnabled(connected && !busy_);
}

bool ProgrammerPage::eventFilter(QObject* watched, QEvent* event) {
  // A double-click in the report area asks the logic to clear the reports. The event is not
  // consumed, so the memo still handles it too.
  if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonDblClick) logic_.ClearProgReports();
  return QWidget::eventFilter(watched, event);
}

}  // namespace shell
