#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <filesystem>

#include "platform/TextFile.h"
#include "shell/qt/MainWindow.h"

namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

TEST(MainWindow, HasThePagesInTabOrderWithTheirCaptions) {
  App();
  shell::MainWindow window;
  QTabWidget* tabs = window.pcMainApp();
  const char* expected[][2] = {
      {"tsSource", "Vesk (assembler)"}, {"tsOptions", "Options"},      {"tsVeskCode", "Vesk Code"},
      {"tsProgrammer", "Programmer"},   {"tsVeskSyms", "Vesk Symbols"}, {"tsMirel", "Mirel (disassembler)"},
      {"tsMirelCode", "MirelCode"},     {"tsConfiguration", "Config"}, {"tsEditorSettings", "tsEditorSettings"},
      {"tSerialDbg", "Serial Debug"},   {"tsShowVars", "Vars"}};
  ASSERT_EQ(tabs->count(), 11);
  for (int i = 0; i < 11; ++i) {
    EXPECT_EQ(tabs->widget(i)->objectName().toStdString(), expected[i][0]);
    EXPECT_EQ(tabs->tabText(i).toStdString(), expected[i][1]);
  }
  EXPECT_EQ(tabs->currentWidget()->objectName(), QStringLiteral("tsSource"));
  for (const char* hidden : {"tsEditorSettings", "tsMirel", "tsMirelCode", "tsProgrammer"})
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(window.Page(hidden)))) << hidden;
  EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(window.Page("tsOptions"))));
}

TEST(MainWindow, HasTheTitleAssembleGroupAndThreeStatusPanels) {
  App();
  shell::MainWindow window;
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Vesk AVR Assembler / Mirel AVR disassembler"));
  auto* assemble = window.findChild<QPushButton*>(QStringLiteral("btnAssemble"));
  ASSERT_NE(assemble, nullptr);
  EXPECT_EQ(assemble->text(), QStringLiteral("Assemble"));
  for (const char* name : {"btnWriteAVR2", "btnFlushOptions"})
    EXPECT_NE(window.findChild<QPushButton*>(QString::fromLatin1(name)), nullptr) << name;
  const int widths[] = {60, 350, 50};
  for (int i = 0; i < 3; ++i) {
    ASSERT_NE(window.StatusPanel(i), nullptr);
    EXPECT_EQ(window.StatusPanel(i)->width(), widths[i]);
  }
  window.SetStatusText(1, QStringLiteral("Assembling"));
  EXPECT_EQ(window.StatusPanel(1)->text(), QStringLiteral("Assembling"));
}

TEST(MainWindow, StartsWithAnEmptyNewFileWhenNoSourceIsNamed) {
  App();
  shell::MainWindow window;
  auto* sources = window.findChild<QTabWidget*>(QStringLiteral("pcVesk"));
  ASSERT_NE(sources, nullptr);
  ASSERT_EQ(sources->count(), 1);
  EXPECT_EQ(sources->tabText(0), QStringLiteral("NEWFILE.ASM"));
}

TEST(MainWindow, ShowsTheNamedMainSourceInItsTab) {
  App();
  char dir[] = "/tmp/vesk-shell-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  std::string path = std::string(dir) + "/\xE9t\xE9.asm";
  ASSERT_TRUE(platform::WriteTextLines(path, {"; caf\xE9", "  ldi r16,1"}));
  {
    shell::MainWindow window(path);
    EXPECT_EQ(window.MainSourceArgument(), path);
    auto* sources = window.findChild<QTabWidget*>(QStringLiteral("pcVesk"));
    EXPECT_EQ(sources->tabText(0), QString::fromUtf8("\xC3\xA9t\xC3\xA9.asm"));
    auto* memo = qobject_cast<QPlainTextEdit*>(sources->widget(0));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("; caf\xC3\xA9\n  ldi r16,1"));
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
