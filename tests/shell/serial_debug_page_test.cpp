// The "Serial Debug" page offscreen: decoded lines from the simulated programmer's debug ports,
// the controls following the mode, the Set buttons, batching and the line limit, the double click.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QScrollBar>
#include <QTextBlock>

#include "QtApp.h"
#include "assembler/EncodeID.h"
#include "shell/qt/SerialDebugPage.h"
#include "tests/programmer/LinkRig.h"

using shell::SerialDebugPage;

namespace {

using progsim::BoardMessage;

// Members are built in declaration order after the base, so the link and clock exist and the
// application is made before page. With appReady below page, a widget would be created without an
// application, and Qt aborts on that.
struct PageRig : linktest::LoopbackRigFor<programmer::TUSB_ProgDBG> {
  bool appReady = (shelltest::App(), true);  // before the first widget
  SerialDebugPage page{link.get(), clock.Source()};
  PageRig() {
    page.resize(900, 600);
    page.show();
  }
  template <typename W>
  W* Find(const char* name) {
    // Controls are looked up by their Qt object name. A misspelt name or a wrong widget type
    // throws here with the name in the message, instead of crashing later on a null pointer.
    W* w = page.findChild<W*>(QString::fromLatin1(name));
    if (w == nullptr) throw std::runtime_error(std::string("no control ") + name);
    return w;
  }
  // The user picks a mode from the list.
  void Choose(int index) {
    // Qt emits activated only for a user's choice, not for setCurrentIndex, so the signal is
    // emitted by hand. Without it the page would see only a change made by the program.
    auto* list = Find<QComboBox>("combDebugProtocolSelect");
    list->setCurrentIndex(index);
    emit list->activated(index);
  }
  QStringList MemoLines() {
    // Pushes waiting lines into the memo now, so the result doesn't depend on when the next batch
    // is due.
    page.FlushLines();
    return page.mDbgRx()->toPlainText().split(QLatin1Char('\n'));
  }
};

TEST(SerialDebugPage, ShowsDecodedLinesFromTheSimulator) {
  PageRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.page.OnProgConnectChange(true);
  EXPECT_TRUE(rig.page.gbProtocolDebug()->isEnabled());
  // A mode set by the program (the settings store) waits for the next connection.
  rig.Find<QComboBox>("combDebugProtocolSelect")->setCurrentIndex(5);
  // No receive handler is attached and the baud rate is still 9600, which shows that changing the
  // index alone has not applied mode 5.
  EXPECT_FALSE(rig.link->DBG_OnRx1);
  EXPECT_EQ(rig.Find<QSpinBox>("jceProtocolPort1_Baud")->value(), 9600);
  rig.Choose(5);  // "L1 - AVR<->Jennic"
  EXPECT_EQ(rig.Find<QSpinBox>("jceProtocolPort1_Baud")->value(), 38400);
  EXPECT_EQ(rig.Find<QSpinBox>("jceProtocolPort2_Stop")->value(), 1);
  EXPECT_TRUE(rig.Find<QRadioButton>("rbP2_None")->isChecked());

  // Payload of the third message: byte 0 comes out as {tag 42} and byte 17 as {channel 15}, while
  // the zeros give {therm 0000}.
  std::vector<uint8_t> setValues(21, 0);
  setValues[0] = 0x42;
  setValues[17] = 15;
  progsim::DebugScript script;
  // Each entry is a time in milliseconds, a port and the bytes sent. Port 1 is shown as T with
  // A>J, port 2 as R with J>A.
  script.Entries = {{10, 1, BoardMessage(1, 0x60, {})},
                    {30, 2, BoardMessage(2, 0x69, {0x01, 0x02, 0x03, 11, 0x2B, 0x1A})},
                    {60, 1, BoardMessage(3, 0x62, setValues)}};
  rig.sim.Debug.Start(script, rig.clock.now);
  rig.RunFor(200);
  EXPECT_EQ(rig.sim.Debug.Ports[0].BaudRate, 38400u);
  EXPECT_EQ(rig.sim.Debug.Ports[1].Parity, 'N');

  const QStringList lines = rig.MemoLines();
  // Three messages with an empty line between neighbours make 3 + 2 = 5 lines.
  ASSERT_EQ(lines.size(), 5) << lines.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(lines[0].startsWith(QStringLiteral("[T ")));
  EXPECT_TRUE(lines[0].endsWith(QStringLiteral("] [A>J] maTest")));
  EXPECT_EQ(lines[1], QString());
  // The time is the gap since the previous message: 30 - 10 = 20 ms gives 0.020, and 60 - 30 = 30
  // ms gives 0.030 below. Multi-byte values arrive low byte first, so 01 02 03 is 0x030201 and 2B
  // 1A is $1A2B.
  EXPECT_EQ(lines[2], QStringLiteral("[R     0.020] [J>A] maRetrySoon {trans ") +
                          QString::fromStdString(assembler::IntToPMID(0x030201)) +
                          QStringLiteral("} {channel 11} {Pan $1A2B}"));
  EXPECT_EQ(lines[3], QString());
  EXPECT_TRUE(lines[4].startsWith(QStringLiteral("[T     0.030] [A>J] maSetValues {tag 42} {therm 0000}")));
  EXPECT_TRUE(lines[4].contains(QStringLiteral("{channel 15}")));
  rig.page.grab().save(QString::fromStdString(shelltest::ScreenshotPath("serial_debug_page")));
}

TEST(SerialDebugPage, SetButtonsSendTheControlsSettings) {
  PageRig rig;
  ASSERT_TRUE(rig.Connect());
  // All three settings differ from 9600 baud, one stop bit and no parity, so the simulator can
  // hold them only if the button sent what the controls show. Port 1 must stay unset, as each
  // button serves its own port.
  rig.Find<QSpinBox>("jceProtocolPort2_Baud")->setValue(19200);
  rig.Find<QSpinBox>("jceProtocolPort2_Stop")->setValue(2);
  rig.Find<QRadioButton>("rbP2_Even")->setChecked(true);
  rig.Find<QPushButton>("btnPD_SetBaud2")->click();
  rig.RunFor(50);
  const auto& port = rig.sim.Debug.Ports[1];
  EXPECT_TRUE(port.bSet);
  EXPECT_EQ(port.BaudRate, 19200u);
  EXPECT_EQ(port.StopBits, 2);
  EXPECT_EQ(port.Parity, 'E');
  EXPECT_FALSE(rig.sim.Debug.Ports[0].bSet);

  // The SOM controls reach the display when the port is set.
  rig.Find<QLineEdit>("eProtocolPort1_SOM")->setText(QStringLiteral("02"));
  rig.Find<QCheckBox>("cbProtocolPort1_SOM")->setChecked(true);
  rig.Find<QPushButton>("btnPD_SetBaud1")->click();
  // The display takes the SOM settings during the click itself, so they are checked before the rig
  // runs. The simulated port gets its settings only once the link has run.
  EXPECT_EQ(rig.page.Display().DBG1_SOM_Char, 2);
  EXPECT_TRUE(rig.page.Display().DBG1_SOMChar_Is_SOM);
  rig.RunFor(50);
  EXPECT_EQ(rig.sim.Debug.Ports[0].BaudRate, 9600u);
  EXPECT_EQ(rig.sim.Debug.Ports[0].Parity, 'O');

  // A lost connection disables the group; a new one applies the mode again.
  rig.page.OnProgConnectChange(false);
  EXPECT_FALSE(rig.page.gbProtocolDebug()->isEnabled());
  // Clears what the earlier click left in the simulator, so that bSet can become true again only
  // through a new transfer.
  rig.sim.Debug.Ports[0] = {};
  rig.page.OnProgConnectChange(true);
  rig.RunFor(50);
  EXPECT_FALSE(rig.sim.Debug.Ports[0].bSet);  // "No Debugging" sends nothing
  rig.Choose(1);
  rig.RunFor(50);
  EXPECT_TRUE(rig.sim.Debug.Ports[0].bSet);
}

TEST(SerialDebugPage, LinesArriveInBatchesAndStayBounded) {
  shelltest::App();
  // The page has to work without a link, and the clock can stand still because no times are
  // checked.
  SerialDebugPage page(nullptr, [] { return 0ull; });
  const int total = SerialDebugPage::kMaxLines + 500;
  for (int i = 0; i < total; ++i) page.AppendLine("line " + std::to_string(i));
  // Hidden, the page only keeps them (as many as the memo would); shown, they go in at once.
  page.FlushLines();
  // A flush while hidden must leave the memo empty; it is show() that fills it.
  EXPECT_TRUE(page.mDbgRx()->toPlainText().isEmpty());
  page.show();
  QTextDocument* doc = page.mDbgRx()->document();
  ASSERT_EQ(doc->blockCount(), SerialDebugPage::kMaxLines);
  EXPECT_EQ(doc->firstBlock().text(), QStringLiteral("line 500"));

  // While shown, a line waits for the next batch.
  page.AppendLine("line " + std::to_string(total));
  EXPECT_EQ(doc->lastBlock().text(), QString::fromStdString("line " + std::to_string(total - 1)));
  QElapsedTimer waited;
  waited.start();
  // Batches arrive through the Qt event loop, so events are processed until the oldest line
  // changes. The 5 second limit turns a batch that never comes into failed checks below instead of
  // a hang.
  while (doc->firstBlock().text() == QStringLiteral("line 500") && waited.elapsed() < 5000)
    QCoreApplication::processEvents();
  // One line came in and one went out: the count stays at the limit while the first line moves
  // from 500 to 501.
  EXPECT_EQ(doc->blockCount(), SerialDebugPage::kMaxLines);
  EXPECT_EQ(doc->firstBlock().text(), QStringLiteral("line 501"));
  EXPECT_EQ(doc->lastBlock().text(), QString::fromStdString("line " + std::to_string(total)));

  // A double click empties the memo and what waits for it; the port and time stay.
  page.AppendLine("waiting");
  page.Display().ShowDbgRx2Str("port 2");
  // A scroll area such as this memo receives its mouse events through its viewport, so the event
  // is sent there and not to the memo itself.
  QWidget* viewport = page.mDbgRx()->viewport();
  QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(5, 5), viewport->mapToGlobal(QPointF(5, 5)),
                    Qt::LeftButton, Qt::LeftButton, Qt::NoModifier, shelltest::TestMouse());
  QCoreApplication::sendEvent(viewport, &click);
  // Had the double click cleared only the visible text, this flush would bring "waiting" and the
  // port 2 text into the memo.
  page.FlushLines();
  EXPECT_TRUE(page.mDbgRx()->toPlainText().isEmpty());
  EXPECT_EQ(page.Display().RepMode, 2u);
}

TEST(SerialDebugPage, ALinkGivenLaterIsUsed) {
  linktest::LoopbackRigFor<programmer::TUSB_ProgDBG> rig;
  shelltest::App();
  SerialDebugPage page(nullptr, rig.clock.Source());
  page.show();
  page.SetProgrammer(rig.link.get());
  ASSERT_TRUE(rig.Connect());
  // The mode is set on the display directly, past the list, so this checks only that the page
  // passes the later link on.
  page.Display().SetDebugProtocol(1);
  progsim::DebugScript script;
  script.Entries = {{5, 2, {'o', 'k', 13}}};
  rig.sim.Debug.Start(script, rig.clock.now);
  rig.RunFor(50);
  page.FlushLines();
  const std::string text = page.mDbgRx()->toPlainText().toStdString();
  // The text starts with a line break, even in an empty memo, and the final byte 13 ends the line
  // without being shown.
  EXPECT_EQ(text.substr(0, 4), "\n[R ") << text;
  EXPECT_EQ(text.substr(text.size() - 4), "] ok") << text;
}

TEST(SerialDebugPage, TheWindowHasThePage) {
  shelltest::App();
  SerialDebugPage* page = nullptr;
  {
    QWidget host;
    // The host owns the page as its Qt parent and deletes it at the end of the block, so the
    // pointer must not be used after that.
    page = new SerialDebugPage(nullptr, {}, &host);
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("combDebugProtocolSelect"))->count(), 9);
    EXPECT_EQ(page->findChild<QComboBox*>(QStringLiteral("combDebugProtocolSelect"))->currentText(),
              QStringLiteral("No Debugging"));
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("eProtocolPort2_SOM"))->text(), QStringLiteral("0D"));
    EXPECT_TRUE(page->findChild<QRadioButton*>(QStringLiteral("rbP1_Odd"))->isChecked());
    EXPECT_EQ(page->findChild<QSpinBox*>(QStringLiteral("jceProtocolPort1_Baud"))->value(), 9600);
  }
}

}  // namespace
