/*
 * Stores string keys with 32-bit data in a tree of 256-way nodes steered by a key hash. Adding,
 * finding and deleting share one walk: the low byte of the hash picks a slot, and each step into a
 * child rotates the hash by a byte, so hash and node level must advance together. Full chains
 * become child nodes, and a child emptied by a deletion is dropped on the way back up. Hashing,
 * comparing and releasing are virtual, and keys that compare equal must hash equal, or the walk
 * looks in the wrong slot.
 */
#include "assembler/HashTrie.h"

#include <bit>

#include "assembler/Crc32.h"
#include "platform/Strings.h"

namespace assembler {
namespace {

unsigned SlotOf(uint32_t hash) { return hash & 0xFF; }
// The next hash byte comes down to the low end: 0x11223344 picks slot 0x44, becomes 0x44112233 and
// then picks slot 0x33.
uint32_t NextLevel(uint32_t hash) { return std::rotr(hash, 8); }

int ChainLength(const TLinkedItem* item) {
  int n = 0;
  for (; item != nullptr; item = item->Next.get()) ++n;
  return n;
}

}  // namespace

TLinkedItem::~TLinkedItem() {
  // Each assignment detaches the following item before the current one is destroyed, so the nested
  // destructor finds an empty Next and returns at once.
  std::unique_ptr<TLinkedItem> rest = std::move(Next);
  while (rest) rest = std::move(rest->Next);
}

THashTrie::~THashTrie() = default;

void THashTrie::Clear() {
  if (Root) ReleaseTree(*Root);
  Root.reset();
}

void THashTrie::ReleaseTree(TTreeItem& node) {
  for (TTrieSlot& slot : node.Items) {
    if (auto* chain = std::get_if<std::unique_ptr<TLinkedItem>>(&slot)) {
      for (TLinkedItem* item = chain->get(); item != nullptr; item = item->Next.get())
        ReleaseItem(item->Value, item->Data);
    } else if (auto* child = std::get_if<std::unique_ptr<TTreeItem>>(&slot)) {
      ReleaseTree(**child);
    }
    // Destroying a chain or child does not call ReleaseItem, so the slot is emptied only after the
    // items under it were released.
    slot = std::monostate{};
  }
  node.Filled = 0;
}

void THashTrie::AddKey(const std::string& key, uint32_t data) {
  uint32_t hash = KeyHash(key);
  if (!Root) Root = std::make_unique<TTreeItem>(this, 0);
  TTreeItem* node = Root.get();
  for (;;) {
    TTrieSlot& slot = node->Items[SlotOf(hash)];
    if (auto* child = std::get_if<std::unique_ptr<TTreeItem>>(&slot)) {
      node = child->get();
      hash = NextLevel(hash);
      continue;
    }
    if (auto* chain = std::get_if<std::unique_ptr<TLinkedItem>>(&slot)) {
      for (TLinkedItem* item = chain->get(); item != nullptr; item = item->Next.get()) {
        if (SameKey(item->Value, key)) {
          // The stored spelling stays, and the old data is replaced without a call to ReleaseItem.
          item->Data = data;
          return;
        }
      }
    }
    // The hash is already rotated to this node's level, so the insertion starts here and not at
    // the root.
    InsertItem(*node, std::make_unique<TLinkedItem>(key, data), hash);
    return;
  }
}

// Places an item whose key is known to be absent below `node`.
void THashTrie::InsertItem(TTreeItem& node, std::unique_ptr<TLinkedItem> item, uint32_t hash) {
  TTrieSlot& slot = node.Items[SlotOf(hash)];
  if (std::holds_alternative<std::monostate>(slot)) {
    slot = std::move(item);
    ++node.Filled;
  } else if (auto* child = std::get_if<std::unique_ptr<TTreeItem>>(&slot)) {
    InsertItem(**child, std::move(item), NextLevel(hash));
  } else {
    auto& chain = std::get<std::unique_ptr<TLinkedItem>>(slot);
    // The level test comes first, so at the deepest level chains grow without limit and are not
    // counted.
    if (node.Level >= kDeepestLevel || ChainLength(chain.get()) < kChainLimit) {
      item->Next = std::move(chain);
      chain = std::move(item);
    } else {
      SplitSlot(node, slot, std::move(item), hash);
    }
  }
}

// Replaces a full chain by a child node one level down; the items move into it, keys and all.
void THashTrie::SplitSlot(TTreeItem& node, TTrieSlot& slot, std::unique_ptr<TLinkedItem> item, uint32_t hash) {
  auto child = std::make_unique<TTreeItem>(this, node.Level + 1);
  std::unique_ptr<TLinkedItem> old = std::move(std::get<std::unique_ptr<TLinkedItem>>(slot));
  const int shift = 8 * child->Level;
  while (old) {
    // The tail must be detached first, or it would travel into the child along with this item.
    std::unique_ptr<TLinkedItem> next = std::move(old->Next);
    // Items do not keep their hash, so it is computed anew and rotated to the child's level, by 16
    // bits for level 2.
    const uint32_t own = std::rotr(KeyHash(old->Value), shift);
    InsertItem(*child, std::move(old), own);
    old = std::move(next);
  }
  // If all nine items share the next hash byte too, this insertion splits the child in turn.
  InsertItem(*child, std::move(item), NextLevel(hash));
  // The parent's Filled stays the same, since the slot was occupied before and still is.
  slot = std::move(child);
}

bool THashTrie::FindKey(const std::string& key, uint32_t& data) const {
  uint32_t hash = KeyHash(key);
  const TTreeItem* node = Root.get();
  while (node != nullptr) {
    const TTrieSlot& slot = node->Items[SlotOf(hash)];
    if (auto* child = std::get_if<std::unique_ptr<TTreeItem>>(&slot)) {
      node = child->get();
      hash = NextLevel(hash);
      continue;
    }
    if (auto* chain = std::get_if<std::unique_ptr<TLinkedItem>>(&slot)) {
      for (const TLinkedItem* item = chain->get(); item != nullptr; item = item->Next.get()) {
        if (SameKey(item->Value, key)) {
          data = item->Data;
          return true;
        }
      }
    }
    return false;
  }
  return false;
}

void THashTrie::DeleteKey(const std::string& key) {
  if (Root) DeleteFromNode(*Root, key, KeyHash(key));
}

void THashTrie::DeleteFromNode(TTreeItem& node, const std::string& key, uint32_t hash) {
  TTrieSlot& slot = node.Items[SlotOf(hash)];
  if (auto* child = std::get_if<std::unique_ptr<TTreeItem>>(&slot)) {
    DeleteFromNode(**child, key, NextLevel(hash));
    // A child goes only when its last slot is empty; one that still holds a few items is not
    // folded back into a chain.
    if ((*child)->Filled == 0) {
      slot = std::monostate{};
      --node.Filled;
    }
    return;
  }
  auto* chain = std::get_if<std::unique_ptr<TLinkedItem>>(&slot);
  if (chain == nullptr) return;
  // The loop holds the address of the owning pointer, so the head and later items are unlinked
  // alike.
  for (std::unique_ptr<TLinkedItem>* link = chain; *link; link = &(*link)->Next) {
    if (!SameKey((*link)->Value, key)) continue;
    std::unique_ptr<TLinkedItem> victim = std::move(*link);
    *link = std::move(victim->Next);  // the rest of the chain stays in place
    ReleaseItem(victim->Value, victim->Data);
    if (!*chain) {
      // An empty chain must not stay in the slot, because Filled counts every slot that is not
      // monostate.
      slot = std::monostate{};
      --node.Filled;
    }
    return;
  }
}

namespace {

void VisitNode(const TTreeItem& node, const TTraverseProc& proc, bool& done) {
  for (const TTrieSlot& slot : node.Items) {
    if (auto* chain = std::get_if<std::unique_ptr<TLinkedItem>>(&slot)) {
      for (const TLinkedItem* item = chain->get(); item != nullptr; item = item->Next.get())
        proc(item->Value, item->Data, done);
    } else if (auto* child = std::get_if<std::unique_ptr<TTreeItem>>(&slot)) {
      VisitNode(**child, proc, done);
    }
    // Once set inside a child, the flag also ends the loops of the nodes above it.
    if (done) return;
  }
}

}  // namespace

void THashTrie::TraverseItems(const TTraverseProc& proc) const {
  bool done = false;
  if (Root && proc) VisitNode(*Root, proc, done);
}

TStringHashTrie::~TStringHashTrie() { Clear(); }

// Hashes the upper-cased key without building a copy of it, so a lookup allocates nothing.
uint32_t TStringHashTrie::KeyHash(const std::string& key) const {
  if (FCaseSensitive) return NameCRC(key);
  // The length seeds the checksum, so 3 characters start from 0xFFFFFFFC.
  uint32_t crc = ~static_cast<uint32_t>(key.size());
  for (char c : key) crc = Crc32Step(crc, static_cast<unsigned char>(platform::UpperChar(c)));
  return crc;
}

void TStringHashTrie::ReleaseItem(std::string& value, uint32_t& data) {
  if (FAutoFreeObjects && OnFreeObject) OnFreeObject(data);
  value.clear();
  data = 0;
}

// Follows the same flag as KeyHash; changing it while items are stored can make them unreachable.
bool TStringHashTrie::SameKey(const std::string& a, const std::string& b) const {
  return FCaseSensitive ? a == b : platform::SameText(a, b);
}

}  // namespace assembler
