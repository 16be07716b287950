#pragma once
// Numbered backup copies of the sources, taken from the files on disk before new text is written,
// and the Clean command that removes them. Backups live in the folder "VeskBak" beside each
// source: either as "bN_name" in that folder or, with separate folders, as "bN/name".
#include <string>
#include <string_view>

namespace shell {

inline constexpr const char* kBackupFolder = "VeskBak";

// True when every character is a decimal digit (also for an empty text).
bool IsAllDigits(std::string_view text);

// The number of a backup as it is written for a backup count: padded with zeros to 2 digits for
// counts 10 to 99 and to 3 digits for 100 to 999, unpadded otherwise.
std::string BackupNumberText(int number, int count);

// "b" + number + "_" and "b" + number + "/".
std::string BackupFilePrefix(int number, int count);
std::string BackupDirPrefix(int number, int count);

// A source's file name without a leading backup prefix ("b", 1 to 4 digits, "_"), so that the
// backup of a backup does not pile prefixes up.
std::string StripBackupPrefix(const std::string& name);

// The backup folder beside a source.
std::string BackupFolderOf(const std::string& fileName);

std::string SameDirBackupName(const std::string& fileName, int number, int count);
std::string SeparateDirBackupName(const std::string& fileName, int number, int count);
std::string BackupFileName(const std::string& fileName, int number, int count, bool separateDirs);

// Shifts backups 1 to count - 1 one number up (the oldest is dropped) and copies the file to
// backup 1. Nothing happens unless count is above 0 and the file exists. Failures of the shifting
// are ignored; false (with a reason) only when backup 1 could not be written. Backup 1 is written
// through a temporary file and a rename, so a link standing in its place is replaced, never
// written through.
bool RotateBackups(const std::string& fileName, int count, bool separateDirs, std::string* error = nullptr);

// Removes a folder and everything in it. Symbolic links are removed as links and never followed,
// and every removal is made relative to the folder that was opened, so nothing outside the tree
// is touched even when an entry is swapped for a link while the walk runs. A link given as the
// folder itself is left alone. False when something could not be removed.
bool DeleteDirectoryTree(const std::string& folder);

// Clean for one source: its backup folder and everything in it.
void ClearBackupsOf(const std::string& fileName);

}  // namespace shell
