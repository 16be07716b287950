#pragma once
// Text and binary files as the system keeps them: lines end in CR LF on disk; CR LF, LF or a lone
// CR are all accepted on reading. Saves go through a temporary file in the target's folder and a
// rename, so a failed save never destroys the old file.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/AtomicFile.h"

namespace platform {

// The first CR or LF in [from, end), or end.
const char* NextLineEnd(const char* from, const char* end);
// A lower bound of the line count of [from, end) (CR-only lines are not seen): its LFs.
std::size_t CountLineFeeds(const char* from, const char* end);

// Calls `line` with each line of `bytes` (without its end) as SplitLines splits them, each a view
// in `bytes`.
template <class F>
void ForEachLine(std::string_view bytes, F&& line) {
  const char* start = bytes.data();
  const char* const end = start + bytes.size();
  while (start < end) {
    const char* const lineEnd = NextLineEnd(start, end);
    line(std::string_view(start, static_cast<size_t>(lineEnd - start)));
    if (lineEnd == end) return;
    start = lineEnd + (*lineEnd == '\r' && lineEnd + 1 < end && lineEnd[1] == '\n' ? 2 : 1);
  }
}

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
