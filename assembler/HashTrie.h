#pragma once
// A map from 8-bit strings to 32-bit values: a trie of 256-way nodes indexed by successive bytes
// of a 32-bit key hash, with short chains of items at the leaves. A node of level L picks its
// slot from the hash rotated right by 8 × L bits.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <variant>

namespace assembler {

class THashTrie;

// One stored key with its data; `Next` is the next item of the same chain.
struct TLinkedItem {
  std::string Value;
  uint32_t Data = 0;
  std::unique_ptr<TLinkedItem> Next;

  TLinkedItem(std::string value, uint32_t data) : Value(std::move(value)), Data(data) {}
  // Unlinks the rest of the chain one item at a time, so a long chain never recurses deeply.
  ~TLinkedItem();
};

struct TTreeItem;

// A slot is empty, the head of a chain, or a child node.
using TTrieSlot = std::variant<std::monostate, std::unique_ptr<TLinkedItem>, std::unique_ptr<TTreeItem>>;

struct TTreeItem {
  THashTrie* Owner = nullptr;  // not owned: the trie whose operations the node calls
  int32_t Level = 0;
  int32_t Filled = 0;  // slots that are not empty
  std::array<TTrieSlot, 256> Items;

  TTreeItem(THashTrie* owner, int32_t level) : Owner(owner), Level(level) {}
};

// Called for every stored key; setting `done` ends the walk after the current chain.
using TTraverseProc = std::function<void(const std::string& value, uint32_t data, bool& done)>;

class THashTrie {
 public:
  // Chains split into a child node once they hold this many items ...
  static constexpr int kChainLimit = 8;
  // ... except at this level: its chains hold only keys with one and the same full 32-bit hash
  // (levels 0 to 3 consumed all four hash bytes), which no deeper node could tell apart.
  static constexpr int32_t kDeepestLevel = 3;

  THashTrie() = default;
  THashTrie(const THashTrie&) = delete;
  THashTrie& operator=(const THashTrie&) = delete;
  // Frees the tree without calling `ReleaseItem` (a derived trie has already gone by then);
  // derived tries that release anything call `Clear` in their own destructor.
  virtual ~THashTrie();

  // Destroys the whole tree, releasing every item; the trie is empty and usable again.
  void Clear();

  std::unique_ptr<TTreeItem> Root;

 protected:
  virtual uint32_t KeyHash(const std::string& key) const = 0;
  virtual void ReleaseItem(std::string& value, uint32_t& data) = 0;
  virtual bool SameKey(const std::string& a, const std::string& b) const = 0;

  void AddKey(const std::string& key, uint32_t data);
  bool FindKey(const std::string& key, uint32_t& data) const;
  void DeleteKey(const std::string& key);
  void TraverseItems(const TTraverseProc& proc) const;

 private:
  void InsertItem(TTreeItem& node, std::unique_ptr<TLinkedItem> item, uint32_t hash);
  void SplitSlot(TTreeItem& node, TTrieSlot& slot, std::unique_ptr<TLinkedItem> item, uint32_t hash);
  void DeleteFromNode(TTreeItem& node, const std::string& key, uint32_t hash);
  void ReleaseTree(TTreeItem& node);
};

class TStringHashTrie : public THashTrie {
 public:
  TStringHashTrie() = default;
  ~TStringHashTrie() override;

  // Stores a copy of the key; an equal key already present keeps its item and takes the new data.
  void Add(const std::string& key, uint32_t data) { AddKey(key, data); }
  // On success the stored data is written to `data`; otherwise `data` is left as it was.
  bool Find(const std::string& key, uint32_t& data) const { return FindKey(key, data); }
  void Delete(const std::string& key) { DeleteKey(key); }
  void Traverse(const TTraverseProc& proc) const { TraverseItems(proc); }

  bool FCaseSensitive = false;
  // When set, releasing an item hands its data to `OnFreeObject`, the owner of whatever the data
  // stands for (the trie holds no pointers itself).
  bool FAutoFreeObjects = false;
  std::function<void(uint32_t data)> OnFreeObject;

 protected:
  uint32_t KeyHash(const std::string& key) const override;
  void ReleaseItem(std::string& value, uint32_t& data) override;
  bool SameKey(const std::string& a, const std::string& b) const override;
};

}  // namespace assembler
