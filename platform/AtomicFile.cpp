/*
 * Holds one save as an open descriptor and a temporary name beside the target, since a rename
 * can't cross file systems. Create starts it, WriteAt fills it and Commit ends it; Discard, also
 * run by Create and the destructor, drops what is left. With a descriptor of -1, WriteAt and
 * Commit fail with EBADF.
 */
#include "platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

bool Fail(std::string* error, int err) {
  if (error) *error = std::strerror(err);
  return false;
}

// mkstemp makes the file private; the saved file keeps the old one's mode, or the usual one.
mode_t ModeForSave(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) return st.st_mode & 07777;
  mode_t mask = ::umask(0);
  ::umask(mask);
  // With a umask of 022 a new file gets 0644.
  return 0666 & ~mask;
}

}  // namespace

AtomicFile::~AtomicFile() { Discard(); }

bool AtomicFile::Create(const std::string& path, std::string* error) {
  Discard();
  std::string temp = path + ".vesk-tmp-XXXXXX";
  const int fd = ::mkstemp(temp.data());
  if (fd < 0) return Fail(error, errno);
  path_ = path;
  temp_ = std::move(temp);
  fd_ = fd;
  return true;
}

bool AtomicFile::WriteAt(uint64_t offset, const void* data, std::size_t count, std::string* error) {
  if (fd_ < 0) return Fail(error, EBADF);
  const char* bytes = static_cast<const char*>(data);
  while (count > 0) {
    const ssize_t n = ::pwrite(fd_, bytes, count, static_cast<off_t>(offset));
    if (n < 0) {
      if (errno == EINTR) continue;
      return Fail(error, errno);
    }
    // pwrite may take fewer bytes than asked, so the loop goes on from where it stopped.
    bytes += n;
    count -= static_cast<std::size_t>(n);
    offset += static_cast<uint64_t>(n);
  }
  return true;
}

bool AtomicFile::Commit(std::string* error, FileSync sync) {
  if (fd_ < 0) return Fail(error, EBADF);
  int err = 0;
  if (sync == FileSync::Durable && ::fsync(fd_) != 0) err = errno;
  // Closes even after a failed sync, but keeps the first error.
  if (::close(fd_) != 0 && err == 0) err = errno;
  fd_ = -1;
  if (err == 0) {
    ::chmod(temp_.c_str(), ModeForSave(path_));
    if (::rename(temp_.c_str(), path_.c_str()) == 0) {
      temp_.clear();
      return true;
    }
    // Saved before Discard, whose calls may change errno.
    err = errno;
  }
  Discard();
  return Fail(error, err);
}

void AtomicFile::Discard() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
  if (!temp_.empty()) ::unlink(temp_.c_str());
  temp_.clear();
}

}  // namespace platform
