#include "assembler/KeptItems.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>

#include "assembler/LexChars.h"
#include "platform/HeapStackThread.h"

namespace assembler {
namespace {

// More threads than this gain little: each one's share of the keeping shrinks below the cost of
// starting it.
constexpr unsigned kMostKeepingThreads = 8;

// The lines of a large copy are handed out in runs of this many, each to the next thread free to
// take one: on a busy machine some threads start late or run slowly, and ranges fixed in advance
// would leave the others waiting for them.
constexpr size_t kLinesPerTake = 2048;

// A keeping thread's stack, taken from the heap, without a guard page: the scan is a loop without
// recursion, and the tests keep on threads under AddressSanitizer, whose frames are larger and
// which reports a write past the block, on stacks of this size.
constexpr size_t kKeepingStack = 64 << 10;

// Items are kept in blocks of this many, so the items of a large source take a few allocations.
constexpr size_t kItemsPerBlock = 16384;

// A kept position and length fit their fields, and every position of a kept line, one past its
// end included, comes before the end of its list.
constexpr size_t kLongestKeptLine = kEndOfKeptItems - 2;
constexpr size_t kLongestKeptItem = 255;
constexpr size_t kLongestKeptGap = 255;

// The hex digits after a `$`: their count (0: none), their value wrapping at 32 bits.
size_t HexRun(const unsigned char* p, const unsigned char* last, uint32_t& value) {
  const size_t count = ClassRun(p, last, kHexDigit);
  DigitsValue(std::string_view(reinterpret_cast<const char*>(p), count), 16, value);
  return count;
}

// The items of `text` as the lexer scans them from the line's start, up to the first one that is
// not kept, written from `out` on; the list ends with an entry at kEndOfKeptItems, and has at
// most one entry more than the text has characters. The number of entries.
size_t ScanLine(std::string_view text, const KeywordTable& keywords, KeptItem* out) {
  const auto* base = reinterpret_cast<const unsigned char*>(text.data());
  const auto* last = base + text.size();
  const size_t n = text.size();
  KeptItem* const first = out;
  for (size_t i = 0;;) {
    const size_t gap = ClassRun(base + i, last, kBlank);
    i += gap;
    if (i >= n || gap > kLongestKeptGap) break;
    const int c = base[i];
    const int next = i + 1 < n ? base[i + 1] : -1;
    KeptKind kind = kKeptChar;
    uint32_t value = 0;
    size_t len = 1;
    if (HasClass(c, kLetter) || c == '_') {
      len = ClassRun(base + i, last, kIdentChar);
      const TToken token = LookupKeyword(keywords, text.substr(i, len));
      kind = token != tNil ? kKeptToken : kKeptIdent;
      value = token;
    } else if (HasClass(c, kDigit)) {
      if (c == '0' && (next == 'x' || next == 'X' || next == 'r' || next == 'R')) break;
      len = ClassRun(base + i, last, kHexDigit);
      const int after = i + len < n ? base[i + len] : -1;
      if (!PlainDecimalValue(text.substr(i, len), after, value)) break;
      kind = kKeptInteger;
    } else if (c == ';' || (c == '/' && next == '/')) {
      kind = kKeptComment;
      len = 0;
    } else if (c == '$') {
      const size_t digits = HexRun(base + i + 1, last, value);
      if (digits == 0) break;  // a lone "$" is scanned with a value of 0 beside its text
      len = 1 + digits;
      kind = kKeptInteger;
    } else if (c == ',' || c == ')') {
      kind = kKeptArgEnd;
    } else if (c == '/') {
      len = next == '*' ? 2 : 1;
    } else if (c == '%') {
      if (next == '0' || next == '1') break;
    } else if (c == '[' || c == '\'' || c == '"') {
      break;
    } else {
      len = PunctuationPair(c, next).empty() ? 1 : 2;
    }
    if (len > kLongestKeptItem || value > kLargestKeptValue) break;
    KeptItem& item = *out++;
    item.Start = static_cast<uint16_t>(i + 1);
    item.Len = static_cast<uint8_t>(len);
    item.Gap = static_cast<uint8_t>(gap);
    item.KindAndValue = kind | value << 8;
    if (kind == kKeptComment) break;
    i += len;
  }
  *out++ = KeptItem{};
  return static_cast<size_t>(out - first);
}

}  // namespace

unsigned KeepingThreads() { return std::clamp(std::thread::hardware_concurrency(), 1u, kMostKeepingThreads); }

// Each run of lines is free until one thread takes it; the taker marks it kept, or given up, with
// a release that hands the lines' Items and their blocks to the reader's acquiring load.
enum RunState : uint8_t { kRunFree, kRunTaken, kRunKept, kRunGivenUp };

struct KeptItemStore::Keeping {
  struct Helper {
    KeptItemStore Store;
    platform::HeapStackThread Worker;
  };

  std::span<const TCopiedLine> Lines;
  const KeywordTable* Keywords = nullptr;
  size_t Runs = 0;
  std::unique_ptr<std::atomic<uint8_t>[]> State;
  // The threads start at the second run: the reader is about to read the first line, and waiting
  // for a thread just started to keep the first run would only hold it up.
  std::atomic<size_t> Next{1};
  std::vector<Helper> Helpers;  // sized before any thread starts: each one's store stays put

  std::span<const TCopiedLine> RunLines(size_t run) const {
    const size_t first = run * kLinesPerTake;
    return Lines.subspan(first, std::min(kLinesPerTake, Lines.size() - first));
  }
  bool Take(size_t run) {
    uint8_t free = kRunFree;
    return State[run].compare_exchange_strong(free, kRunTaken, std::memory_order_acquire);
  }
  // A thread's work: the runs in order, those the reader has not taken already. Memory running
  // out ends the thread, its run given up; the lines it did keep keep their items.
  void KeepRuns(KeptItemStore& store) {
    for (size_t run; (run = Next.fetch_add(1, std::memory_order_relaxed)) < Runs;) {
      if (!Take(run)) continue;
      try {
        store.KeepEach(RunLines(run), *Keywords);
      } catch (...) {
        State[run].store(kRunGivenUp, std::memory_order_release);
        return;
      }
      State[run].store(kRunKept, std::memory_order_release);
    }
  }
};

KeptItemStore::KeptItemStore() = default;
KeptItemStore::~KeptItemStore() { StopKeeping(); }

void KeptItemStore::StopKeeping() noexcept {
  if (!Background) return;
  JoinThreads(*Background);
  Background.reset();
}

void KeptItemStore::JoinThreads(Keeping& keeping) noexcept {
  for (Keeping::Helper& helper : keeping.Helpers)
    helper.Worker.Join();
}

void KeptItemStore::Clear() {
  StopKeeping();
  Blocks.clear();
  BlockUsed = BlockSize = 0;
}

KeptItem* KeptItemStore::Room(size_t count) {
  if (Blocks.empty() || BlockSize - BlockUsed < count) {
    BlockSize = std::max(kItemsPerBlock, count);
    Blocks.push_back(std::make_unique_for_overwrite<KeptItem[]>(BlockSize));
    BlockUsed = 0;
  }
  return Blocks.back().get() + BlockUsed;
}

// Not inlined into KeepEach: the scan stays inlined here, in its one caller.
[[gnu::noinline]] const KeptItem* KeptItemStore::Keep(std::string_view text, const KeywordTable& keywords) {
  if (text.size() > kLongestKeptLine) return nullptr;
  KeptItem* items = Room(text.size() + 1);
  BlockUsed += ScanLine(text, keywords, items);
  return items;
}

void KeptItemStore::KeepEach(std::span<const TCopiedLine> lines, const KeywordTable& keywords) {
  for (const TCopiedLine& line : lines)
    if (!line.Text.empty() && !line.Items) line.Items = Keep(line.Text, keywords);
}

// Room is made first, so that the blocks move without a failure half way.
void KeptItemStore::TakeBlocks(Keeping& keeping) {
  size_t more = 0;
  for (const Keeping::Helper& helper : keeping.Helpers) more += helper.Store.Blocks.size();
  Blocks.reserve(Blocks.size() + more);
  for (Keeping::Helper& helper : keeping.Helpers) {
    std::vector<std::unique_ptr<KeptItem[]>>& other = helper.Store.Blocks;
    const auto at = Blocks.empty() ? Blocks.end() : std::prev(Blocks.end());
    Blocks.insert(at, std::make_move_iterator(other.begin()), std::make_move_iterator(other.end()));
    other.clear();
  }
}

// The keyword table is only read while the threads run, and each thread writes its own store and
// its own runs' Items. A thread that can't be started leaves its share to the others and the
// reader.
void KeptItemStore::StartKeepingAll(std::span<const TCopiedLine> lines, const KeywordTable& keywords,
                                    unsigned threads) {
  FinishKeeping();
  auto keeping = std::make_unique<Keeping>();
  keeping->Lines = lines;
  keeping->Keywords = &keywords;
  keeping->Runs = (lines.size() + kLinesPerTake - 1) / kLinesPerTake;
  keeping->State = std::make_unique<std::atomic<uint8_t>[]>(keeping->Runs);
  keeping->Helpers = std::vector<Keeping::Helper>(std::clamp<size_t>(keeping->Runs, 1, std::max(threads, 1u)) - 1);
  Keeping& k = *keeping;
  Background = std::move(keeping);
  for (Keeping::Helper& helper : k.Helpers)
    if (!helper.Worker.Start([&k, &helper] { k.KeepRuns(helper.Store); }, kKeepingStack)) break;
}

// Marked kept before the keeping, which may throw as Keep does: the lines it did not reach are
// kept again one by one when they are read.
bool KeptItemStore::KeepIfFree(Keeping& keeping, size_t run) {
  if (!keeping.Take(run)) return false;
  keeping.State[run].store(kRunKept, std::memory_order_relaxed);
  KeepEach(keeping.RunLines(run), *keeping.Keywords);
  return true;
}

void KeptItemStore::AwaitKept(const TCopiedLine& line) {
  Keeping& k = *Background;
  if (&line < k.Lines.data() || &line >= k.Lines.data() + k.Lines.size()) return;
  const size_t run = static_cast<size_t>(&line - k.Lines.data()) / kLinesPerTake;
  std::atomic<uint8_t>& state = k.State[run];
  if (state.load(std::memory_order_acquire) >= kRunKept || KeepIfFree(k, run)) return;
  while (state.load(std::memory_order_acquire) == kRunTaken) std::this_thread::yield();
}

// Until every block is this store's, the threads' stores keep theirs: a failure on the way
// leaves no line's items freed.
void KeptItemStore::FinishKeeping() {
  if (!Background) return;
  Keeping& k = *Background;
  JoinThreads(k);
  TakeBlocks(k);
  // The runs no thread took are kept here, so that every line has its items.
  for (size_t run = 0; run < k.Runs; ++run) KeepIfFree(k, run);
  Background.reset();
}

}  // namespace assembler
