/*
 * Tests the New, Open, Save and backup commands with editor tabs held in memory and files in a
 * scratch folder. FileCommands asks its questions through ScriptedDialogs, reads and changes tabs
 * through FakeHost and notes file names in the history. Each test sets up tabs and answers, calls
 * a command and then checks the disk, the tabs and the dialog log. Answers have to be in place
 * before the command, since it asks while it runs.
 */
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "ScratchDir.h"
#include "platform/Path.h"
#include "platform/TextFile.h"
#include "shell/FileCommands.h"
#include "shell/HistoryFiles.h"

namespace {

using Lines = std::vector<std::string>;
using shell::TMsgDlgBtn;

// Source tabs, memos and pages kept as plain data; tabs are saved to and loaded from disk.
class FakeHost : public shell::FileCommandHost {
 public:
  // One source tab. FileName is the full path, ShortName the text on the tab, and an empty
  // FileName stands for a source without a file.
  struct Tab {
    bool InUse = false;
    std::string FileName;
    std::string ShortName;
    Lines Text;
    bool Modified = false;
  };
  // Tab 0 is the main source and is in use from the start; the others are opened by the tests.
  FakeHost() { tabs[0].InUse = true; }

  bool HasTab(int i) override { return tabs[At(i)].InUse; }
  std::string FileName(int i) override { return tabs[At(i)].FileName; }
  void SetFileName(int i, const std::string& f) override { tabs[At(i)].FileName = f; }
  void UpdateTabName(int i) override {
    Tab& t = tabs[At(i)];
    // A source without a file is labelled NEWFILE.ASM, though its FileName stays empty.
    t.ShortName = t.FileName.empty() ? "NEWFILE.ASM" : platform::BaseName(t.FileName);
  }
  bool bEditorModified(int i) override { return tabs[At(i)].InUse && tabs[At(i)].Modified; }
  bool LoadEditorFile(int i, const std::string& f, int kind, std::string& error) override {
    loadedKind = kind;
    Tab& t = tabs[At(i)];
    // The old text goes before the file is read, so a failed load leaves the tab empty or partly
    // filled, not as it was.
    t.Text.clear();
    t.Modified = false;
    if (platform::ReadTextLines(f, t.Text, &error)) return true;
    error = f + ": " + error;
    return false;
  }
  bool SaveEditorFile(int i, const std::string& f, std::string& error) override {
    if (!platform::WriteTextLines(f, tabs[At(i)].Text, &error)) {
      error = f + ": " + error;
      return false;
    }
    // Reached after a successful write; a failed save returns earlier and leaves the tab marked as
    // changed, so its text still counts as unsaved.
    tabs[At(i)].Modified = false;
    return true;
  }
  void ClearEditorText(int i) override {
    tabs[At(i)].Text.clear();
    tabs[At(i)].Modified = false;
  }
  void SetMainSourceLines(const Lines& lines) override {
    tabs[0].Text = lines;
    // Text placed by the program is not on disk yet, so it counts as changed and a later command
    // will ask about it.
    tabs[0].Modified = true;
  }
  void VeskClearSources() override {
    // Starts at 1: the included sources are closed, while the main tab stays and is emptied or
    // reloaded by other calls.
    for (size_t i = 1; i < tabs.size(); ++i) tabs[i] = Tab();
  }
  void ShowSourceTab(int i) override { shown.push_back("tab" + std::to_string(i)); }
  int ActiveSourceTab() override { return activeTab; }
  std::string ActivePage() override { return page; }
  void ShowPage(const std::string& name) override { shown.push_back(name); }
  void SetCaption(const std::string& c) override { caption = c; }
  Lines DefinitionLines() override { return definition; }
  void SetDefinitionLines(const Lines& l) override { definition = l; }
  bool DefinitionModified() override { return definitionModified; }
  void SetDefinitionModified(bool m) override { definitionModified = m; }
  Lines OutputLines() override { return output; }
  Lines SymbolLines() override { return symbols; }
  int BackupCount() override { return backupCount; }
  bool SeparateDirs() override { return separate; }

  // Opens a further tab for `fileName` holding `text`, changed or not.
  int Open(int i, const std::string& fileName, const Lines& text, bool modified) {
    tabs[At(i)] = {true, fileName, platform::BaseName(fileName), text, modified};
    return i;
  }

  // Indexes 0 to 32; the save-all test uses 32 to reach the last one.
  std::array<Tab, 33> tabs;
  std::string page = "tsSource", caption;
  int activeTab = 0, loadedKind = -1, backupCount = 9;
  bool separate = false, definitionModified = false;
  Lines definition, output, symbols, shown;

 private:
  static size_t At(int i) { return static_cast<size_t>(i); }
};

// commands keeps working with host, dialogs and history, so these are declared before it, and dir
// comes first because the paths depend on it.
class FileCommands : public ::testing::Test {
 protected:
  // Puts the list of recent files into the scratch folder, so that tests neither read nor change a
  // real one.
  void SetUp() override { history.IniFile = Path("cfg/vesk.ini"); }
  std::string Path(const std::string& name) const { return dir / name; }
  // Gives each dialog as "kind:text" in the order asked, so a prompt too many shows up as well.
  std::vector<std::string> Asked() const {
    std::vector<std::string> out;
    for (const auto& a : dialogs.Log) out.push_back(a.Kind + ":" + a.Text);
    return out;
  }

  shelltest::ScratchDir dir{"filecommands"};
  FakeHost host;
  shell::ScriptedDialogs dialogs;
  shell::THistoryFiles history;
  shell::FileCommands commands{host, dialogs, &history};
};

// Changed sources are asked about in tab order, and the tab concerned is shown first. Cancel at
// tab 0 ends the whole command: tab 3 is not asked about and nothing is cleared.
TEST_F(FileCommands, CancelInASavePromptStopsNewAndAsksNoFurtherSource) {
  host.Open(0, Path("main.asm"), {"nop"}, true);
  host.Open(3, Path("inc.asm"), {"ret"}, true);
  dialogs.Answers = {TMsgDlgBtn::mbCancel};
  commands.New1Click();
  EXPECT_EQ(Asked(), (Lines{"message:(Vesk) Save changes to " + Path("main.asm") + " ?"}));
  EXPECT_EQ(host.tabs[0].Text, (Lines{"nop"}));
  EXPECT_TRUE(host.tabs[3].InUse);
  EXPECT_EQ(host.shown, (Lines{"tab0"}));
}

TEST_F(FileCommands, NoThenYesSavesTheSecondAndNewClearsTheTabs) {
  host.Open(0, Path("main.asm"), {"nop"}, true);
  host.Open(3, Path("inc.asm"), {"ret"}, true);
  // The file has to exist beforehand, because a source whose file is missing would open the Save
  // As dialog.
  dir.Write("inc.asm", "old\r\n");
  dialogs.Answers = {TMsgDlgBtn::mbNo, TMsgDlgBtn::mbYes};
  commands.New1Click();
  EXPECT_EQ(dir.Read("inc.asm"), "ret\r\n");
  // No drops the changes to main.asm, so the file is not even created, while Yes for the second
  // writes its new text over the old.
  EXPECT_FALSE(dir.Exists("main.asm"));
  EXPECT_FALSE(host.tabs[3].InUse);
  EXPECT_EQ(host.tabs[0].FileName, "NEWFILE.ASM");
  EXPECT_EQ(host.tabs[0].ShortName, "NEWFILE.ASM");
  EXPECT_TRUE(host.tabs[0].Text.empty());
  EXPECT_EQ(host.caption, "Vesk-ish [NEWFILE.ASM]");
}

// Yes does not mean saved. If the save is cancelled or fails, the answer turns into Cancel, so
// that the calling command stops before it discards the text.
TEST_F(FileCommands, YesFollowedByACancelledOrFailedSaveCountsAsCancel) {
  host.Open(0, "", {"nop"}, true);  // a new source: Yes opens the Save As dialog
  dialogs.Answers = {TMsgDlgBtn::mbYes};
  dialogs.FileNames = {""};
  EXPECT_EQ(commands.VeskCheckSave(), TMsgDlgBtn::mbCancel);
  EXPECT_EQ(host.tabs[0].Text, (Lines{"nop"}));
  EXPECT_EQ(Asked(), (Lines{"message:(Vesk) Save the new source ?", "save:Save source as"}));

  dialogs.Log.clear();
  dialogs.Answers = {TMsgDlgBtn::mbYes};
  dialogs.FileNames = {Path("no/such/folder/x.asm")};
  EXPECT_EQ(commands.VeskCheckSave(), TMsgDlgBtn::mbCancel);
  // The question, the file dialog and the error message.
  ASSERT_EQ(dialogs.Log.size(), 3u);
  EXPECT_EQ(dialogs.Log[2].Type, shell::TMsgDlgType::mtError);  // the failed save is reported
  EXPECT_TRUE(host.tabs[0].Modified);
}

// The name NEWFILE.ASM marks a source as new even with a folder in front of it. Save therefore
// asks for a name and does not write over a file that happens to be called that.
TEST_F(FileCommands, ANewSourceIsSavedThroughTheDialogEvenWhenAStrayNewfileExists) {
  dir.Write("NEWFILE.ASM", "someone else's\r\n");
  host.Open(0, Path("NEWFILE.ASM"), {"nop"}, true);
  dialogs.FileNames = {Path("mine")};
  EXPECT_TRUE(commands.SaveVeskFile(0, true));
  EXPECT_EQ(dir.Read("NEWFILE.ASM"), "someone else's\r\n");
  EXPECT_EQ(dir.Read("mine.asm"), "nop\r\n");  // the default extension is added
  EXPECT_EQ(host.tabs[0].FileName, Path("mine.asm"));
  EXPECT_EQ(host.caption, "Vesk-ish [" + Path("mine.asm") + "]");
  EXPECT_TRUE(history.ReadList().empty() || history.ReadList()[0].empty());  // NEWFILE.ASM is never listed
}

TEST_F(FileCommands, SaveWritesAnExistingFileAndSaveAsAlwaysAsksAndListsTheOldName) {
  // Gives the list room for entries before the name is added.
  history.SetMaxItems(20);
  dir.Write("main.asm", "old\r\n");
  host.Open(0, Path("main.asm"), {"new"}, true);
  host.page = "tsSource";
  commands.SaveClick();
  // The file exists, so Save writes it without a dialog.
  EXPECT_TRUE(dialogs.Log.empty());
  EXPECT_EQ(dir.Read("main.asm"), "new\r\n");
  dialogs.FileNames = {Path("copy.asm")};
  commands.SaveAsClick();
  EXPECT_EQ(dir.Read("copy.asm"), "new\r\n");
  // Save As puts the name the source had before into the list, which keeps the earlier file within
  // reach.
  EXPECT_EQ(history.ReadList()[0], Path("main.asm"));
  // A source whose file does not exist yet opens the dialog on Save too.
  host.Open(4, Path("fresh.asm"), {"x"}, true);
  // Save works on the tab in front, so the new source has to be made the active one.
  host.activeTab = 4;
  dialogs.FileNames = {""};
  commands.SaveClick();
  EXPECT_EQ(dialogs.Log.back().Kind, "save");
  EXPECT_EQ(dialogs.Log.back().ProposedName, Path("fresh.asm"));
}

TEST_F(FileCommands, SaveAllTakesBackupsFirstAndSavesTheLastRecordLikeAnyOther) {
  dir.Write("main.asm", "v0\r\n");
  dir.Write("last.asm", "w0\r\n");
  host.Open(0, Path("main.asm"), {"v1"}, true);
  host.Open(32, Path("last.asm"), {"w1"}, true);
  host.backupCount = 3;
  // With a name of its own the definition is saved without a dialog, although its file does not
  // exist yet.
  commands.SetMirelFileName(Path("prog.def"));
  commands.SaveAllClick();
  EXPECT_EQ(dir.Read("main.asm"), "v1\r\n");
  EXPECT_EQ(dir.Read("last.asm"), "w1\r\n");
  EXPECT_EQ(dir.Read("VeskBak/b1_main.asm"), "v0\r\n");
  EXPECT_EQ(dir.Read("VeskBak/b1_last.asm"), "w0\r\n");
  EXPECT_TRUE(dir.Exists("prog.def"));  // and the definition
  commands.mnuCleanClick();
  EXPECT_FALSE(dir.Exists("VeskBak"));
}

TEST_F(FileCommands, ABackupThatCantBeWrittenIsReportedBeforeTheSaveGoesOn) {
  dir.Write("main.asm", "v0\r\n");
  // A plain file by the folder's name makes it impossible to create the folder.
  dir.Write("VeskBak", "a file in the folder's place");
  host.Open(0, Path("main.asm"), {"v1"}, true);
  // A missing backup gives a warning and does not hold up the save, as otherwise the new text
  // would stay unsaved too.
  commands.VeskSaveAll();
  ASSERT_EQ(dialogs.Log.size(), 1u);
  EXPECT_EQ(dialogs.Log[0].Type, shell::TMsgDlgType::mtWarning);
  EXPECT_NE(dialogs.Log[0].Text.find("main.asm"), std::string::npos);
  EXPECT_EQ(dir.Read("main.asm"), "v1\r\n");
}

// A count of 0 turns off backups and cleaning together. The old backup therefore keeps its
// content: it is neither replaced by "v0" nor deleted with the folder.
TEST_F(FileCommands, CountZeroTakesNoBackupsAndCleanDoesNothing) {
  dir.Write("main.asm", "v0\r\n");
  dir.Write("VeskBak/b1_main.asm", "old");
  host.Open(0, Path("main.asm"), {"v1"}, true);
  host.backupCount = 0;
  commands.VeskSaveAll();
  commands.mnuCleanClick();
  EXPECT_EQ(dir.Read("VeskBak/b1_main.asm"), "old");
}

// On the definition page the same menu commands work on the definition, with their own name,
// caption, prompt and the extension .def. The steps build on each other, so their order matters.
TEST_F(FileCommands, TheDefinitionHasItsOwnNewOpenAndSave) {
  host.page = "tsMirel";
  commands.New1Click();  // unchanged: no prompt
  EXPECT_TRUE(dialogs.Log.empty());
  EXPECT_EQ(host.caption, "Mirel [NEWFILE.DEF]");
  host.definition = {"b4"};
  host.definitionModified = true;
  dialogs.Answers = {TMsgDlgBtn::mbYes};
  dialogs.FileNames = {Path("first")};
  commands.New1Click();  // Yes saves through Save As, since the definition has no name yet
  EXPECT_EQ(dir.Read("first.def"), "b4\r\n");
  EXPECT_TRUE(host.definition.empty());
  EXPECT_EQ(commands.MirelFileName(), "NEWFILE.DEF");

  dir.Write("other.def", "Z\r\ni100\r\n");
  dialogs.FileNames = {Path("other.def")};
  commands.Open1Click();
  EXPECT_EQ(host.definition, (Lines{"Z", "i100"}));
  EXPECT_EQ(host.caption, "Mirel [" + Path("other.def") + "]");
  // Changes the text without the modified flag: Save writes the lines as they are and does not
  // depend on that flag.
  host.definition.push_back("b2");
  commands.SaveClick();
  EXPECT_EQ(dir.Read("other.def"), "Z\r\ni100\r\nb2\r\n");
  EXPECT_FALSE(host.definitionModified);

  host.definitionModified = true;
  dialogs.Answers = {TMsgDlgBtn::mbCancel};
  EXPECT_EQ(commands.MirelCheckSave(), TMsgDlgBtn::mbCancel);
  EXPECT_EQ(dialogs.Log.back().Text, "(Mirel) Save changes to " + Path("other.def") + " ?");
  // The page with the unsaved definition is brought to the front along with the question.
  EXPECT_EQ(host.shown.back(), "tsMirel");
}

// Opening a main source closes the tabs of the former one. Nothing is modified here, so the one
// dialog is for the file name. Kind 0 is what an ordinary open passes to the loader.
TEST_F(FileCommands, OpenLoadsTheMainSourceAndListsIt) {
  dir.Write("prog.asm", "nop\r\n");
  host.Open(5, Path("inc.asm"), {}, false);
  dialogs.FileNames = {Path("prog.asm")};
  commands.Open1Click();
  EXPECT_EQ(host.tabs[0].Text, (Lines{"nop"}));
  EXPECT_EQ(host.tabs[0].ShortName, "prog.asm");
  EXPECT_FALSE(host.tabs[5].InUse);
  EXPECT_EQ(host.caption, "Vesk-ish [" + Path("prog.asm") + "]");
  EXPECT_EQ(history.ReadList()[0], Path("prog.asm"));
  EXPECT_EQ(host.loadedKind, 0);
}

TEST_F(FileCommands, ARecentEntryAsksFirstAndCancelLeavesEverything) {
  dir.Write("other.asm", "ret\r\n");
  host.Open(0, Path("main.asm"), {"nop"}, true);
  dialogs.Answers = {TMsgDlgBtn::mbCancel};
  // A click on a recent file would replace the source, so it goes through the same question as
  // Open. Cancel keeps the text, and No lets the load discard it.
  commands.HistoryFilesClickHistoryItem(Path("other.asm"));
  EXPECT_EQ(host.tabs[0].Text, (Lines{"nop"}));
  dialogs.Answers = {TMsgDlgBtn::mbNo};
  commands.HistoryFilesClickHistoryItem(Path("other.asm"));
  EXPECT_EQ(host.tabs[0].Text, (Lines{"ret"}));
}

TEST_F(FileCommands, CopyToVeskAsksFirstAndLeavesANamelessMainSource) {
  host.Open(0, Path("main.asm"), {"nop"}, true);
  host.output = {" ldi r16,#1"};
  dialogs.Answers = {TMsgDlgBtn::mbCancel};
  commands.btnCopyToVeskClick();
  EXPECT_EQ(host.tabs[0].Text, (Lines{"nop"}));
  dialogs.Answers = {TMsgDlgBtn::mbNo};
  commands.btnCopyToVeskClick();
  EXPECT_EQ(host.tabs[0].Text, (Lines{" ldi r16,#1"}));
  // The name is dropped along with the old text, so that the next save asks for one and the
  // disassembled lines don't end up in main.asm.
  EXPECT_EQ(host.tabs[0].FileName, "");
  EXPECT_EQ(host.tabs[0].ShortName, "NEWFILE.ASM");
}

// Pages with nothing to save answer with one message, a common opening and an ending for the page,
// and a single button. The symbols page does have a save of its own.
TEST_F(FileCommands, OtherPagesHaveTheirOwnSaveOrAWarning) {
  struct Case {
    const char* page;
    const char* tail;
    TMsgDlgBtn button;
  } cases[] = {
      {"tsVeskCode", "Looks like binary? Try adding 'output_bin \"c:\\fred\",0,$FFFF' in the source...", TMsgDlgBtn::mbAbort},
      {"tsConfiguration", "Looks like configurations - I'll save them when you leave.", TMsgDlgBtn::mbOK},
      {"tSerialDbg", "Looks worth saving. Pity...", TMsgDlgBtn::mbAbort},
  };
  for (const Case& c : cases) {
    host.page = c.page;
    dialogs.Log.clear();
    commands.SaveClick();
    ASSERT_EQ(dialogs.Log.size(), 1u) << c.page;
    EXPECT_EQ(dialogs.Log[0].Text, std::string("The monkey didn't teach me how to save this, sorry... ") + c.tail);
    EXPECT_EQ(dialogs.Log[0].Buttons, (std::vector<TMsgDlgBtn>{c.button}));
  }
  host.page = "tsVeskSyms";
  host.symbols = {"start EQU $0000"};
  host.Open(0, Path("main.asm"), {}, false);
  dialogs.Log.clear();
  dialogs.FileNames = {Path("main.sym")};
  commands.SaveAsClick();
  // The proposed name comes from the main source, with .sym in place of .asm.
  EXPECT_EQ(dialogs.Log[0].ProposedName, Path("main.sym"));
  EXPECT_EQ(dir.Read("main.sym"), "start EQU $0000\r\n");
}

// Loading at start-up asks nothing and reports nothing, even when the file is gone, so that a
// stale setting can't hold up the program.
TEST_F(FileCommands, TheStoredDefinitionIsLoadedAtStartUpUnlessItIsNew) {
  dir.Write("prog.def", "Z\r\n");
  // Set beforehand to show that loading clears it, since text fresh from disk has no changes.
  host.definitionModified = true;
  commands.RestoreDefinitionFile(Path("prog.def"));
  EXPECT_EQ(host.definition, (Lines{"Z"}));
  EXPECT_FALSE(host.definitionModified);
  EXPECT_EQ(commands.MirelFileName(), Path("prog.def"));
  host.definition = {"kept"};
  commands.RestoreDefinitionFile(Path("gone.def"));  // ignored, but the name is taken
  commands.RestoreDefinitionFile("NEWFILE.DEF");
  EXPECT_EQ(host.definition, (Lines{"kept"}));
  EXPECT_EQ(commands.MirelFileName(), "NEWFILE.DEF");
  EXPECT_TRUE(dialogs.Log.empty());
}

// On other pages the import returns before it opens a dialog. From the assembler page the number
// given goes through to the loader unchanged as the file's kind.
TEST_F(FileCommands, OlderEditorImportsOnlyFromTheAssemblerPage) {
  dir.Write("old.src", "nop\r\n");
  host.page = "tsVeskCode";
  commands.OpenOrtaSysClick(3);
  EXPECT_TRUE(dialogs.Log.empty());
  host.page = "tsSource";
  dialogs.FileNames = {Path("old.src")};
  commands.OpenOrtaSysClick(3);
  EXPECT_EQ(host.loadedKind, 3);
  EXPECT_EQ(host.tabs[0].Text, (Lines{"nop"}));
}

}  // namespace
