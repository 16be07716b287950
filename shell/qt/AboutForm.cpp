#include "shell/qt/AboutForm.h"

#include <QEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace shell {
namespace {

constexpr int kAboutWidth = 420;

constexpr const char* kHistoryText[] = {
    "Vesk AVR assembler and Mirel AVR disassembler",
    "",
    "v1.00",
    "  Multi-pass assembler for the AVR family: macros, procedures, structures,",
    "  conditional assembly, assembly-time loops, segments and includes.",
    "  Output as Intel HEX, Motorola S-record, binary, data listings and source units.",
    "  Source editor with folding, markers, find across the open sources and tidying.",
    "  USB programmer: flash, EEPROM, fuses, lock bits and calibration implants.",
    "  Serial debug monitor with protocol decoders and watch variables.",
    "  Mirel: definition-driven disassembler for AVR and OpenRISC images.",
};

// A drawn picture of a chip on a board, so the window needs no image files.
QPixmap ChipPicture(int size) {
  QPixmap pixmap(size, size);
  pixmap.fill(QColor(0x20, 0x50, 0x30));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const int body = size * 5 / 8, left = (size - body) / 2;
  p.setPen(QPen(QColor(0xC0, 0xC0, 0xC0), 2));
  for (int i = 0; i < 6; ++i) {
    const int y = left + body * (2 * i + 1) / 12;
    p.drawLine(left - size / 10, y, left + body + size / 10, y);
  }
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x18, 0x18, 0x18));
  p.drawRoundedRect(left, left, body, body, 4, 4);
  p.setPen(QColor(0xE0, 0xE0, 0xE0));
  QFont font(QStringLiteral("DejaVu Sans"), size / 9, QFont::Bold);
  p.setFont(font);
  p.drawText(QRect(left, left, body, body), Qt::AlignCenter, QStringLiteral("AVR"));
  return pixmap;
}

// The second picture: a wave form, as the debug monitor draws a serial line.
QPixmap WavePicture(int width, int height) {
  QPixmap pixmap(width, height);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setPen(QPen(QColor(0x00, 0x40, 0xA0), 2));
  const int bits[] = {1, 0, 1, 1, 0, 0, 1, 0, 1, 1};
  const int step = width / 10, high = height / 4, low = height * 3 / 4;
  int y = high;
  for (int i = 0; i < 10; ++i) {
    const int next = bits[i] ? high : low;
    p.drawLine(i * step, y, i * step, next);
    p.drawLine(i * step, next, (i + 1) * step, next);
    y = next;
  }
  return pixmap;
}

QPushButton* AddButton(QWidget* parent, QBoxLayout* layout, const char* name, const char* caption) {
  auto* button = new QPushButton(QString::fromLatin1(caption), parent);
  button->setObjectName(QString::fromLatin1(name));
  layout->addWidget(button);
  return button;
}

}  // namespace

HistoryForm::HistoryForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName(QStringLiteral("HistoryForm"));
  setWindowTitle(QStringLiteral("Vesk AVR History"));
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("Image1"));
  picture->setPixmap(WavePicture(400, 48));
  layout->addWidget(picture);
  auto* memo = new QPlainTextEdit(this);
  memo->setObjectName(QStringLiteral("Memo1"));
  memo->setReadOnly(true);
  for (const char* line : kHistoryText) memo->appendPlainText(QString::fromLatin1(line));
  layout->addWidget(memo, 1);
  auto* group = new QGroupBox(this);
  auto* row = new QHBoxLayout(group);
  row->addStretch(1);
  connect(AddButton(group, row, "btnClose", "Close"), &QPushButton::clicked, this, &HistoryForm::btnCloseClick);
  layout->addWidget(group);
  resize(520, 380);
}

AboutForm::AboutForm(HistoryForm* history, QWidget* parent) : QWidget(parent, Qt::Window), history_(history) {
  setObjectName(QStringLiteral("AboutForm"));
  setWindowTitle(QStringLiteral("About"));
  auto* layout = new QVBoxLayout(this);
  auto* top = new QHBoxLayout;
  image1_ = new QLabel(this);
  image1_->setObjectName(QStringLiteral("Image1"));
  image1_->setPixmap(ChipPicture(120));
  image1_->installEventFilter(this);
  top->addWidget(image1_);
  auto* texts = new QVBoxLayout;
  auto* product = new QLabel(QStringLiteral("Vesk AVR assembler"), this);
  product->setObjectName(QStringLiteral("lblProduct"));
  QFont big = product->font();
  big.setPointSize(big.pointSize() + 5);
  big.setBold(true);
  product->setFont(big);
  texts->addWidget(product);
  auto* version = new QLabel(QStringLiteral("Version 1.00"), this);
  version->setObjectName(QStringLiteral("lblVersion"));
  texts->addWidget(version);
  texts->addWidget(new QLabel(QStringLiteral("with the Mirel AVR disassembler"), this));
  texts->addWidget(new QLabel(QStringLiteral("Built by the Vesk developers."), this));
  texts->addStretch(1);
  top->addLayout(texts, 1);
  layout->addLayout(top);
  auto* wave = new QLabel(this);
  wave->setObjectName(QStringLiteral("Image2"));
  wave->setPixmap(WavePicture(kAboutWidth - 24, 40));
  layout->addWidget(wave);
  auto* notes = new QLabel(QStringLiteral("Assemble, program, debug and disassemble AVR\nmicrocontroller programs "
                                          "from one workbench."),
                           this);
  layout->addWidget(notes);
  layout->addStretch(1);
  auto* row = new QHBoxLayout;
  row->addStretch(1);
  connect(AddButton(this, row, "btnHistory", "History"), &QPushButton::clicked, this, &AboutForm::btnHistoryClick);
  connect(AddButton(this, row, "btnClose", "Close"), &QPushButton::clicked, this, &AboutForm::btnCloseClick);
  layout->addLayout(row);
  setFixedSize(kAboutWidth, kShortHeight);
}

void AboutForm::ShowCentred() {
  if (QWidget* owner = parentWidget()) move(owner->geometry().center() - QPoint(width() / 2, height() / 2));
  show();
  raise();
}

void AboutForm::btnHistoryClick() {
  history_->hide();
  history_->show();
  history_->raise();
  hide();
}

void AboutForm::Image1DblClick() { setFixedHeight(height() == kShortHeight ? kTallHeight : kShortHeight); }

bool AboutForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == image1_ && event->type() == QEvent::MouseButtonDblClick) {
    Image1DblClick();
    return true;
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace shell
