#include "platform/TextFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstddef>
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

#if defined(__SSE2__)
constexpr std::ptrdiff_t kBlock = 16;

__m128i LoadBlock(const char* at) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at)); }
#endif

// Just after the last line end of [begin, end) that the bytes still to come can't change: a CR
// last may yet be the start of a CR LF.
const char* CompleteLinesEnd(const char* begin, const char* end) {
  const char* cut = end;
  if (cut > begin && cut[-1] == '\r') --cut;
  while (cut > begin && cut[-1] != '\r' && cut[-1] != '\n') --cut;
  return cut;
}

// The lines of [begin, end) are appended, split as SplitLines splits them, and the rest after the
// last complete line is returned; `atEnd` makes that rest a line of its own.
const char* AppendLines(const char* begin, const char* end, bool atEnd, std::vector<std::string>& lines) {
  const char* const cut = atEnd ? end : CompleteLinesEnd(begin, end);
  ForEachLine(std::string_view(begin, static_cast<size_t>(cut - begin)),
              [&lines](std::string_view line) { lines.emplace_back(line); });
  return cut;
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

// Both ends are looked for in one pass, sixteen bytes at a step where the processor has the
// instructions for it, so a line costs one short scan whichever end it has.
const char* NextLineEnd(const char* from, const char* end) {
#if defined(__SSE2__)
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n');
  for (; end - from >= kBlock; from += kBlock) {
    const __m128i bytes = LoadBlock(from);
    const int ends = _mm_movemask_epi8(_mm_or_si128(_mm_cmpeq_epi8(bytes, cr), _mm_cmpeq_epi8(bytes, lf)));
    if (ends != 0) return from + __builtin_ctz(static_cast<unsigned>(ends));
  }
#endif
  while (from < end && *from != '\r' && *from != '\n') ++from;
  return from;
}

// The LFs of up to 255 blocks are summed bytewise, then added up.
std::size_t CountLineFeeds(const char* from, const char* end) {
  std::size_t n = 0;
#if defined(__SSE2__)
  const __m128i lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  while (end - from >= kBlock) {
    __m128i sums = zero;
    const char* const stop = from + std::min<std::ptrdiff_t>((end - from) / kBlock, 255) * kBlock;
    for (; from < stop; from += kBlock) sums = _mm_sub_epi8(sums, _mm_cmpeq_epi8(LoadBlock(from), lf));
    const __m128i halves = _mm_sad_epu8(sums, zero);
    n += static_cast<std::size_t>(_mm_cvtsi128_si32(halves) + _mm_extract_epi16(halves, 4));
  }
#endif
  for (; from < end; ++from) n += *from == '\n';
  return n;
}

// The vector is reserved from the LF count: growing it by doubling would move the lines again
// and again into ever larger, freshly faulted buffers.
std::vector<std::string> SplitLines(const std::string& bytes) {
  std::vector<std::string> lines;
  const char* const begin = bytes.data();
  const char* const end = begin + bytes.size();
  lines.reserve(CountLineFeeds(begin, end) + 1);
  ForEachLine(bytes, [&lines](std::string_view line) { lines.emplace_back(line); });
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

bool WriteFileAtomic(const std::string& path, const std::string& bytes, std::string* error, FileSync sync) {
  AtomicFile file;
  return file.Create(path, error) && file.WriteAt(0, bytes.data(), bytes.size(), error) && file.Commit(error, sync);
}

bool WriteTextLines(const std::string& path, const std::vector<std::string>& lines, std::string* error) {
  return WriteFileAtomic(path, JoinLinesCrLf(lines), error);
}

}  // namespace platform
