#pragma once
// The operand readers of the instruction statements: registers, pointer registers, ADIW pairs,
// "#" immediates and I/O addresses, read through the lexer and the evaluator and checked by the
// encoders' rules. Each reader peeks first. Syntax means the operand is not there and nothing was
// consumed, so a caller can try another shape; any other error was found in what the reader took.
#include <cstdint>
#include <optional>

#include "assembler/EncodeError.h"
#include "assembler/InstructionSet.h"

namespace assembler {

struct AsmContext;

// R0-R31 or a REG name (a REG name whose value is no register is InvalidRegister).
EncodeError GetRegister(AsmContext& A, uint32_t& reg);
// R16-R31; any other register, or X, Y, Z, is InvalidRegister.
EncodeError GetUpperRegister(AsmContext& A, uint32_t& reg);
// R16-R23; any other register, or X, Y, Z, is InvalidRegister.
EncodeError GetMulRegister(AsmContext& A, uint32_t& reg);
// The keywords X, Y, Z: 1, 2, 3.
EncodeError GetPointer(AsmContext& A, uint32_t& pointer);
// R24, R26 or X, R28 or Y, R30 or Z as ADIW pair 0-3; any other register is InvalidRegister.
EncodeError GetWordPair(AsmContext& A, uint32_t& pair);
// "#" and a bit number 0-7; ImmediateExpected without "#".
EncodeError GetBitNumber(AsmContext& A, uint32_t& bit);
// "#" and a value 0-63.
EncodeError GetImm6(AsmContext& A, uint32_t& k);
// "#" and a word expression (whose range error the evaluator reports); the low 16 bits.
EncodeError GetImm16(AsmContext& A, uint32_t& k);
// A data-space address of an I/O register: the I/O number 0-63 after subtracting IOBase.
EncodeError GetIOAddress(AsmContext& A, uint32_t& io);

// "#" is next: taken, true.
bool AcceptHash(AsmContext& A);
// "+" is next: taken, true.
bool AcceptPlus(AsmContext& A);
// "-" is next: taken, true.
bool AcceptMinus(AsmContext& A);
// ":" is next: taken, true.
bool AcceptColon(AsmContext& A);
// The statement ends here: a line end, ":" or the end of all text.
bool AtStatementEnd(AsmContext& A);

// A register pair operand: X, Y, Z, or a register optionally followed by ":" and a second one.
struct PairOperand {
  std::optional<uint32_t> pointer;     // X, Y, Z as 1-3
  uint32_t first = 0;                  // the register written first (the high one of Rh:Rl)
  std::optional<uint32_t> afterColon;  // the register after ":"
};
EncodeError GetPairOperand(AsmContext& A, PairOperand& operand);

}  // namespace assembler
