#pragma once
// The depths of the assembly-time block stacks (loops and conditionals). Blocks still open at the
// end of a pass are errors; every pass starts with all of them closed.
#include <cstdint>

namespace assembler {

struct AsmContext;

struct BlockStackState {
  int32_t RepeatDepth = 0;
  int32_t WhileDepth = 0;
  int32_t LoopDepth = 0;
  int32_t ForDepth = 0;
  int32_t IfDepth = 0;
};

// At every pass start and once more at the end of an assembly: every block stack closed and the
// macro expansion depth 0. The loop and SWITCH units release their saved positions here too.
void ResetBlockStacks(AsmContext& A);

// 241 FOR, 242 LOOP, 243 REPEAT, 244 WHILE for each kind still open, in that order; each one is
// counted, at the line where its innermost open level began.
void ReportUnclosedBlocks(AsmContext& A);

}  // namespace assembler
