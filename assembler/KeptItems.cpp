#include "assembler/KeptItems.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <functional>
#include <iterator>
#include <system_error>
#include <thread>

#include "assembler/LexChars.h"

namespace assembler {
namespace {

// More threads than this gain little: each one's share of the keeping shrinks below the cost of
// starting it.
constexpr unsigned kMostKeepingThreads = 8;

// The lines of a large copy are handed out in runs of this many, each to the next thread free to
// take one: on a busy machine some threads start late or run slowly, and ranges fixed in advance
// would leave the others waiting for them.
constexpr size_t kLinesPerTake = 2048;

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

void KeptItemStore::Clear() {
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

void KeptItemStore::TakeBlocks(KeptItemStore& other) {
  const auto at = Blocks.empty() ? Blocks.end() : std::prev(Blocks.end());
  Blocks.insert(at, std::make_move_iterator(other.Blocks.begin()), std::make_move_iterator(other.Blocks.end()));
  other.Clear();
}

// The keyword table is only read, and each thread writes its own store and its own lines' Items.
// A failure (memory running out) ends no thread with an exception: the first is thrown here once
// every thread has ended, as it would be by the keeping of a single line.
void KeptItemStore::KeepAll(std::span<const TCopiedLine> lines, const KeywordTable& keywords, unsigned threads) {
  const size_t runs = (lines.size() + kLinesPerTake - 1) / kLinesPerTake;
  std::atomic<size_t> next{0};
  const auto keepRuns = [&](KeptItemStore& store, std::exception_ptr& failure) {
    try {
      for (size_t run; (run = next.fetch_add(1, std::memory_order_relaxed)) < runs;) {
        const size_t first = run * kLinesPerTake;
        store.KeepEach(lines.subspan(first, std::min(kLinesPerTake, lines.size() - first)), keywords);
      }
    } catch (...) {
      failure = std::current_exception();
    }
  };
  struct Helper {
    KeptItemStore Store;
    std::exception_ptr Failure;
  };
  std::vector<Helper> helpers(std::clamp<size_t>(runs, 1, std::max(threads, 1u)) - 1);
  std::vector<std::thread> workers;
  workers.reserve(helpers.size());
  for (Helper& helper : helpers) {
    try {
      workers.emplace_back(keepRuns, std::ref(helper.Store), std::ref(helper.Failure));
    } catch (const std::system_error&) {
      break;  // the threads running keep the rest
    }
  }
  std::exception_ptr failure;
  keepRuns(*this, failure);
  for (std::thread& worker : workers) worker.join();
  for (Helper& helper : helpers) {
    TakeBlocks(helper.Store);
    if (!failure) failure = helper.Failure;
  }
  if (failure) std::rethrow_exception(failure);
}

}  // namespace assembler
