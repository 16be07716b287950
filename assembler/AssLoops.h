#pragma once
// Assembly-time loops: REPEAT ... UNTIL, WHILE ... WEND (ENDW), LOOP ... LEND (ENDL) and
// FOR ... NEXT (FEND). A repetition returns the lexer to the position saved after the loop's
// opening statement, so the body is read again as if its lines came again; a body to be run zero
// times is passed over with the lexer skipping.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/Parser.h"
#include "assembler/Tokens.h"

namespace assembler {

struct AsmContext;
struct TRec;

inline constexpr int32_t kLoopLevels = 255;

struct TLoopLevel {
  TLexPos Pos;
  int32_t Count = 0;  // repetitions still to run
};

struct TForLevel {
  TRec* Var = nullptr;
  TLexPos Pos;
  bool bInteger = true;
  int32_t IntStep = 0;
  int32_t IntEnd = 0;
  long double FltStep = 0.0L;
  long double FltEnd = 0.0L;
};

// The uses of each macro call prefix given out. Every macro call of every pass looks its prefix
// up, and every pass asks for the same prefixes in the same order; so the entries lie in one array
// in the order they were made, and the entry after the one met last is tried first: a later pass
// reads them from start to end and computes no hash. Any other lookup searches by open addressing
// a small array of slots that hold a hash and the place of an entry.
struct PrefixUseTable {
  struct Entry {
    std::string Key;
    uint32_t Pass = 0;  // the pass of the last use
    int32_t Uses = 0;   // uses in that pass
  };
  struct Slot {
    uint32_t Hash = 0;
    uint32_t Place = 0;  // the entry's index + 1; 0 while the slot is free
  };
  std::vector<Entry> Entries;
  std::vector<Slot> Slots;  // empty or a power of two long; doubles when three quarters are used
  size_t Next = 0;          // the entry tried first; starts at 0 with each pass
};

// The depths are block stacks (BlockStackState); levels 1..depth are in use here.
struct LoopStackState {
  std::array<TLexPos, kLoopLevels + 1> RepeatStack;
  std::array<TLexPos, kLoopLevels + 1> WhileStack;
  std::array<TLoopLevel, kLoopLevels + 1> LoopStack;
  std::array<TForLevel, kLoopLevels + 1> ForStack;
  // Returns to a saved loop position so far in this pass. Together with the token counter it
  // tells one repetition of a body from another, identically in every pass.
  int32_t Repetitions = 0;
  // The macro call prefixes given out so far in this pass, each with the number of calls that
  // asked for it. The token counter also goes back at the return from an include and whenever an
  // argument's text is read again, so two calls outside loops can meet the same count too.
  // Every pass gives out the same prefixes, so the entries are kept from pass to pass and a use
  // counts only when it was made in the pass numbered PrefixPass; that spares making an entry per
  // call in every pass after the first.
  PrefixUseTable CallPrefixUses;
  uint32_t PrefixPass = 1;  // entries start at pass 0, which is never current
  size_t PrefixesThisPass = 0;  // entries used in pass PrefixPass
};

// Every saved position released, the repetition count and the prefixes given out cleared (the
// entries of prefixes no longer given out are dropped once they outnumber the used ones); the
// depths belong to ResetBlockStacks, which calls this at every pass start and at the end of an
// assembly.
void ResetLoopStacks(LoopStackState& loops);

// How often `prefix` was given out before in this pass; counts this use.
int32_t CountPrefixUse(LoopStackState& loops, const std::string& prefix);

// REPEAT, UNTIL, WHILE, WEND, LOOP, LEND, FOR and NEXT/FEND, called with the keyword as the
// current item and the statement's label still pending.
void LoopStatement(AsmContext& A, TToken token);

// At the end of a pass: 241 FOR, 242 LOOP, 243 REPEAT, 244 WHILE for each kind still open, each
// counted and reported at the line of its innermost open level. Nothing after an abort.
void ReportUnclosedLoops(AsmContext& A);

// Some loop level of any kind is open.
bool InsideLoop(const AsmContext& A);

}  // namespace assembler
