/*
 * Checks the table of source records used to assemble without a window: how a file name leads to a
 * record, what a record holds, and when its version changes. The fixture writes lib/inc.asm to
 * disk but hands over the main source's lines in memory, so main.asm never exists as a file. The
 * main source takes record 0 and a newly opened file the next index, which is how the tests tell a
 * reused record from a new one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/TextFile.h"
#include "shell/HeadlessSources.h"

namespace {

namespace fs = std::filesystem;

class HeadlessSourcesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) / (std::string("vesk_headless_sources_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "lib");
    platform::WriteTextLines((root / "lib" / "inc.asm").string(), {"nop", "sleep"});
    sources.SetMainSource((root / "main.asm").string(), {"include \"lib\\inc.asm\""});
  }
  void TearDown() override { fs::remove_all(root); }
  fs::path root;
  shell::HeadlessSources sources;
};

TEST_F(HeadlessSourcesTest, AnIncludeIsResolvedBesideTheMainSourceAndOpenedOnce) {
  EXPECT_EQ(sources.ShortName(0), "main.asm");
  EXPECT_EQ(sources.AddSource("lib\\inc.asm"), "inc.asm");
  // The full path must lead to the record opened by the relative name; a second record would show
  // at index 2 below.
  EXPECT_EQ(sources.AddSource((root / "lib" / "inc.asm").string()), "inc.asm");
  const int index = sources.FindSourceTabName("inc.asm");
  ASSERT_EQ(index, 1);
  ASSERT_NE(sources.Lines(index), nullptr);
  EXPECT_EQ(*sources.Lines(index), (std::vector<std::string>{"nop", "sleep"}));
  EXPECT_EQ(sources.FindSourceTabName("none.asm"), -1);
  EXPECT_EQ(sources.Lines(2), nullptr);
}

// Neither file is on disk, yet each name takes a record: absent.asm gets 1 and ABSENT.ASM gets 2.
TEST_F(HeadlessSourcesTest, AMissingFileGivesAnEmptySourceAndOtherCaseASecondRecord) {
  EXPECT_EQ(sources.AddSource("absent.asm"), "absent.asm");
  EXPECT_EQ(sources.AddSource("ABSENT.ASM"), "ABSENT.ASM");
  EXPECT_TRUE(sources.Lines(1)->empty());
  EXPECT_EQ(sources.FindSourceTabName("ABSENT.ASM"), 2);
}

// The lexer reads a record's lines without comparing them with its copy while their version
// stays: every setting of a record's lines gives a version never given before, by any table.
TEST_F(HeadlessSourcesTest, EverySettingOfARecordsLinesGivesItANewVersion) {
  ASSERT_NE(sources.LinesVersion(0), nullptr);
  EXPECT_EQ(sources.LinesVersion(1), nullptr);
  EXPECT_EQ(sources.LinesVersion(-1), nullptr);
  EXPECT_EQ(sources.LinesVersion(shell::kSourceTabCount), nullptr);
  const uint64_t main = *sources.LinesVersion(0);
  sources.AddSource("lib\\inc.asm");
  ASSERT_NE(sources.LinesVersion(1), nullptr);
  const uint64_t include = *sources.LinesVersion(1);
  // The file is already open, so adding it again sets no lines and its version stays.
  sources.AddSource("lib\\inc.asm");
  EXPECT_EQ(*sources.LinesVersion(1), include);
  EXPECT_EQ(*sources.LinesVersion(0), main);
  const uint64_t* where = sources.LinesVersion(0);
  // Assigning a new table empties record 0 but keeps its version at the same address, so a pointer
  // taken earlier can be read again once a main source is set.
  sources = shell::HeadlessSources();
  EXPECT_EQ(sources.LinesVersion(0), nullptr);
  sources.SetMainSource((root / "main.asm").string(), {"nop"});
  EXPECT_EQ(sources.LinesVersion(0), where);
  const uint64_t again = *where;
  EXPECT_NE(again, main);
  EXPECT_NE(again, include);
  EXPECT_NE(include, main);
  shell::HeadlessSources other;
  other.SetMainSource((root / "main.asm").string(), {"nop"});
  EXPECT_NE(*other.LinesVersion(0), again);
}

TEST_F(HeadlessSourcesTest, WhenAllRecordsAreInUseNothingOpens) {
  // Record 0 holds the main source, so the loop starts at 1 and f32.asm lands at index 32.
  for (int i = 1; i < shell::kSourceTabCount; ++i)
    EXPECT_EQ(sources.AddSource("f" + std::to_string(i) + ".asm"), "f" + std::to_string(i) + ".asm");
  EXPECT_EQ(sources.AddSource("one-more.asm"), "");
  EXPECT_EQ(sources.FindSourceTabName("f32.asm"), 32);
}

}  // namespace
