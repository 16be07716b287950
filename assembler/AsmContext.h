#pragma once
// The assembler's whole state: one struct per unit, owned by one context, so that tests and
// fuzzers can run many assemblies in one process. Units are free functions over the context.
#include <cstdint>

#include "assembler/AssConditional.h"
#include "assembler/AssLoops.h"
#include "assembler/BlockStacks.h"
#include "assembler/BranchEncoding.h"
#include "assembler/DataDirectives.h"
#include "assembler/Emission.h"
#include "assembler/Evaluator.h"
#include "assembler/KelAsm.h"
#include "assembler/MT19937.h"
#include "assembler/MemoryImages.h"
#include "assembler/OptionComponents.h"
#include "assembler/OutputList.h"
#include "assembler/Parser.h"
#include "assembler/PartModels.h"
#include "assembler/Rehearsal.h"
#include "assembler/Reporting.h"
#include "assembler/Segments.h"
#include "assembler/SourceTable.h"
#include "assembler/Structures.h"
#include "assembler/SymbolTable.h"
#include "assembler/Tokens.h"
#include "platform/Pump.h"

namespace assembler {

class TStringHashTrie;

// Copied from the main window's check boxes before every run.
struct AsmOptions {
  bool bSilentOctal = false;
  bool bExecutingChecks = false;
  bool bORG_Change = false;
  bool bIOWarnings = false;
  bool bWarnLongDynamic = false;
  bool bDontPlantUnrefProcs = false;
  bool bLooseByteAndWordValues = false;
  bool bDontEncryptData = false;  // DBX bytes go out without the key
};

// Run-wide counters and flags.
struct AsmRunState {
  int32_t Pass = 0;
  int32_t nErrors = 0;
  int32_t nUndef = 0;
  int32_t nRedef = 0;
  bool bFinalPass = false;   // reports are written only while set
  bool bOutputPass = false;  // the closing pass places bytes
  bool bAbort = false;
  bool bEndPass = false;
  bool bHighlightLabels = true;
};

void ResetRunState(AsmRunState& run);

// The pass just read left no error, no undefined name and no redefinition.
inline bool Settled(const AsmRunState& run) { return run.nErrors == 0 && run.nUndef == 0 && run.nRedef == 0; }

struct AsmContext {
  AsmContext();
  ~AsmContext();
  AsmContext(const AsmContext&) = delete;
  AsmContext& operator=(const AsmContext&) = delete;

  KeywordTable Keywords;
  AsmOptions Options;
  AsmRunState Run;
  LexerState Lex;
  SegmentState Seg;
  MemoryImages Images;
  SymbolTableState Syms;
  EvaluatorState Eval;
  TMTState MT;
  PassDriverState Driver;
  WatchAreaState Watch;
  StructState Struct;
  BlockStackState Blocks;
  ConditionalState Cond;
  LoopStackState Loops;
  DataDirectiveState Data;
  PartModelState Parts;
  BranchState Branch;
  OutputListState Outputs;
  RehearsalState Rehearsal;
  OptionComponentsState OptionControls;  // kept from run to run, as the window keeps its controls

  Reporting* Report = nullptr;  // the shell's reporting services; not owned
  SourceTable* Sources = nullptr;  // the sources the run reads; not owned
  // The editor's highlight trie, which new label names join; not owned, may be none.
  TStringHashTrie* IdentHashTrieAVR = nullptr;
  platform::Pump Pump;
};

// The lexer's look-ahead, inline here where the context is whole: the statements read every item
// through these, and most calls find it already read.
inline void PeekToken(AsmContext& A) {
  const LexerState& L = A.Lex;
  // Inside brackets a line end read ahead is stepped over.
  if (!L.SValid || (L.BracketDepth >= 1 && L.CurItem == I_EOL)) PeekNextItem(A);
}

inline void AcceptToken(AsmContext& A) {
  if (!A.Lex.SValid) GetToken(A);
  A.Lex.SValid = false;
}

}  // namespace assembler
