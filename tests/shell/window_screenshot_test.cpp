#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "QtApp.h"
#include "ScratchDir.h"
#include "shell/AssembleCommand.h"
#include "shell/Dialogs.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/OptionsPage.h"

namespace {

void Spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

// The whole window after the sample with option controls is assembled. Offscreen (as CTest runs
// it) the window is grabbed; on a display (xvfb-run with QT_QPA_PLATFORM=xcb) it is shown and the
// whole screen is grabbed as well.
TEST(WindowScreenshot, TheWholeWindowAfterAnAssembly) {
  shelltest::App();
  QApplication::setQuitOnLastWindowClosed(false);
  shelltest::ScratchDir dir("screenshot");
  ::setenv("VESK_CONFIG_DIR", (dir / "config").c_str(), 1);
  std::filesystem::copy_file(VESK_SOURCE_DIR "/examples/blink_options.asm", dir / "blink_options.asm");
  shell::ScriptedDialogs dialogs;
  shell::MainWindow window(dir / "blink_options.asm", &dialogs);
  window.resize(1100, 760);
  const bool onScreen = QGuiApplication::platformName() != QStringLiteral("offscreen");
  if (onScreen) {
    window.show();
    Spin(300);
  }
  window.findChild<QPushButton*>(QStringLiteral("btnAssemble"))->click();
  ASSERT_TRUE(window.Command().bAssembledOK)
      << window.findChild<QPlainTextEdit*>(QStringLiteral("mDebugMemo"))->toPlainText().toStdString();
  EXPECT_TRUE(dir.Exists("blink_options.hex"));

  // The pages a start-up shows: the disassembler pages and the editor files stay hidden; the
  // programmer pages follow "Enable programming tab", checked on a first start.
  QTabWidget* pages = window.pcMainApp();
  QStringList shown;
  for (int i = 0; i < pages->count(); ++i)
    if (pages->isTabVisible(i)) shown << pages->widget(i)->objectName();
  EXPECT_EQ(shown, (QStringList{"tsSource", "tsOptions", "tsVeskCode", "tsProgrammer", "tsVeskSyms", "tsConfiguration",
                                "tSerialDbg", "tsShowVars"}));
  auto* group = window.findChild<QGroupBox*>(QStringLiteral("gbAssemble"));
  ASSERT_EQ(group->findChildren<QCheckBox*>().size(), 1);
  EXPECT_EQ(group->findChildren<QCheckBox*>()[0]->text(), QStringLiteral("Lit at reset"));
  EXPECT_EQ(window.Options().OptionBevel()->findChildren<QComboBox*>().size(), 1);

  Spin(onScreen ? 300 : 0);
  EXPECT_TRUE(window.grab().save(QString::fromStdString(shelltest::ScreenshotPath("main_window_after_assembly"))));
  if (onScreen) {
    const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    EXPECT_TRUE(screen.save(QString::fromStdString(shelltest::ScreenshotPath("screen_after_assembly"))));
  }
  pages->setCurrentWidget(window.Page("tsOptions"));
  Spin(onScreen ? 300 : 0);
  EXPECT_TRUE(window.grab().save(QString::fromStdString(shelltest::ScreenshotPath("main_window_options_page"))));
}

}  // namespace
