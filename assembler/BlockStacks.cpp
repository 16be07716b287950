#include "assembler/BlockStacks.h"

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"

namespace assembler {

void ResetBlockStacks(AsmContext& A) {
  A.Blocks = BlockStackState{};
  A.Lex.MacroDepth = 0;
}

void ReportUnclosedBlocks(AsmContext& A) {
  const BlockStackState& B = A.Blocks;
  if (B.ForDepth > 0) ReportError(A, errUnclosedFor);
  if (B.LoopDepth > 0) ReportError(A, errUnclosedLoop);
  if (B.RepeatDepth > 0) ReportError(A, errUnclosedRepeat);
  if (B.WhileDepth > 0) ReportError(A, errUnclosedWhile);
}

}  // namespace assembler
