/*
 * Tests a string-keyed trie that picks its slots from a 32-bit hash of the key, lowest byte first.
 * A slot is empty, holds a chain of items, or holds a child node that uses the next byte. Random
 * keys would rarely collide, so ForgeKey builds keys with a chosen hash, and the tests use them to
 * force chains, splits and the deepest level. CountingTrie records each released data value, which
 * shows whether items are freed once. The last test compares the trie with a std::map over a long
 * run of adds and deletes.
 */
#include <gtest/gtest.h>

#include <map>
#include <random>
#include <string>
#include <vector>

#include "assembler/Crc32.h"
#include "assembler/HashTrie.h"
#include "platform/Strings.h"

using assembler::NameCRC;
using assembler::TLinkedItem;
using assembler::TStringHashTrie;
using assembler::TTreeItem;

namespace {

// With a state of 0, one CRC step returns just the table entry for its byte, so the table can be
// read without access to it.
uint32_t TableEntry(unsigned index) { return assembler::Crc32Step(0, static_cast<unsigned char>(index)); }

// `prefix` plus four bytes chosen so that the whole key's NameCRC is `target`. The CRC is run
// backwards: the top byte of each table entry is unique, so each step's table index follows from
// the top byte of the state after it.
std::string ForgeKey(const std::string& prefix, uint32_t target) {
  // The starting state depends on the key's length, so the four bytes still to be added have to be
  // counted now.
  const uint32_t length = static_cast<uint32_t>(prefix.size() + 4);
  uint32_t state = ~length;
  for (unsigned char c : prefix) state = assembler::Crc32Step(state, c);
  unsigned index[4];
  uint32_t t = target;
  // Works from the last byte to the first, since only the state after the last byte is known.
  for (int k = 3; k >= 0; --k) {
    unsigned i = 0;
    while ((TableEntry(i) >> 24) != (t >> 24)) ++i;
    index[k] = i;
    // Undoes one step. The low byte of the earlier state stays unknown, but each round looks only
    // at the top byte, and the known bytes last for exactly four rounds.
    t = (t ^ TableEntry(i)) << 8;
  }
  std::string key = prefix;
  for (int k = 0; k < 4; ++k) {
    // A step indexes the table with the state's low byte xor the input byte, so this xor makes the
    // step use the chosen entry. The result can be any byte value, including zero or a lower-case
    // letter.
    const unsigned char b = static_cast<unsigned char>(index[k] ^ (state & 0xFF));
    key.push_back(static_cast<char>(b));
    state = assembler::Crc32Step(state, b);
  }
  return key;
}

// `count` distinct keys, all hashing to `target`.
std::vector<std::string> KeysWithHash(uint32_t target, int count, const std::string& stem = "k") {
  std::vector<std::string> keys;
  // Counting from 1000 keeps the prefixes equally long for the counts used here, so keys with
  // different numbers always differ.
  for (int i = 0; i < count; ++i) keys.push_back(ForgeKey(stem + std::to_string(1000 + i), target));
  return keys;
}

// Gives null both for an empty slot and for one that holds a chain, so a null result means the
// slot has not been split.
const TTreeItem* ChildAt(const TTreeItem& node, unsigned slot) {
  auto* child = std::get_if<std::unique_ptr<TTreeItem>>(&node.Items[slot]);
  return child ? child->get() : nullptr;
}

int DeepestLevel(const TTreeItem& node) {
  int deepest = node.Level;
  for (const auto& slot : node.Items)
    if (auto* child = std::get_if<std::unique_ptr<TTreeItem>>(&slot)) deepest = std::max(deepest, DeepestLevel(**child));
  return deepest;
}

// Collects keys in visiting order and leaves the stop flag alone, so the size of the result is the
// number of items stored.
std::vector<std::string> Walk(const TStringHashTrie& trie) {
  std::vector<std::string> keys;
  trie.Traverse([&](const std::string& key, uint32_t, bool&) { keys.push_back(key); });
  return keys;
}

// A case-sensitive trie that owns its data. Case matters because folding would change a forged key
// before it is hashed, and the key would lose its chosen hash.
struct CountingTrie {
  std::vector<uint32_t> freed;  // declared first: the trie releases into it while it is destroyed
  TStringHashTrie trie;
  CountingTrie() {
    trie.FCaseSensitive = true;
    trie.FAutoFreeObjects = true;
    // The callback keeps a pointer to this object, so a CountingTrie must not be copied or moved.
    trie.OnFreeObject = [this](uint32_t data) { freed.push_back(data); };
  }
};

}  // namespace

// Checks the helper itself, since the split and chain tests below prove nothing if the forged
// hashes are wrong.
TEST(HashTrie, ForgedKeysReallyShareTheirHash) {
  for (uint32_t target : {0u, 0x12345678u, 0xFFFFFFFFu}) {
    for (const std::string& key : KeysWithHash(target, 3)) EXPECT_EQ(NameCRC(key), target);
  }
}

TEST(HashTrie, EmptyTrieFindsNothingAndDeletesNothing) {
  TStringHashTrie trie;
  uint32_t data = 77;
  EXPECT_FALSE(trie.Find("", data));
  EXPECT_FALSE(trie.Find("LDI", data));
  // A failed Find leaves the caller's variable as it was.
  EXPECT_EQ(data, 77u);
  trie.Delete("LDI");
  EXPECT_EQ(trie.Root, nullptr);
  EXPECT_TRUE(Walk(trie).empty());
}

TEST(HashTrie, CaseRules) {
  struct Case {
    bool caseSensitive;
    // Added with data 1 and 2 in this order, so the data found tells which key answered. When both
    // fold to the same key, the second add overwrites and 2 is expected.
    const char* added[2];
    const char* probe;
    bool found;
    uint32_t data;
    size_t items;
  };
  const Case cases[] = {
      {true, {"LDI", "ldi"}, "LDI", true, 1, 2},
      {true, {"LDI", "ldi"}, "ldi", true, 2, 2},
      {true, {"LDI", "ldi"}, "Ldi", false, 0, 2},
      {false, {"LDI", "ldi"}, "Ldi", true, 2, 1},
      {false, {"LDI", "ldi"}, "lDI", true, 2, 1},
      {false, {"Label_1", "LABEL_2"}, "label_1", true, 1, 2},
      {false, {"\xE9t\xE9", "\xC9T\xC9"}, "\xE9T\xE9", true, 1, 2},  // only ASCII letters fold
  };
  for (const Case& c : cases) {
    TStringHashTrie trie;
    trie.FCaseSensitive = c.caseSensitive;
    trie.Add(c.added[0], 1);
    trie.Add(c.added[1], 2);
    uint32_t data = 0;
    EXPECT_EQ(trie.Find(c.probe, data), c.found) << c.probe;
    EXPECT_EQ(data, c.data) << c.probe;
    EXPECT_EQ(Walk(trie).size(), c.items) << c.probe;
  }
}

// The item keeps the spelling it was first added with; just its data is replaced.
TEST(HashTrie, AddingAKeyAgainKeepsOneItemWithTheNewData) {
  TStringHashTrie trie;
  trie.Add("Start", 1);
  trie.Add("START", 0x80000000u);
  uint32_t data = 0;
  ASSERT_TRUE(trie.Find("start", data));
  EXPECT_EQ(data, 0x80000000u);
  EXPECT_EQ(Walk(trie), std::vector<std::string>{"Start"});
}

TEST(HashTrie, NineKeysSharingTheLowByteSplitTheRootSlot) {
  // Same low byte, different second bytes: the child of level 1 tells them apart.
  std::vector<std::string> keys;
  // The second byte runs from 0 to 8, giving hashes $AB0000C4 to $AB0008C4, so all nine fall into
  // root slot $C4.
  for (uint32_t i = 0; i < 9; ++i) keys.push_back(ForgeKey("n" + std::to_string(i), 0xAB0000C4u | (i << 8)));
  CountingTrie t;
  for (uint32_t i = 0; i < 8; ++i) t.trie.Add(keys[i], i);
  // Eight items still fit in one chain; the ninth causes the split.
  EXPECT_EQ(ChildAt(*t.trie.Root, 0xC4), nullptr);
  t.trie.Add(keys[8], 8);

  const TTreeItem* child = ChildAt(*t.trie.Root, 0xC4);
  ASSERT_NE(child, nullptr);
  EXPECT_EQ(child->Level, 1);
  // Filled counts used slots, not keys. The child uses nine, one for each second byte, while the
  // root still uses one.
  EXPECT_EQ(child->Filled, 9);
  EXPECT_EQ(t.trie.Root->Filled, 1);
  EXPECT_TRUE(t.freed.empty()) << "a split releases nothing";
  for (uint32_t i = 0; i < 9; ++i) {
    uint32_t data = 99;
    ASSERT_TRUE(t.trie.Find(keys[i], data)) << i;
    EXPECT_EQ(data, i);
  }
}

// Equal hashes can't be told apart at any level, so a chain at the deepest level has to grow past
// eight instead of splitting.
TEST(HashTrie, ManyKeysWithOneFullHashStayAtTheDeepestLevel) {
  const auto keys = KeysWithHash(0x5EED1234u, 40);
  CountingTrie t;
  for (uint32_t i = 0; i < keys.size(); ++i) t.trie.Add(keys[i], i);
  EXPECT_EQ(DeepestLevel(*t.trie.Root), TStringHashTrie::kDeepestLevel);
  EXPECT_EQ(Walk(t.trie).size(), keys.size());
  for (uint32_t i = 0; i < keys.size(); ++i) {
    uint32_t data = 0;
    ASSERT_TRUE(t.trie.Find(keys[i], data)) << i;
    EXPECT_EQ(data, i);
  }
  // Emptying the deep chain frees every node on the way back up.
  for (uint32_t i = 0; i < keys.size(); ++i) t.trie.Delete(keys[i]);
  // The root itself stays when the last key is deleted, unlike after Clear, which resets it to
  // null.
  EXPECT_EQ(t.trie.Root->Filled, 0);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(t.trie.Root->Items[0x34]));
  EXPECT_EQ(t.freed.size(), keys.size());
}

TEST(HashTrie, DeletingOneItemKeepsTheRestOfItsChain) {
  // Five keys in one root chain; delete the head, a middle item and the tail in turn.
  const auto keys = KeysWithHash(0x01020304u, 5);
  for (int victim : {4, 2, 0}) {  // the head is the key added last
    CountingTrie t;
    for (uint32_t i = 0; i < keys.size(); ++i) t.trie.Add(keys[i], 100 + i);
    t.trie.Delete(keys[victim]);
    // The data is 100 plus the key's index, so this shows that the right item was released and no
    // other.
    EXPECT_EQ(t.freed, std::vector<uint32_t>{100u + victim});
    for (uint32_t i = 0; i < keys.size(); ++i) {
      uint32_t data = 0;
      EXPECT_EQ(t.trie.Find(keys[i], data), static_cast<int>(i) != victim) << victim << " " << i;
    }
    EXPECT_EQ(t.trie.Root->Filled, 1);
    t.trie.Delete(keys[victim]);  // gone already: nothing changes
    EXPECT_EQ(t.freed.size(), 1u);
  }
}

TEST(HashTrie, DeletingEveryKeyBelowAChildFreesIt) {
  std::vector<std::string> keys;
  // Low byte $00 and second byte $77 are the same for all nine, and the third byte differs. The
  // first split therefore separates nothing, and a second one below it is needed.
  for (uint32_t i = 0; i < 9; ++i) keys.push_back(ForgeKey("d" + std::to_string(i), 0x00007700u | (i << 16)));
  TStringHashTrie trie;
  trie.FCaseSensitive = true;
  const std::string other = ForgeKey("other", 0x12345601u);
  trie.Add(other, 1);
  for (const auto& k : keys) trie.Add(k, 2);
  ASSERT_NE(ChildAt(*trie.Root, 0x00), nullptr);
  const int filled = trie.Root->Filled;
  for (const auto& k : keys) trie.Delete(k);
  EXPECT_TRUE(std::holds_alternative<std::monostate>(trie.Root->Items[0x00]));
  // The whole branch took one root slot, so deleting its keys lowers the count by one and leaves
  // the slot of the other key in use.
  EXPECT_EQ(trie.Root->Filled, filled - 1);
  uint32_t data = 0;
  EXPECT_TRUE(trie.Find(other, data));
}

TEST(HashTrie, TraverseVisitsSlotsInOrderAndStopsAfterTheChain) {
  const auto low = KeysWithHash(0x11111101u, 3, "a");   // slot 1
  const auto high = KeysWithHash(0x222222F0u, 2, "b");  // slot 0xF0
  TStringHashTrie trie;
  trie.FCaseSensitive = true;
  for (const auto& k : high) trie.Add(k, 0);
  for (const auto& k : low) trie.Add(k, 0);

  // Slots are visited in rising order although the high keys were added first. Within a chain the
  // newest key comes first.
  EXPECT_EQ(Walk(trie), (std::vector<std::string>{low[2], low[1], low[0], high[1], high[0]}));

  std::vector<std::string> seen;
  trie.Traverse([&](const std::string& key, uint32_t, bool& done) {
    seen.push_back(key);
    done = true;
  });
  // The flag is set on the first key, yet the other two follow, because it is checked between
  // slots and not inside a chain.
  EXPECT_EQ(seen, (std::vector<std::string>{low[2], low[1], low[0]}));
}

TEST(HashTrie, ClearAndDestructionReleaseEveryItemOnce) {
  const auto deep = KeysWithHash(0xCAFEF00Du, 20);
  std::vector<uint32_t> freed;
  {
    CountingTrie t;
    for (uint32_t i = 0; i < deep.size(); ++i) t.trie.Add(deep[i], i);
    t.trie.Add("plain", 500);
    t.trie.Clear();
    // The twenty deep items and the plain one are each released once.
    EXPECT_EQ(t.freed.size(), deep.size() + 1);
    EXPECT_EQ(t.trie.Root, nullptr);
    uint32_t data = 0;
    EXPECT_FALSE(t.trie.Find("plain", data));

    t.trie.Add("again", 7);
    EXPECT_TRUE(t.trie.Find("again", data));
    EXPECT_EQ(data, 7u);
    t.freed.clear();
    // Redirects the releases to the outer list, since t.freed is destroyed together with t and
    // could not be read after the block.
    t.trie.OnFreeObject = [&freed](uint32_t d) { freed.push_back(d); };
  }
  EXPECT_EQ(freed, std::vector<uint32_t>{7});

  TStringHashTrie notOwning;  // data is left alone unless the trie owns it
  int calls = 0;
  notOwning.OnFreeObject = [&calls](uint32_t) { ++calls; };
  notOwning.Add("x", 1);
  notOwning.Delete("x");
  notOwning.Add("y", 1);
  notOwning.Clear();
  EXPECT_EQ(calls, 0);
}

// A long random run against a plain map, with many keys forced onto shared hashes.
TEST(HashTrie, AgreesWithAMapUnderRandomAddsAndDeletes) {
  std::vector<std::string> pool;
  // The case-insensitive trie hashes the upper-cased key, so only keys without lower-case
  // letters keep their forged hash.
  for (uint32_t h : {0x00000000u, 0x000000FFu, 0x0000FF00u, 0x77777777u})
    for (const auto& k : KeysWithHash(h, 16, "K"))
      if (platform::UpperCase(k) == k) pool.push_back(k);
  // Guards the test itself: if too few forged keys passed the filter, the run would hardly touch
  // the shared hashes.
  ASSERT_GT(pool.size(), 40u);
  for (int i = 0; i < 200; ++i) pool.push_back("Sym" + std::to_string(i));
  // These fold to the same keys as the first fifty Sym names, so adding one replaces the data of
  // the other and deleting either removes both.
  for (int i = 0; i < 50; ++i) pool.push_back(platform::LowerCase("SYM" + std::to_string(i)));

  // The fixed seed gives the same sequence on each run, so a failing step can be reproduced.
  std::mt19937 rng(12345);
  TStringHashTrie trie;  // case-insensitive: the model folds keys the same way
  std::map<std::string, uint32_t> model;
  for (int step = 0; step < 20000; ++step) {
    const std::string& key = pool[rng() % pool.size()];
    const std::string folded = platform::UpperCase(key);
    // About a third of the steps delete, often a key that isn't there, which must change nothing
    // in either container.
    if (rng() % 3 == 0) {
      trie.Delete(key);
      model.erase(folded);
    } else {
      const uint32_t data = rng();
      trie.Add(key, data);
      model[folded] = data;
    }
    if (step % 1000 == 999) {
      for (const std::string& probe : pool) {
        uint32_t data = 0;
        auto it = model.find(platform::UpperCase(probe));
        ASSERT_EQ(trie.Find(probe, data), it != model.end()) << step << " " << probe;
        if (it != model.end()) {
          ASSERT_EQ(data, it->second);
        }
      }
      // Find can't reveal a stale or doubled item, but a count that differs from the model does.
      ASSERT_EQ(Walk(trie).size(), model.size());
    }
  }
}
