/*
 * Tests a read-only text that comes from a mapped file, from a plain read when mapping is
 * impossible, or from a string. The view must hold the exact bytes in each case and stay right
 * when the object is moved.
 */
#include "platform/ReadOnlyText.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/TextFile.h"
#include "TempDirTest.h"

namespace {

class ReadOnlyTexts : public TempDirTest {
 protected:
  std::string Write(const std::string& name, const std::string& bytes) {
    const std::string path = dir_ + "/" + name;
    EXPECT_TRUE(platform::WriteFileAtomic(path, bytes));
    return path;
  }
};

TEST_F(ReadOnlyTexts, ARegularFileIsMappedWithEveryByteAsOnDisk) {
  std::string bytes = "ldi r16, 1\r\n";
  // The NUL is added as a counted string, since a literal would end at it.
  bytes += std::string(1, '\0') + "\xff\r" + std::string(70000, 'x') + "\n";
  platform::ReadOnlyText text;
  ASSERT_TRUE(text.Load(Write("a.asm", bytes)));
  EXPECT_TRUE(text.Mapped());
  EXPECT_EQ(text.View(), bytes);
}

TEST_F(ReadOnlyTexts, WhatCantBeMappedIsReadAndAFailureKeepsTheReadersReason) {
  platform::ReadOnlyText empty;
  // A mapping of zero length isn't possible, so an empty file loads by reading and still succeeds.
  ASSERT_TRUE(empty.Load(Write("empty.asm", "")));
  EXPECT_FALSE(empty.Mapped());
  EXPECT_TRUE(empty.View().empty());

  platform::ReadOnlyText folder;
  std::string error, expected;
  EXPECT_FALSE(folder.Load(dir_, &error));
  // On failure the string passed for the error holds the reason, and Load must pass on the same
  // one.
  EXPECT_FALSE(platform::ReadFileBytes(dir_, expected, &expected));
  EXPECT_EQ(error, expected);

  platform::ReadOnlyText missing;
  EXPECT_FALSE(missing.Load(dir_ + "/none.asm", &error));
  EXPECT_EQ(error, "No such file or directory");
  EXPECT_TRUE(missing.View().empty());
}

// A short text lives inside its string, which moves with it: the view must follow.
TEST_F(ReadOnlyTexts, AMovedTextViewsItsOwnBytesAndLeavesNoneBehind) {
  for (const std::string& bytes : {std::string("nop"), std::string(5000, 'n')}) {
    platform::ReadOnlyText held(bytes);
    platform::ReadOnlyText moved(std::move(held));
    EXPECT_EQ(moved.View(), bytes);
    EXPECT_TRUE(held.View().empty());
    platform::ReadOnlyText assigned;
    // The target already holds a file, so the move has to replace that content and its mapped
    // state.
    ASSERT_TRUE(assigned.Load(Write("b.asm", "old")));
    assigned = std::move(moved);
    EXPECT_EQ(assigned.View(), bytes);
    EXPECT_FALSE(assigned.Mapped());
  }
  platform::ReadOnlyText mapped;
  ASSERT_TRUE(mapped.Load(Write("c.asm", "sleep")));
  platform::ReadOnlyText taken(std::move(mapped));
  EXPECT_TRUE(taken.Mapped());
  // The mapping has one owner: the source must give it up, or both would unmap it.
  EXPECT_FALSE(mapped.Mapped());
  EXPECT_EQ(taken.View(), "sleep");
}

}  // namespace
