/*
 * Checks how backup names are built and how backups are rotated and cleaned up. The name tests
 * work on strings alone; the fixture works on real files in a scratch folder. Its Save() follows
 * the order of a real save, backups first and then the new text, so backup 1 holds the version
 * just before the current one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "ScratchDir.h"
#include "shell/Backups.h"

namespace {

namespace fs = std::filesystem;
using shell::BackupFileName;
using shell::RotateBackups;

// The width follows the count, not the number: 5 of 100 gives "005". From a count of 1000 on there
// is no padding, so 3 of 1000 gives "3".
TEST(BackupNames, NumbersArePaddedForTwoAndThreeDigitCounts) {
  struct Case {
    int number, count;
    const char* text;
  } cases[] = {{1, 1, "1"},    {3, 9, "3"},     {1, 10, "01"},   {10, 10, "10"}, {7, 99, "07"},
               {5, 100, "005"}, {12, 999, "012"}, {3, 1000, "3"}, {42, 5000, "42"}};
  for (const Case& c : cases) EXPECT_EQ(shell::BackupNumberText(c.number, c.count), c.text) << c.number << "/" << c.count;
  EXPECT_EQ(shell::BackupFilePrefix(2, 10), "b02_");
  EXPECT_EQ(shell::BackupDirPrefix(2, 3), "b2/");
}

// A prefix is a lower-case b, one to four digits and an underscore: "b1234_a" becomes "a", but
// "b12345_a" with its five digits stays whole.
TEST(BackupNames, ALeadingBackupPrefixIsDroppedOnlyWhenANameFollowsIt) {
  struct Case {
    const char* name;
    const char* stripped;
  } cases[] = {{"b12_x.asm", "x.asm"}, {"b1_main.asm", "main.asm"}, {"b1234_a", "a"},     {"b12345_a", "b12345_a"},
               {"b1.asm", "b1.asm"},   {"b1_", "b1_"},              {"b1_x", "x"},        {"B1_x", "B1_x"},
               {"b_x.asm", "b_x.asm"}, {"bx1_y", "bx1_y"},          {"main.asm", "main.asm"}};
  for (const Case& c : cases) EXPECT_EQ(shell::StripBackupPrefix(c.name), c.stripped) << c.name;
  // An empty string passes, so a caller that needs at least one digit must check the length
  // itself.
  EXPECT_TRUE(shell::IsAllDigits(""));
  EXPECT_TRUE(shell::IsAllDigits("0123"));
  EXPECT_FALSE(shell::IsAllDigits("12a"));
}

TEST(BackupNames, SameFolderAndSeparateFolderForms) {
  // An old prefix is replaced, not stacked: b12_x.asm becomes b2_x.asm. In b1.asm no underscore
  // follows the digit, so the name is kept whole and becomes b1_b1.asm.
  EXPECT_EQ(BackupFileName("/p/src/main.asm", 1, 3, false), "/p/src/VeskBak/b1_main.asm");
  EXPECT_EQ(BackupFileName("/p/src/b12_x.asm", 2, 3, false), "/p/src/VeskBak/b2_x.asm");
  EXPECT_EQ(BackupFileName("/p/src/b1.asm", 1, 3, false), "/p/src/VeskBak/b1_b1.asm");
  EXPECT_EQ(BackupFileName("/p/src/main.asm", 3, 3, true), "/p/src/VeskBak/b3/main.asm");
  EXPECT_EQ(BackupFileName("/p/src/main.asm", 4, 12, true), "/p/src/VeskBak/b04/main.asm");
  EXPECT_EQ(BackupFileName("main.asm", 1, 3, false), "VeskBak/b1_main.asm");
}

class Backups : public ::testing::Test {
 protected:
  // Writes `text` as the source, as a save does after its backups are taken.
  void Save(const std::string& text, int count, bool separate) {
    std::string error;
    EXPECT_TRUE(RotateBackups(dir / "main.asm", count, separate, &error)) << error;
    dir.Write("main.asm", text);
  }
  shelltest::ScratchDir dir{"backups"};
};

// After v1 backup 1 is v0; after v2 the backups are v1, v0; after v3 they are v2, v1, v0. Saving
// v4 moves each up one place, and v0 drops out.
TEST_F(Backups, FourSavesWithCountThreeKeepTheThreeNewestPreviousVersions) {
  dir.Write("main.asm", "v0");
  for (const char* text : {"v1", "v2", "v3", "v4"}) Save(text, 3, false);
  EXPECT_EQ(dir.Read("main.asm"), "v4");
  EXPECT_EQ(dir.Read("VeskBak/b1_main.asm"), "v3");
  EXPECT_EQ(dir.Read("VeskBak/b2_main.asm"), "v2");
  EXPECT_EQ(dir.Read("VeskBak/b3_main.asm"), "v1");
  EXPECT_FALSE(dir.Exists("VeskBak/b4_main.asm"));
  // Exactly three entries also means that rotation leaves no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(dir.root / "VeskBak"), fs::directory_iterator()), 3);
}

TEST_F(Backups, SeparateFoldersHoldOneCopyEachUnderTheSourcesOwnName) {
  dir.Write("main.asm", "v0");
  for (const char* text : {"v1", "v2", "v3", "v4"}) Save(text, 3, true);
  EXPECT_EQ(dir.Read("VeskBak/b1/main.asm"), "v3");
  EXPECT_EQ(dir.Read("VeskBak/b2/main.asm"), "v2");
  EXPECT_EQ(dir.Read("VeskBak/b3/main.asm"), "v1");
  EXPECT_FALSE(dir.Exists("VeskBak/b4"));
}

// Having nothing to back up counts as success, and the backup folder isn't created for it.
TEST_F(Backups, NothingIsTakenWithCountZeroOrWithoutTheFile) {
  dir.Write("main.asm", "v0");
  EXPECT_TRUE(RotateBackups(dir / "main.asm", 0, false));
  EXPECT_TRUE(RotateBackups(dir / "missing.asm", 3, false));
  EXPECT_FALSE(dir.Exists("VeskBak"));
}

TEST_F(Backups, ABackupThatCantBeWrittenIsReportedAndTheSourceStays) {
  dir.Write("main.asm", "v0");
  // A plain file of this name keeps the folder from being created, so the backup fails whatever
  // rights the tests run with.
  dir.Write("VeskBak", "a file where the folder should be");
  std::string error;
  EXPECT_FALSE(RotateBackups(dir / "main.asm", 3, false, &error));
  EXPECT_NE(error.find("b1_main.asm"), std::string::npos) << error;
  EXPECT_EQ(dir.Read("main.asm"), "v0");
}

// Copying onto the link's path would overwrite elsewhere.txt, so the link has to go before the new
// backup is written.
TEST_F(Backups, ALinkInPlaceOfTheNewestBackupIsReplacedNotWrittenThrough) {
  dir.Write("main.asm", "v0");
  dir.Write("elsewhere.txt", "keep me");
  fs::create_directories(dir.root / "VeskBak");
  fs::create_symlink(dir.root / "elsewhere.txt", dir.root / "VeskBak" / "b1_main.asm");
  EXPECT_TRUE(RotateBackups(dir / "main.asm", 1, false));
  EXPECT_EQ(dir.Read("elsewhere.txt"), "keep me");
  EXPECT_FALSE(fs::is_symlink(dir.root / "VeskBak" / "b1_main.asm"));
  EXPECT_EQ(dir.Read("VeskBak/b1_main.asm"), "v0");
}

// The folder is shared by all sources beside it, so cleaning for main.asm also removes the backups
// of other.asm. VeskBakup merely starts with the same letters and must stay.
TEST_F(Backups, CleanRemovesTheBackupTreeAndNothingBesideIt) {
  dir.Write("main.asm", "src");
  dir.Write("other.asm", "src2");
  dir.Write("VeskBak/b1_main.asm", "old");
  dir.Write("VeskBak/b1/other.asm", "old2");
  dir.Write("VeskBakup/keep.txt", "not a backup");
  shell::ClearBackupsOf(dir / "main.asm");
  EXPECT_FALSE(dir.Exists("VeskBak"));
  EXPECT_EQ(dir.Read("main.asm"), "src");
  EXPECT_EQ(dir.Read("other.asm"), "src2");
  EXPECT_EQ(dir.Read("VeskBakup/keep.txt"), "not a backup");
  shell::ClearBackupsOf(dir / "other.asm");  // the second source of the folder finds nothing more
  EXPECT_TRUE(dir.Exists("other.asm"));
}

// One link leads to a folder and one to a file, since a recursive removal that followed either
// would delete precious.txt.
TEST_F(Backups, CleanRemovesLinksInTheTreeWithoutFollowingThem) {
  dir.Write("main.asm", "src");
  dir.Write("outside/precious.txt", "keep");
  dir.Write("VeskBak/b1_main.asm", "old");
  fs::create_directory_symlink(dir.root / "outside", dir.root / "VeskBak" / "b2");
  fs::create_symlink(dir.root / "outside" / "precious.txt", dir.root / "VeskBak" / "b3_main.asm");
  shell::ClearBackupsOf(dir / "main.asm");
  EXPECT_FALSE(dir.Exists("VeskBak"));
  EXPECT_EQ(dir.Read("outside/precious.txt"), "keep");
}

// Here the backup folder itself is the link, and both the link and what it points to must survive.
TEST_F(Backups, CleanLeavesABackupFolderThatIsALinkAlone) {
  dir.Write("src/main.asm", "src");
  dir.Write("outside/precious.txt", "keep");
  fs::create_directory_symlink(dir.root / "outside", dir.root / "src" / "VeskBak");
  shell::ClearBackupsOf(dir / "src/main.asm");
  EXPECT_EQ(dir.Read("outside/precious.txt"), "keep");
  EXPECT_TRUE(fs::is_symlink(dir.root / "src" / "VeskBak"));
}

}  // namespace
