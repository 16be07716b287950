#pragma once
// Conditional assembly: IF / ELSEIF (ELIF) / ELSE / ENDIF and SWITCH / CASE / DEFAULT / ENDCASE /
// ENDSWITCH. A branch that is not taken is scanned token by token with the lexer skipping, counting
// nested blocks, up to the place where assembly resumes. Every pass makes the same choices again.
#include <array>
#include <cstdint>

#include "assembler/Evaluator.h"
#include "assembler/Tokens.h"

namespace assembler {

struct AsmContext;

inline constexpr int32_t kConditionalLevels = 255;

// The IF depth itself is one of the block stacks (BlockStackState::IfDepth).
struct ConditionalState {
  std::array<bool, kConditionalLevels + 1> ElseSeen{};        // per IF level 1..255
  int32_t SwitchDepth = 0;
  std::array<TExpSort, kConditionalLevels + 1> SwitchSort{};  // per SWITCH level 1..255
};

// The SWITCH stack closed, at every pass start with the other block stacks.
void ResetSwitchStack(ConditionalState& cond);

// IF, ELSE, ELSEIF/ELIF, ENDIF, SWITCH, CASE, DEFAULT, ENDCASE and ENDSWITCH, called with the
// keyword as the current item and the statement's label still pending.
void ConditionalStatement(AsmContext& A, TToken token);

}  // namespace assembler
