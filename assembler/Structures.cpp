/*
 * Lets a block borrow the current segment's counters for its offsets: opening pushes them on a
 * stack and moves them to the start value, closing pops them back. Blocks nest, and bInStruct
 * holds while StructDepth is above zero.
 */
#include "assembler/Structures.h"

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "assembler/StatementHelpers.h"

namespace assembler {

void ResetStructState(StructState& state) {
  state.StructDepth = 0;
  state.bInStruct = false;
}

void StructStatement(AsmContext& A) {
  StructState& S = A.Struct;
  if (S.StructDepth >= kStructStackSize) {
    ReportError(A, errOutOfResources);
    return;
  }
  TSegmentRec& seg = CurrentSegment(A.Seg);
  S.StructStack[static_cast<size_t>(S.StructDepth)] =
      TStructSave{seg.PC, seg.AddressSpace, seg.StatementPC, seg.ItemPC, seg.bFlowsOn, seg.bSkipPending};
  ++S.StructDepth;
  S.bInStruct = true;
  // Cleared so that the state outside raises no data warnings inside the block; the saved copies
  // come back at its end.
  seg.bFlowsOn = false;
  seg.bSkipPending = false;
  int32_t start = 0;
  // A STRUCT on the source's last line ends with the end of all text.
  if (!IsStatementEnd(A) && !IsEndOfSource(A)) start = IntExpression(A);
  TSegmentRec& now = CurrentSegment(A.Seg);
  now.PC = now.StatementPC = now.ItemPC = start;
}

void SendStatement(AsmContext& A) {
  StructState& S = A.Struct;
  if (S.StructDepth <= 0) {
    ReportError(A, errSyntax);
    return;
  }
  // Lowered before indexing: at depth 2 the newest entry is 1, and bInStruct stays set for the
  // outer block.
  --S.StructDepth;
  S.bInStruct = S.StructDepth > 0;
  const TStructSave& saved = S.StructStack[static_cast<size_t>(S.StructDepth)];
  TSegmentRec& seg = CurrentSegment(A.Seg);
  seg.PC = saved.PC;
  seg.AddressSpace = saved.AddressSpace;
  seg.StatementPC = saved.StatementPC;
  seg.ItemPC = saved.ItemPC;
  seg.bFlowsOn = saved.bFlowsOn;
  seg.bSkipPending = saved.bSkipPending;
}

}  // namespace assembler
