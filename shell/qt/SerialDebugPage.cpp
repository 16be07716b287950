/*
 * Shows the debug ports' lines and settings and passes the user's choices to a DebugPortDisplay,
 * which the page either owns or borrows. Incoming lines collect in pending_ and reach the memo in
 * batches, from a single-shot timer or when the page is shown. Settings travel both ways:
 * ReadControls copies a port's widgets into the display's model, and ShowControls copies the model
 * back with the widgets' signals blocked. The display pointer must be set before Build runs, since
 * Build ends by showing both ports.
 */
#include "shell/qt/SerialDebugPage.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFont>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "shell/qt/QtText.h"

namespace shell {
namespace {

QFont FixedFont() {
  QFont font(QStringLiteral("Courier New"));
  // The hint lets Qt choose another monospaced family where Courier New is not installed.
  font.setStyleHint(QFont::Monospace);
  font.setFixedPitch(true);
  return font;
}

template <typename W>
W* Named(W* widget, const QString& name) {
  widget->setObjectName(name);
  return widget;
}

// Builds the per-port object names: stem "jceProtocolPort", port 1 and tail "_Baud" give
// "jceProtocolPort1_Baud".
QString PortName(const char* stem, int port, const char* tail = "") {
  return QString::fromLatin1(stem) + QString::number(port) + QString::fromLatin1(tail);
}

QSpinBox* NumberEdit(QWidget* parent, const QString& name, int low, int high) {
  auto* edit = Named(new QSpinBox(parent), name);
  edit->setRange(low, high);
  return edit;
}

}  // namespace

SerialDebugPage::SerialDebugPage(programmer::TUSB_ProgDBG* programmer, platform::TickSource clock, QWidget* parent)
    : QWidget(parent) {
  ownDisplay_ = std::make_unique<DebugPortDisplay>(programmer, *this, std::move(clock));
  display_ = ownDisplay_.get();
  Build();
}

// Display and relay are borrowed and must outlive the page, whose destructor still reads the
// relay. From here on the relay's lines come to this page.
SerialDebugPage::SerialDebugPage(DebugPortDisplay& display, DebugViewRelay& relay, QWidget* parent)
    : QWidget(parent), display_(&display), relay_(&relay) {
  relay.Target = this;
  Build();
}

void SerialDebugPage::Build() {
  setObjectName(QStringLiteral("SerialDebugPage"));
  auto* layout = new QVBoxLayout(this);
  group_ = BuildGroup();
  layout->addWidget(group_);
  memo_ = Named(new QPlainTextEdit(this), QStringLiteral("mDbgRx"));
  memo_->setReadOnly(true);
  // A memo with only a vertical scroll bar: long decoded lines wrap at its width.
  memo_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  memo_->setMaximumBlockCount(kMaxLines);
  memo_->setUndoRedoEnabled(false);  // a read-only log needs no undo, and a full one costs memory and time
  memo_->setFont(FixedFont());
  // A scroll area receives its mouse events on the viewport, so the filter for the double click
  // has to sit there and not on the memo.
  memo_->viewport()->installEventFilter(this);
  layout->addWidget(memo_, 1);
  flushTimer_.setSingleShot(true);
  flushTimer_.setInterval(kFlushMs);
  connect(&flushTimer_, &QTimer::timeout, this, &SerialDebugPage::FlushLines);
  for (int port = 1; port <= 2; ++port) ShowControls(port);
}

SerialDebugPage::~SerialDebugPage() {
  // Another page may have taken over the relay in the meantime; its target must then stay.
  if (relay_ && relay_->Target == this) relay_->Target = nullptr;
}

QGroupBox* SerialDebugPage::BuildGroup() {
  auto* group = Named(new QGroupBox(QStringLiteral("Debug protocol support (experimental)"), this),
                      QStringLiteral("gbProtocolDebug"));
  auto* layout = new QVBoxLayout(group);
  auto* top = new QHBoxLayout;
  combDebugProtocolSelect_ = Named(new QComboBox(group), QStringLiteral("combDebugProtocolSelect"));
  for (const char* item : kDebugProtocolItems) combDebugProtocolSelect_->addItem(QString::fromLatin1(item));
  combDebugProtocolSelect_->setCurrentIndex(0);
  cbShowCtrlChars_ = Named(new QCheckBox(QStringLiteral("Show Ctrl Chars"), group), QStringLiteral("cbShowCtrlChars"));
  top->addWidget(combDebugProtocolSelect_);
  top->addWidget(cbShowCtrlChars_);
  top->addStretch(1);
  layout->addLayout(top);
  auto* portsRow = new QHBoxLayout;
  portsRow->addWidget(BuildPortGroup(1, ports_[0]), 0, Qt::AlignTop);
  portsRow->addWidget(BuildPortGroup(2, ports_[1]), 0, Qt::AlignTop);
  portsRow->addStretch(1);
  layout->addLayout(portsRow);

  // Only a choice of the user changes the mode; a value the settings store sets waits for the
  // next connection, which applies the chosen mode.
  connect(combDebugProtocolSelect_, &QComboBox::activated, this,
          [this](int index) { display_->SetDebugProtocol(index); });
  connect(cbShowCtrlChars_, &QCheckBox::toggled, this, [this](bool on) { display_->bShowCtrlChars = on; });
  return group;
}

QGroupBox* SerialDebugPage::BuildPortGroup(int port, PortControls& c) {
  auto* box = Named(new QGroupBox(PortName("Port", port), group_), PortName("gbPort", port));
  auto* grid = new QGridLayout(box);
  c.Baud = NumberEdit(box, PortName("jceProtocolPort", port, "_Baud"), 1, 2000000);
  c.Stop = NumberEdit(box, PortName("jceProtocolPort", port, "_Stop"), 1, 2);
  // Radio buttons with the same parent exclude each other. Having the port's own box as parent
  // keeps the parity choices of the two ports independent.
  c.Odd = Named(new QRadioButton(QStringLiteral("Odd"), box), PortName("rbP", port, "_Odd"));
  c.Even = Named(new QRadioButton(QStringLiteral("Even"), box), PortName("rbP", port, "_Even"));
  c.None = Named(new QRadioButton(QStringLiteral("None"), box), PortName("rbP", port, "_None"));
  c.SOM = Named(new QLineEdit(box), PortName("eProtocolPort", port, "_SOM"));
  c.SOM->setMaxLength(2);
  c.SOM->setFont(FixedFont());
  c.SOM->setMaximumWidth(40);
  c.SOMIsStart = Named(new QCheckBox(QStringLiteral("SOM"), box), PortName("cbProtocolPort", port, "_SOM"));
  auto* set = Named(new QPushButton(QStringLiteral("<- Set"), box), PortName("btnPD_SetBaud", port));

  grid->addWidget(new QLabel(QStringLiteral("Baud:"), box), 0, 0);
  grid->addWidget(c.Baud, 0, 1);
  grid->addWidget(set, 0, 2);
  grid->addWidget(new QLabel(QStringLiteral("Stop:"), box), 1, 0);
  grid->addWidget(c.Stop, 1, 1);
  auto* parity = new QHBoxLayout;
  parity->addWidget(c.Odd);
  parity->addWidget(c.Even);
  parity->addWidget(c.None);
  grid->addLayout(parity, 2, 0, 1, 3);
  grid->addWidget(new QLabel(QStringLiteral("SOM/EOM:"), box), 3, 0);
  grid->addWidget(c.SOM, 3, 1);
  grid->addWidget(c.SOMIsStart, 3, 2);
  if (port == 1) {
    auto* reset = Named(new QPushButton(QStringLiteral("Reset"), box), QStringLiteral("btnResetP1"));
    grid->addWidget(reset, 4, 2);
    connect(reset, &QPushButton::clicked, this, [this] { display_->btnResetP1Click(); });
  }

  // Every edit goes into the model at once, but the port update is called only by the Set button
  // below. A parity change fires toggled for two buttons and so reads twice; the last read sees
  // the final state.
  auto read = [this, port] { ReadControls(port); };
  connect(c.Baud, &QSpinBox::valueChanged, this, read);
  connect(c.Stop, &QSpinBox::valueChanged, this, read);
  for (QRadioButton* rb : {c.Odd, c.Even, c.None}) connect(rb, &QRadioButton::toggled, this, read);
  connect(c.SOM, &QLineEdit::textChanged, this, read);
  connect(c.SOMIsStart, &QCheckBox::toggled, this, read);
  connect(set, &QPushButton::clicked, this, [this, port] {
    ReadControls(port);
    if (port == 1) {
      display_->UpdateDebugSerialPort1();
    } else {
      display_->UpdateDebugSerialPort2();
    }
  });
  return box;
}

TDebugPortControls& SerialDebugPage::Model(int port) { return port == 1 ? display_->Port1 : display_->Port2; }

void SerialDebugPage::ReadControls(int port) {
  // Ports count from 1 and the array from 0, so port 2 is ports_[1]; other numbers are not
  // allowed.
  const PortControls& c = ports_[port - 1];
  TDebugPortControls& m = Model(port);
  m.Baud = c.Baud->value();
  m.Stop = c.Stop->value();
  // With neither Odd nor Even checked the result is NoParity, even if no button is checked at all.
  m.Parity = c.Odd->isChecked()    ? programmer::TParity::OddParity
             : c.Even->isChecked() ? programmer::TParity::EvenParity
                                   : programmer::TParity::NoParity;
  m.SOMText = FromQString(c.SOM->text());
  m.bSOM = c.SOMIsStart->isChecked();
}

void SerialDebugPage::ShowControls(int port) {
  const PortControls& c = ports_[port - 1];
  const TDebugPortControls& m = Model(port);
  // m refers to the live model, so an unblocked signal would run ReadControls halfway through and
  // overwrite it with values not yet refreshed. If the model holds 2 stop bits and the box still
  // shows 1, setting a new baud rate would put 1 back into the model before the next line reads
  // it.
  const QSignalBlocker blocks[] = {QSignalBlocker(c.Baud), QSignalBlocker(c.Stop), QSignalBlocker(c.Odd),
                                   QSignalBlocker(c.Even), QSignalBlocker(c.None), QSignalBlocker(c.SOM),
                                   QSignalBlocker(c.SOMIsStart)};
  c.Baud->setValue(static_cast<int>(m.Baud));
  c.Stop->setValue(static_cast<int>(m.Stop));
  // Qt ignores unchecking the checked button of an exclusive group; checking another one clears
  // it. Going from Odd to None, the first call changes nothing and the third one switches both.
  c.Odd->setChecked(m.Parity == programmer::TParity::OddParity);
  c.Even->setChecked(m.Parity == programmer::TParity::EvenParity);
  c.None->setChecked(m.Parity == programmer::TParity::NoParity);
  c.SOM->setText(ToQString(m.SOMText));
  c.SOMIsStart->setChecked(m.bSOM);
}

// --- lines ---

void SerialDebugPage::AppendLine(const std::string& line) {
  pending_.append(ToQString(line));
  // Lines beyond what the memo keeps would be dropped by it anyway.
  if (pending_.size() > kMaxLines) pending_.erase(pending_.begin(), pending_.begin() + (pending_.size() - kMaxLines));
  // A running timer is not restarted: the batch is due 100 ms after its first line, whereas
  // restarting would postpone it for as long as lines kept coming. A hidden page starts no timer,
  // as showEvent flushes.
  if (isVisible() && !flushTimer_.isActive()) flushTimer_.start();
}

// While the page is hidden (another tab is shown) the lines only wait, at most as many as the
// memo keeps, and go in when it is shown again.
void SerialDebugPage::FlushLines() {
  // A flush from showEvent or a direct call takes the whole queue, so the scheduled one is no
  // longer needed.
  flushTimer_.stop();
  if (pending_.isEmpty() || !isVisible()) return;
  // Joining the lines makes the batch one edit of the document, while each line still becomes a
  // block of its own for the memo's limit.
  memo_->appendPlainText(pending_.join(QLatin1Char('\n')));
  pending_.clear();
}

void SerialDebugPage::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Qt already counts the widget as visible when this event arrives, so FlushLines does not turn
  // back at its visibility check.
  FlushLines();
}

void SerialDebugPage::mDbgRxDblClick() {
  // Waiting lines go too, or text from before the double click would reappear with the next batch.
  pending_.clear();
  memo_->clear();
}

bool SerialDebugPage::eventFilter(QObject* watched, QEvent* event) {
  if (watched == memo_->viewport() && event->type() == QEvent::MouseButtonDblClick) {
    mDbgRxDblClick();
    // Consuming the event keeps the memo from also selecting a word.
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

void SerialDebugPage::PortControlsChanged(int port) { ShowControls(port); }

void SerialDebugPage::ProgReport(const std::string& line) {
  if (OnProgReport) OnProgReport(line);
}

void SerialDebugPage::OnProgConnectChange(bool bConnected) {
  // A lost connection only disables the group; the list keeps its choice, which the next
  // connection applies.
  group_->setEnabled(bConnected);
  if (bConnected) display_->SetDebugProtocol(combDebugProtocolSelect_->currentIndex());
}

}  // namespace shell
