#pragma once
// Shared helpers of the document tests: a private folder, files as bytes, an editor on a fixed
// clock, and a walk over a formatted document's blocks.
#include <gtest/gtest.h>

#include <ctime>
#include <string>
#include <vector>

#include "editor/CVTEditor.h"
#include "platform/TextFile.h"
#include "tests/platform/TempDirTest.h"

namespace editor_test {

// 2026-03-14 15:09:26 as the editor's clock.
inline std::tm FixedTime() {
  std::tm t{};
  t.tm_year = 126;
  t.tm_mon = 2;
  t.tm_mday = 14;
  t.tm_hour = 15;
  t.tm_min = 9;
  t.tm_sec = 26;
  return t;
}

class DocumentTest : public TempDirTest {
 protected:
  std::string Path(const std::string& name) const { return dir_ + "/" + name; }
  static std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadFileBytes(path, bytes)) << path;
    return bytes;
  }
  static void Write(const std::string& path, const std::string& bytes) {
    ASSERT_TRUE(platform::WriteFileAtomic(path, bytes)) << path;
  }
};

inline void PutWord(std::string& s, uint32_t w) {
  s += static_cast<char>(w & 0xFF);
  s += static_cast<char>((w >> 8) & 0xFF);
}

inline void PutLong(std::string& s, uint32_t v) {
  PutWord(s, v & 0xFFFF);
  PutWord(s, v >> 16);
}

inline void PutString(std::string& s, const std::string& text) {
  PutWord(s, static_cast<uint32_t>(text.size()));
  s += text;
}

inline void PutShortString(std::string& s, const std::string& text) {
  s += static_cast<char>(text.size());
  s += text;
}

inline uint32_t WordAt(const std::string& s, std::size_t at) {
  return static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8);
}

inline const std::string& HeaderText() {
  static const std::string text = "WinOrta File - Open only with QTS Certified Editor\r\n\x1A";
  return text;
}

// A block as the format frames it: the check word, the length word, the payload.
inline std::string Block(const std::string& payload) {
  std::string framed;
  PutWord(framed, static_cast<uint32_t>(payload.size()));
  framed += payload;
  uint32_t sum = 0;
  for (char c : framed) sum += static_cast<uint8_t>(c);
  std::string block;
  PutWord(block, ~sum & 0xFFFF);
  return block + framed;
}

// The header and the blocks of a formatted document.
inline std::string FormattedFile(const std::vector<std::string>& payloads) {
  std::string file;
  PutString(file, HeaderText());
  for (const std::string& p : payloads) file += Block(p);
  return file;
}

struct BlockView {
  std::size_t Offset;
  std::size_t Length;
  bool CheckMatches;  // the check word is the complement of the sum of the bytes after it
};

// The blocks of a formatted document's bytes, after the 55-byte header.
inline std::vector<BlockView> Blocks(const std::string& file) {
  std::vector<BlockView> blocks;
  for (std::size_t at = 55; at + 4 <= file.size();) {
    const std::size_t length = WordAt(file, at + 2);
    uint32_t sum = 0;
    for (std::size_t i = at + 2; i < at + 4 + length && i < file.size(); ++i) sum += static_cast<uint8_t>(file[i]);
    blocks.push_back({at, length, ((~sum) & 0xFFFF) == WordAt(file, at)});
    at += 4 + length;
  }
  return blocks;
}

}  // namespace editor_test
