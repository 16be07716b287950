/*
 * Drives the main window through its named menu actions, then checks memos, titles, tabs and files
 * on disk. Scripted dialogs take the user's place: a test fills Answers or FileNames before the
 * action that will ask, and reads Log afterwards. VESK_CONFIG_DIR is set before a window is built,
 * so a second window over the same folder sees what the first one stored. The formatted tests save
 * a setting there first, which gives the window formatted editors instead of plain memos.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QCheckBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>

#include <cstdlib>
#include <memory>
#include <string>

#include "QtApp.h"
#include "ScratchDir.h"
#include "shell/Dialogs.h"
#include "shell/FileCommands.h"
#include "shell/HistoryFiles.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/MirelPage.h"
#include "shell/qt/PlainFindDialog.h"

namespace {

using shell::TMsgDlgBtn;

// The window with scripted dialogs and a config folder of the test's own.
class FileMenus : public ::testing::Test {
 protected:
  // The member initialisers have run by now, so the application, the folder and the dialogs exist.
  // The variable must be set before the window is built, because the window reads its settings as
  // it starts.
  FileMenus() {
    ::setenv("VESK_CONFIG_DIR", (dir / "config").c_str(), 1);
    window = std::make_unique<shell::MainWindow>(std::string(), &dialogs);
  }
  ~FileMenus() override { window.reset(); }

  // Finds an action by object name, not by visible text. A missing name is reported and comes back
  // as null; EXPECT does not end the test, so the caller still gets the pointer.
  QAction* Entry(const char* name) {
    auto* action = window->findChild<QAction*>(QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
  }
  QPlainTextEdit* Memo(const char* name) { return window->findChild<QPlainTextEdit*>(QString::fromLatin1(name)); }
  QPlainTextEdit* Source() { return Memo("SourceMemo0"); }
  QString TabName() { return window->pcVesk()->tabText(0); }
  // Inserting through the cursor counts as an edit and marks the document modified, whereas
  // setPlainText loads fresh content and leaves it unmodified. A test that needs a save prompt
  // therefore has to type.
  void Type(QPlainTextEdit* memo, const QString& text) {
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    memo->insertPlainText(text);
  }
  // Types into the definition memo with the disassembler page in front.
  void TypeDefinition(const QString& text) {
    window->cbEnableMirelClick(true);
    // With this page in front, Save1, SaveAs1, New1 and Open1 act on the definition instead of the
    // source.
    window->pcMainApp()->setCurrentWidget(window->Page("tsMirel"));
    Type(Memo("mDefn"), text);
  }
  std::string LastAsked() const { return dialogs.Log.empty() ? std::string() : dialogs.Log.back().Text; }

  QApplication& app = shelltest::App();
  shelltest::ScratchDir dir{"filemenus"};
  shell::ScriptedDialogs dialogs;
  std::unique_ptr<shell::MainWindow> window;
};

TEST_F(FileMenus, TheMenusHaveTheirEntries) {
  for (const char* name : {"New1", "Open1", "Save1", "SaveAs1", "SaveAll1", "Exit1", "mnuOpenOrta", "OpenOrtaR30001",
                           "Cut1", "Copy1", "Paste1", "Find1", "mnuTidyText", "mnuClean", "mnuMirelHelp", "About1",
                           "mnuShrink"})
    Entry(name);
  EXPECT_FALSE(Entry("Replace1")->isEnabled());
  EXPECT_EQ(Entry("SaveAs1")->text(), QStringLiteral("Save &As"));
  EXPECT_NE(window->findChild<QMenu*>(QStringLiteral("Reopen1")), nullptr);
  window->resize(1000, 700);
  EXPECT_TRUE(window->grab().save(QString::fromStdString(shelltest::ScreenshotPath("main_window_menus"))));
  QMenu* file = window->findChild<QMenu*>(QStringLiteral("File1"));
  file->adjustSize();
  EXPECT_TRUE(file->grab().save(QString::fromStdString(shelltest::ScreenshotPath("file_menu"))));
}

// Cancel must leave both the text and the window as they were, while No throws the changes away
// and lets the action go on.
TEST_F(FileMenus, ACancelInASavePromptStopsNewAndClose) {
  Type(Source(), QStringLiteral(" nop"));
  dialogs.Answers = {TMsgDlgBtn::mbCancel};
  Entry("New1")->trigger();
  EXPECT_EQ(LastAsked(), "(Vesk) Save the new source ?");
  EXPECT_EQ(Source()->toPlainText(), QStringLiteral(" nop"));

  // The window is shown so that isVisible can tell a refused close from a window that was hidden
  // all along.
  window->show();
  dialogs.Answers = {TMsgDlgBtn::mbCancel};
  EXPECT_FALSE(window->close());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(dialogs.Log.size(), 2u);

  dialogs.Answers = {TMsgDlgBtn::mbNo};
  Entry("New1")->trigger();
  EXPECT_TRUE(Source()->toPlainText().isEmpty());
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Vesk-ish [NEWFILE.ASM]"));

  Type(Memo("mDefn"), QStringLiteral("b4"));
  dialogs.Answers = {TMsgDlgBtn::mbCancel};  // the definition is asked about too
  EXPECT_FALSE(window->close());
  EXPECT_EQ(LastAsked(), "(Mirel) Save changes to NEWFILE.DEF ?");
  dialogs.Answers = {TMsgDlgBtn::mbNo};
  EXPECT_TRUE(window->close());
}

TEST_F(FileMenus, SaveAsThenOpenThroughTheRecentList) {
  Type(Source(), QStringLiteral(" ldi r16,#1"));
  dialogs.FileNames = {dir / "first.asm"};
  Entry("SaveAs1")->trigger();
  // Saving ends the last line and writes CRLF, though the memo's text has no break there. Loading
  // does the reverse, so " nop" with its CRLF shows below without a break.
  EXPECT_EQ(dir.Read("first.asm"), " ldi r16,#1\r\n");
  EXPECT_EQ(TabName(), QStringLiteral("first.asm"));
  EXPECT_FALSE(Source()->document()->isModified());

  dir.Write("second.asm", " nop\r\n");
  dialogs.FileNames = {dir / "second.asm"};
  Entry("Open1")->trigger();
  EXPECT_EQ(Source()->toPlainText(), QStringLiteral(" nop"));
  EXPECT_EQ(window->windowTitle().toStdString(), "Vesk-ish [" + (dir / "second.asm") + "]");
  QMenu* reopen = window->findChild<QMenu*>(QStringLiteral("Reopen1"));
  // Opening second.asm listed it, while saving as first.asm left no entry. ASSERT is needed
  // because the next line indexes the list.
  ASSERT_EQ(reopen->actions().size(), 1);
  EXPECT_EQ(reopen->actions()[0]->text().toStdString(), "&1 " + (dir / "second.asm"));

  // Open1 has used up the one file name, and with none left the save dialog counts as cancelled.
  // The current name must not be listed twice.
  Entry("SaveAs1")->trigger();  // cancelled, but the current name is listed first
  ASSERT_EQ(reopen->actions().size(), 1);
  dialogs.FileNames = {dir / "third.asm"};
  Entry("SaveAs1")->trigger();
  // The source was just saved, so no answer is needed here. Emptying it matters: third.asm holds
  // the same text, and the text comparison below would pass without a reload.
  Entry("New1")->trigger();
  reopen = window->findChild<QMenu*>(QStringLiteral("Reopen1"));
  ASSERT_GE(reopen->actions().size(), 1);
  reopen->actions()[0]->trigger();  // the entry for second.asm
  EXPECT_EQ(Source()->toPlainText(), QStringLiteral(" nop"));
  EXPECT_EQ(TabName(), QStringLiteral("second.asm"));
}

TEST_F(FileMenus, SaveAllTakesBackupsAsTheConfigPageSaysAndCleanRemovesThem) {
  dir.Write("main.asm", " nop\r\n");
  dialogs.FileNames = {dir / "main.asm"};
  Entry("Open1")->trigger();
  window->findChild<QSpinBox*>(QStringLiteral("jceBackupCount"))->setValue(2);
  window->findChild<QCheckBox*>(QStringLiteral("cbSeparateDirs"))->setChecked(true);
  Type(Source(), QStringLiteral("\n sleep"));
  Entry("SaveAll1")->trigger();
  // The backup holds the file as it was before this save, one line, while main.asm has the typed
  // second line as well.
  EXPECT_EQ(dir.Read("VeskBak/b1/main.asm"), " nop\r\n");
  EXPECT_EQ(dir.Read("main.asm"), " nop\r\n sleep\r\n");
  Entry("mnuClean")->trigger();
  EXPECT_FALSE(dir.Exists("VeskBak"));
  EXPECT_TRUE(dir.Exists("main.asm"));
}

TEST_F(FileMenus, ThePlainFindSearchesTheActiveMemoAndSaysWhenItRunsOut) {
  Source()->setPlainText(QStringLiteral(" ldi r16,#1\n ldi r17,#2"));
  Entry("Find1")->trigger();
  EXPECT_TRUE(window->PlainFind().isVisible());
  window->PlainFind().SetFindText("ldi");
  window->PlainFind().FindNextClick();
  // Positions count from 0 and a line break counts as one: the first line fills 0 to 10, its break
  // is 11, the space 12, so the second match starts at 13.
  EXPECT_EQ(Source()->textCursor().selectionStart(), 1);
  EXPECT_EQ(Source()->textCursor().selectedText(), QStringLiteral("ldi"));
  window->PlainFind().FindNextClick();
  EXPECT_EQ(Source()->textCursor().selectionStart(), 13);
  window->PlainFind().FindNextClick();
  EXPECT_EQ(LastAsked(), "There are no further occurences of \"ldi\" in Memo1.");
  window->PlainFind().SetFindText("xyz");
  window->PlainFind().FindNextClick();
  EXPECT_EQ(LastAsked(), "Could not find \"xyz\" in Memo1.");
}

TEST_F(FileMenus, TidyTextIsOneUndoStepAndMarksTheSourceChanged) {
  Source()->setPlainText(QStringLiteral("start ldi r16,#1 ; go\n nop\n"));
  Source()->document()->setModified(false);
  Entry("mnuTidyText")->trigger();
  // The instruction goes to column 24 and the comment to 56: 5 characters plus 19 spaces make 24,
  // then 11 characters plus 21 spaces add 32. A line without a label is indented by the full 24.
  EXPECT_EQ(Source()->toPlainText(),
            QStringLiteral("start") + QString(19, QLatin1Char(' ')) + QStringLiteral("ldi r16,#1 ") +
                QString(21, QLatin1Char(' ')) + QStringLiteral("; go\n") + QString(24, QLatin1Char(' ')) +
                QStringLiteral("nop\n"));
  EXPECT_TRUE(Source()->document()->isModified());
  // A single undo has to bring back both lines, so the tidying must reach the document as one
  // edit.
  Source()->undo();
  EXPECT_EQ(Source()->toPlainText(), QStringLiteral("start ldi r16,#1 ; go\n nop\n"));
}

TEST_F(FileMenus, TheDefinitionIsSavedAndOpenedOnTheDisassemblerPage) {
  TypeDefinition(QStringLiteral("b4"));
  // The name has no extension, and saving a definition adds .def. Save1 asks for a name because
  // the definition has none yet.
  dialogs.FileNames = {dir / "prog"};
  Entry("Save1")->trigger();
  EXPECT_EQ(dir.Read("prog.def"), "b4\r\n");
  EXPECT_EQ(window->windowTitle().toStdString(), "Mirel [" + (dir / "prog.def") + "]");
  Entry("New1")->trigger();  // unchanged: no prompt
  EXPECT_TRUE(Memo("mDefn")->toPlainText().isEmpty());
  dialogs.FileNames = {dir / "prog.def"};
  Entry("Open1")->trigger();
  EXPECT_EQ(Memo("mDefn")->toPlainText(), QStringLiteral("b4"));
}

// The close must store the file names after its own save prompt has been answered. Stored any
// earlier, chosen.asm would be unknown to the next window, which gets no file argument and relies
// on the config folder.
TEST_F(FileMenus, TheDefinitionFileAndANameChosenWhileClosingAreRememberedForTheNextStart) {
  TypeDefinition(QStringLiteral("b4"));
  dialogs.FileNames = {dir / "prog.def"};
  Entry("SaveAs1")->trigger();
  // The definition is saved by now, so the close asks about the source alone, and one Yes with one
  // file name is enough.
  window->pcMainApp()->setCurrentWidget(window->Page("tsSource"));
  Type(Source(), QStringLiteral(" nop"));
  dialogs.Answers = {TMsgDlgBtn::mbYes};
  dialogs.FileNames = {dir / "chosen.asm"};
  EXPECT_TRUE(window->close());
  EXPECT_EQ(dir.Read("chosen.asm"), " nop\r\n");

  shell::MainWindow next(std::string(), &dialogs);
  EXPECT_EQ(next.findChild<QPlainTextEdit*>(QStringLiteral("mDefn"))->toPlainText(), QStringLiteral("b4"));
  EXPECT_EQ(next.Files().MirelFileName(), dir / "prog.def");
  EXPECT_EQ(next.findChild<QPlainTextEdit*>(QStringLiteral("SourceMemo0"))->toPlainText(), QStringLiteral(" nop"));
  EXPECT_FALSE(next.findChild<QPlainTextEdit*>(QStringLiteral("mDefn"))->document()->isModified());
}

// The button replaces the main source, so unsaved text is asked about first: Cancel keeps it, No
// drops it. The copied text belongs to no file, hence the tab name NEWFILE.ASM.
TEST_F(FileMenus, CopyToVeskAsksFirstAndLeavesANamelessMainSource) {
  Memo("mOutput")->setPlainText(QStringLiteral("                ORG $0000"));
  Type(Source(), QStringLiteral(" nop"));
  auto* copy = window->findChild<QPushButton*>(QStringLiteral("btnCopyToVesk"));
  dialogs.Answers = {TMsgDlgBtn::mbCancel};
  copy->click();
  EXPECT_EQ(Source()->toPlainText(), QStringLiteral(" nop"));
  dialogs.Answers = {TMsgDlgBtn::mbNo};
  copy->click();
  EXPECT_EQ(Source()->toPlainText(), QStringLiteral("                ORG $0000"));
  EXPECT_EQ(TabName(), QStringLiteral("NEWFILE.ASM"));
}

TEST_F(FileMenus, TheClipboardCommandsActOnTheActiveMemo) {
  window->pcMainApp()->setCurrentWidget(window->Page("tsVeskCode"));
  // The clipboard entries work on ActiveMemo, which follows the page in front, so the copy below
  // depends on this.
  ASSERT_EQ(window->ActiveMemo(), Memo("VeskHexMemo"));
  Memo("VeskHexMemo")->setPlainText(QStringLiteral("000000  FF"));
  Memo("VeskHexMemo")->selectAll();
  Entry("Copy1")->trigger();
  EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("000000  FF"));
  window->pcMainApp()->setCurrentWidget(window->Page("tsSource"));
  Entry("Paste1")->trigger();
  EXPECT_EQ(Source()->toPlainText(), QStringLiteral("000000  FF"));
}

}  // namespace

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QTimer>

#include "shell/qt/AboutForm.h"
#include "shell/qt/FindDlg.h"
#include "shell/qt/MirelHelpWindow.h"

namespace {

TEST_F(FileMenus, TheHelpMenuShowsItsWindowsAndFitToScreenResizesTheSources) {
  window->show();
  Entry("mnuMirelHelp")->trigger();
  EXPECT_TRUE(window->MirelHelp().isVisible());
  Entry("About1")->trigger();
  EXPECT_TRUE(window->About().isVisible());
  window->resize(1000, 1200);
  Entry("mnuShrink")->trigger();
  EXPECT_EQ(window->pcVesk()->height(), 900);
}

TEST_F(FileMenus, TheFontReachesTheSourceAndTheTextViews) {
  window->SetEditorFont("DejaVu Sans Mono", 14);
  for (const char* name : {"SourceMemo0", "VeskHexMemo", "mSymbols", "mDefn", "mOutput", "mDebugMemo"}) {
    // QFont gives back the family it was asked for, even if the system draws with a substitute, so
    // this font need not be installed.
    EXPECT_EQ(Memo(name)->font().family(), QStringLiteral("DejaVu Sans Mono")) << name;
    EXPECT_EQ(Memo(name)->font().pointSize(), 14) << name;
  }
}

TEST_F(FileMenus, TheFindDialogKeepsItsOptionsAndHistory) {
  shell::FindDlg& dlg = window->FindDialog();
  EXPECT_EQ(dlg.windowTitle(), QStringLiteral("Find Dialog"));
  for (const char* text : {"abc", "abc", "def"}) {
    // Execute does not return until the dialog is closed. The zero timer is queued first and fires
    // inside the dialog's own event loop, where it fills in the text and accepts.
    QTimer::singleShot(0, &dlg, [&dlg, text] {
      dlg.cbFindStr()->setEditText(QString::fromLatin1(text));
      dlg.accept();
    });
    EXPECT_TRUE(dlg.Execute());
  }
  EXPECT_EQ(dlg.Settings().History, (std::vector<std::string>{"def", "abc"}));
  EXPECT_EQ(dlg.Settings().Scope, shell::FindDialogSettings::TScope::OpenFiles);
  EXPECT_EQ(dlg.Settings().Origin, shell::FindDialogSettings::TOrigin::FromCursor);
  QTimer::singleShot(0, &dlg, [&dlg] {
    dlg.cbFindStr()->setEditText(QStringLiteral("zzz"));
    dlg.reject();
  });
  EXPECT_FALSE(dlg.Execute());
  EXPECT_EQ(dlg.Settings().Text, "def");  // a cancelled dialog changes nothing
  EXPECT_EQ(dlg.cbFindStr()->count(), 2);
}

}  // namespace

#include "shell/CVTRegistry.h"
#include "shell/SourceTabs.h"
#include "shell/qt/SourceTabPages.h"

namespace {

// FileMenus builds its window in its constructor, which is too early here: the kind of editor is
// read from the config when the window is made, so the setting must be saved before that.
TEST(FileMenusFormatted, TidyTextInAFormattedTabIsOneUndoStepAndMarksItChanged) {
  shelltest::App();
  shelltest::ScratchDir dir("filemenus_formatted");
  ::setenv("VESK_CONFIG_DIR", (dir / "config").c_str(), 1);
  shell::SettingsFile settings;
  shell::RegWriteBool(settings, shell::kRegKey, shell::kRegVersion, "UseOrtaSysEditor", true, shell::kRegUser);
  ASSERT_TRUE(settings.Save());
  shell::ScriptedDialogs dialogs;
  shell::MainWindow window(std::string(), &dialogs);
  ASSERT_TRUE(window.bUseOrtaSysEditor());
  shell::TOurEditor* editor = window.Sources().OurEditor(0);
  ASSERT_NE(editor, nullptr);
  editor->SetText({"start ldi r16,#1 ; go", " nop"});
  // Drops undo steps left from SetText, and the next line its changed flag, so that the checks
  // below concern the tidying alone.
  editor->UndoFreeAll();
  editor->EditChangedF = false;
  window.findChild<QAction*>(QStringLiteral("mnuTidyText"))->trigger();
  EXPECT_EQ(editor->Text(), (std::vector<std::string>{"start" + std::string(19, ' ') + "ldi r16,#1 " +
                                                           std::string(21, ' ') + "; go",
                                                       std::string(24, ' ') + "nop"}));
  EXPECT_TRUE(window.Sources().bEditorModified(0));
  editor->Undo();
  EXPECT_EQ(editor->Text(), (std::vector<std::string>{"start ldi r16,#1 ; go", " nop"}));
}

}  // namespace

namespace {

// A formatted-mode window over a main source and an include that holds the text looked for.
class FormattedFind : public ::testing::Test {
 protected:
  FormattedFind() {
    shelltest::App();
    ::setenv("VESK_CONFIG_DIR", (dir / "config").c_str(), 1);
    shell::SettingsFile settings;
    shell::RegWriteBool(settings, shell::kRegKey, shell::kRegVersion, "UseOrtaSysEditor", true, shell::kRegUser);
    EXPECT_TRUE(settings.Save());
    dir.Write("main.asm", " nop\r\n nop\r\n");
    dir.Write("inc.asm", " ret\r\nneedle: nop\r\n");
    window = std::make_unique<shell::MainWindow>(dir / "main.asm", &dialogs);
    window->show();  // the editors paint, and report their cursors while they do
    inc = window->Sources().FindSourceTabName(window->Sources().AddSource(dir / "inc.asm"));
  }
  // Answers the find dialog with `text`, searching from the top in the scope of that number
  // (0 project files, 1 open files, 2 the current file).
  void AnswerFind(const char* text, int scope = 1) {
    shell::FindDlg* dlg = &window->FindDialog();
    // The timer goes off inside the dialog that Find1 opens, so call this before triggering the
    // action. The lambda runs after this function has returned, so it copies its values; text must
    // stay valid until then, as a literal does.
    QTimer::singleShot(0, dlg, [dlg, text, scope] {
      dlg->cbFindStr()->setEditText(QString::fromLatin1(text));
      // Buttons are picked by their order in the group, so the scope numbers depend on the order
      // in which the radio buttons are created.
      dlg->findChild<QGroupBox*>(QStringLiteral("Origin"))->findChildren<QRadioButton*>()[0]->setChecked(true);
      dlg->findChild<QGroupBox*>(QStringLiteral("Scope"))->findChildren<QRadioButton*>()[scope]->setChecked(true);
      dlg->accept();
    });
  }
  // The first processEvents works off what the set-up left queued, so that it cannot interfere
  // after the switch. A failed ASSERT in here leaves this helper only; the calling test carries
  // on.
  void ShowMainTab() {
    QCoreApplication::processEvents();
    window->pcVesk()->setCurrentWidget(window->SourcePages().Sheet(0));
    QCoreApplication::processEvents();
    ASSERT_EQ(window->pcVesk()->currentWidget(), window->SourcePages().Sheet(0));
  }

  shelltest::ScratchDir dir{"formatted_find"};
  shell::ScriptedDialogs dialogs;
  std::unique_ptr<shell::MainWindow> window;
  int inc = -1;
};

TEST_F(FormattedFind, AFindThatRunsOffTheEndGoesOnInTheNextTab) {
  ASSERT_GT(inc, 0);
  ShowMainTab();
  AnswerFind("needle");
  window->findChild<QAction*>(QStringLiteral("Find1"))->trigger();
  QCoreApplication::processEvents();  // the tab comes forward once the search is done
  shell::TOurEditor* found = window->Sources().OurEditor(inc);
  EXPECT_EQ(window->pcVesk()->currentWidget(), window->SourcePages().Sheet(inc));
  // Lines count from 1: main.asm has no match, and in inc.asm "needle" comes on the line after "
  // ret", which is 2.
  EXPECT_EQ(found->FCurr, 2);
  EXPECT_EQ(found->FindStg, "needle");
  EXPECT_EQ(window->Sources().OurEditor(0)->FindStg, "needle");  // every editor shares the text
  EXPECT_TRUE(window->CrossTab().bLockFindPage);
  EXPECT_EQ(window->FindDialog().Settings().History, (std::vector<std::string>{"needle"}));
}

TEST_F(FormattedFind, TheCurrentFileScopeStopsAtTheEndOfTheTab) {
  ShowMainTab();
  AnswerFind("needle", 2);
  window->findChild<QAction*>(QStringLiteral("Find1"))->trigger();
  QCoreApplication::processEvents();
  EXPECT_EQ(window->pcVesk()->currentWidget(), window->SourcePages().Sheet(0));
  // The cursor of inc.asm is still on its first line, so the search did not move into that tab.
  EXPECT_EQ(window->Sources().OurEditor(inc)->FCurr, 1);
}

}  // namespace
