#include "assembler/LexText.h"

#include <algorithm>

namespace assembler {

void LexText::Grow(size_t size) {
  const size_t room = std::max(size, 2 * static_cast<size_t>(Room));
  auto heap = std::make_unique_for_overwrite<char[]>(room);
  std::char_traits<char>::copy(heap.get(), data(), Len);
  Heap = std::move(heap);
  Room = static_cast<uint32_t>(room);
}

// The appended text is copied before the room grows: it may be in the room being replaced.
LexText& LexText::AppendGrown(std::string_view text) {
  const std::string copy(text);
  Grow(Len + copy.size());
  std::char_traits<char>::copy(data() + Len, copy.data(), copy.size());
  Len += static_cast<uint32_t>(copy.size());
  return *this;
}

}  // namespace assembler
