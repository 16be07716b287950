#include "assembler/SymbolTable.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "assembler/AsmContext.h"
#include "assembler/Common.h"
#include "assembler/Crc32.h"
#include "assembler/Diagnostics.h"
#include "assembler/Evaluator.h"
#include "assembler/HashTrie.h"
#include "assembler/Wrap32.h"

namespace assembler {
namespace {

// Two cache lines: a source of many thousand names touches as few pages as it can.
static_assert(sizeof(TRec) == 128);

// The value the editor's highlight trie keeps for a label name.
constexpr uint32_t kLabelHighlight = 0x80000000u;

uint32_t CurrentAddressSpace(AsmContext& A) { return CurrentSegment(A.Seg).AddressSpace; }

// A new value for a label or variable: equal refreshes the pass, different is a redefinition
// within one pass (false, nothing changed) and a counted change across passes.
bool DefineAddress(AsmContext& A, TRec& sym, int32_t value) {
  if (sym.IntValue != value) {
    if (sym.LastPass == A.Run.Pass) {
      ReportError(A, errLabelRedefined);
      return false;
    }
    sym.IntValue = value;
    ++A.Run.nRedef;
  }
  sym.LastPass = A.Run.Pass;
  return true;
}

// Floats are kept as doubles, so the value a pass would store is what it is compared against.
bool SameDouble(double stored, long double value) {
  const double d = ToDouble(value);
  return d == stored || (std::isnan(d) && std::isnan(stored));
}

bool SameValue(const TRec& sym, const TExpRes& res) {
  switch (res.Sort) {
    case erInteger: return sym.Mode == T_Integer && sym.IntValue == res.Int;
    case erString: return sym.Mode == T_String && sym.StrValue == res.Str;
    case erFloat: return sym.Mode == T_Float && SameDouble(sym.FltValue, res.Float);
    case erError: return false;
  }
  return false;
}

void DefineSimple(AsmContext& A, TRec* sym, VarType mode, int32_t intValue, long double fltValue) {
  if (!sym) return;
  if (sym->Mode != T_Undef && sym->Mode != mode) {
    ReportError(A, errSyntax);
    return;
  }
  sym->Mode = mode;
  if (mode == T_Float)
    sym->FltValue = ToDouble(fltValue);
  else
    sym->IntValue = intValue;
  sym->LastPass = A.Run.Pass;
}

// The records are kept in blocks of one size, so that a record's number tells where it is.
// A block is large enough that a large source takes few allocations and small enough for the
// many contexts that hold few names.
constexpr size_t kStorageBlock = 256;

// The record of an index slot that is not free.
TRec& RecordAt(const SymbolTableState& S, uint32_t id) {
  const size_t n = id - 1;
  return const_cast<TRec&>(S.Storage[n / kStorageBlock][n % kStorageBlock]);
}

// Names are short: comparing them here costs less than calling memcmp.
bool SameChars(const char* stored, std::string_view text) {
  for (size_t i = 0; i < text.size(); ++i)
    if (stored[i] != text[i]) return false;
  return true;
}

bool SpellsJoined(const TRec& sym, std::string_view prefix, std::string_view name) {
  return static_cast<size_t>(sym.Len) == prefix.size() + name.size() && SameChars(sym.Name.data(), prefix) &&
         SameChars(sym.Name.data() + prefix.size(), name);
}

// The slot holding prefix + name and its record, or the free slot where the probe for it ends.
struct Probe {
  size_t Slot;
  TRec* Rec;
  uint32_t Id;  // the record's
};

[[gnu::always_inline]] inline Probe SlotOf(const SymbolTableState& S, uint32_t crc, std::string_view prefix, std::string_view name) {
  const size_t mask = S.Index.size() - 1;
  for (size_t i = crc & mask;; i = (i + 1) & mask) {
    const SymbolSlot& slot = S.Index[i];
    if (!slot.Id) return {i, nullptr, 0};
    if (slot.CRC == crc) {
      TRec& sym = RecordAt(S, slot.Id);
      if (SpellsJoined(sym, prefix, name)) return {i, &sym, slot.Id};
    }
  }
}

void Count(TRec* r, bool count) {
  if (r && count) r->ReferenceCount = WrapAdd(r->ReferenceCount, 1);
}

// Inline in each finder: a name without a prefix compares one part. A record found is
// remembered by the hint's item.
[[gnu::always_inline]] inline TRec* Lookup(const SymbolTableState& S, std::string_view prefix, std::string_view name,
                                           const KeptItem* hint = nullptr) {
  const Probe probe = SlotOf(S, NameCRC(prefix, name), prefix, name);
  if (probe.Rec && hint) hint->RememberSymbol(probe.Id);
  return probe.Rec;
}

// The record the hint's item remembers, when it is the one the index holds for prefix + name:
// every record of the run stays in the index under its own name until the run ends, and only
// those records are in it, so a record of this run spelled so is that one.
[[gnu::always_inline]] inline TRec* Hinted(const SymbolTableState& S, const KeptItem* hint, std::string_view prefix,
                                           std::string_view name) {
  if (!hint) return nullptr;
  const uint32_t id = hint->Value();
  if (id <= S.RunStart || id > S.Stored) return nullptr;
  TRec& sym = RecordAt(S, id);
  return SpellsJoined(sym, prefix, name) ? &sym : nullptr;
}

// Where a name not in the index goes.
size_t FreeSlotOf(const std::vector<SymbolSlot>& index, uint32_t crc) {
  const size_t mask = index.size() - 1;
  size_t i = crc & mask;
  while (index[i].Id) i = (i + 1) & mask;
  return i;
}

void GrowIndex(SymbolTableState& S) {
  std::vector<SymbolSlot> grown(2 * S.Index.size());
  for (const SymbolSlot& slot : S.Index)
    if (slot.Id) grown[FreeSlotOf(grown, slot.CRC)] = slot;
  S.Index = std::move(grown);
}

// The symbols on the list in order of creation are the ones in the index, so freeing the slots
// of the listed symbols empties it, at the cost of what the run used rather than of its size.
// A probe passes over the slots freed before it: it looks for its own record, which is there.
void EmptyIndex(SymbolTableState& S) {
  const size_t mask = S.Index.size() - 1;
  for (const TRec* r = S.AllSymbolsHead; r; r = r->AllSymbolsNext) {
    size_t i = r->CRC & mask;
    while (!S.Index[i].Id || &RecordAt(S, S.Index[i].Id) != r) i = (i + 1) & mask;
    S.Index[i] = SymbolSlot{};
  }
  S.IndexUsed = 0;
}

TRec& StoreSymbol(SymbolTableState& S) {
  if (S.Storage.empty() || S.Storage.back().size() == kStorageBlock) S.Storage.emplace_back().reserve(kStorageBlock);
  ++S.Stored;
  return S.Storage.back().emplace_back();
}

// Stored and listed last; the one caller indexes it at once, as emptying the index relies on.
TRec& NewSymbol(AsmContext& A) {
  SymbolTableState& S = A.Syms;
  TRec& sym = StoreSymbol(S);
  sym.Line = A.Lex.ILine;
  if (S.AllSymbolsTail)
    S.AllSymbolsTail->AllSymbolsNext = &sym;
  else
    S.AllSymbolsHead = &sym;
  S.AllSymbolsTail = &sym;
  return sym;
}

// `slot` is the free slot where the probe for the symbol's name ended; the symbol is the last
// one stored.
void IndexSymbol(SymbolTableState& S, size_t slot, const TRec& sym) {
  if (2 * (S.IndexUsed + 1) > S.Index.size()) {
    GrowIndex(S);
    slot = FreeSlotOf(S.Index, sym.CRC);
  }
  S.Index[slot] = SymbolSlot{sym.CRC, S.Stored};
  ++S.IndexUsed;
}

}  // namespace

void InitSymbolTable(AsmContext& A) {
  SymbolTableState& S = A.Syms;
  EmptyIndex(S);
  S.CurrentSymbol = S.AllSymbolsHead = S.AllSymbolsTail = nullptr;
  S.RunStart = S.Stored;
}

void FreeSymbols(AsmContext& A) {
  InitSymbolTable(A);
  A.Syms.Storage.clear();
  A.Syms.Stored = A.Syms.RunStart = 0;
}

TRec* FindSymbol(AsmContext& A, std::string_view name, bool count) {
  TRec* sym = Lookup(A.Syms, {}, name);
  Count(sym, count);
  return sym;
}

// A hint naming the record of the name as written stands only when there is no prefix, or once
// the prefixed name is known to be absent: a prefixed symbol made since would come first.
TRec* FindScopedSymbol(AsmContext& A, std::string_view name, bool count, const KeptItem* hint) {
  const SymbolTableState& S = A.Syms;
  const std::string_view prefix = A.Lex.ProcPrefix;
  TRec* sym = Hinted(S, hint, prefix, name);
  if (!sym && !prefix.empty()) {
    sym = Lookup(S, prefix, name, hint);
    if (!sym) sym = Hinted(S, hint, {}, name);
  }
  if (!sym) sym = Lookup(S, {}, name, hint);
  Count(sym, count);
  return sym;
}

TRec* FindOrCreateSymbol(AsmContext& A, std::string_view name) { return FindOrCreateSymbol(A, {}, name); }

TRec* FindOrCreateSymbol(AsmContext& A, std::string_view prefix, std::string_view name, const KeptItem* hint) {
  if (TRec* hinted = Hinted(A.Syms, hint, prefix, name)) return A.Syms.CurrentSymbol = hinted;
  const uint32_t crc = NameCRC(prefix, name);
  const Probe probe = SlotOf(A.Syms, crc, prefix, name);
  TRec* sym = probe.Rec;
  if (!sym) {
    sym = &NewSymbol(A);
    sym->Name.reserve(prefix.size() + name.size());
    sym->Name.append(prefix).append(name);
    sym->CRC = crc;
    sym->Len = static_cast<int32_t>(sym->Name.size());
    sym->AddressSpace = CurrentAddressSpace(A);
    sym->LastPass = A.Run.Pass;
    sym->cItem_Defn = A.Lex.cItem;
    IndexSymbol(A.Syms, probe.Slot, *sym);
    if (A.Run.bHighlightLabels && A.IdentHashTrieAVR) A.IdentHashTrieAVR->Add(sym->Name, kLabelHighlight);
  }
  if (hint) hint->RememberSymbol(probe.Rec ? probe.Id : A.Syms.Stored);
  A.Syms.CurrentSymbol = sym;
  return sym;
}

void DefineLabel(AsmContext& A, TRec* sym, int32_t value) {
  if (!sym) return;
  switch (sym->Mode) {
    case T_Undef:
      sym->Mode = T_Addr;
      sym->VarSize = 0;
      sym->IntValue = value;
      sym->LastPass = A.Run.Pass;
      break;
    case T_Addr:
      if (!DefineAddress(A, *sym, value)) return;
      break;
    case T_Macro:
      if (A.Lex.cItem != sym->cItem_Defn) {
        ReportError(A, errLabelRedefined);
        return;
      }
      break;
    default:
      ReportError(A, errSyntax);
      return;
  }
  sym->AddressSpace = CurrentAddressSpace(A);
}

void DefineVar(AsmContext& A, TRec* sym, int32_t value) {
  if (!sym) return;
  if (sym->Mode == T_Undef) {
    sym->Mode = T_Var;
    sym->VarSize = 0;
    sym->IntValue = value;
    sym->LastPass = A.Run.Pass;
  } else if (sym->Mode == T_Var) {
    DefineAddress(A, *sym, value);
  } else {
    ReportError(A, errSyntax);
  }
}

void DefineString(AsmContext& A, TRec* sym, const std::string& text) {
  if (!sym) return;
  if (sym->Mode == T_Undef) {
    sym->Mode = T_String;
    sym->LastPass = A.Run.Pass;
  } else if (sym->Mode != T_String) {
    ReportError(A, errSyntax);
    return;
  }
  sym->StrValue = text;
}

void DefineInt(AsmContext& A, TRec* sym, int32_t value) { DefineSimple(A, sym, T_Integer, value, 0.0L); }

void DefineFloat(AsmContext& A, TRec* sym, long double value) { DefineSimple(A, sym, T_Float, 0, value); }

void DefineRegister(AsmContext& A, TRec* sym, int32_t value) {
  DefineSimple(A, sym, T_Register, value, 0.0L);
}

void AssignSymbol(AsmContext& A, TRec* sym, const TExpRes& res, bool readOnly) {
  if (!sym) return;
  const bool wasUndefined = sym->Mode == T_Undef;
  if (!wasUndefined) {
    if (sym->Mode != T_Integer && sym->Mode != T_String && sym->Mode != T_Float) {
      ReportError(A, errSyntax);
      return;
    }
    if (sym->bReadOnly) {
      if (!SameValue(*sym, res)) {
        ReportError(A, errSyntax);
        return;
      }
      sym->LastPass = A.Run.Pass;
      return;
    }
  }
  switch (res.Sort) {
    case erInteger:
      sym->IntValue = res.Int;
      sym->Mode = T_Integer;
      break;
    case erString:
      sym->StrValue = res.Str;
      sym->Mode = T_String;
      break;
    case erFloat:
      sym->FltValue = ToDouble(res.Float);
      sym->Mode = T_Float;
      break;
    case erError:
      ReportError(A, errSyntax);
      return;
  }
  sym->LastPass = A.Run.Pass;
  if (wasUndefined) sym->bReadOnly = readOnly;
}

void DefineIntByName(AsmContext& A, const std::string& name, int32_t value) {
  DefineInt(A, FindOrCreateSymbol(A, name), value);
  A.Syms.CurrentSymbol->bInternal = true;
}

void DefineStringByName(AsmContext& A, const std::string& name, const std::string& text) {
  DefineString(A, FindOrCreateSymbol(A, name), text);
  A.Syms.CurrentSymbol->bInternal = true;
}

}  // namespace assembler
