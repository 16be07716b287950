#pragma once
// STRUCT [start] ... SEND: a block that lays out offsets. Labels inside take values from the
// block's own position counter and no byte may be emitted.
#include <array>
#include <cstdint>

namespace assembler {

struct AsmContext;

struct TStructSave {
  int32_t PC = 0;
  uint32_t AddressSpace = 0;
  int32_t StatementPC = 0;
  int32_t ItemPC = 0;
  bool bFlowsOn = false;
  bool bSkipPending = false;
};

inline constexpr int32_t kStructStackSize = 257;

struct StructState {
  std::array<TStructSave, kStructStackSize> StructStack{};
  int32_t StructDepth = 0;
  bool bInStruct = false;
};

void ResetStructState(StructState& state);

// A block nested deeper than the stack is error 212 and opens nothing.
void StructStatement(AsmContext& A);
void SendStatement(AsmContext& A);

}  // namespace assembler
