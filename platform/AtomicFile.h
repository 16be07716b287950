#pragma once
// A file saved through a temporary file in the target's folder: the bytes are written (at any
// offset, so a writer may patch what it wrote before) into the temporary file, and only Commit
// renames it over the target, so a failed or abandoned save never destroys the old file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // an uncommitted temporary file is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // On failure these return false and put a reason ("No such file or directory" ...) in `error`.
  bool Create(const std::string& path, std::string* error = nullptr);
  bool WriteAt(uint64_t offset, const void* data, std::size_t count, std::string* error = nullptr);
  // Syncs the bytes, gives the file the old one's mode (or the usual one) and renames it over
  // the target.
  bool Commit(std::string* error = nullptr);
  void Discard();

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
};

}  // namespace platform
