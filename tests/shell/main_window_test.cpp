/*
 * Drives the main window through its real controls: the pages and their captions, the first source
 * tab, and the Assemble button with all it fills in. The tests of AssembleWindow put text into
 * SourceMemo0, click the button and then read the report, counts, status panel, code view and
 * symbol page. Qt needs its application object before any widget, so each test obtains it through
 * App() or the fixture's first member before a window is made.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QPlainTextEdit>
#include <QLabel>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

#include <QCoreApplication>
#include <QRegularExpression>

#include <filesystem>
#include <stdexcept>

#include "assembler/AsmContext.h"
#include "platform/TextFile.h"
#include "shell/AssembleCommand.h"
#include "shell/Dialogs.h"
#include "shell/qt/MainWindow.h"
#include "QtApp.h"

namespace {

// Qt allows one application object per process, so the tests share the one from the helper.
QApplication& App() { return shelltest::App(); }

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
  // Hidden pages stay in the tab widget and keep their index, which is why the count above is
  // still 11.
  for (const char* hidden : {"tsEditorSettings", "tsMirel", "tsMirelCode"})
    EXPECT_FALSE(tabs->isTabVisible(tabs->indexOf(window.Page(hidden)))) << hidden;
  EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(window.Page("tsOptions"))));
  // The programmer pages follow "Enable programming tab", checked on a first start.
  for (const char* shown : {"tsProgrammer", "tSerialDbg"})
    EXPECT_TRUE(tabs->isTabVisible(tabs->indexOf(window.Page(shown)))) << shown;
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
  // mkdtemp writes the final folder name over the X letters, so this must be a writable array.
  char dir[] = "/tmp/vesk-shell-XXXXXX";
  ASSERT_NE(::mkdtemp(dir), nullptr);
  // The byte E9 is e acute in Windows-1252 but is not valid UTF-8 here. The name and the file's
  // text both hold it raw, and the window has to decode it for the tab caption and the memo.
  std::string path = std::string(dir) + "/\xE9t\xE9.asm";
  ASSERT_TRUE(platform::WriteTextLines(path, {"; caf\xE9", "  ldi r16,1"}));
  {
    // The inner block destroys the window before its folder is removed.
    shell::MainWindow window(path);
    EXPECT_EQ(window.MainSourceArgument(), path);
    auto* sources = window.findChild<QTabWidget*>(QStringLiteral("pcVesk"));
    EXPECT_EQ(sources->tabText(0), QString::fromUtf8("\xC3\xA9t\xC3\xA9.asm"));
    auto* memo = sources->widget(0)->findChild<QPlainTextEdit*>(QStringLiteral("SourceMemo0"));
    ASSERT_NE(memo, nullptr);
    EXPECT_EQ(memo->toPlainText(), QString::fromUtf8("; caf\xC3\xA9\n  ldi r16,1"));
  }
  std::filesystem::remove_all(dir);
}

// The Assemble road through the window's own controls.
class AssembleWindow : public ::testing::Test {
 protected:

  template <typename T>
  T* Child(const char* name) {
    T* child = window.findChild<T*>(QString::fromLatin1(name));
    EXPECT_NE(child, nullptr) << name;
    return child;
  }
  QPlainTextEdit* Memo(const char* name) { return Child<QPlainTextEdit>(name); }
  QPushButton* Button() { return Child<QPushButton>("btnAssemble"); }
  QString Count(const char* name) { return Child<QLabel>(name)->text(); }
  QStringList MemoText(const char* name) { return Memo(name)->toPlainText().split(QLatin1Char('\n')); }
  // click() runs the button's handler before it returns, so the run is over and the controls can
  // be read as soon as this method ends.
  void Assemble(const QString& source) {
    Memo("SourceMemo0")->setPlainText(source);
    Button()->click();
  }

  QApplication& app = App();  // before the window, as each test runs alone under CTest
  // The window is given a pointer to these dialogs, so they are declared first and outlive it.
  shell::ScriptedDialogs dialogs;
  shell::MainWindow window{"", &dialogs};
};

TEST_F(AssembleWindow, ACleanRunFillsTheReportCountsCodeViewAndSymbols) {
  // Both pages show text in columns, which line up only in a fixed-pitch font.
  for (const char* name : {"VeskHexMemo", "mSymbols"}) {
    EXPECT_TRUE(Memo(name)->isReadOnly()) << name;
    EXPECT_TRUE(Memo(name)->font().fixedPitch()) << name;
  }
  EXPECT_EQ(Memo("VeskHexMemo")->parentWidget(), window.Page("tsVeskCode"));
  EXPECT_EQ(Memo("mSymbols")->parentWidget(), window.Page("tsVeskSyms"));

  Assemble(QStringLiteral("start: ldi r16, 1\n  nop\ntwo equ 2\n"));
  EXPECT_EQ(MemoText("mDebugMemo"), QStringList{QStringLiteral("nErrors = 0 nRedef = 0 nUndef = 0")});
  for (const char* name : {"L_Errors", "L_Undef", "L_Redef"}) EXPECT_EQ(Count(name), QStringLiteral("0")) << name;
  EXPECT_EQ(Button()->text(), QStringLiteral("Assemble"));
  EXPECT_TRUE(window.StatusPanel(1)->text().startsWith(QStringLiteral("Pass = ")));

  const QStringList code = MemoText("VeskHexMemo");
  ASSERT_GE(code.size(), 5);
  // ldi r16, 1 is the word E001 and is stored low byte first as 01 E0; nop gives 00 00 and the equ
  // places nothing. The rest of the row is unused flash at FF. The flash listing ends with this
  // row, and the EEROM heading follows between two empty lines.
  EXPECT_EQ(code[0], QStringLiteral("000000  01 E0 00 00 FF FF FF FF FF FF FF FF FF FF FF FF ; ................"));
  EXPECT_EQ(code.mid(1, 3), (QStringList{QString(), QStringLiteral("EEROM"), QString()}));
  const QString symbols = Memo("mSymbols")->toPlainText();
  // The multiline option lets ^ and $ match at each line of the page, not just at the ends of the
  // whole text.
  EXPECT_TRUE(symbols.contains(QRegularExpression(QStringLiteral("^start +EQU \\$0000$"), QRegularExpression::MultilineOption)))
      << symbols.toStdString();
}

// The first run is clean and fills the symbol page. The failed second run must leave that text
// alone, so the old symbols are compared after it. The undefined label counts both as an error and
// as undefined.
TEST_F(AssembleWindow, AnErrorShowsItsLineAndCountsAndLeavesTheSymbolPage) {
  Assemble(QStringLiteral("first: nop\n"));
  ASSERT_TRUE(MemoText("VeskHexMemo")[0].startsWith(QStringLiteral("000000  00 00 ")));
  const QString symbols = Memo("mSymbols")->toPlainText();
  ASSERT_FALSE(symbols.isEmpty());

  Assemble(QStringLiteral("  ldi r16, 1\n  dw nowhere\n"));
  const QStringList report = MemoText("mDebugMemo");
  EXPECT_TRUE(report.contains(QStringLiteral("\"NEWFILE.ASM\":     2  : Label Not Found : \"nowhere\""))) << report.join('|').toStdString();
  EXPECT_EQ(Count("L_Errors"), QStringLiteral("1"));
  EXPECT_EQ(Count("L_Undef"), QStringLiteral("1"));
  EXPECT_EQ(Count("L_Redef"), QStringLiteral("0"));
  EXPECT_EQ(Memo("mSymbols")->toPlainText(), symbols);
  // The code view is refreshed all the same: a failed run places no bytes.
  EXPECT_TRUE(MemoText("VeskHexMemo")[0].startsWith(QStringLiteral("000000  FF FF ")));
}

TEST_F(AssembleWindow, TheSourceTextReachesTheAssemblerAsWindows1252) {
  // The euro sign is the telling character: Windows-1252 has it at 80, while Latin-1 has no euro
  // at all. The other two have the same codes, E9 and A0, in both sets.
  Assemble(QString::fromUtf8("  db \"\xC3\xA9\xC2\xA0\xE2\x82\xAC\"\n"));  // e acute, no-break space, euro
  EXPECT_TRUE(MemoText("VeskHexMemo")[0].startsWith(QStringLiteral("000000  E9 A0 80 FF "))) << MemoText("VeskHexMemo")[0].toStdString();
}

TEST_F(AssembleWindow, AnEmptyMainSourceChangesNothing) {
  // The old line would vanish if an empty source cleared the report or started a run.
  Memo("mDebugMemo")->setPlainText(QStringLiteral("an old line"));
  Assemble(QString());
  EXPECT_EQ(Memo("mDebugMemo")->toPlainText(), QStringLiteral("an old line"));
  EXPECT_TRUE(window.StatusPanel(1)->text().isEmpty());
  EXPECT_TRUE(Memo("VeskHexMemo")->toPlainText().isEmpty());
  EXPECT_EQ(Button()->text(), QStringLiteral("Assemble"));
}

// While a run is going the button reads ABORT! and a click on it stops the run instead of starting
// another. The hook, called from within the run, is the test's way to act in the middle of it.
TEST_F(AssembleWindow, AClickDuringARunAbortsIt) {
  Assemble(QStringLiteral("kept: nop\n"));
  const QString symbols = Memo("mSymbols")->toPlainText();
  bool clicked = false;
  QString captionDuringRun;
  // The window's own pump, with a click queued as the first pass starts, as a user would.
  window.Assembly().Pump.SetHook([&] {
    // The hook can be called many times, so the flag limits it to one click; a second click after
    // the abort could start a new run.
    if (!clicked && window.StatusPanel(1)->text() == QStringLiteral("Pass = 1")) {
      clicked = true;
      captionDuringRun = Button()->text();
      QMetaObject::invokeMethod(Button(), "click", Qt::QueuedConnection);
    }
    // The queued click is delivered here, while the assembler is still inside its run. Without
    // this call it would stay in the event queue.
    QCoreApplication::processEvents();
  });
  Assemble(QStringLiteral("  dw later\nlater: nop\n"));
  EXPECT_TRUE(clicked);
  EXPECT_EQ(captionDuringRun, QStringLiteral("ABORT!"));
  EXPECT_TRUE(window.Assembly().Run.bAbort);
  EXPECT_FALSE(window.Command().bAssembledOK);
  EXPECT_EQ(MemoText("mDebugMemo"), QStringList{QStringLiteral("ABORTED!")});
  // An aborted run has no final counts, so the labels show a question mark, not a number.
  for (const char* name : {"L_Errors", "L_Undef", "L_Redef"}) EXPECT_EQ(Count(name), QStringLiteral("?")) << name;
  EXPECT_EQ(Button()->text(), QStringLiteral("Assemble"));
  EXPECT_FALSE(Memo("VeskHexMemo")->toPlainText().isEmpty());
  // As after a failed run, the symbol page still holds the symbols of the last clean one.
  EXPECT_EQ(Memo("mSymbols")->toPlainText(), symbols);
}

// The exception must not escape from the click: the run ends with a report line, opens no dialog
// and gives the button its caption back.
TEST_F(AssembleWindow, AnExceptionFromTheAssemblerEndsTheRunWithAReportLine) {
  bool thrown = false;
  window.Assembly().Pump.SetHook([&] {
    // The hook stays installed for the second click below, and the flag keeps it from throwing
    // again there.
    if (!thrown && window.StatusPanel(1)->text() == QStringLiteral("Pass = 1")) {
      thrown = true;
      throw std::runtime_error("Unable to map data.bin");
    }
  });
  Assemble(QStringLiteral("  nop\n"));
  EXPECT_TRUE(dialogs.Log.empty());
  EXPECT_EQ(Button()->text(), QStringLiteral("Assemble"));
  EXPECT_EQ(MemoText("mDebugMemo").last(), QStringLiteral("Assembly stopped: Unable to map data.bin"));
  Button()->click();  // the next click assembles again
  EXPECT_EQ(MemoText("mDebugMemo"), QStringList{QStringLiteral("nErrors = 0 nRedef = 0 nUndef = 0")});
}

TEST(MainWindowAssemble, ANamedSourceResolvesIncludesAndOutputsBesideIt) {
  App();
  namespace fs = std::filesystem;
  const fs::path dir = fs::path(testing::TempDir()) / "main_window_named_source";
  fs::remove_all(dir);
  fs::create_directories(dir / "lib");
  ASSERT_TRUE(platform::WriteTextLines((dir / "lib" / "inc.asm").string(), {"inner: nop"}));
  const std::string main = (dir / "main.asm").string();
  // The names use backslashes and are relative to the main source's folder. The test makes lib but
  // not out, so the run itself has to create the folder for code.bin.
  ASSERT_TRUE(platform::WriteTextLines(main, {"  include \"lib\\inc.asm\"", "  rjmp inner",
                                              "  output_bin \"out\\code.bin\", 0, 4"}));
  {
    shell::MainWindow window(main);
    window.findChild<QPushButton*>(QStringLiteral("btnAssemble"))->click();
    EXPECT_TRUE(window.Command().bAssembledOK)
        << window.findChild<QPlainTextEdit*>(QStringLiteral("mDebugMemo"))->toPlainText().toStdString();
    std::string bin;
    ASSERT_TRUE(platform::ReadFileBytes((dir / "out" / "code.bin").string(), bin));
    // The nop is at word 0 and the rjmp at word 1. A jump counts from the word after it, so the
    // distance is 0 - 2 = -2, which gives CFFE, stored as FE CF. The length 4 is passed because
    // the data begins with a zero byte, where a plain literal would end.
    EXPECT_EQ(bin, std::string("\x00\x00\xFE\xCF", 4));  // nop; rjmp back to it
  }
  fs::remove_all(dir);
}

}  // namespace
