/*
 * Keeps numbered backup copies of a file in a folder beside it, number 1 being the newest. A
 * rotation moves each copy up one number, dropping the last, and then writes the current file as
 * number 1. Count and the folder layout both shape the names, so every step of a rotation must use
 * the same values. Clearing deletes the backup folder depth first, without following symbolic
 * links.
 */
#include "shell/Backups.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <vector>

#include "platform/Path.h"
#include "platform/TextFile.h"

namespace shell {
namespace {

constexpr int kMaxPrefixDigits = 4;

// Removes every entry of the open folder `dirFd`, then closes it. Entries are named by the
// listing of that very folder and removed relative to it.
bool EmptyFolder(int dirFd);

// A symbolic link is examined as itself and unlinked, so its target stays untouched.
bool RemoveEntry(int parentFd, const char* name) {
  struct stat st {};
  if (fstatat(parentFd, name, &st, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISDIR(st.st_mode)) return unlinkat(parentFd, name, 0) == 0;
  int fd = openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  // EmptyFolder takes over fd and closes it even on failure, so it must not be closed here.
  bool ok = EmptyFolder(fd);
  return unlinkat(parentFd, name, AT_REMOVEDIR) == 0 && ok;
}

bool EmptyFolder(int dirFd) {
  DIR* dir = fdopendir(dirFd);
  if (dir == nullptr) {
    close(dirFd);
    return false;
  }
  // The names are gathered first, so entries are not removed while readdir is still walking the
  // folder.
  std::vector<std::string> names;
  while (dirent* entry = readdir(dir)) {
    std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(std::move(name));
  }
  bool ok = true;
  // RemoveEntry stands before ok, so one failure does not keep the remaining entries from being
  // tried.
  for (const std::string& name : names) ok = RemoveEntry(dirfd(dir), name.c_str()) && ok;
  closedir(dir);
  return ok;
}

}  // namespace

// Empty text counts as all digits.
bool IsAllDigits(std::string_view text) {
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string BackupNumberText(int number, int count) {
  std::string digits = std::to_string(number);
  // Padding follows count so that names sort in order: 7 of 12 gives "07", 7 of 120 gives "007", 7
  // of 9 stays "7".
  size_t width = count >= 100 && count <= 999 ? 3 : count >= 10 && count <= 99 ? 2 : 0;
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

std::string BackupFilePrefix(int number, int count) { return "b" + BackupNumberText(number, count) + "_"; }

std::string BackupDirPrefix(int number, int count) { return "b" + BackupNumberText(number, count) + "/"; }

std::string StripBackupPrefix(const std::string& name) {
  for (size_t digits = 1; digits <= kMaxPrefixDigits; ++digits) {
    // At least one character must remain after the prefix: "b07_main" becomes "main", but "b1_" is
    // kept.
    if (name.size() < digits + 3) continue;
    if (name[0] == 'b' && name[digits + 1] == '_' && IsAllDigits(std::string_view(name).substr(1, digits)))
      return name.substr(digits + 2);
  }
  return name;
}

std::string BackupFolderOf(const std::string& fileName) {
  return platform::JoinPath(platform::DirName(fileName), kBackupFolder);
}

std::string SameDirBackupName(const std::string& fileName, int number, int count) {
  return BackupFolderOf(fileName) + "/" + BackupFilePrefix(number, count) +
         StripBackupPrefix(platform::BaseName(fileName));
}

std::string SeparateDirBackupName(const std::string& fileName, int number, int count) {
  return BackupFolderOf(fileName) + "/" + BackupDirPrefix(number, count) + platform::BaseName(fileName);
}

std::string BackupFileName(const std::string& fileName, int number, int count, bool separateDirs) {
  return separateDirs ? SeparateDirBackupName(fileName, number, count) : SameDirBackupName(fileName, number, count);
}

bool RotateBackups(const std::string& fileName, int count, bool separateDirs, std::string* error) {
  if (count <= 0 || !platform::FileExists(fileName)) return true;
  // Working downwards frees each slot before it is filled. With count 3, copy 3 is removed, 2
  // becomes 3, then 1 becomes 2.
  for (int n = count; n >= 2; --n) {
    const std::string older = BackupFileName(fileName, n, count, separateDirs);
    platform::ForceFileDir(older);
    std::remove(older.c_str());
    // The result is ignored because lower copies may not exist yet.
    std::rename(BackupFileName(fileName, n - 1, count, separateDirs).c_str(), older.c_str());
  }
  const std::string newest = BackupFileName(fileName, 1, count, separateDirs);
  std::string bytes;
  if (!platform::ForceFileDir(newest)) {
    if (error) *error = "cannot create the folder of " + newest;
    return false;
  }
  std::string reason;
  // The file is copied, not moved, so the original stays in place. A failure here leaves the older
  // copies already shifted.
  if (!platform::ReadFileBytes(fileName, bytes, &reason) || !platform::WriteFileAtomic(newest, bytes, &reason)) {
    if (error) *error = newest + ": " + reason;
    return false;
  }
  return true;
}

bool DeleteDirectoryTree(const std::string& folder) {
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = EmptyFolder(fd);
  return rmdir(folder.c_str()) == 0 && ok;
}

void ClearBackupsOf(const std::string& fileName) {
  const std::string folder = BackupFolderOf(fileName);
  struct stat st {};
  // lstat makes a link in the folder's place fail the test, so it is left alone.
  if (lstat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) DeleteDirectoryTree(folder);
}

}  // namespace shell
