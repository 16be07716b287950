#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

#include "platform/AtomicFile.h"

namespace platform {
namespace {

bool Fail(std::string* error, int err) {
  if (error) *error = std::strerror(err);
  return false;
}

const char* NextLineFeed(const char* from, const char* end) {
  const void* lf = std::memchr(from, '\n', static_cast<std::size_t>(end - from));
  return lf ? static_cast<const char*>(lf) : end;
}

// A lower bound of the line count (CR-only lines are not seen), found by memchr in bulk.
std::size_t CountLineFeeds(const char* from, const char* end) {
  std::size_t n = 0;
  for (const char* lf = NextLineFeed(from, end); lf < end; lf = NextLineFeed(lf + 1, end)) ++n;
  return n;
}

// Lines end at CR LF, LF or CR. memchr finds each LF in bulk, and a lone CR is looked for only
// up to the next LF; that LF is kept while CRs end the lines before it, so a file of CR lines is
// still scanned only about twice (besides the count). The lines of [begin, end) are appended and
// the rest after the last line end is returned; `atEnd` makes that rest a line of its own, else a
// CR last stays with it, since an LF may follow in the bytes still to come.
const char* AppendLines(const char* begin, const char* end, bool atEnd, std::vector<std::string>& lines) {
  const char* start = begin;
  const char* stop = NextLineFeed(begin, end);
  while (start < end) {
    if (start > stop) stop = NextLineFeed(start, end);
    const void* cr = std::memchr(start, '\r', static_cast<std::size_t>(stop - start));
    const char* lineEnd = cr ? static_cast<const char*>(cr) : stop;
    if (!atEnd && (lineEnd == end || (cr && lineEnd + 1 == end))) break;
    lines.emplace_back(start, lineEnd);
    start = lineEnd + 1;
    if (cr && lineEnd + 1 == stop && stop < end) start = stop + 1;  // CR LF
  }
  return start;
}

constexpr std::size_t kReadPiece = 65536;

// The LF count of a regular file, read piece by piece through `buffer` with pread, which leaves
// the file's position where it was. A failed read ends the count early: it is only a reservation.
std::size_t CountFileLineFeeds(int fd, char* buffer) {
  std::size_t count = 0;
  off_t at = 0;
  for (;;) {
    const ssize_t n = ::pread(fd, buffer, kReadPiece, at);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return count;
    count += CountLineFeeds(buffer, buffer + n);
    at += n;
  }
}

// The lines of the whole of `fd`, read piece by piece into `buffer`; a line not yet ended is
// moved to the buffer's start to be completed by the next piece, and a line longer than the
// buffer doubles it.
bool AppendFileLines(int fd, std::unique_ptr<char[]>& buffer, std::vector<std::string>& lines) {
  std::size_t room = kReadPiece, kept = 0;
  for (;;) {
    if (kept == room) {
      auto larger = std::make_unique_for_overwrite<char[]>(2 * room);
      std::memcpy(larger.get(), buffer.get(), kept);
      buffer = std::move(larger);
      room *= 2;
    }
    const ssize_t n = ::read(fd, buffer.get() + kept, room - kept);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    const char* filled = buffer.get() + kept + n;
    const char* rest = AppendLines(buffer.get(), filled, n == 0, lines);
    if (n == 0) return true;
    kept = static_cast<std::size_t>(filled - rest);
    std::memmove(buffer.get(), rest, kept);
  }
}

}  // namespace

// The vector is reserved from the LF count: growing it by doubling would move the lines again
// and again into ever larger, freshly faulted buffers.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  lines.reserve(CountLineFeeds(begin, end) + 1);
  AppendLines(begin, end, true, lines);
  return lines;
}

std::string JoinLinesCrLf(const std::vector<std::string>& lines) {
  std::size_t total = 0;
  for (const auto& l : lines) total += l.size() + 2;
  std::string out;
  out.reserve(total);
  for (const auto& l : lines) {
    out += l;
    out += "\r\n";
  }
  return out;
}

// The file is read straight into `bytes`, sized from fstat first, so a large source is neither
// copied through a small buffer nor moved while the string grows. The size is only a hint: reading
// goes on to the end of the file, whatever its length by then.
bool ReadFileBytes(const std::string& path, std::string& bytes, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  struct stat st;
  std::size_t room = 65536;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0)
    room = static_cast<std::size_t>(st.st_size) + 1;  // one more, so the end is seen by a read of 0
  bytes.clear();
  std::size_t used = 0;
  for (;;) {
    if (bytes.size() - used == 0) bytes.resize(used + room);
    ssize_t n = ::read(fd, bytes.data() + used, bytes.size() - used);
    if (n < 0) {
      if (errno == EINTR) continue;
      int err = errno;
      ::close(fd);
      bytes.resize(used);
      return Fail(error, err);
    }
    if (n == 0) break;
    used += static_cast<std::size_t>(n);
  }
  ::close(fd);
  bytes.resize(used);
  return true;
}

// Read in pieces through one small buffer rather than whole: the lines are copied out of it
// anyway, and a buffer the size of the file would be fresh memory, first touched (and faulted in)
// page by page, only to be dropped again. A regular file's LFs are counted first, for the
// reservation SplitLines makes; anything else is read once, its vector growing as it goes.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, std::string* error) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return Fail(error, errno);
  auto buffer = std::make_unique_for_overwrite<char[]>(kReadPiece);
  std::vector<std::string> fileLines;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode))
    fileLines.reserve(CountFileLineFeeds(fd, buffer.get()) + 1);
  const bool ok = AppendFileLines(fd, buffer, fileLines);
  const int err = errno;
  ::close(fd);
  if (!ok) return Fail(error, err);
  lines = std::move(fileLines);
  return true;
}

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error) {
  AtomicFile file;
  return file.Create(path, error) && file.WriteAt(0, bytes.data(), bytes.size(), error) && file.Commit(error);
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
  return WriteFileAtomic(path, JoinLinesCrLf(lines), error);
}

}  // namespace platform
