/*
 * Checks the table that holds the main source at index 0 and opened includes from index 1 on.
 * Names are resolved against the main source's folder, so the main source is set before anything
 * is added. A file already open gives its old index, and a failure gives -1 with a reason. Callers
 * read a record through pointers to its lines or text and to a version number, which tells them
 * whether the content was set anew.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "platform/TextFile.h"
#include "shell/SourceRecords.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class SourceRecordsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) / (std::string("vesk_source_records_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "lib");
    platform::WriteTextLines((root / "lib" / "inc.asm").string(), {"nop", "sleep"});
    // Only the include exists on disk; the main source lives in memory, and its path just supplies
    // the folder. The backslash in the include has to work as a separator on this platform too.
    sources.SetMainSource((root / "main.asm").string(), {"include \"lib\\inc.asm\""});
  }
  void TearDown() override { fs::remove_all(root); }

  int Add(const std::string& name) {
    std::string error;
    return sources.AddSourceFile(name, error);
  }
  const Lines* LinesOf(int index) {
    assembler::TSourceRecord record;
    // Null means either that there is no such record or that it holds text instead of lines.
    return sources.SourceRecord(index, record) ? record.Lines : nullptr;
  }
  // Takes the table as a parameter because versions are also compared between two tables. The
  // pointer leads to the table's own number, so a test copies the value before changing the table.
  const uint64_t* VersionOf(shell::SourceRecords& table, int index) {
    assembler::TSourceRecord record;
    return table.SourceRecord(index, record) ? record.Version : nullptr;
  }

  fs::path root;
  shell::SourceRecords sources;
};

TEST_F(SourceRecordsTest, AnIncludeIsResolvedBesideTheMainSourceAndOpenedOnce) {
  assembler::TSourceRecord main;
  ASSERT_TRUE(sources.SourceRecord(0, main));
  EXPECT_EQ(main.ShortName, "main.asm");
  EXPECT_EQ(sources.MainFolder(), root.string());
  EXPECT_EQ(Add("lib\\inc.asm"), 1);
  // The absolute path and the spellings with dots all lead to the same file, so each must give
  // index 1 and not open a second copy.
  EXPECT_EQ(Add((root / "lib" / "inc.asm").string()), 1);
  EXPECT_EQ(Add("./lib/inc.asm"), 1);
  EXPECT_EQ(Add("lib/../lib/./inc.asm"), 1);
  ASSERT_NE(LinesOf(1), nullptr);
  EXPECT_EQ(*LinesOf(1), (Lines{"nop", "sleep"}));
  EXPECT_EQ(sources.FindSourceTabName("inc.asm"), 1);
  EXPECT_EQ(sources.FindSourceTabName("none.asm"), -1);
  // Index 2 is valid but empty, while -1 and kSourceTabCount lie just outside the range. All three
  // are refused alike.
  EXPECT_EQ(LinesOf(2), nullptr);
  EXPECT_EQ(LinesOf(-1), nullptr);
  EXPECT_EQ(LinesOf(shell::kSourceTabCount), nullptr);
}

TEST_F(SourceRecordsTest, AFileThatCantBeReadIsNotOpenedAndTheReasonNamesIt) {
  std::string error;
  EXPECT_EQ(sources.AddSourceFile("absent.asm", error), -1);
  // rfind with position 0 matches at the start only, so this checks how the message begins and
  // leaves the rest free.
  EXPECT_EQ(error.rfind("File \"" + (root / "absent.asm").string() + "\" can't be read", 0), 0u) << error;
  // The failed open has not used up index 1.
  EXPECT_EQ(sources.GetFreeSourceTab(), 1);
}

TEST_F(SourceRecordsTest, OtherLetterCaseIsAnotherFile) {
  platform::WriteTextLines((root / "lib" / "INC.ASM").string(), {"wdr"});
  EXPECT_EQ(Add("lib/inc.asm"), 1);
  EXPECT_EQ(Add("lib/INC.ASM"), 2);
  EXPECT_EQ(sources.FindSourceTabName("INC.ASM"), 2);
}

// The lexer reads a record's lines without comparing them with its copy while their version
// stays: every setting of a record's lines gives a version never given before, by any table.
TEST_F(SourceRecordsTest, EverySettingOfARecordsLinesGivesItANewVersion) {
  ASSERT_NE(VersionOf(sources, 0), nullptr);
  EXPECT_EQ(VersionOf(sources, 1), nullptr);
  const uint64_t main = *VersionOf(sources, 0);
  Add("lib\\inc.asm");
  ASSERT_NE(VersionOf(sources, 1), nullptr);
  const uint64_t include = *VersionOf(sources, 1);
  // Opening the file again only finds the record; its lines aren't set, so the version must stay.
  Add("lib\\inc.asm");
  EXPECT_EQ(*VersionOf(sources, 1), include);
  EXPECT_EQ(*VersionOf(sources, 0), main);
  const uint64_t* where = VersionOf(sources, 0);
  sources = shell::SourceRecords();
  EXPECT_EQ(VersionOf(sources, 0), nullptr);
  sources.SetMainSource((root / "main.asm").string(), {"nop"});
  // The new main record sits at the same address as the old one, so the address can't show that
  // the content changed. The number stored there has to differ.
  EXPECT_EQ(VersionOf(sources, 0), where);
  const uint64_t again = *where;
  EXPECT_NE(again, main);
  EXPECT_NE(again, include);
  EXPECT_NE(include, main);
  shell::SourceRecords other;
  // Path and text are the same as in the first table, yet the versions must differ, so a count
  // kept per table would not do.
  other.SetMainSource((root / "main.asm").string(), {"nop"});
  EXPECT_NE(*VersionOf(other, 0), again);
}

// The headless drivers give the main source as the file's bytes: the record hands out the text
// instead of lines, and setting lines again hands out lines.
TEST_F(SourceRecordsTest, AMainSourceGivenAsTextIsHandedOutAsText) {
  const uint64_t before = *VersionOf(sources, 0);
  sources.SetMainText((root / "main.asm").string(), "include \"lib\\inc.asm\"\r\n");
  assembler::TSourceRecord record;
  ASSERT_TRUE(sources.SourceRecord(0, record));
  EXPECT_EQ(record.Lines, nullptr);
  ASSERT_NE(record.Text, nullptr);
  EXPECT_EQ(*record.Text, "include \"lib\\inc.asm\"\r\n");
  EXPECT_NE(*record.Version, before);
  EXPECT_EQ(record.ShortName, "main.asm");
  // Includes are resolved beside a main source given as text just as beside one given as lines.
  EXPECT_EQ(Add("lib\\inc.asm"), 1);
  EXPECT_EQ(*LinesOf(1), (Lines{"nop", "sleep"}));

  sources.SetLines(0, {"nop"});
  ASSERT_TRUE(sources.SourceRecord(0, record));
  EXPECT_EQ(record.Text, nullptr);
  ASSERT_NE(record.Lines, nullptr);
  EXPECT_EQ(*record.Lines, Lines{"nop"});
}

TEST_F(SourceRecordsTest, TheLoaderIsInjected) {
  std::map<std::string, Lines> files{{"/mem/a.inc", {"one"}}};
  // The loader gets the full path, so "a.inc" is looked up as "/mem/a.inc", and false means it
  // can't be read. The map is captured by reference and must outlive the table.
  shell::SourceRecords memory([&](const std::string& full, Lines& lines, std::string&) {
    const auto found = files.find(full);
    if (found == files.end()) return false;
    lines = found->second;
    return true;
  });
  memory.SetMainSource("/mem/main.asm", {});
  std::string error;
  EXPECT_EQ(memory.AddSourceFile("a.inc", error), 1);
  EXPECT_EQ(memory.AddSourceFile("b.inc", error), -1);
  EXPECT_EQ(memory.At(1).Lines, Lines{"one"});
}

TEST_F(SourceRecordsTest, The33rdSourceOpensAndA34thIsRefusedWithAReason) {
  // The main source takes index 0, so 32 includes fill indexes 1 to 32 and make 33 sources in all.
  for (int i = 1; i < shell::kSourceTabCount; ++i) {
    platform::WriteTextLines((root / ("f" + std::to_string(i) + ".asm")).string(), {"nop"});
    EXPECT_EQ(Add("f" + std::to_string(i) + ".asm"), i);
  }
  platform::WriteTextLines((root / "one-more.asm").string(), {"nop"});
  std::string error;
  EXPECT_EQ(sources.AddSourceFile("one-more.asm", error), -1);
  EXPECT_NE(error.find("one-more.asm"), std::string::npos);
  EXPECT_NE(error.find("33"), std::string::npos);
  EXPECT_EQ(sources.FindSourceTabName("f32.asm"), 32);
  // Freeing a record in the middle makes its index available again; the next file takes 7 as the
  // only free place.
  sources.Free(7);
  EXPECT_EQ(Add("one-more.asm"), 7);
}

TEST(SourceNames, TheShortNameIsTheTextAfterTheLastSeparator) {
  // A source without a name still gets a short name to show, and both kinds of slash count as
  // separators.
  EXPECT_EQ(shell::ShortNameOf(""), "NEWFILE.ASM");
  EXPECT_EQ(shell::ShortNameOf("/a/b.asm"), "b.asm");
  EXPECT_EQ(shell::ShortNameOf("c:\\x\\y.inc"), "y.inc");
  EXPECT_EQ(shell::ShortNameOf("plain.asm"), "plain.asm");
}

}  // namespace
