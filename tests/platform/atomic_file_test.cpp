/*
 * Tests saving through a temporary that replaces the target on commit. A save goes through Create,
 * any number of WriteAt calls and Commit; until the last one succeeds, readers see the old bytes.
 * The tests also check that the file mode survives and that no temporary stays in the folder.
 */
#include "platform/AtomicFile.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/TextFile.h"
#include "TempDirTest.h"

namespace {

class AtomicFiles : public TempDirTest {
 protected:
  std::string Read(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadFileBytes(path, bytes));
    return bytes;
  }
  // Counts whatever is in the folder, so 1 means the target stands there without a leftover
  // temporary.
  std::size_t FilesInDir() {
    return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir_), {}));
  }
};

TEST_F(AtomicFiles, CommitReplacesTheTargetWithEveryPatchApplied) {
  const std::string path = dir_ + "/doc.cva";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "old"));
  ::chmod(path.c_str(), 0640);
  platform::AtomicFile file;
  ASSERT_TRUE(file.Create(path));
  ASSERT_TRUE(file.WriteAt(0, "..cdef", 6));
  // Writes may go back over earlier bytes: "..cdef" becomes "abcdef".
  ASSERT_TRUE(file.WriteAt(0, "ab", 2));
  ASSERT_TRUE(file.WriteAt(8, "z", 1));  // past the end: the gap reads as zeros
  EXPECT_EQ(Read(path), "old");
  ASSERT_TRUE(file.Commit());
  // The length is given because the text holds NULs: six letters, two zeros for offsets 6 and 7,
  // then the z.
  EXPECT_EQ(Read(path), std::string("abcdef\0\0z", 9));
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(FilesInDir(), 1u);
}

// Without the wait for the disk a save is the same rename: the old mode kept, no temporary left.
TEST_F(AtomicFiles, ARegenerableSaveReplacesTheTargetAsADurableOneDoes) {
  const std::string path = dir_ + "/prog.hex";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "old"));
  ::chmod(path.c_str(), 0604);
  ASSERT_TRUE(platform::WriteFileAtomic(path, "new", nullptr, platform::FileSync::Regenerable));
  EXPECT_EQ(Read(path), "new");
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0604u);
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFiles, AnUncommittedSaveLeavesTheOldFileAndNoTemporary) {
  const std::string path = dir_ + "/doc.cva";
  ASSERT_TRUE(platform::WriteFileAtomic(path, "old"));
  {
    // The block ends the object's life without a Commit, so its destructor has run before the
    // checks.
    platform::AtomicFile file;
    ASSERT_TRUE(file.Create(path));
    ASSERT_TRUE(file.WriteAt(0, "new", 3));
  }
  EXPECT_EQ(Read(path), "old");
  EXPECT_EQ(FilesInDir(), 1u);
}

TEST_F(AtomicFiles, AMissingFolderIsReported) {
  platform::AtomicFile file;
  std::string error;
  EXPECT_FALSE(file.Create(dir_ + "/no/such/doc.cva", &error));
  EXPECT_EQ(error, "No such file or directory");
  // After a failed Create the object has no file, and later calls must report failure too.
  EXPECT_FALSE(file.WriteAt(0, "x", 1, &error));
  EXPECT_FALSE(file.Commit(&error));
}

}  // namespace
