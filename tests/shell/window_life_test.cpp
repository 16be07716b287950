/*
 * Drives the real main window through its own widgets and checks how long the option controls and
 * the window itself live. A test puts a source in the editor and clicks the assemble button; the
 * run makes the controls that the source declares, and their values come back as bytes in the hex
 * memo. Other tests ask the window to close when idle, during a run or during a programmer
 * command, with the answers to its questions set beforehand in the scripted dialogs. The last test
 * starts from stored settings and reads them again after the close.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWindow>

#include <cstdlib>
#include <memory>
#include <string>

#include "QtApp.h"
#include "WindowChildren.h"
#include "ScratchDir.h"
#include "assembler/AsmContext.h"
#include "shell/AssembleCommand.h"
#include "shell/CVTRegistry.h"
#include "shell/Dialogs.h"
#include "shell/Workbench.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/OptionsPage.h"

namespace {

using shell::TMsgDlgBtn;

// The real window with scripted dialogs and a config folder of the test's own.
class WindowLife : public ::testing::Test {
 protected:
  // The window is made in the body, not in the initializer list, because it reads its settings
  // while it is constructed and VESK_CONFIG_DIR must point at the test's folder by then.
  WindowLife() {
    ::setenv("VESK_CONFIG_DIR", (dir / "config").c_str(), 1);
    // The tests close the window and go on running the event loop.
    QApplication::setQuitOnLastWindowClosed(false);
    window = std::make_unique<shell::MainWindow>(std::string(), &dialogs);
  }
  ~WindowLife() override { window.reset(); }

  template <typename T>
  T* Child(const char* name) {
    return shelltest::NamedChild<T>(*window, name);
  }
  QPlainTextEdit* Source() { return Child<QPlainTextEdit>("SourceMemo0"); }
  QWidget* Bevel() { return window->Options().OptionBevel(); }
  QGroupBox* Group() { return Child<QGroupBox>("gbAssemble"); }
  // The click runs the whole assembly before it returns, so a test can look at the result on its
  // next line.
  void Assemble(const QString& text) {
    Source()->setPlainText(text);
    Child<QPushButton>("btnAssemble")->click();
  }
  QString FirstCodeLine() {
    return Child<QPlainTextEdit>("VeskHexMemo")->toPlainText().section(QLatin1Char('\n'), 0, 0);
  }
  template <typename T>
  QList<T*> OptionsOn(QWidget* parent) {
    // Only direct children count, so widgets nested inside a control or in a deeper container
    // don't change the numbers the tests expect.
    return parent->findChildren<T*>(QString(), Qt::FindDirectChildrenOnly);
  }
  bool OptionsTabVisible() {
    return window->pcMainApp()->isTabVisible(window->pcMainApp()->indexOf(window->Page("tsOptions")));
  }
  // Runs the event loop until `done` or a second has passed.
  template <typename Pred>
  void Spin(Pred done) {
    // The caller isn't told when the time runs out, so the tests check their condition again
    // afterwards. A predicate that stays false makes this a plain wait of one second.
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < 1000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

  // The order of these members matters: Qt needs the application before the first widget, and the
  // window uses the dialogs and the config folder, so it is declared last and goes first.
  QApplication& app = shelltest::App();
  shelltest::ScratchDir dir{"windowlife"};
  shell::ScriptedDialogs dialogs;
  std::unique_ptr<shell::MainWindow> window;
};

// The only byte in this source is the value of the box, so the start of the hex memo shows what
// the run read from the control.
const QString kBox = QStringLiteral("DEBUG OPTIONBOOL 10, 10, \"Debug\", 1\n  db DEBUG\n");

TEST_F(WindowLife, ABoxIsMadeWithItsDefaultAndReadBackOnTheNextRun) {
  Assemble(kBox);
  ASSERT_TRUE(window->Command().bAssembledOK);
  const auto boxes = OptionsOn<QCheckBox>(Bevel());
  ASSERT_EQ(boxes.size(), 1);
  QCheckBox* box = boxes[0];
  EXPECT_EQ(box->text(), QStringLiteral("Debug"));
  EXPECT_TRUE(box->isChecked());
  EXPECT_EQ(box->pos(), QPoint(10, 10));
  EXPECT_EQ(box->font().family(), Child<QPlainTextEdit>("VeskHexMemo")->font().family());
  EXPECT_EQ(box->font().pointSize(), Child<QPlainTextEdit>("VeskHexMemo")->font().pointSize());
  EXPECT_TRUE(OptionsTabVisible());
  EXPECT_TRUE(FirstCodeLine().startsWith(QStringLiteral("000000  01 FF"))) << FirstCodeLine().toStdString();

  box->setChecked(false);
  // The source still gives 1 as the default, so the 00 below can only come from the box that the
  // first run made and the test cleared.
  Assemble(kBox);
  EXPECT_TRUE(FirstCodeLine().startsWith(QStringLiteral("000000  00 FF"))) << FirstCodeLine().toStdString();
  EXPECT_EQ(OptionsOn<QCheckBox>(Bevel()).size(), 1);  // nothing new was made
}

TEST_F(WindowLife, AControlNoLongerDeclaredGoesAfterTheNextCleanRunOnly) {
  Assemble(kBox);
  // With another row and another default this counts as a new control, although name and caption
  // are the same. The undefined label then makes the run fail, so the old box stays beside the new
  // one.
  Assemble(QStringLiteral("DEBUG OPTIONBOOL 10, 40, \"Debug\", 0\n  db DEBUG\n  dw nowhere\n"));
  ASSERT_FALSE(window->Command().bAssembledOK);
  EXPECT_EQ(OptionsOn<QCheckBox>(Bevel()).size(), 2);  // a failed run keeps every control
  // The same declaration without the bad line: a clean run is what removes the box at row 10,
  // which the source no longer asks for.
  Assemble(QStringLiteral("DEBUG OPTIONBOOL 10, 40, \"Debug\", 0\n  db DEBUG\n"));
  ASSERT_TRUE(window->Command().bAssembledOK);
  const auto boxes = OptionsOn<QCheckBox>(Bevel());
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0]->pos(), QPoint(10, 40));
  EXPECT_FALSE(boxes[0]->isChecked());
}

TEST_F(WindowLife, EditsAndListsGiveTheirValuesToTheSource) {
  const QString src = QStringLiteral(
      "N OPTIONINT 10, 40, \"Count\", 7\nL OPTIONLIST 10, 70, \"Pick\", \"A\", \"BB\"\n"
      "F OPTIONFLOAT 10, 100, \"Ratio\", 2.5\n  db N, L, F * 2\n");
  Assemble(src);
  ASSERT_TRUE(window->Command().bAssembledOK);
  // N is 7, L is the index 0 of its first entry, and F * 2 is 2.5 * 2 = 5.
  EXPECT_TRUE(FirstCodeLine().startsWith(QStringLiteral("000000  07 00 05 FF"))) << FirstCodeLine().toStdString();
  auto edits = OptionsOn<QDoubleSpinBox>(Bevel());
  auto lists = OptionsOn<QComboBox>(Bevel());
  // OPTIONINT and OPTIONFLOAT both make a spin box of this class, hence two.
  ASSERT_EQ(edits.size(), 2);
  ASSERT_EQ(lists.size(), 1);
  EXPECT_EQ(lists[0]->count(), 2);
  EXPECT_EQ(lists[0]->currentIndex(), 0);
  EXPECT_EQ(lists[0]->pos(), QPoint(10, 70));
  QLabel* pick = nullptr;
  for (QLabel* label : OptionsOn<QLabel>(Bevel()))
    if (label->text() == QStringLiteral("Pick")) pick = label;
  ASSERT_NE(pick, nullptr);
  EXPECT_EQ(pick->pos(), QPoint(10 + lists[0]->width() + 14, 72));  // the caption beside the list
  // The order of the list isn't relied on: the row from the declaration, 40 for Count and 100 for
  // Ratio, tells the two apart.
  QDoubleSpinBox* count = edits[0]->pos().y() == 40 ? edits[0] : edits[1];
  QDoubleSpinBox* ratio = edits[0]->pos().y() == 40 ? edits[1] : edits[0];
  EXPECT_EQ(count->width(), 100);
  count->setValue(1234);
  lists[0]->setCurrentIndex(1);
  ratio->setValue(10.25);
  Assemble(src);
  ASSERT_TRUE(window->Command().bAssembledOK);
  // 1234 is $4D2, of which db keeps the low byte D2; the second entry gives 01; 10.25 * 2 = 20.5
  // is stored as 20, which is $14.
  EXPECT_TRUE(FirstCodeLine().startsWith(QStringLiteral("000000  D2 01 14 FF"))) << FirstCodeLine().toStdString();
  // The separator is for display only, as the value went into the source as 1234. Reading count
  // here also relies on the second run having kept the same widget.
  EXPECT_EQ(count->text(), QStringLiteral("1,234"));
}

TEST_F(WindowLife, OptionSizePutsControlsOnTheAssembleGroupAndFlushRemovesThemAll) {
  // Taken before the run, since optionsize makes the group taller by its argument and the flush
  // must bring back exactly this height.
  const int before = Group()->sizeHint().height();
  Assemble(QStringLiteral("  optionsize 40\nG OPTIONBOOL 0, 0, \"Group\", 1\nH OPTIONBOOL 100, 5, \"Low\", 0\n  db G, H\n"));
  ASSERT_TRUE(window->Command().bAssembledOK);
  const auto boxes = OptionsOn<QCheckBox>(Group());
  ASSERT_EQ(boxes.size(), 2);
  for (QCheckBox* box : boxes) {
    // A control declared at 0, 0 gets a fixed place in the group's own area. Other positions are
    // moved down past that area: row 5 becomes 5 + 51 = 56, and the column stays 100.
    if (box->text() == QStringLiteral("Group")) EXPECT_EQ(box->pos(), QPoint(544, 16));
    else EXPECT_EQ(box->pos(), QPoint(100, 56));  // below the group's own 51 pixels
  }
  EXPECT_EQ(Group()->sizeHint().height(), before + 40);
  EXPECT_TRUE(OptionsOn<QCheckBox>(Bevel()).isEmpty());

  // Flushing works without another assembly: the widgets, the extra height, the page's tab and the
  // assembler's own list of controls all go at once.
  Child<QPushButton>("btnFlushOptions")->click();
  EXPECT_TRUE(OptionsOn<QCheckBox>(Group()).isEmpty());
  EXPECT_EQ(Group()->sizeHint().height(), before);
  EXPECT_FALSE(OptionsTabVisible());
  EXPECT_TRUE(window->Assembly().OptionControls.OptionComponentList.empty());
}

TEST_F(WindowLife, TooManyControlsOrTooLargeAGroupIsAnError) {
  Assemble(QStringLiteral("  optionsize 100000\n"));
  EXPECT_FALSE(window->Command().bAssembledOK);
  QString many;
  // Counts from 0 to 256, so it declares 257 controls, one more than are accepted. Both %1 marks
  // are replaced by the number, which makes every name and column different.
  for (int i = 0; i <= 256; ++i) many += QStringLiteral("B%1 OPTIONBOOL %1, 0, \"b\", 0\n").arg(i);
  Assemble(many);
  EXPECT_FALSE(window->Command().bAssembledOK);
  // The last declaration is refused, and the 256 controls made before it stay because the run
  // failed.
  EXPECT_EQ(window->Assembly().OptionControls.OptionComponentList.size(), 256u);
}

TEST_F(WindowLife, ControlsAreDisabledWhileARunReadsThem) {
  Assemble(kBox);
  QCheckBox* box = OptionsOn<QCheckBox>(Bevel()).at(0);
  // Both start as true and turn false once the hook sees the widget disabled, so the checks below
  // also fail if the hook is never called during the run.
  bool enabledDuringRun = true, flushEnabledDuringRun = true;
  window->Assembly().Pump.SetHook([&] {
    enabledDuringRun = enabledDuringRun && box->isEnabled();
    flushEnabledDuringRun = flushEnabledDuringRun && Child<QPushButton>("btnFlushOptions")->isEnabled();
  });
  // The same source again, so the run keeps the box and the pointer held by the hook stays valid.
  Assemble(kBox);
  EXPECT_FALSE(enabledDuringRun);
  EXPECT_FALSE(flushEnabledDuringRun);
  EXPECT_TRUE(box->isEnabled());
  EXPECT_TRUE(Child<QPushButton>("btnFlushOptions")->isEnabled());
}

// The button on the options page has to bring the source page to the front as well as start the
// run.
TEST_F(WindowLife, TheOptionsPageButtonAssemblesFromTheSourcePage) {
  Source()->setPlainText(kBox);
  window->pcMainApp()->setCurrentWidget(window->Page("tsOptions"));
  window->Options().btnOptionAssemble()->click();
  EXPECT_EQ(window->pcMainApp()->currentWidget(), window->Page("tsSource"));
  EXPECT_TRUE(window->Command().bAssembledOK);
}

TEST_F(WindowLife, TheGroupsPopupEntryAssembles) {
  Source()->setPlainText(kBox);
  QAction* entry = Child<QAction>("AssemblePopup");
  EXPECT_EQ(entry->text(), QStringLiteral("&Assemble"));
  entry->trigger();
  EXPECT_TRUE(window->Command().bAssembledOK);
}

TEST_F(WindowLife, ACancelledCloseKeepsTheWindowAndTheOptionControls) {
  Assemble(kBox);
  QCheckBox* box = OptionsOn<QCheckBox>(Bevel()).at(0);
  box->setChecked(false);
  // An unmodified source would be closed without a question, and the scripted Cancel would never
  // be used.
  Source()->document()->setModified(true);
  // Without this the window would be invisible from the start, and the check after the refused
  // close would say nothing.
  window->show();
  dialogs.Answers = {TMsgDlgBtn::mbCancel};
  EXPECT_FALSE(window->close());
  EXPECT_EQ(dialogs.Log.size(), 1u);
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(OptionsOn<QCheckBox>(Bevel()).size(), 1);
  // Still unchecked, although the declared default is 1: the refused close left the very state the
  // user had set, and didn't make the control anew.
  EXPECT_FALSE(OptionsOn<QCheckBox>(Bevel()).at(0)->isChecked());
  EXPECT_EQ(window->Assembly().OptionControls.OptionComponentList.size(), 1u);

  dialogs.Answers = {TMsgDlgBtn::mbNo};
  EXPECT_TRUE(window->close());
  EXPECT_TRUE(window->Assembly().OptionControls.OptionComponentList.empty());
}

// The window is shown and the event loop runs, as in the workbench: the close is asked from inside
// the loop, and each test process must still exit cleanly afterwards (ctest runs every test in a
// process of its own, so a fault in the teardown of a shown window fails the test).
TEST_F(WindowLife, AShownWindowClosesFromTheEventLoop) {
  window->show();
  // windowHandle() is null until the native window exists, so it is tested before it is used.
  Spin([&] { return window->windowHandle() && window->windowHandle()->isExposed(); });
  ASSERT_TRUE(window->windowHandle()->isExposed());
  QEventLoop loop;
  bool closed = false;
  QTimer::singleShot(50, window.get(), [&] {
    closed = window->close();
    loop.quit();
  });
  // A way out if the close never comes: the loop ends after two seconds and closed is still false.
  // With the loop as receiver, the timer is dropped when the loop goes out of scope.
  QTimer::singleShot(2000, &loop, &QEventLoop::quit);
  loop.exec();
  EXPECT_TRUE(closed);
  EXPECT_FALSE(window->isVisible());
  EXPECT_TRUE(dialogs.Log.empty());  // nothing was modified, so nothing is asked
  Spin([] { return false; });        // the loop goes on after the close, timers and all
}

TEST_F(WindowLife, ACloseDuringARunWaitsForItsEnd) {
  window->show();
  // closedDuringRun starts as true, so only a close() that was really refused inside the hook can
  // make it false.
  bool asked = false, closedDuringRun = true;
  window->Assembly().Pump.SetHook([&] {
    // The hook can be called many times in one run, and again from within close(); the flag is set
    // first so that the request is made once.
    if (asked) return;
    asked = true;
    // With a modified source a close has to ask, so an empty dialog log after the run proves that
    // the request was put off before it got that far.
    Source()->document()->setModified(true);
    closedDuringRun = window->close();
  });
  dialogs.Answers = {TMsgDlgBtn::mbNo};
  Assemble(kBox);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(closedDuringRun);
  EXPECT_TRUE(window->Command().bAssembledOK);  // the run went on to its end
  EXPECT_TRUE(dialogs.Log.empty());             // and nothing was asked under it
  // Once the run has ended the request is made again and goes ahead.
  Spin([&] { return !dialogs.Log.empty(); });
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_TRUE(window->Assembly().OptionControls.OptionComponentList.empty());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowLife, ACloseDuringAProgrammerCommandWaitsForItsEnd) {
  Assemble(kBox);
  Source()->document()->setModified(true);
  dialogs.Answers = {TMsgDlgBtn::mbNo};
  window->show();
  // No command is really running; the flag alone makes the window put the close off.
  window->Bench().Programmer.bCMD_Active = true;
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  Spin([] { return false; });  // a second: the request is tried again several times
  EXPECT_TRUE(dialogs.Log.empty());
  EXPECT_EQ(window->Assembly().OptionControls.OptionComponentList.size(), 1u);
  // close() isn't called again here. The request made above is still pending, and its next try
  // finds the programmer idle.
  window->Bench().Programmer.bCMD_Active = false;
  Spin([&] { return !dialogs.Log.empty(); });
  EXPECT_EQ(dialogs.Log.size(), 1u);
  EXPECT_TRUE(window->Assembly().OptionControls.OptionComponentList.empty());
  EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowLife, TheCaretOfTheSourceIsShownWhenIdle) {
  Source()->setPlainText(QStringLiteral("one\ntwo three"));
  QTextCursor c = Source()->textCursor();
  // Position 8 lies 4 characters after the start of the second line, which is at 4 because the
  // line break counts as one. Rows and columns are shown from 1, hence 2:5.
  c.setPosition(8);
  Source()->setTextCursor(c);
  // Emptied so that the wait ends on a text written after the caret was moved, not on an older
  // one.
  window->StatusPanel(0)->clear();
  Spin([&] { return !window->StatusPanel(0)->text().isEmpty(); });
  EXPECT_EQ(window->StatusPanel(0)->text(), QStringLiteral("2:5"));
}

TEST_F(WindowLife, NewTakesTheOptionControlsOfTheOldSourcesAway) {
  Assemble(QStringLiteral("  variable_def \"p.var\"\n") + kBox);
  ASSERT_FALSE(window->Bench().VarDefFN.empty());
  ASSERT_EQ(OptionsOn<QCheckBox>(Bevel()).size(), 1);
  // No answer is scripted in this test, so New must find nothing that it would have to ask about.
  Source()->document()->setModified(false);
  Child<QAction>("New1")->trigger();
  EXPECT_TRUE(OptionsOn<QCheckBox>(Bevel()).isEmpty());
  EXPECT_TRUE(window->Assembly().OptionControls.OptionComponentList.empty());
  EXPECT_TRUE(window->Bench().VarDefFN.empty());
  EXPECT_FALSE(OptionsTabVisible());
}

TEST_F(WindowLife, TheSerialDebugPageShowsTheWorkbenchsLinkAndFollowsItsConnection) {
  auto* group = Child<QGroupBox>("gbProtocolDebug");
  // Only the connection state is set, with no port opened; the group has to follow it at once,
  // without the event loop running.
  window->Bench().Programmer.Set_bConnected(true);
  EXPECT_TRUE(group->isEnabled());
  window->Bench().Programmer.Set_bConnected(false);
  EXPECT_FALSE(group->isEnabled());
}

}  // namespace

namespace {

// The programmer's port is kept in the settings: read (and tried) at start-up, written on close.
TEST(WindowSettingsPort, TheRememberedProgrammerPortIsTriedAndWrittenBack) {
  // Doesn't use the fixture above, whose constructor makes the window: here the port has to be in
  // the settings file before that.
  shelltest::App();
  QApplication::setQuitOnLastWindowClosed(false);
  shelltest::ScratchDir dir("windowport");
  ::setenv("VESK_CONFIG_DIR", (dir / "config").c_str(), 1);
  {
    shell::SettingsFile stored;
    shell::RegWriteInt64(stored, shell::kRegKey, shell::kRegVersion, "CommPort", 7, shell::kRegUser);
    ASSERT_TRUE(stored.Save());
  }
  shell::ScriptedDialogs dialogs;
  auto window = std::make_unique<shell::MainWindow>(std::string(), &dialogs);
  EXPECT_EQ(window->Bench().Port.cProgPort, 7);
  EXPECT_EQ(window->Bench().Programmer.ProvisionalPort, 7u);  // the link was pointed at it
  // A number other than the stored 7 shows that the close writes the current port and doesn't just
  // leave the old entry in place.
  window->Bench().Port.cProgPort = 9;
  EXPECT_TRUE(window->close());
  window.reset();
  shell::SettingsFile written;
  ASSERT_TRUE(written.Load());
  // The fallback 0 differs from both ports, so a missing entry fails the test too.
  EXPECT_EQ(shell::RegReadInt64(written, shell::kRegKey, shell::kRegVersion, "CommPort", 0, shell::kRegUser), 9);
}

}  // namespace
