#pragma once
// A text of the lexer's position: the current item's, and the procedure prefix. Every item of
// every pass sets the one, and every saved position copies both, so a text of up to kLocalText
// characters (nearly every item and prefix) is held in place and setting or copying it is one
// copy of its bytes; a longer one (a long string literal) is held on the heap.
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

namespace assembler {

class LexText {
 public:
  static constexpr size_t kLocalText = 32;

  LexText() = default;
  LexText(const LexText& other) { *this = other; }
  // A text held in place is copied whole, in one fixed-size step.
  LexText& operator=(const LexText& other) {
    if (this == &other) return *this;
    if (!Heap && !other.Heap) {
      std::memcpy(Local, other.Local, kLocalText);
      Len = other.Len;
    } else {
      assign(other.view());
    }
    return *this;
  }
  LexText& operator=(std::string_view text) {
    assign(text);
    return *this;
  }

  size_t size() const { return Len; }
  bool empty() const { return Len == 0; }
  const char* data() const { return Heap ? Heap.get() : Local; }
  char* data() { return Heap ? Heap.get() : Local; }
  char operator[](size_t i) const { return data()[i]; }
  char& operator[](size_t i) { return data()[i]; }
  char back() const { return data()[Len - 1]; }
  char* begin() { return data(); }
  char* end() { return data() + Len; }
  const char* begin() const { return data(); }
  const char* end() const { return data() + Len; }
  std::string_view view() const { return {data(), Len}; }
  operator std::string_view() const { return view(); }
  operator std::string() const { return std::string(view()); }
  size_t find_first_not_of(char c) const { return view().find_first_not_of(c); }

  void clear() { Len = 0; }
  // `count` characters from `text`, after which at least kLocalText characters can be read.
  void AssignPadded(const char* text, size_t count) {
    if (count > kLocalText || Heap) return assign(std::string_view(text, count));
    std::memcpy(Local, text, kLocalText);
    Len = static_cast<uint32_t>(count);
  }
  // `text` may be a part of this one. Punctuation, one or two characters, is set without a call.
  void assign(std::string_view text) {
    const size_t n = text.size();
    if (n <= 2 && !Heap) {
      const char first = n >= 1 ? text[0] : '\0', second = n == 2 ? text[1] : '\0';
      Local[0] = first;
      Local[1] = second;
    } else {
      if (n > Room) Grow(n);
      std::char_traits<char>::move(data(), text.data(), n);
    }
    Len = static_cast<uint32_t>(n);
  }
  LexText& operator+=(char c) {
    if (Len + 1 > Room) Grow(Len + 1);
    data()[Len++] = c;
    return *this;
  }
  // `text` may be a part of this one.
  LexText& operator+=(std::string_view text) {
    if (Len + text.size() > Room) return AppendGrown(text);
    std::char_traits<char>::move(data() + Len, text.data(), text.size());
    Len += static_cast<uint32_t>(text.size());
    return *this;
  }

 private:
  // Room for at least `size` characters, the text kept.
  void Grow(size_t size);
  LexText& AppendGrown(std::string_view text);

  uint32_t Len = 0;
  uint32_t Room = kLocalText;
  char Local[kLocalText] = {};
  std::unique_ptr<char[]> Heap;
};

inline bool operator==(const LexText& a, std::string_view b) { return a.view() == b; }

}  // namespace assembler
