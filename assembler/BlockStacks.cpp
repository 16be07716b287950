/*
 * Clears the block depths, macro depth, loop stacks and switch stack together, and leaves
 * unclosed-block reports to the loop unit.
 */
#include "assembler/BlockStacks.h"

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"

namespace assembler {

void ResetBlockStacks(AsmContext& A) {
  A.Blocks = BlockStackState{};
  A.Lex.MacroDepth = 0;
  ResetLoopStacks(A.Loops);
  ResetSwitchStack(A.Cond);
}

void ReportUnclosedBlocks(AsmContext& A) { ReportUnclosedLoops(A); }

}  // namespace assembler
