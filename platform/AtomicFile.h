#pragma once
// A file saved through a temporary file in the target's folder: the bytes are written (at any
// offset, so a writer may patch what it wrote before) into the temporary file, and only Commit
// renames it over the target, so a failed or abandoned save never destroys the old file.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

// Whether Commit waits for the bytes to reach the disk before the rename. A file the user wrote
// (a document, the settings) must not be lost to a crash just after a save; a file the program
// makes again from its sources at every run (an assembler's outputs) is written as compilers
// write theirs, without the wait, which on a busy disk can take longer than the whole run.
enum class FileSync { Durable, Regenerable };

class AtomicFile {
 public:
  AtomicFile() = default;
  ~AtomicFile();  // an uncommitted temporary file is removed
  AtomicFile(const AtomicFile&) = delete;
  AtomicFile& operator=(const AtomicFile&) = delete;

  // On failure these return false and put a reason ("No such file or directory" ...) in `error`.
  bool Create(const std::string& path, std::string* error = nullptr);
  bool WriteAt(uint64_t offset, const void* data, std::size_t count, std::string* error = nullptr);
  // Syncs the bytes (when durable), gives the file the old one's mode (or the usual one) and
  // renames it over the target.
  bool Commit(std::string* error = nullptr, FileSync sync = FileSync::Durable);
  void Discard();

 private:
  std::string path_;
  std::string temp_;
  int fd_ = -1;
};

}  // namespace platform
