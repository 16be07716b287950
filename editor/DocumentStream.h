#pragma once
// What the document loaders and savers answer, and where the byte writer's flushes go: a file
// being saved through a temporary file, or memory (tests, the fuzz target, the host's copies).
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/AtomicFile.h"

namespace editor {

enum class TDocStatus {
  dsOk,
  dsKept,       // the host kept unsaved changes when asked: nothing was loaded
  dsAborted,    // the overwrite question was answered SaveAbort, or no file name was given
  dsFileError,  // the file could not be read or written; a save left the old file as it was
  dsTooLarge,   // the document does not fit the format (a block or a string over 65535 bytes)
  dsDamaged     // a formatted document's check word did not match: loading ended there
};

struct TDocResult {
  TDocStatus Status = TDocStatus::dsOk;
  std::string Message;    // for the host to show: which file, what went wrong
  int32_t DamagedAt = -1; // dsDamaged: the block that failed, 0 the document block, N line N
  bool Ok() const { return Status == TDocStatus::dsOk; }
};

// Receives the byte writer's bytes at their file offsets; a later write may overwrite earlier
// bytes (the placeholder words of a block).
class TByteSink {
 public:
  virtual ~TByteSink() = default;
  virtual bool WriteAt(int64_t Offset, const uint8_t* Data, std::size_t Count, std::string& Error) = 0;
};

class TMemorySink : public TByteSink {
 public:
  std::string Bytes;
  bool WriteAt(int64_t Offset, const uint8_t* Data, std::size_t Count, std::string& Error) override;
};

class TFileSink : public TByteSink {
 public:
  explicit TFileSink(platform::AtomicFile& File) : File_(File) {}
  bool WriteAt(int64_t Offset, const uint8_t* Data, std::size_t Count, std::string& Error) override;

 private:
  platform::AtomicFile& File_;
};

}  // namespace editor
