#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "LexHarness.h"
#include "assembler/KeptItems.h"

namespace {

using namespace assembler;
using asmtest::LexHarness;

// Lines of every kind the keeping meets: statements with kept items, lines whose list ends early
// (strings, quoted characters, other numbers, "["), gaps and items too long to keep, a line too
// long to keep at all, empty lines and bytes outside ASCII.
std::vector<std::string> GeneratedSource(size_t count) {
  std::mt19937 random(27);
  const auto pick = [&](size_t n) { return static_cast<size_t>(random() % n); };
  std::vector<std::string> lines;
  lines.reserve(count);
  for (size_t i = 0; lines.size() < count; ++i) {
    const std::string n = std::to_string(pick(100000));
    switch (pick(14)) {
      case 0: lines.emplace_back(); break;
      case 1: lines.push_back("label" + n + ":\tldi r16, $" + n + " ; set " + n); break;
      case 2: lines.push_back("\tdb \"a,b" + n + "\", 'c', " + n + ", 2"); break;
      case 3: lines.push_back("  add r1, r2 // " + n); break;
      case 4: lines.push_back("p" + std::string(200 + pick(120), ' ') + "q " + n); break;
      case 5: lines.push_back(std::string(pick(300), 'q') + " " + n); break;
      case 6: lines.push_back("16777215 16777216 $FFFFFF $1000000 0x10 10h 1.5 " + n); break;
      case 7: lines.push_back("a [b] c %10 % d /* e */ <= >= << :: " + n); break;
      case 8: lines.push_back("\xE9t\xE9 " + n + std::string("\0\x80\xFF", 3)); break;
      case 9: lines.push_back("mac" + n + " macro (x, y)\n"); break;
      case 10: lines.push_back("\t\t  sts ram+" + n + ", r16\t"); break;
      case 11: lines.push_back(std::string(i % 500 == 0 ? 70000 : 20, ' ') + "far " + n); break;
      case 12: lines.push_back("$ + " + n + " 0r" + n + " 0" + n); break;
      default: {
        std::string bytes(pick(40), ' ');
        for (char& c : bytes) c = static_cast<char>(random());
        lines.push_back(bytes);
      }
    }
  }
  return lines;
}

std::vector<TCopiedLine> Views(const std::vector<std::string>& lines) {
  std::vector<TCopiedLine> views;
  for (const std::string& line : lines) views.push_back(TCopiedLine{line});
  return views;
}

// Each line's items as Keep makes them when the line is read.
std::vector<const KeptItem*> EachKept(const std::vector<std::string>& lines, KeptItemStore& store,
                                      const KeywordTable& keywords) {
  std::vector<const KeptItem*> items;
  for (const std::string& line : lines) items.push_back(line.empty() ? nullptr : store.Keep(line, keywords));
  return items;
}

// Two lists are the same up to and with their end entries.
void ExpectSameItems(const KeptItem* eager, const KeptItem* lazy, size_t line) {
  ASSERT_EQ(eager == nullptr, lazy == nullptr) << "line " << line;
  if (!lazy) return;
  for (size_t k = 0;; ++k) {
    ASSERT_EQ(eager[k].Start, lazy[k].Start) << "line " << line << " item " << k;
    ASSERT_EQ(eager[k].Len, lazy[k].Len) << "line " << line << " item " << k;
    ASSERT_EQ(eager[k].Gap, lazy[k].Gap) << "line " << line << " item " << k;
    ASSERT_EQ(eager[k].KindAndValue, lazy[k].KindAndValue) << "line " << line << " item " << k;
    if (lazy[k].Start == kEndOfKeptItems) return;
  }
}

// A generated source of `count` lines, the keyword table, and each line's items as Keep makes
// them when the line is read: what keeping all the lines at once must give.
struct GeneratedCase {
  explicit GeneratedCase(size_t count) : lines(GeneratedSource(count)) {
    BuildKeywordTable(keywords);
    lazy = EachKept(lines, lazyStore, keywords);
  }
  ~GeneratedCase() { FreeKeywordTable(keywords); }

  std::vector<std::string> lines;
  KeywordTable keywords;
  KeptItemStore lazyStore;
  std::vector<const KeptItem*> lazy;
};

TEST(KeepAll, EveryLineHasTheItemsItsOwnKeepMakes) {
  const GeneratedCase c(9000);
  for (unsigned threads : {1u, 3u, 8u, 64u}) {
    const std::vector<TCopiedLine> views = Views(c.lines);
    KeptItemStore store;
    store.KeepAll(views, c.keywords, threads);
    for (size_t i = 0; i < c.lines.size(); ++i) {
      SCOPED_TRACE(threads);
      ExpectSameItems(views[i].Items, c.lazy[i], i);
    }
  }
}

// The reader goes on while the threads keep: each line it awaits has its items, whether it came
// first to the line's run or a thread did, and whatever the order it reads the lines in.
TEST(KeepAll, ALineAwaitedWhileThreadsKeepHasItsItems) {
  const GeneratedCase c(20000);
  std::vector<size_t> backwards(c.lines.size());
  for (size_t i = 0; i < c.lines.size(); ++i) backwards[i] = c.lines.size() - 1 - i;
  for (unsigned threads : {1u, 2u, 8u}) {
    for (bool inOrder : {true, false}) {
      SCOPED_TRACE(testing::Message() << threads << " threads, in order " << inOrder);
      const std::vector<TCopiedLine> views = Views(c.lines);
      KeptItemStore store;
      store.StartKeepingAll(views, c.keywords, threads);
      for (size_t k = 0; k < c.lines.size(); ++k) {
        const size_t i = inOrder ? k : backwards[k];
        store.AwaitLine(views[i]);
        ExpectSameItems(views[i].Items, c.lazy[i], i);
      }
      store.FinishKeeping();
    }
  }
}

// A store dropped while its threads keep waits for them; a line awaited after the keeping
// finished, or one that is not among the lines kept, is left as it is.
TEST(KeepAll, KeepingEndsWithTheStoreAndLeavesOtherLinesAlone) {
  const GeneratedCase c(20000);
  {
    const std::vector<TCopiedLine> views = Views(c.lines);
    KeptItemStore store;
    store.StartKeepingAll(views, c.keywords, 8);
  }
  const std::vector<TCopiedLine> views = Views(c.lines);
  const std::vector<TCopiedLine> others = Views({"nop"});
  KeptItemStore store;
  store.StartKeepingAll(views, c.keywords, 4);
  store.AwaitLine(others[0]);
  EXPECT_EQ(others[0].Items, nullptr);
  store.FinishKeeping();
  for (size_t i = 0; i < c.lines.size(); ++i) ExpectSameItems(views[i].Items, c.lazy[i], i);
  store.AwaitLine(views[5]);
}

TEST(KeepAll, FewLinesAndLinesKeptBeforeAreLeftAsTheyAre) {
  KeywordTable keywords;
  BuildKeywordTable(keywords);
  KeptItemStore store;
  store.KeepAll({}, keywords, 8);
  const std::vector<std::string> lines = {"nop", "", std::string(70000, 'x'), "ret ; r"};
  std::vector<TCopiedLine> views = Views(lines);
  const KeptItem before{};
  views[3].Items = &before;
  store.KeepAll(views, keywords, 8);
  ASSERT_NE(views[0].Items, nullptr);
  EXPECT_EQ(views[0].Items[0].Kind(), kKeptToken);
  EXPECT_EQ(views[0].Items[1].Start, kEndOfKeptItems);
  EXPECT_EQ(views[1].Items, nullptr);  // empty
  EXPECT_EQ(views[2].Items, nullptr);  // too long to keep
  EXPECT_EQ(views[3].Items, &before);
  FreeKeywordTable(keywords);
}

// A source this large has every line's items once the run first reads it, and is read as the
// same lines are when each is kept at its first reading; a line the shell changes in the run is
// copied and kept alone.
TEST(KeepAll, ALargeSourceIsKeptWhenCopiedAndReadAsASmallOne) {
  const std::vector<std::string> pattern = {"lab: ldi r16, $1F ; c", "", "db \"x,y\", 'z', 3", "  add r1, r2"};
  // The comment ends in a line end of its own.
  const std::vector<std::string> items = {"N:lab", "C::", "T:ldi", "T:r16", "C:,", "I:31", "EOL", "EOL",
                                          "T:db", "S:x,y", "C:,", "I:122", "C:,", "I:3", "EOL",
                                          "T:add", "T:r1", "C:,", "T:r2", "EOL"};
  for (const size_t count : {kLinesKeptAtOnce - 4, kLinesKeptAtOnce}) {
    std::vector<std::string> lines;
    while (lines.size() < count) lines.insert(lines.end(), pattern.begin(), pattern.end());
    LexHarness h;
    h.Load(lines);
    EXPECT_EQ(h.Next(), "N:lab");
    const std::vector<TCopiedLine>& copy = h.A.Lex.SourceFiles[0].LineCopy->Lines;
    h.A.Lex.SourceFiles[0].Kept.FinishKeeping();
    const bool large = count >= kLinesKeptAtOnce;
    EXPECT_EQ(copy.back().Items != nullptr, large) << count;
    EXPECT_EQ(copy[1].Items, nullptr) << count;  // empty
    h.lines[4] = "sub r3, r4";
    std::vector<std::string> expected = items;
    expected.insert(expected.end(), {"T:sub", "T:r3", "C:,", "T:r4", "EOL"});
    expected.insert(expected.end(), items.begin() + 8, items.end());
    for (size_t i = 8; i < count; i += 4) expected.insert(expected.end(), items.begin(), items.end());
    EXPECT_EQ(h.Rest(), expected) << count;
  }
}

}  // namespace
