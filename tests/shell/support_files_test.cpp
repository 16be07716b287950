/*
 * Checks the two text files the editor needs, the token list and the key map, and the classifier
 * that works with them. WriteSupportFiles creates what is absent in the settings folder, then
 * fills the trie from the token file as it stands on disk. EditorIdentSearch looks words up in
 * such a trie, while EditorSymbolSearch recognises operators, comment starts and folds without
 * one.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler/HashTrie.h"
#include "platform/TextFile.h"
#include "shell/SupportFiles.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class SupportFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) / (std::string("vesk_support_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    // The folder is left absent, so the first test also shows that WriteSupportFiles creates it.
    fs::remove_all(dir);
    ::setenv("VESK_CONFIG_DIR", dir.c_str(), 1);
    // Lookups must tell case apart, or "Ldi" would be found through "LDI" or "ldi".
    trie.FCaseSensitive = true;
  }
  void TearDown() override { fs::remove_all(dir); }
  Lines Read(const char* name) {
    Lines lines;
    platform::ReadTextLines((dir / name).string(), lines);
    return lines;
  }
  fs::path dir;
  assembler::TStringHashTrie trie;
};

TEST_F(SupportFilesTest, AFreshStartWritesBothFilesAndLoadsTheTokens) {
  shell::WriteSupportFiles(shell::EditorFilesText(), trie);
  const Lines tok = Read("avr_new.tok");
  ASSERT_EQ(tok.size(), 321u);
  EXPECT_EQ(tok[0], "80000000 add");
  EXPECT_EQ(tok.back(), "");
  EXPECT_EQ(tok[tok.size() - 2], "80000000 morse");
  int words = 0;
  for (const std::string& l : tok) words += !l.empty();
  // 305 of the 321 lines hold a word; the other 16 are empty, the last one included.
  EXPECT_EQ(words, 305);
  const Lines keys = Read("keymap.dat");
  ASSERT_EQ(keys.size(), 174u);
  EXPECT_EQ(keys[0], "; Debugging");
  EXPECT_EQ(keys[2], ";SHIFT  ALT     CTRL    KEY     ACTION  ");
  EXPECT_EQ(keys[4], "0       0       0       F11     Debug1");
  EXPECT_NE(std::find(keys.begin(), keys.end(), ";SHIFT  ALT     CTRL    KEY     ACTION"), keys.end());
  EXPECT_NE(std::find(keys.begin(), keys.end(), "1       x       0       F12     ToolEvent36"), keys.end());
  std::string bytes;
  platform::ReadFileBytes((dir / "avr_new.tok").string(), bytes);
  // Lines end in CR LF: 12 characters of text and 2 of line end make the 14 compared.
  EXPECT_EQ(bytes.substr(0, 14), "80000000 add\r\n");
  uint32_t v = 0;
  EXPECT_TRUE(trie.Find("LDI", v));
  EXPECT_EQ(v, 0x80000000u);
  EXPECT_TRUE(trie.Find("r31", v));
  EXPECT_FALSE(trie.Find("Ldi", v));
}

TEST_F(SupportFilesTest, AnExistingFileIsNeverOverwritten) {
  fs::create_directories(dir);
  // One word of the user's own shows whose content is loaded: 7 must come back, under the
  // upper-case spelling too.
  platform::WriteTextLines((dir / "avr_new.tok").string(), {"00000007 mine"});
  shell::WriteSupportFiles(shell::EditorFilesText(), trie);
  EXPECT_EQ(Read("avr_new.tok"), Lines{"00000007 mine"});
  EXPECT_EQ(Read("keymap.dat").size(), 174u);
  uint32_t v = 0;
  EXPECT_TRUE(trie.Find("MINE", v));
  EXPECT_EQ(v, 7u);
  EXPECT_FALSE(trie.Find("add", v));  // the trie holds the file's words only
}

TEST_F(SupportFilesTest, TokenLinesGiveUpperAndLowerCaseOnlyAndShortLinesAreSkipped) {
  trie.Add("stale", 1);
  // "Add" is stored as "ADD" and "add" but not as written. The entry without a word and the one
  // whose number isn't hex are skipped, and the earlier "stale" is cleared.
  shell::LoadTokenLines({"80000000 Add", "00000005 x", "00000009 ", "", "zzzzzzzz bad", "80000000 add"}, trie);
  uint32_t v = 0;
  EXPECT_FALSE(trie.Find("stale", v));
  EXPECT_TRUE(trie.Find("ADD", v));
  EXPECT_TRUE(trie.Find("add", v));
  EXPECT_FALSE(trie.Find("Add", v));
  EXPECT_TRUE(trie.Find("X", v));
  EXPECT_EQ(v, 5u);
  EXPECT_FALSE(trie.Find("bad", v));
  EXPECT_FALSE(trie.Find("", v));
}

TEST(EditorClassifier, OperatorsCommentsBlocksAndFolds) {
  const struct {
    const char* text;
    // posn counts from 1, and length limits how many characters may be looked at: "<=" with length
    // 1 gives "<" (code 5). Size 0 means that no symbol was found.
    int32_t posn, length;
    int32_t size;
    uint32_t code;
  } cases[] = {
      {"<<=", 1, 3, 2, 0},          {"<<=", 3, 1, 1, 2},         {"//x", 1, 3, 2, 0x140000},
      {"(*", 1, 2, 2, 0x240001},    {"(", 1, 1, 0, 0},           {"*)", 1, 2, 2, 0x340002},
      {"{{", 1, 2, 2, 0x440003},    {"}}", 1, 2, 2, 0x540004},   {"=>", 1, 2, 1, 2},
      {"=>", 2, 1, 1, 4},           {"; c", 1, 3, 1, 0x140000},  {"<", 1, 1, 1, 5},
      {"<>", 1, 2, 2, 3},           {">=", 1, 2, 2, 6},          {"/*", 1, 2, 2, 0x240001},
      {"<=", 1, 1, 1, 5},           {"a", 1, 1, 0, 0},
  };
  for (const auto& c : cases) {
    int32_t size = 0;
    uint32_t code = 0;
    shell::EditorSymbolSearch(c.text, c.posn, c.length, size, code);
    EXPECT_EQ(size, c.size) << c.text << " @" << c.posn;
    EXPECT_EQ(code, c.code) << c.text << " @" << c.posn;
  }
}

TEST(EditorClassifier, IdentifiersAreLookedUpExactly) {
  assembler::TStringHashTrie trie;
  trie.FCaseSensitive = true;
  shell::LoadTokenLines({"80000000 ldi"}, trie);
  int32_t size = 0;
  uint32_t code = 0;
  shell::EditorIdentSearch(trie, " LDI r16", 2, 3, size, code);
  EXPECT_EQ(size, 3);
  EXPECT_EQ(code, 0x80000000u);
  // Reset because it still holds 3 from the hit above, which would hide a miss.
  size = 0;
  shell::EditorIdentSearch(trie, " Ldi", 2, 3, size, code);
  EXPECT_EQ(size, 0);
}

}  // namespace
