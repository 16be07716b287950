#include "assembler/SymbolTable.h"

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

// `stored` (of the joined length) is prefix + name. An empty part may have no data at all,
// which memcmp must not see.
bool SpellsJoined(const std::string& stored, std::string_view prefix, std::string_view name) {
  const char* p = stored.data();
  return (prefix.empty() || std::memcmp(p, prefix.data(), prefix.size()) == 0) &&
         (name.empty() || std::memcmp(p + prefix.size(), name.data(), name.size()) == 0);
}

}  // namespace

uint32_t SymbolCRC(std::string_view name) { return NameCRC(name); }

// Every symbol in a bucket is also on the list in order of creation, so emptying the buckets of
// the listed symbols empties them all, without touching the many buckets that stay unused.
void InitSymbolTable(AsmContext& A) {
  SymbolTableState& S = A.Syms;
  for (const TRec* r = S.AllSymbolsHead; r; r = r->AllSymbolsNext)
    S.SymbolBuckets[r->CRC & (kSymbolBuckets - 1)] = nullptr;
  S.CurrentSymbol = S.AllSymbolsHead = S.AllSymbolsTail = nullptr;
}

void FreeSymbols(AsmContext& A) {
  InitSymbolTable(A);
  A.Syms.Storage.clear();
}

TRec* NewSymbol(AsmContext& A) {
  SymbolTableState& S = A.Syms;
  TRec& sym = S.Storage.emplace_back();
  sym.Line = A.Lex.ILine;
  if (S.AllSymbolsTail)
    S.AllSymbolsTail->AllSymbolsNext = &sym;
  else
    S.AllSymbolsHead = &sym;
  S.AllSymbolsTail = &sym;
  return &sym;
}

TRec* FindSymbol(AsmContext& A, std::string_view name, bool count) {
  return FindPrefixedSymbol(A, {}, name, count);
}

TRec* FindPrefixedSymbol(AsmContext& A, std::string_view prefix, std::string_view name, bool count) {
  const uint32_t crc = NameCRC(prefix, name);
  const size_t length = prefix.size() + name.size();
  for (TRec* r = A.Syms.SymbolBuckets[crc & (kSymbolBuckets - 1)]; r; r = r->ListNext) {
    if (r->CRC == crc && static_cast<size_t>(r->Len) == length && SpellsJoined(r->Name, prefix, name)) {
      if (count) r->ReferenceCount = WrapAdd(r->ReferenceCount, 1);
      return r;
    }
  }
  return nullptr;
}

TRec* FindOrCreateSymbol(AsmContext& A, const std::string& name) {
  TRec* sym = FindSymbol(A, name, false);
  if (!sym) {
    sym = NewSymbol(A);
    sym->Name = name;
    sym->CRC = SymbolCRC(name);
    sym->Len = static_cast<int32_t>(name.size());
    sym->AddressSpace = CurrentAddressSpace(A);
    sym->LastPass = A.Run.Pass;
    sym->cItem_Defn = A.Lex.cItem;
    TRec*& bucket = A.Syms.SymbolBuckets[sym->CRC & (kSymbolBuckets - 1)];
    sym->ListNext = bucket;
    bucket = sym;
    if (A.Run.bHighlightLabels && A.IdentHashTrieAVR) A.IdentHashTrieAVR->Add(name, kLabelHighlight);
  }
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
