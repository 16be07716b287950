#pragma once
// The move family: LD, the universal move whose operand shapes choose MOV, LDI, LD, LDD, LDS, ST,
// STD or STS; LDW, the register-pair move; and the MOVW pair syntax.
#include <cstdint>
#include <optional>
#include <string_view>

#include "assembler/InstructionSet.h"

namespace assembler {

enum class MoveShape : uint8_t {
  Register,       // R0-R31 or a REG name
  Immediate,      // "#" and a byte expression
  Pointer,        // X, Y, Z
  PostIncrement,  // X+, Y+, Z+
  PreDecrement,   // -X, -Y, -Z
  Displaced,      // Y+q, Z+q (X+q is no instruction)
  Address,        // a data-space address
};

// One operand of LD as the statement handler read it.
struct MoveOperand {
  MoveShape shape = MoveShape::Register;
  uint32_t reg = 0;         // Register: 0-31; pointer shapes: 1 X, 2 Y, 3 Z
  int32_t value = 0;        // Immediate: the byte value; Displaced: q; Address: the address
  bool usedSymbol = false;  // Address: the expression looked a name up
};

struct MoveChoice {
  EncodeResult result;
  Op op = Op::NOP;
  bool warnNotLdi = false;  // an LDS whose address named no symbol: probably a forgotten "#"
};

// Shape errors (Syntax), then register and range errors, then the CPU feature (NotSupported).
MoveChoice ChooseMove(const MoveOperand& destination, const MoveOperand& source, uint32_t CPUFlags);

// The source of LDW: "#" and a word, or a register pair.
struct WordSource {
  bool immediate = false;
  uint32_t k = 0;
  RegisterPair pair;
};

struct WordMoveChoice {
  EncodeResult result;
  bool usesMovw = false;
};

// LDW: two LDI for an immediate; MOVW when the CPU has it and both pairs are aligned; else two
// MOV in the order that reads each source register before it is overwritten. Two-word forms
// after a skip are IllegalSkip with nothing emitted.
WordMoveChoice ChooseWordMove(const RegisterPair& destination, const WordSource& source,
                              uint32_t CPUFlags, bool skipPending);

// An LDW operand written Rh:Rl (any two registers); a lone register is Syntax.
EncodeError LdwOperandPair(uint32_t first, std::optional<uint32_t> afterColon, RegisterPair& pair);

// A MOVW operand written Rh:Rl (Rl even, Rh = Rl + 1) or as an even register alone; Syntax
// otherwise. X, Y and Z are PointerPair(p).low.
EncodeError MovwOperandLow(uint32_t first, std::optional<uint32_t> afterColon, uint32_t& low);

// MOVW: NotSupported without CPU_HAS_MOV16.
EncodeResult EncodeMovw(uint32_t destinationLow, uint32_t sourceLow, uint32_t CPUFlags);

inline constexpr std::string_view kWarnNotLdi = "- are you sure? This isn't a \"LDI\"";

}  // namespace assembler
