#pragma once
// Every name a source defines: labels, variables, assembly-time values, macros, segments and
// register aliases, in a hashed index by name and on one list in order of creation. The define
// operations carry the multi-pass rules: what is a redefinition error and what counts as a
// changed value for another pass.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "assembler/Parser.h"

namespace assembler {

struct AsmContext;
struct TExpRes;

enum VarType : uint8_t {
  T_Undef,     // used but not yet defined
  T_Addr,      // a label
  T_Var,       // a variable placed by DV
  T_Integer,
  T_String,
  T_Float,
  T_Macro,
  T_Segment,
  T_Register,  // a register alias
};

// What only a macro has: where its body begins and its formal parameters. Kept apart from the
// symbol, so that the many symbols that are no macro stay small.
struct TMacroDef {
  TLexPos StartLex;
  std::unique_ptr<TMacroParam> pMacroParams;
};

// The fields a lookup reads come first, so that with the name's own characters (a short name is
// kept inside the string) they share the record's first cache line.
struct alignas(64) TRec {
  std::string Name;
  uint32_t CRC = 0;
  int32_t Len = 0;
  int32_t IntValue = 0;
  int32_t ReferenceCount = 0;
  int32_t LastPass = 0;
  VarType Mode = T_Undef;
  bool bReadOnly = false;
  bool bInternal = false;
  uint32_t AddressSpace = 0;
  int32_t Line = 0;
  TRec* AllSymbolsNext = nullptr;
  std::string StrValue;
  double FltValue = 0.0;
  std::unique_ptr<TMacroDef> Macro;  // a macro's, made when the name is defined as one
  int32_t cItem_Defn = 0;
  int32_t VarSize = 0;
};

using pTRec = TRec*;

// One place of the index: a symbol's CRC beside the number of its record, so that a lookup
// passes over other names without reading their records, and the index of a large source,
// eight bytes a place, stays in the nearer caches.
struct SymbolSlot {
  uint32_t CRC = 0;
  uint32_t Id = 0;  // the record's place in the storage, counted from 1; 0: the slot is free
};

// The index is open-addressed: a name's probe starts at its CRC's low bits and steps to the next
// slot until it meets the name or a free slot. It is kept at most half full, so probes stay
// short; its size is a power of two that only grows, as contexts are used for run after run.
inline constexpr size_t kFirstSymbolIndexSize = 1024;

struct SymbolTableState {
  std::vector<SymbolSlot> Index = std::vector<SymbolSlot>(kFirstSymbolIndexSize);
  size_t IndexUsed = 0;
  TRec* AllSymbolsHead = nullptr;
  TRec* AllSymbolsTail = nullptr;
  TRec* CurrentSymbol = nullptr;
  // Owns every symbol, in blocks filled up to the room reserved for them, so no block ever
  // moves: symbols keep their addresses as the table grows.
  std::vector<std::vector<TRec>> Storage;
  uint32_t Stored = 0;  // the records in the storage
  uint32_t RunStart = 0;  // Stored when the run began: the records of the run are the ones after
};


void InitSymbolTable(AsmContext& A);
void FreeSymbols(AsmContext& A);
TRec* FindSymbol(AsmContext& A, std::string_view name, bool count);
// A finder given `hint`, the kept item the name was read from (the lexer's KeptIdent, taken
// while the name was the current item), first tries the symbol the item remembers, and has the
// item remember the symbol found. The hint is taken only where it gives the symbol the index
// would: a symbol of this run, spelled as the name sought.
//
// FindSymbol of a name as the statements of a procedure or macro call see it: with the prefix of
// the one being read (the lexer's ProcPrefix) first, then as written.
TRec* FindScopedSymbol(AsmContext& A, std::string_view name, bool count, const KeptItem* hint = nullptr);
TRec* FindOrCreateSymbol(AsmContext& A, std::string_view name);
// FindOrCreateSymbol of prefix + name, without joining them.
TRec* FindOrCreateSymbol(AsmContext& A, std::string_view prefix, std::string_view name,
                         const KeptItem* hint = nullptr);

// A definition that fails reports its error and leaves the symbol as it was.
void DefineLabel(AsmContext& A, TRec* sym, int32_t value);
void DefineVar(AsmContext& A, TRec* sym, int32_t value);
void DefineString(AsmContext& A, TRec* sym, const std::string& text);
void DefineInt(AsmContext& A, TRec* sym, int32_t value);
void DefineFloat(AsmContext& A, TRec* sym, long double value);
void DefineRegister(AsmContext& A, TRec* sym, int32_t value);
void AssignSymbol(AsmContext& A, TRec* sym, const TExpRes& res, bool readOnly);

void DefineIntByName(AsmContext& A, const std::string& name, int32_t value);
void DefineStringByName(AsmContext& A, const std::string& name, const std::string& text);

}  // namespace assembler
