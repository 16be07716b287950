/*
 * Tests the disassembler's pages in the main window, together with the help, about and history
 * windows. The central test makes a round trip: it assembles a program in the window, disassembles
 * the flash left in memory, assembles that output again without a window, and expects the same
 * flash image. The others cover the showing and hiding of the pages, the defaults of their
 * controls, the caret's place after a new run, and the small windows. Some tests also save
 * pictures of the pages and windows they reach.
 */
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>

#include <string>
#include <vector>

#include "QtApp.h"
#include "WindowChildren.h"
#include "assembler/AsmContext.h"
#include "shell/HeadlessAssembly.h"
#include "shell/qt/AboutForm.h"
#include "shell/qt/CodeViewPage.h"
#include "shell/qt/MainWindow.h"
#include "shell/qt/MirelHelpWindow.h"
#include "shell/qt/MirelPage.h"
#include "tests/disassembler/RoundTrip.h"

namespace {

using Lines = std::vector<std::string>;

class MirelWindow : public ::testing::Test {
 protected:
  template <typename T>
  T* Child(const char* name) {
    return shelltest::NamedChild<T>(window, name);
  }
  QPlainTextEdit* Memo(const char* name) { return Child<QPlainTextEdit>(name); }
  QStringList MemoText(const char* name) { return shelltest::MemoLines(window, name); }
  bool TabVisible(const char* page) { return window.pcMainApp()->isTabVisible(window.pcMainApp()->indexOf(window.Page(page))); }
  // grab() paints the widget into a pixmap, so its window need not be on screen. A failed ASSERT
  // leaves just this helper; the test is marked as failed but goes on.
  void Grab(QWidget* widget, const char* name) {
    ASSERT_TRUE(widget->grab().save(QString::fromStdString(shelltest::ScreenshotPath(name)))) << name;
  }
  Lines OutputLines() {
    Lines out;
    for (const QString& line : MemoText("mOutput")) out.push_back(line.toStdString());
    // One empty line at the end is dropped, so that it does not become an extra source line when
    // the output is assembled again.
    if (!out.empty() && out.back().empty()) out.pop_back();
    return out;
  }

  QApplication& app = shelltest::App();
  shell::MainWindow window;
};

// Ten instructions of one word each fill the first 20 bytes. The table follows with six: four
// letters, a zero and $FF. The code loads the table's address into r30 and r31, so a shifted table
// would change the instructions as well.
const char* const kProgram =
    " setcpu \"atmega128\"\n"
    " org 0\n"
    "start: ldi r16,#10\n"
    "count: dec r16\n"
    " brne count\n"
    " rcall fetch\n"
    " rjmp start\n"
    "fetch: ldi r30,#low(table)\n"
    " ldi r31,#high(table)\n"
    " lpm r0,z+\n"
    " out $3B,r0\n"
    " ret\n"
    "table: db \"Vesk\",0,$FF\n";

TEST_F(MirelWindow, TheControlsHaveTheirNamesCaptionsAndDefaults) {
  for (const char* page : {"tsMirel", "tsMirelCode"}) EXPECT_FALSE(TabVisible(page)) << page;
  // The pages can be switched by calling the handler or by clicking the box. The direct calls end
  // with false, so the pages are hidden again before the first click has to show them.
  window.cbEnableMirelClick(true);
  for (const char* page : {"tsMirel", "tsMirelCode"}) EXPECT_TRUE(TabVisible(page)) << page;
  window.cbEnableMirelClick(false);
  EXPECT_FALSE(TabVisible("tsMirel"));
  Child<QCheckBox>("cbEnableMirel")->click();  // the Config page's box does the same
  EXPECT_TRUE(TabVisible("tsMirelCode"));
  Child<QCheckBox>("cbEnableMirel")->click();
  EXPECT_FALSE(TabVisible("tsMirelCode"));

  struct Box {
    const char* name;
    const char* caption;
    bool checked;
  } boxes[] = {{"cbCommentAddr", "CommentAddr", false},
               {"cbPlantOffsets", "PlantOffsets", true},
               {"cbUseRegisterNames", "UseRegisterNames", true},
               {"cbOpenRisc", "Open Risc", false}};
  for (const Box& b : boxes) {
    auto* box = Child<QCheckBox>(b.name);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text().toStdString(), b.caption);
    EXPECT_EQ(box->isChecked(), b.checked) << b.name;
  }
  // isHidden() tells whether the box itself was hidden. The window has not been shown in this
  // test, so isVisible() would be false for every control and prove nothing.
  EXPECT_TRUE(Child<QCheckBox>("cbOpenRisc")->isHidden());
  EXPECT_EQ(Child<QPushButton>("btnDisassemble")->text(), QStringLiteral("Disassemble"));
  EXPECT_EQ(Child<QPushButton>("btnCopyToVesk")->text(), QStringLiteral("CopyToVesk"));
  EXPECT_EQ(Memo("mDefn")->parentWidget()->parentWidget()->parentWidget(), window.Page("tsMirel"));
  EXPECT_EQ(MemoText("MirelHexMemo").size(), 4096);  // the image dump is there from the start
  EXPECT_TRUE(Memo("MirelHexMemo")->isReadOnly());
}

TEST_F(MirelWindow, ADefinitionRunAgainstTheProgramJustAssembledAssemblesBackToTheSameFlash) {
  Memo("SourceMemo0")->setPlainText(QString::fromLatin1(kProgram));
  Child<QPushButton>("btnAssemble")->click();
  ASSERT_EQ(MemoText("mDebugMemo").front(), QStringLiteral("nErrors = 0 nRedef = 0 nUndef = 0"));
  // This is a copy, so nothing done in the window afterwards can change the image the second run
  // is compared with.
  const std::vector<std::uint8_t> flash = window.Assembly().Images.FlashImage;
  const std::uint32_t end = disassembler_test::UsedFlashEnd(flash);

  window.cbEnableMirelClick(true);
  window.pcMainApp()->setCurrentWidget(window.Page("tsMirel"));
  // The definition has to cover the flash without a gap: i gets a count in hex of all bytes before
  // the table, end - 6, and a6 takes the table's six bytes. l0 names address 0, and that label is
  // looked for at the start of an output line.
  Memo("mDefn")->setPlainText(QString::fromStdString("; the program just assembled\nZ\no0\nl0 start\ni" +
                                                     disassembler_test::DefHex(end - 6) + "\na6\n"));
  Child<QPushButton>("btnDisassemble")->click();
  const Lines output = OutputLines();
  ASSERT_FALSE(output.empty());
  EXPECT_NE(std::find_if(output.begin(), output.end(), [](const std::string& l) { return l.rfind("start ", 0) == 0; }),
            output.end());
  EXPECT_TRUE(Memo("mOutput")->toPlainText().contains(QStringLiteral("DEFB \"Vesk\",$00,$FF")));
  // The first word is ldi r16,#10, that is E00A, stored low byte first.
  EXPECT_EQ(MemoText("MirelHexMemo")[0].left(11), QStringLiteral("0000  0A E0"));

  // UseRegisterNames is checked by default, so the output may refer to registers by name. The
  // prelude for the same part and I/O base therefore goes ahead of it.
  Lines again = disassembler_test::RegisterPrelude("atmega128", window.Assembly().Parts.IOBase);
  again.insert(again.end(), output.begin(), output.end());
  shell::HeadlessAssembly second;
  ASSERT_TRUE(second.Run("/tmp/again.asm", again)) << disassembler_test::Joined(second.ReportLines());
  // FirstDifference gives -1 when the two images agree.
  EXPECT_EQ(disassembler_test::FirstDifference(second.Context().Images.FlashImage, flash), -1)
      << disassembler_test::Joined(output);

  window.resize(1000, 700);
  Grab(window.Page("tsMirel"), "mirel_definition_and_output");
  window.pcMainApp()->setCurrentWidget(window.Page("tsMirelCode"));
  Grab(window.Page("tsMirelCode"), "mirel_code");
  window.pcMainApp()->setCurrentWidget(window.Page("tsVeskCode"));
  Grab(window.Page("tsVeskCode"), "vesk_code");
}

TEST_F(MirelWindow, ARunKeepsTheOutputCaretAtItsLineAndColumn) {
  Memo("mDefn")->setPlainText(QStringLiteral("cfirst line\ncsecond line\ncthird line"));
  Child<QPushButton>("btnDisassemble")->click();
  // Block 0 is the empty line of the offsets, so block 2 holds the second definition line.
  QTextCursor cursor(Memo("mOutput")->document()->findBlockByNumber(2));
  cursor.movePosition(QTextCursor::Right, QTextCursor::MoveAnchor, 2);
  Memo("mOutput")->setTextCursor(cursor);
  Memo("mDefn")->setPlainText(QStringLiteral("cone\nctwo\ncthree lines"));
  Child<QPushButton>("btnDisassemble")->click();
  const QTextCursor after = Memo("mOutput")->textCursor();
  EXPECT_EQ(after.blockNumber(), 2);
  EXPECT_EQ(after.positionInBlock(), 2);
  EXPECT_EQ(after.block().text(), QStringLiteral("two"));  // the empty line of the offsets comes first
}

TEST_F(MirelWindow, TheSmallWindowsShowAndHide) {
  shell::MirelHelpWindow& help = window.MirelHelp();
  EXPECT_EQ(help.windowTitle(), QStringLiteral("Mirel Help"));
  EXPECT_TRUE(help.Memo1()->toPlainText().contains(QStringLiteral("iCOUNT")));
  help.show();
  help.findChild<QPushButton*>(QStringLiteral("btnExit"))->click();
  EXPECT_FALSE(help.isVisible());

  window.show();
  shell::AboutForm& about = window.About();
  about.ShowCentred();
  EXPECT_TRUE(about.isVisible());
  EXPECT_EQ(about.height(), shell::AboutForm::kShortHeight);
  Grab(&about, "about");
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier, shelltest::TestMouse());
  // sendEvent delivers the double click at once, so the new height can be read on the next line.
  // The direct call after it shows that a second double click makes the form short again.
  QApplication::sendEvent(about.Image1(), &dbl);
  EXPECT_EQ(about.height(), shell::AboutForm::kTallHeight);
  about.Image1DblClick();
  EXPECT_EQ(about.height(), shell::AboutForm::kShortHeight);

  // The History button closes the about form as it opens the history window, so the form has to be
  // shown anew before its own Close button can be tried.
  about.findChild<QPushButton*>(QStringLiteral("btnHistory"))->click();
  EXPECT_FALSE(about.isVisible());
  ASSERT_TRUE(window.History().isVisible());
  EXPECT_EQ(window.History().windowTitle(), QStringLiteral("Vesk AVR History"));
  Grab(&window.History(), "history");
  window.History().findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
  EXPECT_FALSE(window.History().isVisible());
  about.ShowCentred();
  about.findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
  EXPECT_FALSE(about.isVisible());
}

}  // namespace
