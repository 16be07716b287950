#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <thread>

#include "platform/Path.h"
#include "platform/TextFile.h"
#include "TempDirTest.h"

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

// Lines as the rule gives them, a byte at a time: CR LF, LF or CR end a line, and the bytes after
// the last line end, if any, are a line of their own.
Lines LinesByTheRule(const std::string& bytes) {
  Lines lines;
  std::string line;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] != '\r' && bytes[i] != '\n') {
      line += bytes[i];
      continue;
    }
    if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
    lines.push_back(line);
    line.clear();
  }
  if (!line.empty()) lines.push_back(line);
  return lines;
}

// Line ends are looked for many bytes at a step: every end at every place in and around such a
// step, between other ends, NULs, bytes above 127 and a byte-order mark (read as bytes of the
// first line), gives the lines the rule gives.
TEST(SplitLines, GivesTheLinesOfTheRuleWhereverTheirEndsFall) {
  const char kBytes[] = {'a', '\r', '\n', '\0', '\xFF', '\x8D', '\x0A' + 1, '\x0D' - 1};
  std::vector<std::string> contents = {"\xEF\xBB\xBFnop\r\n", "\xEF\xBB\xBF", std::string(1000, 'x') + "\r"};
  for (std::size_t length = 0; length <= 40; ++length)
    for (const char* end : {"\r", "\n", "\r\n", "\n\r", "\r\r", ""})
      for (std::size_t place = 0; place <= length; ++place) {
        std::string bytes(length, 'b');
        bytes.insert(place, end);
        contents.push_back(bytes);
      }
  uint32_t seed = 7;
  for (int i = 0; i < 3000; ++i) {
    std::string bytes;
    for (std::size_t n = (seed >> 4) % 70; n > 0; --n) {
      seed = seed * 1103515245u + 12345u;
      bytes += kBytes[(seed >> 16) % sizeof kBytes];
    }
    seed = seed * 1103515245u + 12345u;
    contents.push_back(bytes);
  }
  for (const std::string& bytes : contents) EXPECT_EQ(platform::SplitLines(bytes), LinesByTheRule(bytes)) << bytes;
}

using TextFiles = TempDirTest;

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

// A file's lines are read in pieces of some 64 KiB: a line end of any kind just before, at or
// after such an edge, a line longer than several pieces and a last line without an end give the
// lines its bytes give.
TEST_F(TextFiles, ReadsTheLinesOfAFileWhereverItsLineEndsFall) {
  std::vector<std::string> contents = {"", "\r", "\n\r", "a\r", std::string(200000, 'x'),
                                       "a\n" + std::string(300000, 'y') + "\r\nb\r"};
  for (std::size_t pad = 65532; pad <= 65537; ++pad)
    for (const char* end : {"\r\n", "\r", "\n", "\r\r", "\n\r", "\r\n\r\n"})
      contents.push_back(std::string(pad, 'a') + end + "b\r\n" + std::string(pad, 'c') + end);
  const char* const kEnds[] = {"\r\n", "\n", "\r"};
  std::string mixed;
  for (uint32_t seed = 1; mixed.size() < 300000;) {
    seed = seed * 1103515245u + 12345u;
    mixed += std::string((seed >> 8) % 40, static_cast<char>('a' + seed % 26));
    mixed += kEnds[(seed >> 16) % 3];
  }
  contents.push_back(mixed);
  contents.push_back(mixed + "last");
  const std::string path = dir_ + "/lines.asm";
  for (const std::string& bytes : contents) {
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes));
    Lines lines = {"left over"};
    ASSERT_TRUE(platform::ReadTextLines(path, lines));
    EXPECT_EQ(lines, LinesByTheRule(bytes)) << bytes.size();
  }
}

// A pipe has no size and can't be read twice: its lines come as they are written.
TEST_F(TextFiles, ReadsTheLinesOfAPipe) {
  const std::string path = dir_ + "/pipe";
  ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
  const std::string bytes = "a\r\n" + std::string(100000, 'b') + "\rc\n\nd";
  std::thread writer([&] {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
  });
  Lines lines;
  EXPECT_TRUE(platform::ReadTextLines(path, lines));
  writer.join();
  EXPECT_EQ(lines, (Lines{"a", std::string(100000, 'b'), "c", "", "d"}));
}

TEST_F(TextFiles, ReadingTheLinesOfAFolderFailsWithAReasonAndKeepsTheLines) {
  Lines lines = {"kept"};
  std::string error;
  EXPECT_FALSE(platform::ReadTextLines(dir_, lines, &error));
  EXPECT_EQ(error, "Is a directory");
  EXPECT_EQ(lines, Lines{"kept"});
  EXPECT_FALSE(platform::ReadTextLines(dir_ + "/missing", lines, &error));
  EXPECT_EQ(error, "No such file or directory");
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
