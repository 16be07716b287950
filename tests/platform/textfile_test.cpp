#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/Path.h"
#include "platform/TextFile.h"

namespace {

using Lines = std::vector<std::string>;

TEST(SplitLines, AcceptsEveryLineEndWithoutAnEmptyLastLine) {
  struct Case {
    std::string bytes;
    Lines lines;
  } cases[] = {
      {"", {}},
      {"a", {"a"}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\n\r\nb", {"a", "", "b"}},
      {"\n", {""}},
      {"a\n\rb", {"a", "", "b"}},
      {"a\rb\r\nc\r\rd\ne", {"a", "b", "c", "", "d", "e"}},
      {std::string("x\0y\n", 4), {std::string("x\0y", 3)}},
  };
  for (const auto& c : cases) EXPECT_EQ(platform::SplitLines(c.bytes), c.lines) << c.bytes;
}

class TempDir : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/vesk-test-XXXXXX";
    dir_ = ::mkdtemp(tmpl);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  std::string dir_;
};

using TextFiles = TempDir;

TEST_F(TextFiles, WritesCrLfAndReadsBack) {
  std::string path = dir_ + "/a.asm";
  ASSERT_TRUE(platform::WriteTextLines(path, {"ldi r16,1", "", "\xE9"}));
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(path, bytes));
  EXPECT_EQ(bytes, "ldi r16,1\r\n\r\n\xE9\r\n");
  Lines lines;
  ASSERT_TRUE(platform::ReadTextLines(path, lines));
  EXPECT_EQ(lines, (Lines{"ldi r16,1", "", "\xE9"}));
}

TEST_F(TextFiles, ReadsEveryByteOfEmptyAndLargeFiles) {
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, std::size_t{65536}, std::size_t{200003}}) {
    std::string written(size, '\0');
    for (std::size_t i = 0; i < size; ++i) written[i] = static_cast<char>(i * 7 + i / 251);
    const std::string path = dir_ + "/f" + std::to_string(size);
    ASSERT_TRUE(platform::WriteFileAtomic(path, written));
    std::string bytes = "left over";
    ASSERT_TRUE(platform::ReadFileBytes(path, bytes));
    EXPECT_EQ(bytes, written) << size;
  }
}

TEST_F(TextFiles, FailedSaveKeepsTheOldContentAndLeavesNoTemporary) {
  // A rename over a non-empty folder fails after the temporary was written, even for root.
  std::string target = dir_ + "/busy";
  ASSERT_TRUE(platform::ForceDirectories(target));
  ASSERT_TRUE(platform::WriteTextLines(target + "/inside.asm", {"old"}));
  std::string error;
  EXPECT_FALSE(platform::WriteTextLines(target, {"new"}, &error));
  EXPECT_FALSE(error.empty());
  Lines lines;
  ASSERT_TRUE(platform::ReadTextLines(target + "/inside.asm", lines));
  EXPECT_EQ(lines, Lines{"old"});
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir_), {}), 1);
}

TEST_F(TextFiles, SaveIntoAMissingFolderFailsWithAReason) {
  std::string error;
  EXPECT_FALSE(platform::WriteTextLines(dir_ + "/none/x.asm", {"a"}, &error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST_F(TextFiles, ReadingAMissingFileGivesAReason) {
  std::string bytes, error;
  EXPECT_FALSE(platform::ReadFileBytes(dir_ + "/missing", bytes, &error));
  EXPECT_EQ(error, "No such file or directory");
}

TEST_F(TextFiles, SaveKeepsTheModeOfTheOldFile) {
  std::string path = dir_ + "/m.asm";
  ASSERT_TRUE(platform::WriteTextLines(path, {"a"}));
  ::chmod(path.c_str(), 0640);
  ASSERT_TRUE(platform::WriteTextLines(path, {"b"}));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST(Paths, ResolvesSourceNamesAgainstTheMainFolder) {
  EXPECT_EQ(platform::ResolveSourceName("/p/src", "inc\\defs.inc"), "/p/src/inc/defs.inc");
  EXPECT_EQ(platform::ResolveSourceName("/p/src", "/abs/x.inc"), "/abs/x.inc");
  EXPECT_EQ(platform::ResolveSourceName("", "x.inc"), "x.inc");
  EXPECT_EQ(platform::DirName("/p/src/a.asm"), "/p/src");
  EXPECT_EQ(platform::DirName("a.asm"), "");
  EXPECT_EQ(platform::BaseName("/p/src/a.asm"), "a.asm");
  EXPECT_EQ(platform::ChangeExtension("/p/vesk", ".ini"), "/p/vesk.ini");
  EXPECT_EQ(platform::ChangeExtension("/p.d/vesk.exe", ".ini"), "/p.d/vesk.ini");
  EXPECT_EQ(platform::AbsolutePath("/a/b/../c/./d"), "/a/c/d");
}

}  // namespace
