// The programmer road through the real window (offscreen) against the simulated programmer on a
// pseudo-terminal, which a timer of the window's own event loop serves: a sample is assembled,
// written with Write AVR, read back into the code view, and its variables are watched and written
// in the target's RAM; then the flash read back is disassembled and assembled again.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QStatusBar>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <filesystem>
#include <string>
#include <vector>

#include "PtyProgrammer.h"
#include "QtApp.h"
#include "assembler/AsmContext.h"
#include "platform/Pump.h"
#include "platform/TextFile.h"
#include "shell/Dialogs.h"
#include "shell/FileCommands.h"
#include "shell/HeadlessAssembly.h"
#include "shell/Workbench.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/ProgrammerPage.h"
#include "shell/qt/ProgrammerPages.h"
#include "shell/qt/VarsPage.h"
#include "shell/qt/WindowWorkbench.h"
#include "tests/disassembler/RoundTrip.h"

namespace {

namespace fs = std::filesystem;

// The sample and its row file in a folder of the test's own, so a save never touches examples/.
std::string CopySample(const fs::path& dir) {
  fs::remove_all(dir);
  fs::create_directories(dir);
  for (const char* name : {"counter_vars.asm", "counter_vars.txt"})
    fs::copy_file(fs::path(VESK_SOURCE_DIR) / "examples" / name, dir / name);
  return (dir / "counter_vars.asm").string();
}

class ProgrammerWindow : public ::testing::Test {
 protected:
  ProgrammerWindow() {
    window.WindowBench().UseProgrammerDevice(pty.SlavePath());
    serve.setInterval(1);
    QObject::connect(&serve, &QTimer::timeout, [this] {
      pty.Service(0);
      sim.Advance(platform::MonotonicMs());
    });
    serve.start();
    window.resize(1100, 720);
  }

  template <typename T>
  T* Child(const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QStringList MemoText(const char* name) { return Child<QPlainTextEdit>(name)->toPlainText().split(QLatin1Char('\n')); }
  shell::Workbench& Bench() { return window.Bench(); }
  shell::ProgrammerPage& Page() { return window.ProgPages().Page(); }
  shell::VarsPage& Vars() { return window.ProgPages().Vars(); }

  // Runs the window's event loop until `done` holds; false after `ms`.
  template <typename Pred>
  bool RunUntil(Pred done, unsigned ms = 10000) {
    const unsigned long long end = platform::MonotonicMs() + ms;
    while (!done()) {
      if (platform::MonotonicMs() > end) return false;
      QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
  }

  void Grab(QWidget* widget, const char* name) {
    ASSERT_TRUE(widget->grab().save(QString::fromStdString(shelltest::ScreenshotPath(name)))) << name;
  }

  QApplication& app = shelltest::App();
  progsim::ProgSim sim;
  progsim::PtyProgrammer pty{sim};
  const fs::path dir = fs::path(testing::TempDir()) / ("programmer_window_" + std::to_string(getpid()));
  const std::string source = CopySample(dir);
  shell::ScriptedDialogs dialogs;
  shell::MainWindow window{source, &dialogs};
  QTimer serve;
};

#define REQUIRE_PTY() \
  if (!pty.Ok()) GTEST_SKIP() << pty.Error()

TEST_F(ProgrammerWindow, WriteReadBackWatchAndSendThroughTheWindow) {
  REQUIRE_PTY();
  ASSERT_TRUE(RunUntil([&] { return Bench().Programmer.fbConnected; })) << MemoText("mProgRpt").join('\n').toStdString();
  EXPECT_TRUE(Page().Button("btnWriteAVR")->isEnabled());

  Child<QPushButton>("btnAssemble")->click();
  ASSERT_TRUE(window.Command().bAssembledOK) << MemoText("mDebugMemo").join('\n').toStdString();
  const QStringList settings = MemoText("mProgRpt");
  EXPECT_TRUE(settings.contains(QStringLiteral("Programming voltage set to 5.00V"))) << settings.join('\n').toStdString();
  EXPECT_TRUE(settings.contains(QStringLiteral("Fuse settings set to low E2 high DD")));
  EXPECT_EQ(sim.Pwm, 0);  // an assembly alone leaves the supply where it was

  // The variables of the sample and the rows of its file.
  EXPECT_EQ(Bench().VarDefFN, (dir / "counter_vars.txt").string());
  EXPECT_EQ(Vars().cobVar(1)->currentText(), QStringLiteral("count"));
  EXPECT_EQ(Vars().cobType(2)->currentIndex(), 2);
  EXPECT_EQ(Vars().cobVar(5)->currentText(), QStringLiteral("stamp"));
  EXPECT_EQ(Vars().cobVar(1)->count(), 5);  // banner, count, laps, stamp and the empty item
  EXPECT_EQ(Vars().mDbgVar()->toPlainText(), QStringLiteral("0100 000E"));

  // Write AVR: the simulator holds the program, the EEPROM bytes and the fuses.
  const std::vector<uint8_t> flash = Bench().A().Images.FlashImage;
  const uint32_t end = disassembler_test::UsedFlashEnd(flash);
  window.pcMainApp()->setCurrentWidget(window.Page("tsProgrammer"));
  Page().Button("btnWriteAVR")->click();
  EXPECT_EQ(MemoText("mProgRpt").last(), QStringLiteral("All done, AVR is now running the reset code"));
  for (uint32_t a = 0; a < end; ++a) ASSERT_EQ(sim.Avr.Flash[a], flash[a]) << a;
  EXPECT_EQ(sim.Avr.EEROM[0], 0x12);
  EXPECT_EQ(sim.Avr.Fuses[1], 0xDD);
  EXPECT_EQ(sim.Pwm, 255);

  // Read the whole flash back into the code view.
  std::fill(Bench().A().Images.FlashImage.begin(), Bench().A().Images.FlashImage.end(), 0xFF);
  Page().Button("btnReadAVRSize")->click();
  EXPECT_EQ(Page().Edit("eAVRFlashReadLength")->text(), QStringLiteral("02000"));
  Page().Button("btnReadAVRFLASH")->click();
  EXPECT_EQ(MemoText("mProgRpt").last(), QStringLiteral("FLASH read"));
  EXPECT_EQ(disassembler_test::FirstDifference(Bench().A().Images.FlashImage, flash), -1);
  EXPECT_EQ(Bench().A().Parts.FlashSize, 0x2000u);
  EXPECT_TRUE(MemoText("VeskHexMemo")[0].startsWith(QStringLiteral("000000  ")));
  EXPECT_EQ(MemoText("VeskHexMemo")[0].mid(8, 5), QString::asprintf("%02X %02X", flash[0], flash[1]));

  // The target's RAM as the rows show it, in their formats.
  const uint8_t ram[] = {0x34, 0x12, 7, 'C', 'o', 'u', 'n', 't', 0, 1, 2, 3, 4, 5};
  std::copy(std::begin(ram), std::end(ram), sim.Debug.Ram.begin() + 0x100);
  // Choosing the debug pins is the first word on the debug channel, which wakes the device's
  // replies that keep the RAM sweep going.
  Page().Button("btnDbg_DBG")->click();
  window.pcMainApp()->setCurrentWidget(window.Page("tsShowVars"));
  Vars().cobVar(6)->setCurrentText(QStringLiteral("stamp"));
  Vars().cobType(6)->setCurrentIndex(1);
  Vars().cobVar(7)->setCurrentText(QStringLiteral("count"));
  Vars().cobType(7)->setCurrentIndex(3);
  Vars().cobVar(8)->setCurrentText(QStringLiteral("banner"));
  Vars().cobType(8)->setCurrentIndex(6);
  ASSERT_TRUE(RunUntil([&] { return Vars().eVar(5)->text() == QStringLiteral("05040302:01"); }))
      << Vars().eVar(5)->text().toStdString();
  const char* shown[] = {"1234", "4660", "7", "Count", "05040302:01", "01020304:05", "13330", "Count[00]"};
  for (int row = 1; row <= 8; ++row) EXPECT_EQ(Vars().eVar(row)->text().toStdString(), shown[row - 1]) << row;

  // Sending 1234 to count ($100, 2 bytes), LE clear, then set.
  Vars().cobSend(1)->setCurrentText(QStringLiteral("count"));
  Vars().cbSendLE(1)->setChecked(false);
  Vars().eSend(1)->setText(QStringLiteral("1234"));
  Vars().btnSend(1)->click();
  ASSERT_TRUE(RunUntil([&] { return sim.Debug.Ram[0x100] == 0x12 && sim.Debug.Ram[0x101] == 0x34; }));
  const auto wrote = [&](std::vector<uint8_t> data) {
    for (const auto& f : sim.Received)
      if (f.Channel == 2 && f.Data == data) return true;
    return false;
  };
  EXPECT_TRUE(wrote({0x57, 0x00, 0x01, 0x02, 0x12, 0x34}));
  Vars().cbSendLE(1)->setChecked(true);
  Vars().btnSend(1)->click();
  ASSERT_TRUE(RunUntil([&] { return sim.Debug.Ram[0x100] == 0x34 && sim.Debug.Ram[0x101] == 0x12; }));
  EXPECT_TRUE(wrote({0x57, 0x00, 0x01, 0x02, 0x34, 0x12}));
  ASSERT_TRUE(RunUntil([&] { return Vars().eVar(1)->text() == QStringLiteral("1234"); }));

  Grab(window.Page("tsShowVars"), "vars_page_with_simulator");
  window.pcMainApp()->setCurrentWidget(window.Page("tsProgrammer"));
  Grab(&window, "programmer_page_with_simulator");

  // Saving the sources saves the rows too.
  window.Files().SaveAllClick();
  std::vector<std::string> lines;
  ASSERT_TRUE(platform::ReadTextLines((dir / "counter_vars.txt").string(), lines));
  ASSERT_EQ(lines.size(), 24u);
  EXPECT_EQ(lines[5], "stamp,HEX_BE");
  EXPECT_EQ(lines[16], "count,HEX_LE");
  EXPECT_EQ(lines[18], "1234");
  EXPECT_EQ(lines[21], "TRUE");
}

// The whole road: assemble, write, read back, disassemble what was read on the disassembler page,
// assemble that output, and get the same flash bytes.
TEST_F(ProgrammerWindow, TheFlashReadBackDisassemblesToTheSameProgram) {
  REQUIRE_PTY();
  ASSERT_TRUE(RunUntil([&] { return Bench().Programmer.fbConnected; }));
  Child<QPushButton>("btnAssemble")->click();
  ASSERT_TRUE(window.Command().bAssembledOK);
  const std::vector<uint8_t> flash = Bench().A().Images.FlashImage;
  const uint32_t end = disassembler_test::UsedFlashEnd(flash);
  Page().Button("btnWriteAVR")->click();
  ASSERT_EQ(MemoText("mProgRpt").last(), QStringLiteral("All done, AVR is now running the reset code"));

  std::fill(Bench().A().Images.FlashImage.begin(), Bench().A().Images.FlashImage.end(), 0xFF);
  Page().Edit("eAVRFlashReadBase")->setText(QStringLiteral("0"));
  Page().Edit("eAVRFlashReadLength")->setText(QStringLiteral("2000"));
  Page().Button("btnReadAVRFLASH")->click();
  ASSERT_EQ(MemoText("mProgRpt").last(), QStringLiteral("FLASH read"));

  window.cbEnableMirelClick(true);
  window.pcMainApp()->setCurrentWidget(window.Page("tsMirel"));
  // The program's last six bytes are the text "Count" and its zero.
  Child<QPlainTextEdit>("mDefn")->setPlainText(
      QString::fromStdString("Z\no0\nl0 reset\ni" + disassembler_test::DefHex(end - 6) + "\na6\n"));
  Child<QPushButton>("btnDisassemble")->click();
  std::vector<std::string> output;
  for (const QString& line : MemoText("mOutput")) output.push_back(line.toStdString());
  ASSERT_GT(output.size(), 10u);
  std::vector<std::string> again = disassembler_test::RegisterPrelude("atmega88", Bench().A().Parts.IOBase);
  again.insert(again.end(), output.begin(), output.end());
  shell::HeadlessAssembly second;
  ASSERT_TRUE(second.Run((dir / "again.asm").string(), again)) << disassembler_test::Joined(second.ReportLines());
  const std::vector<uint8_t>& reassembled = second.Context().Images.FlashImage;
  for (uint32_t a = 0; a < end; ++a) ASSERT_EQ(reassembled[a], flash[a]) << a << "\n" << disassembler_test::Joined(output);
  EXPECT_EQ(disassembler_test::UsedFlashEnd(reassembled), end);
}

TEST_F(ProgrammerWindow, TheEnableBoxShowsThePagesAndWriteAVR2ReportsToTheStatusBar) {
  REQUIRE_PTY();
  auto* box = Child<QCheckBox>("cbEnableProgTab");
  const auto visible = [&](const char* page) { return window.pcMainApp()->isTabVisible(window.pcMainApp()->indexOf(window.Page(page))); };
  box->setChecked(false);
  EXPECT_FALSE(visible("tsProgrammer"));
  EXPECT_FALSE(visible("tSerialDbg"));
  EXPECT_FALSE(Bench().Port.bEnableProgTab);
  box->setChecked(true);
  EXPECT_TRUE(visible("tsProgrammer"));
  EXPECT_TRUE(visible("tSerialDbg"));
  EXPECT_TRUE(window.statusBar()->isAncestorOf(Page().pb1()));

  ASSERT_TRUE(RunUntil([&] { return Bench().Programmer.fbConnected; }));
  Child<QPushButton>("btnAssemble")->click();
  ASSERT_TRUE(window.Command().bAssembledOK);
  Child<QPushButton>("btnWriteAVR2")->click();
  EXPECT_EQ(window.StatusPanel(1)->text(), QStringLiteral("All done, AVR is now running the reset code"));
  Child<QPushButton>("btnAssemble")->click();
  EXPECT_TRUE(window.StatusPanel(1)->text().startsWith(QStringLiteral("Pass = ")));
}

}  // namespace
