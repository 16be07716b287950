/*
 * Add and Find pass a name through ApplyLengthRule, then Hash picks its chain and Compare looks
 * for it there. Hash and Compare fold case through the same Fold, so names that compare equal
 * share a chain. Symbols stay at their address until Done or the destructor frees them, so callers
 * may keep the pointers that long. HashSize, NameSize and Flags must not change while the table
 * holds symbols.
 */
#include "editor/Hash.h"

namespace editor {
namespace {

unsigned char Fold(unsigned char c, bool noCase) {
  return (noCase && c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c;
}

}  // namespace

// A HashSize below 1 becomes 1, as Hash divides by it.
SymTab::SymTab(int32_t nameSize, int32_t hashSize, int32_t flags)
    : NameSize(nameSize), HashSize(hashSize < 1 ? 1 : hashSize), Flags(flags) {
  chains_.resize(static_cast<std::size_t>(HashSize));
}

SymTab::~SymTab() { Done(); }

void SymTab::Done() {
  // Chains are freed iteratively so a long chain cannot exhaust the stack.
  for (auto& head : chains_) {
    while (head) head = std::move(head->Next);
  }
}

// A negative NameSize means no limit. With NameSize 3 and kTruncate, Escape becomes Esc in Add and
// Find alike; without the flag both return null.
bool SymTab::ApplyLengthRule(std::string_view& Name) const {
  if (NameSize < 0 || Name.size() <= static_cast<std::size_t>(NameSize)) return true;
  if (!(Flags & kTruncate)) return false;
  Name = Name.substr(0, static_cast<std::size_t>(NameSize));
  return true;
}

uint32_t SymTab::Hash(std::string_view Name) const {
  const bool noCase = Flags & kNoCase;
  uint32_t h = 0;
  // The sum may wrap. AB gives 65 * 2 + 66 = 196, which is chain 6 of 10.
  for (char c : Name) h = h * 2 + Fold(static_cast<unsigned char>(c), noCase);
  return h % static_cast<uint32_t>(HashSize);
}

int SymTab::Compare(std::string_view A, std::string_view B) const {
  const bool noCase = Flags & kNoCase;
  std::size_t n = A.size() < B.size() ? A.size() : B.size();
  for (std::size_t i = 0; i < n; ++i) {
    int d = Fold(static_cast<unsigned char>(A[i]), noCase) - Fold(static_cast<unsigned char>(B[i]), noCase);
    if (d != 0) return d;
  }
  return static_cast<int>(A.size()) - static_cast<int>(B.size());
}

Symbol* SymTab::Add(std::string_view Name) {
  if (!ApplyLengthRule(Name)) return nullptr;
  auto node = std::make_unique<Symbol>();
  node->Owner = this;
  node->Name = std::string(Name);
  std::unique_ptr<Symbol>* head = &chains_[Hash(Name)];
  // Without these flags duplicates are allowed, and Find meets the newest first.
  if (!(Flags & (kAppend | kSorted | kReturnOld | kRefuseOld))) {
    node->Next = std::move(*head);
    *head = std::move(node);
    return head->get();
  }
  // Walk the chain: an equal name may end the Add; the slot is where the new symbol goes.
  std::unique_ptr<Symbol>* slot = (Flags & (kAppend | kSorted)) ? nullptr : head;
  for (std::unique_ptr<Symbol>* link = head; *link; link = &(*link)->Next) {
    int cmp = Compare((*link)->Name, Name);
    if (cmp == 0) {
      if (Flags & kReturnOld) return link->get();
      if (Flags & kRefuseOld) return nullptr;
    }
    // The slot moves past smaller names, and past equal ones only with kAppend: B goes between A
    // and C.
    if ((Flags & kSorted) && (cmp < 0 || (cmp == 0 && (Flags & kAppend)))) slot = &(*link)->Next;
  }
  if (!slot) {
    if (Flags & kSorted) {
      slot = head;
    } else {
      slot = head;
      while (*slot) slot = &(*slot)->Next;
    }
  }
  node->Next = std::move(*slot);
  *slot = std::move(node);
  return slot->get();
}

Symbol* SymTab::Find(std::string_view Name) const {
  if (!ApplyLengthRule(Name)) return nullptr;
  for (Symbol* s = chains_[Hash(Name)].get(); s; s = s->Next.get()) {
    if (Compare(s->Name, Name) == 0) return s;
  }
  return nullptr;
}

bool SymTab::Kill(std::string_view) { return false; }

}  // namespace editor
