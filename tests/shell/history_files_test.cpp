/*
 * Exercises the list of recently opened files at both of its ends: the keys stored in an ini file
 * and the items placed in a parent menu. The tests change the list through UpdateList or rebuild
 * the menu through UpdateParentMenu, then read the stored keys with ReadList and the captions from
 * RecordingMenu. The menu starts with two fixed items, so the history's own items begin at index
 * 2.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "ScratchDir.h"
#include "shell/HistoryFiles.h"
#include "shell/CVTRegistry.h"

namespace {

using Names = std::vector<std::string>;

// A menu that keeps its items as (caption, file name) pairs.
class RecordingMenu : public shell::HistoryMenu {
 public:
  int Count() const override { return static_cast<int>(items.size()); }
  void Insert(int index, const std::string& caption, const std::string& fileName) override {
    items.insert(items.begin() + index, {caption, fileName});
  }
  void Remove(int index) override { items.erase(items.begin() + index); }
  Names Captions() const {
    Names out;
    for (const auto& item : items) out.push_back(item.first);
    return out;
  }
  std::vector<std::pair<std::string, std::string>> items;
};

class HistoryFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    history.SetMaxItems(20);
    history.IniFile = dir / "config/vesk.ini";
    history.LocalPath = dir / "prog";
    menu.items = {{"&New", ""}, {"&Open", ""}};
    history.SetParentMenu(&menu);
    // Position 2 is just behind the two fixed items and is the highest this menu allows; a later
    // test sees 3 refused.
    history.SetPosition(2);
  }
  Names Keys() const { return history.ReadList(); }
  std::string Path(const std::string& name) const { return dir / name; }

  // Members are destroyed in reverse order, so the history goes before the menu it points to and
  // before the folder with its ini file.
  shelltest::ScratchDir dir{"history"};
  RecordingMenu menu;
  shell::THistoryFiles history;
};

TEST_F(HistoryFiles, OpeningABAndAAgainGivesAThenB) {
  history.UpdateList(Path("a.asm"));
  history.UpdateList(Path("b.asm"));
  history.UpdateList(Path("a.asm"));
  Names keys = Keys();
  ASSERT_EQ(keys.size(), 20u);
  EXPECT_EQ(keys[0], Path("a.asm"));
  EXPECT_EQ(keys[1], Path("b.asm"));
  // ReadList pads the list to the maximum of 20, so unused places come back as empty strings.
  for (size_t i = 2; i < 20; ++i) EXPECT_EQ(keys[i], "") << i;
  shell::SettingsFile ini(history.IniFile);
  ASSERT_TRUE(ini.Load());
  // A start value other than the empty string shows that the key was really read as empty.
  std::string last = "missing";
  EXPECT_TRUE(ini.ReadValue("History Files", "20", last));  // the written list is always full
  EXPECT_EQ(last, "");
}

// The newest comes first: f25 is at index 0 and f6 at index 19, while f1 to f5 have dropped out.
// The menu then has 2 fixed and 20 history items.
TEST_F(HistoryFiles, TwentyFiveFilesKeepTheTwentyNewest) {
  for (int i = 1; i <= 25; ++i) history.UpdateList(Path("f" + std::to_string(i) + ".asm"));
  Names keys = Keys();
  for (int i = 0; i < 20; ++i) EXPECT_EQ(keys[static_cast<size_t>(i)], Path("f" + std::to_string(25 - i) + ".asm"));
  EXPECT_EQ(history.Count(), 20);
  EXPECT_EQ(menu.Count(), 22);
}

TEST_F(HistoryFiles, ANameDifferingOnlyInCaseMovesTheEntryUpWithTheNewSpelling) {
  history.UpdateList(Path("Main.asm"));
  history.UpdateList(Path("other.asm"));
  history.UpdateList(Path("MAIN.ASM"));
  EXPECT_EQ(Keys()[0], Path("MAIN.ASM"));
  EXPECT_EQ(Keys()[1], Path("other.asm"));
  EXPECT_EQ(Keys()[2], "");
}

TEST_F(HistoryFiles, LocalEntriesShowTheirNameAndOthersTheirPathAfterTheNumber) {
  history.UpdateList("bare.asm");  // a name without a folder is taken to be in the local folder
  history.UpdateList("/elsewhere/x.asm");
  EXPECT_EQ(Keys()[1], dir / "prog/bare.asm");
  EXPECT_EQ(menu.Captions(), (Names{"&New", "&Open", "&1 /elsewhere/x.asm", "&2 bare.asm"}));
  EXPECT_EQ(menu.items[3].second, dir / "prog/bare.asm");
  history.ShowFullPath = false;
  history.ShowNumber = false;
  // The two flags are plain fields, so the menu is rebuilt here to apply them.
  history.UpdateParentMenu();
  EXPECT_EQ(menu.Captions(), (Names{"&New", "&Open", "x.asm", "bare.asm"}));
}

TEST_F(HistoryFiles, AnAmpersandInANameShowsAsItself) {
  history.UpdateList("/src/R&D.asm");
  // In a menu caption a single ampersand marks the shortcut letter, so the one in the name is
  // doubled. The stored file name keeps just one, as it is what a click reports.
  EXPECT_EQ(menu.items[2].first, "&1 /src/R&&D.asm");
  EXPECT_EQ(menu.items[2].second, "/src/R&D.asm");
}

TEST_F(HistoryFiles, BlankNamesAreNeverListed) {
  history.UpdateList(Path("a.asm"));
  history.UpdateList("");
  history.UpdateList("   ");
  EXPECT_EQ(Keys()[0], Path("a.asm"));
  EXPECT_EQ(Keys()[1], "");
  EXPECT_EQ(history.Count(), 1);
}

// The names are added while files need not exist, giving one, two, three from the newest down.
// With two.asm absent from disk, three.asm moves from index 2 to 1, in the stored keys as well as
// in the menu.
TEST_F(HistoryFiles, MissingFilesAreDroppedAndTheKeysCompactedWhenTheyMustExist) {
  dir.Write("one.asm", "x");
  dir.Write("three.asm", "x");
  for (const char* name : {"three.asm", "two.asm", "one.asm"}) history.UpdateList(Path(name));
  history.FileMustExist = true;
  history.UpdateParentMenu();
  EXPECT_EQ(history.Count(), 2);
  EXPECT_EQ(Keys()[0], Path("one.asm"));
  EXPECT_EQ(Keys()[1], Path("three.asm"));
  EXPECT_EQ(Keys()[2], "");
  EXPECT_EQ(menu.items[3].first.substr(0, 3), "&2 ");
}

TEST_F(HistoryFiles, SeparatorsAndAClickReportTheEntrysFile) {
  history.Separator = shell::TSeparatorStyle::sepBoth;
  history.UpdateParentMenu();
  EXPECT_EQ(menu.Count(), 2);  // no separators around an empty list
  history.UpdateList(Path("a.asm"));
  EXPECT_EQ(menu.Captions(), (Names{"&New", "&Open", "-", "&1 " + Path("a.asm"), "-"}));
  std::string clicked;
  history.OnClickHistoryItem = [&](const std::string& f) { clicked = f; };
  // A click passes the file name, not the caption; index 3 is the entry, as the leading separator
  // takes index 2.
  history.ItemClick(menu.items[3].second);
  EXPECT_EQ(clicked, Path("a.asm"));
  clicked = "none";
  history.ItemClick("");
  EXPECT_EQ(clicked, "none");
}

TEST_F(HistoryFiles, ErrorBoxesForAMissingMenuAndAPositionOutOfRange) {
  std::vector<std::string> boxes;
  history.OnErrorBox = [&](const std::string& t) { boxes.push_back(t); };
  history.SetPosition(3);
  EXPECT_EQ(history.Position(), 2);
  shell::THistoryFiles loose;
  loose.OnErrorBox = history.OnErrorBox;
  loose.UpdateParentMenu();
  EXPECT_EQ(boxes, (Names{"Position out of range", "ParentMenu not assigned"}));
}

TEST_F(HistoryFiles, AListBesideTheProgramIsReadUntilTheConfigFolderHasOne) {
  // The config folder has no ini file yet, so the old list comes from the fallback. The first
  // update then writes the whole list, old entry included, to the config folder.
  dir.Write("prog/vesk.ini", "[History Files]\r\n1=/old/a.asm\r\n");
  history.FallbackIniFile = dir / "prog/vesk.ini";
  history.UpdateParentMenu();
  EXPECT_EQ(history.Items(), (Names{"/old/a.asm"}));
  history.UpdateList("/new/b.asm");
  EXPECT_EQ(Keys()[1], "/old/a.asm");
  EXPECT_TRUE(dir.Exists("config/vesk.ini"));
}

}  // namespace
