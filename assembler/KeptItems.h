#pragma once
// The items of the source lines, scanned once in a run and kept, so that every later reading of
// a line takes its items as they were scanned instead of scanning them again. Only items whose
// scanning depends on nothing but the line's text are kept: names, keywords, plain decimal and
// $ hex numbers, punctuation and comments. A line's list ends at the line's end or at the first
// item of another kind (a string, a quoted character, any other number, "["): the lexer scans
// that one and the rest of the line as before.
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "assembler/Tokens.h"

namespace assembler {

enum KeptKind : uint8_t {
  kKeptIdent,
  kKeptToken,    // Value is the keyword's token
  kKeptInteger,  // Value is the number's value
  kKeptChar,
  kKeptArgEnd,   // "," or ")", which end macro arguments
  kKeptComment,  // to the end of the line
};

// A list's last entry starts here, after every position a kept line can have.
inline constexpr uint16_t kEndOfKeptItems = 0xFFFF;

// Numbers and tokens kept beside the kind: 24 bits.
inline constexpr uint32_t kLargestKeptValue = 0xFFFFFF;

struct KeptItem {
  uint16_t Start = kEndOfKeptItems;  // the 1-based position of the item's first character
  uint8_t Len = 0;
  uint8_t Gap = 0;  // the blanks just before Start
  uint32_t KindAndValue = 0;  // the kind in the low byte, the value above it

  KeptKind Kind() const { return static_cast<KeptKind>(KindAndValue & 0xFF); }
  uint32_t Value() const { return KindAndValue >> 8; }
};

// The kept items of one source's lines, by line index. Items handed out stay where they are
// until Clear, even when the source's lines are forgotten: saved lexer positions point at them.
class KeptLines {
 public:
  // The items of line `index`, whose text is `text`: scanned at the line's first reading in the
  // run. None for a line too long to keep.
  const KeptItem* Items(size_t index, std::string_view text, const KeywordTable& keywords) {
    if (index < Lines.size() && Lines[index]) return Lines[index];
    return KeepLine(index, text, keywords);
  }
  // The source's text was copied anew, with `lineCount` lines: every line is scanned again at
  // its next reading.
  void Forget(size_t lineCount);
  // Frees every item: the run is over.
  void Clear();

 private:
  const KeptItem* KeepLine(size_t index, std::string_view text, const KeywordTable& keywords);
  // Room for `count` items after the last block's used ones, in a new block when it has too few.
  KeptItem* Room(size_t count);

  std::vector<const KeptItem*> Lines;  // none: not read yet in this run
  std::vector<std::unique_ptr<KeptItem[]>> Blocks;
  size_t BlockUsed = 0;
  size_t BlockSize = 0;
};

}  // namespace assembler
