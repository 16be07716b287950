#pragma once
// Text and binary files as the system keeps them: lines end in CR LF on disk; CR LF, LF or a lone
// CR are all accepted on reading. Saves go through a temporary file in the target's folder and a
// rename, so a failed save never destroys the old file.
#include <string>
#include <vector>

#include "platform/AtomicFile.h"

namespace platform {

// Splits bytes into lines at CR LF, LF or CR; a final line end adds no empty line.
std::vector<std::string> SplitLines(const std::string& bytes);

// Joins lines with CR LF after each line.
std::string JoinLinesCrLf(const std::vector<std::string>& lines);

// On failure these return false and put a reason ("No such file or directory" ...) in `error`.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error = nullptr);
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string* error = nullptr);
bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error = nullptr,
                     FileSync sync = FileSync::Durable);
bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines,
                    std::string* error = nullptr);

}  // namespace platform
