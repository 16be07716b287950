#pragma once
// A table of names with a chained hash, as the key map's key and command names use it.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace editor {

class SymTab;

struct Symbol {
  std::unique_ptr<Symbol> Next;
  SymTab* Owner = nullptr;
  std::string Name;
  std::array<unsigned char, 32> User{};  // the caller's data
};

class SymTab {
 public:
  // Flags bits.
  static constexpr int32_t kNoCase = 1;       // a-z fold to A-Z
  static constexpr int32_t kTruncate = 2;     // over-long names are cut instead of rejected
  static constexpr int32_t kAppend = 4;       // new names go to the end of their chain
  static constexpr int32_t kSorted = 8;       // chains stay sorted
  static constexpr int32_t kReturnOld = 16;   // Add of a present name returns that symbol
  static constexpr int32_t kRefuseOld = 32;   // Add of a present name returns none

  SymTab(int32_t NameSize, int32_t HashSize, int32_t Flags);
  SymTab(const SymTab&) = delete;
  SymTab& operator=(const SymTab&) = delete;
  ~SymTab();

  Symbol* Add(std::string_view Name);
  Symbol* Find(std::string_view Name) const;
  bool Kill(std::string_view Name);
  void Done();

  int32_t NameSize;
  int32_t HashSize;
  int32_t Count = 0;
  int32_t Flags;

  // Negative, zero or positive as A sorts before, with or after B.
  int Compare(std::string_view A, std::string_view B) const;
  uint32_t Hash(std::string_view Name) const;

 private:
  bool ApplyLengthRule(std::string_view& Name) const;
  std::vector<std::unique_ptr<Symbol>> chains_;
};

}  // namespace editor
