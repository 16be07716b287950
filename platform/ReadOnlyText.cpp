#include "platform/ReadOnlyText.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

#include "platform/TextFile.h"

namespace platform {
namespace {

// The mapping of the whole of regular file `path`, or none (not regular, empty, not mappable).
void* MapWhole(const std::string& path, size_t& size) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  struct stat st;
  void* mapping = nullptr;
  if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
    size = static_cast<size_t>(st.st_size);
    // Populated at once: one call maps every page instead of a fault for each few of them.
    mapping = ::mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
    if (mapping == MAP_FAILED) mapping = nullptr;
  }
  ::close(fd);
  return mapping;
}

}  // namespace

ReadOnlyText::ReadOnlyText(std::string text) : text_(std::move(text)), view_(text_) {}

ReadOnlyText::~ReadOnlyText() { Release(); }

ReadOnlyText::ReadOnlyText(ReadOnlyText&& other) noexcept { TakeFrom(other); }

ReadOnlyText& ReadOnlyText::operator=(ReadOnlyText&& other) noexcept {
  if (this != &other) {
    Release();
    TakeFrom(other);
  }
  return *this;
}

bool ReadOnlyText::Load(const std::string& path, std::string* error) {
  Release();
  size_t size = 0;
  if (void* mapping = MapWhole(path, size)) {
    mapping_ = mapping;
    mappedSize_ = size;
    view_ = std::string_view(static_cast<const char*>(mapping), size);
    return true;
  }
  if (!ReadFileBytes(path, text_, error)) return false;
  view_ = text_;
  return true;
}

void ReadOnlyText::Release() noexcept {
  if (mapping_) ::munmap(mapping_, mappedSize_);
  mapping_ = nullptr;
  mappedSize_ = 0;
  text_.clear();
  view_ = std::string_view();
}

// A short text moves inside the string, so the view is taken anew.
void ReadOnlyText::TakeFrom(ReadOnlyText& other) noexcept {
  mapping_ = std::exchange(other.mapping_, nullptr);
  mappedSize_ = std::exchange(other.mappedSize_, 0);
  text_ = std::move(other.text_);
  view_ = mapping_ ? other.view_ : std::string_view(text_);
  other.text_.clear();
  other.view_ = std::string_view();
}

}  // namespace platform
