/*
 * Drives the real MainWindow through its Qt widgets, found by object name, with scripted dialogs
 * that log messages instead of showing them. The first fixture stores the editor mode in a
 * settings file and opens a window on a main source with an include; its tests assemble, then
 * check tabs, error marks, report clicks and the colours painted. The second fixture starts from
 * an empty settings folder and follows settings from window to file and into the next window. Both
 * point VESK_CONFIG_DIR at their own folder before a window is built, since the window reads its
 * settings from there.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextBlock>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "QtApp.h"
#include "ScratchDir.h"
#include "platform/TextFile.h"
#include "shell/AssembleCommand.h"
#include "shell/CVTRegistry.h"
#include "shell/Dialogs.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/SourceTabPages.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

QApplication& App() { return shelltest::App(); }

// A window of its own settings folder, in the editor mode of the parameter, over a main source
// that includes a file of a subfolder.
class WindowTabs : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override {
    // Qt needs the application object before the first widget is made.
    App();
    scratch = std::make_unique<shelltest::ScratchDir>("window_tabs");
    dir = scratch->root;
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "lib");
    ::setenv("VESK_CONFIG_DIR", (dir / "config").c_str(), 1);
    // The folder variable is already set, so this file lands in the test's own folder. It must be
    // saved before the window is built, because the window takes its editor mode from it.
    shell::SettingsFile settings;
    shell::RegWriteBool(settings, shell::kRegKey, shell::kRegVersion, "UseOrtaSysEditor", GetParam(), shell::kRegUser);
    ASSERT_TRUE(settings.Save());
    main = (dir / "main.asm").string();
    platform::WriteTextLines(main, {" include \"lib/inc.asm\"", " nop", " dw missing"});
    platform::WriteTextLines((dir / "lib" / "inc.asm").string(), {"ok: nop", " ldi r16, nowhere"});
    window = std::make_unique<shell::MainWindow>(main, &dialogs);
  }
  void TearDown() override {
    window.reset();
    scratch.reset();
  }
  QTabWidget* Tabs() { return window->findChild<QTabWidget*>(QStringLiteral("pcVesk")); }
  QPlainTextEdit* Report() { return window->findChild<QPlainTextEdit*>(QStringLiteral("mDebugMemo")); }
  void Assemble() { window->findChild<QPushButton*>(QStringLiteral("btnAssemble"))->click(); }
  // Puts the report's cursor where a click would and calls the handler directly. Both arguments
  // count from 0: line is a block number, column the characters to the right of the line's start.
  void ClickReportLine(int line, int column) {
    QTextCursor c(Report()->document()->findBlockByNumber(line));
    c.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, column);
    Report()->setTextCursor(c);
    window->DebugMemoClick();
  }

  std::unique_ptr<shelltest::ScratchDir> scratch;
  fs::path dir;
  std::string main;
  // Declared before window, which keeps using it through the pointer it was given, so it is
  // destroyed after it.
  shell::ScriptedDialogs dialogs;
  std::unique_ptr<shell::MainWindow> window;
};

TEST_P(WindowTabs, AnIncludeOpensAsATabItsErrorsAreMarkedThereAndAReportClickShowsTheLine) {
  EXPECT_EQ(window->bUseOrtaSysEditor(), GetParam());
  ASSERT_EQ(Tabs()->count(), 1);
  EXPECT_EQ(Tabs()->tabText(0), QStringLiteral("main.asm"));
  Assemble();
  EXPECT_FALSE(window->Command().bAssembledOK);
  // The window started with one tab; it is the run that opens the include as the second.
  ASSERT_EQ(Tabs()->count(), 2);
  EXPECT_EQ(Tabs()->tabText(1), QStringLiteral("inc.asm"));
  const QStringList report = Report()->toPlainText().split(QLatin1Char('\n'));
  ASSERT_GE(report.size(), 2);
  EXPECT_TRUE(report[0].startsWith(QStringLiteral("\"inc.asm\"   :     2  : "))) << report[0].toStdString();
  EXPECT_TRUE(report[1].startsWith(QStringLiteral("\"main.asm\"  :     3  : "))) << report[1].toStdString();
  shell::SourceTabs& tabs = window->Sources();
  if (GetParam()) {
    ASSERT_NE(tabs.OurEditor(1), nullptr);
    EXPECT_EQ(tabs.OurEditor(1)->GetErrorStr(2).substr(0, 1), "E");
    EXPECT_EQ(tabs.OurEditor(1)->GetErrorStr(1), "");
    EXPECT_EQ(tabs.OurEditor(0)->GetErrorStr(3).substr(0, 1), "E");
    EXPECT_EQ(tabs.OurEditor(0)->GetErrorStr(2), "");
    EXPECT_NE(window->SourcePages().EditorWidget(1), nullptr);
  } else {
    EXPECT_NE(Tabs()->widget(1)->findChild<QPlainTextEdit*>(QStringLiteral("SourceMemo1")), nullptr);
  }
  // Back to tab 0 first, so that a later change of tab can come from the click alone.
  Tabs()->setCurrentIndex(0);
  ClickReportLine(0, 40);  // on the message: nothing
  EXPECT_EQ(Tabs()->currentIndex(), 0);
  // Column 3 is inside the quoted file name, where a click does lead to the source. Status panel 2
  // then shows the line number.
  ClickReportLine(0, 3);
  EXPECT_EQ(Tabs()->currentIndex(), 1);
  EXPECT_EQ(window->StatusPanel(2)->text(), QStringLiteral("2"));
  if (GetParam()) {
    EXPECT_EQ(tabs.OurEditor(1)->FView.Row, 2);
  } else {
    auto* memo = Tabs()->widget(1)->findChild<QPlainTextEdit*>(QStringLiteral("SourceMemo1"));
    EXPECT_EQ(memo->textCursor().blockNumber(), 1);
  }
  // A second run marks the same lines again and opens nothing more.
  Assemble();
  EXPECT_EQ(Tabs()->count(), 2);
}

// In formatted mode each tab holds the editor widget, which colours the source: comments in the
// comment colour (navy) and the line of an error marked in the error colour.
TEST_P(WindowTabs, FormattedTabsHoldTheEditorWidgetWhichColoursTheSource) {
  if (!GetParam()) GTEST_SKIP() << "formatted mode only";
  platform::WriteTextLines(main, {"; the main source", " ldi r16, 1 ; one", " dw missing", "loop: rjmp loop"});
  // The new window is built before the assignment destroys the old one, so for a moment both
  // exist.
  window = std::make_unique<shell::MainWindow>(main, &dialogs);
  window->resize(900, 650);
  Assemble();
  QWidget* editor = window->SourcePages().EditorWidget(0);
  ASSERT_NE(editor, nullptr);
  EXPECT_STREQ(editor->metaObject()->className(), "editor::EditorWidget");
  // Lets pending layout and paint events run before the picture is taken.
  QCoreApplication::processEvents();
  const QImage image = editor->grab().toImage();
  image.save(QString::fromStdString(shelltest::ScreenshotPath("formatted_source_tab")));
  // Counts pixels near the two colours; a true condition adds 1. The limits leave room for
  // smoothed glyph edges: navy (0, 0, 128) passes with 128 > 100, and black text fails on blue.
  int navy = 0, red = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) {
      const QColor c = image.pixelColor(x, y);
      navy += c.red() < 40 && c.green() < 40 && c.blue() > 100;
      red += c.red() > 200 && c.green() < 60 && c.blue() < 60;
    }
  // Comment text must give more than a few stray pixels, while for the error mark one red pixel is
  // enough.
  EXPECT_GT(navy, 20);
  EXPECT_GT(red, 0);
}

INSTANTIATE_TEST_SUITE_P(BothModes, WindowTabs, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "Formatted" : "Plain"; });

class WindowSettingsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    App();
    // The test's name makes the folder its own, and removing it first drops what an aborted run
    // left, so that the window really finds no settings.
    dir = fs::path(testing::TempDir()) /
          (std::string("vesk_window_settings_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    ::setenv("VESK_CONFIG_DIR", dir.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(dir); }
  Lines Settings() {
    Lines lines;
    platform::ReadTextLines((dir / "settings.ini").string(), lines);
    return lines;
  }
  // Compares whole lines, so a key with a different value doesn't match.
  bool Has(const Lines& lines, const std::string& line) { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
  fs::path dir;
  shell::ScriptedDialogs dialogs;
};

TEST_F(WindowSettingsTest, AFirstStartShowsTheDefaultsAndItsCloseWritesThemAllAsTheyAreReadBack) {
  {
    shell::MainWindow window("", &dialogs);
    for (const char* on : {"cbIOWarnings", "cbWarnLongDynamic", "cbEnableProgTab"})
      EXPECT_TRUE(window.findChild<QCheckBox*>(QString::fromLatin1(on))->isChecked()) << on;
    for (const char* off : {"cbSilentOctal", "cbSyntaxHighlighting", "cbExecutingChecks", "cbEnableMirel"})
      EXPECT_FALSE(window.findChild<QCheckBox*>(QString::fromLatin1(off))->isChecked()) << off;
    EXPECT_EQ(window.findChild<QSpinBox*>(QStringLiteral("jceBackupCount"))->value(), 9);
    // One setting moves off its default, so that it can be followed into the file and into the
    // second window.
    window.findChild<QCheckBox*>(QStringLiteral("cbExecutingChecks"))->setChecked(true);
    window.close();
  }
  const Lines written = Settings();
  ASSERT_EQ(written.size(), 52u);
  EXPECT_EQ(written[0], "[software\\Corvane\\Vesk AVR\\_v1.00\\_users\\App]");
  // Numbers are stored as $ and 16 hex digits: 9 ends in 9, and $2580 is 9600. A true value has
  // all bits set, a false one is zero; texts stand as they are.
  for (const char* line : {"BackupFileCount=$0000000000000009", "bIOWarnings=$FFFFFFFFFFFFFFFF",
                           "InitialFile=NEWFILE.ASM", "bExecutingChecks=$FFFFFFFFFFFFFFFF",
                           "UseOrtaSysEditor=$0000000000000000", "ProtocolDebugBaud1=$0000000000002580",
                           "InitialMirelFile=NEWFILE.DEF"})
    EXPECT_TRUE(Has(written, line)) << line;
  {
    shell::MainWindow again("", &dialogs);
    EXPECT_TRUE(again.findChild<QCheckBox*>(QStringLiteral("cbExecutingChecks"))->isChecked());
    EXPECT_FALSE(again.findChild<QCheckBox*>(QStringLiteral("cbEnableMirel"))->isChecked());
    again.close();
  }
  // A second session that changes nothing must write the same lines in the same order, so reading
  // and writing agree for every setting.
  EXPECT_EQ(Settings(), written);
  EXPECT_TRUE(dialogs.Log.empty());
  // This third window checks nothing; it serves to save a picture of the configuration page.
  shell::MainWindow shot("", &dialogs);
  QWidget* config = shot.Page("tsConfiguration");
  shot.pcMainApp()->setCurrentWidget(config);
  config->resize(900, 480);
  QCoreApplication::processEvents();
  config->grab().save(QString::fromStdString(shelltest::ScreenshotPath("config_page")));
}

TEST_F(WindowSettingsTest, TheStoredMainSourceLoadsAndACommandLineOneThatCantBeReadIsReported) {
  const std::string stored = (dir / "stored.asm").string();
  platform::WriteTextLines(stored, {" nop"});
  shell::SettingsFile settings;
  shell::RegWriteString(settings, shell::kRegKey, shell::kRegVersion, "InitialFile", stored, shell::kRegUser);
  ASSERT_TRUE(settings.Save());
  {
    // With an empty name from the command line, the stored InitialFile is loaded.
    shell::MainWindow window("", &dialogs);
    EXPECT_EQ(window.Sources().At(0).FileName, stored);
    EXPECT_EQ(window.findChild<QTabWidget*>(QStringLiteral("pcVesk"))->tabText(0), QStringLiteral("stored.asm"));
  }
  EXPECT_TRUE(dialogs.Log.empty());
  const std::string absent = (dir / "absent.asm").string();
  // A name given at the start wins over the stored one even when it can't be read: one message
  // names the file, and the tab keeps its caption.
  shell::MainWindow window(absent, &dialogs);
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_NE(dialogs.Log[0].Text.find("absent.asm"), std::string::npos);
  EXPECT_EQ(window.findChild<QTabWidget*>(QStringLiteral("pcVesk"))->tabText(0), QStringLiteral("absent.asm"));
}

TEST_F(WindowSettingsTest, ASettingsFileThatCantBeWrittenIsReportedOnClose) {
  // A folder in the place of settings.ini can't be opened for writing, and the subfolder keeps it
  // from being removed like an empty one.
  fs::create_directories(dir / "settings.ini" / "old");
  shell::MainWindow window("", &dialogs);
  EXPECT_FALSE(window.SaveToRegistry());
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_NE(dialogs.Log[0].Text.find("settings"), std::string::npos);
  EXPECT_TRUE(fs::is_directory(dir / "settings.ini" / "old"));
}

}  // namespace
