#pragma once
// The items of the source lines, scanned once in a run and kept, so that every later reading of
// a line takes its items as they were scanned instead of scanning them again. Only items whose
// scanning depends on nothing but the line's text are kept: names, keywords, plain decimal and
// $ hex numbers, punctuation and comments. A line's list ends at the line's end or at the first
// item of another kind (a string, a quoted character, any other number, "["): the lexer scans
// that one and the rest of the line as before.
#include <cstdint>
#include <memory>
#include <span>
#include <string_view>
#include <vector>

#include "assembler/Tokens.h"

namespace assembler {

enum KeptKind : uint8_t {
  kKeptIdent,    // Value is a hint: the Id of the symbol the latest lookup of the name found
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
  // The kind in the low byte, the value above it. An identifier's value is written by the
  // symbol table whenever a lookup of it finds a symbol; nothing else of an item changes.
  mutable uint32_t KindAndValue = 0;

  KeptKind Kind() const { return static_cast<KeptKind>(KindAndValue & 0xFF); }
  uint32_t Value() const { return KindAndValue >> 8; }
  // An identifier's hint; 0: none (an Id too large for the value is not kept).
  void RememberSymbol(uint32_t id) const { KindAndValue = kKeptIdent | (id <= kLargestKeptValue ? id : 0) << 8; }
};

// A copied source line: its text, and its items once they are kept (none before, and none for a
// line too long to keep). A line is read as a pointer to its Text, the first member.
struct TCopiedLine {
  std::string_view Text;
  mutable const KeptItem* Items = nullptr;  // the copy stays as it was made; its items are added
};

// From this many lines on, a copy's items are all kept when it is taken, on several threads; a
// smaller one keeps each line's items when the run first reads it.
inline constexpr size_t kLinesKeptAtOnce = 30000;

// How many threads keep a large copy's items: the machine's, up to a handful.
unsigned KeepingThreads();

// Where a source's kept items are: blocks that stay where they are until Clear, since the lines
// and saved lexer positions point at the items.
class KeptItemStore {
 public:
  KeptItemStore();
  ~KeptItemStore();  // waits for the threads still keeping
  // The lines and the threads point at the store.
  KeptItemStore(const KeptItemStore&) = delete;
  KeptItemStore& operator=(const KeptItemStore&) = delete;

  // The items of a line of text `text`; none for a line too long to keep.
  const KeptItem* Keep(std::string_view text, const KeywordTable& keywords);
  // Starts keeping the items of every non-empty line of `lines` that has none yet, as Keep keeps
  // them, on up to `threads` threads, and returns: the reader goes on while they keep. The lines
  // are handed out in runs, to the next thread free to take one, each into a store of its own;
  // a line's Items are read only after AwaitLine has seen it.
  void StartKeepingAll(std::span<const TCopiedLine> lines, const KeywordTable& keywords, unsigned threads);
  // `line`'s run is kept, when it is one of the lines being kept: by this thread when no other has
  // taken it yet, else by the one that did. A run a thread gave up (memory ran out) leaves its
  // lines without items, to be kept by Keep when they are read.
  void AwaitLine(const TCopiedLine& line) {
    if (Background) AwaitKept(line);
  }
  // Every line being kept has its items, and this store holds the threads' blocks.
  void FinishKeeping();
  void KeepAll(std::span<const TCopiedLine> lines, const KeywordTable& keywords, unsigned threads) {
    StartKeepingAll(lines, keywords, threads);
    FinishKeeping();
  }
  // Frees every item: the run is over.
  void Clear();

 private:
  struct Keeping;
  void AwaitKept(const TCopiedLine& line);
  // Keeps run `run` here when no thread has taken it; whether it did.
  bool KeepIfFree(Keeping& keeping, size_t run);
  // Waits for the threads and drops their stores with the keeping.
  void StopKeeping() noexcept;
  static void JoinThreads(Keeping& keeping) noexcept;
  // Room for `count` items after the last block's used ones, in a new block when it has too few.
  KeptItem* Room(size_t count);
  // The items of the non-empty lines of `lines`.
  void KeepEach(std::span<const TCopiedLine> lines, const KeywordTable& keywords);
  // Takes the helpers' blocks, with their items; this store goes on filling its own last block.
  void TakeBlocks(Keeping& keeping);

  std::vector<std::unique_ptr<KeptItem[]>> Blocks;
  size_t BlockUsed = 0;
  size_t BlockSize = 0;
  std::unique_ptr<Keeping> Background;  // while threads keep lines
};

}  // namespace assembler
