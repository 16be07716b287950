#pragma once
// A file's bytes for a reader that only reads them and holds them to the end: mapped from the
// file cache instead of copied. A copy is fresh memory, and on a virtual machine whose host backs
// each fresh page as it is first touched, faulting in a source of a few megabytes can take longer
// than reading it; the cache's pages are there already.
#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class ReadOnlyText {
 public:
  ReadOnlyText() = default;
  explicit ReadOnlyText(std::string text);  // held as given
  ~ReadOnlyText();
  ReadOnlyText(ReadOnlyText&& other) noexcept;
  ReadOnlyText& operator=(ReadOnlyText&& other) noexcept;
  ReadOnlyText(const ReadOnlyText&) = delete;
  ReadOnlyText& operator=(const ReadOnlyText&) = delete;

  // The bytes; the view itself stays where it is for as long as this object does.
  const std::string_view& View() const { return view_; }
  bool Mapped() const { return mapping_ != nullptr; }

  // The file's bytes: mapped when it is a regular file that is not empty, else read as
  // ReadFileBytes reads them (with its reasons on failure). A mapped file that another program
  // cuts short while it is held faults (SIGBUS) when the lost part is read.
  bool Load(const std::string& path, std::string* error = nullptr);

 private:
  void Release() noexcept;
  void TakeFrom(ReadOnlyText& other) noexcept;

  std::string text_;
  void* mapping_ = nullptr;
  size_t mappedSize_ = 0;
  std::string_view view_;
};

}  // namespace platform
