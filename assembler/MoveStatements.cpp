/*
 * Reads the operands of the four move statements from the lexer, in the order they are written,
 * and passes them to the encoding functions, whose result is then emitted. LD is the involved one:
 * its first operand decides between load and store, and the operand readers reduce each spelling
 * to a shape, a register and a value. Whether a combination of shapes exists as an instruction is
 * decided later, by ChooseMove. An operand that cannot be read ends the statement before anything
 * is emitted.
 */
#include "assembler/MoveStatements.h"

#include <string>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "assembler/InstructionFlow.h"
#include "assembler/MoveEncoding.h"
#include "assembler/OperandReaders.h"
#include "assembler/StatementHelpers.h"

namespace assembler {
namespace {

constexpr EncodeError kOk = EncodeError::None;

MoveOperand Shaped(MoveShape shape, uint32_t reg, int32_t value = 0) {
  MoveOperand operand;
  operand.shape = shape;
  operand.reg = reg;
  operand.value = value;
  return operand;
}

// A data-space address; whether it named a symbol tells a forgotten "#" from a variable.
MoveOperand AddressOperand(AsmContext& A) {
  // The flag is shared evaluation state, so it is cleared just before the expression and read
  // right after it; another evaluation in between would falsify the answer.
  A.Eval.bExprUsedSymbol = false;
  MoveOperand operand = Shaped(MoveShape::Address, 0, IntExpression(A));
  operand.usedSymbol = A.Eval.bExprUsedSymbol;
  return operand;
}

// After X, Y or Z and "+": the post-increment form when `postIncrementNext` holds, else Y+q / Z+q.
MoveOperand AfterPointer(AsmContext& A, uint32_t pointer, bool (*postIncrementNext)(AsmContext&)) {
  if (!AcceptPlus(A)) return Shaped(MoveShape::Pointer, pointer);
  // What follows the "+" tells the forms apart. A load has its pointer last, so the statement ends
  // there; a store has a comma next. LD R0, Z+ is thus a post-increment and LD R0, Z+5 a
  // displacement of 5. X+5 is also accepted here and refused by ChooseMove.
  if (postIncrementNext(A)) return Shaped(MoveShape::PostIncrement, pointer);
  return Shaped(MoveShape::Displaced, pointer, IntExpression(A));
}

// The source of LD d, ...: a register, "#K", "-X", a pointer form or an address.
EncodeError LoadSource(AsmContext& A, MoveOperand& source) {
  uint32_t value = 0;
  const EncodeError reg = GetRegister(A, value);
  if (reg == kOk) {
    source = Shaped(MoveShape::Register, value);
    return kOk;
  }
  // Syntax here means that the text is no register, and the other forms are tried in turn. Any
  // other error is final.
  if (reg != EncodeError::Syntax) return reg;
  if (AcceptHash(A)) {
    source = Shaped(MoveShape::Immediate, 0, ByteExpression(A));
    return kOk;
  }
  // A leading "-" commits the operand to pre-decrement. There is no way back to an address
  // expression, so an address cannot begin with a minus sign.
  if (AcceptMinus(A)) {
    const EncodeError e = GetPointer(A, value);
    source = Shaped(MoveShape::PreDecrement, value);
    return e;
  }
  // The error is dropped on purpose: whatever is not a pointer is read as an address expression,
  // which is why this test comes before it.
  if (GetPointer(A, value) == kOk) {
    source = AfterPointer(A, value, AtStatementEnd);
    return kOk;
  }
  source = AddressOperand(A);
  return kOk;
}

// The destination of a store: a pointer form, "-X" or an address.
EncodeError StoreDestination(AsmContext& A, MoveOperand& destination) {
  uint32_t pointer = 0;
  if (AcceptMinus(A)) {
    const EncodeError e = GetPointer(A, pointer);
    destination = Shaped(MoveShape::PreDecrement, pointer);
    return e;
  }
  if (GetPointer(A, pointer) == kOk) {
    destination = AfterPointer(A, pointer, IsComma);
    return kOk;
  }
  destination = AddressOperand(A);
  return kOk;
}

bool ReadStoreOperands(AsmContext& A, MoveOperand& destination, MoveOperand& source) {
  uint32_t r = 0;
  // The conditions run from left to right and stop at the first failure, so their order is the
  // order of the operands in the source text.
  if (Failed(A, StoreDestination(A, destination)) || !ExpectComma(A) ||
      Failed(A, GetRegister(A, r)))
    return false;
  source = Shaped(MoveShape::Register, r);
  return true;
}

bool ReadLdOperands(AsmContext& A, MoveOperand& destination, MoveOperand& source) {
  uint32_t d = 0;
  const EncodeError first = GetRegister(A, d);
  // A first operand that is no register makes this a store. It is then read again from the start
  // as a pointer or address, so GetRegister must not have consumed anything in this case.
  if (first == EncodeError::Syntax) return ReadStoreOperands(A, destination, source);
  if (Failed(A, first)) return false;
  destination = Shaped(MoveShape::Register, d);
  return ExpectComma(A) && !Failed(A, LoadSource(A, source));
}

void LdStatement(AsmContext& A) {
  MoveOperand destination, source;
  if (!ReadLdOperands(A, destination, source)) return;
  const MoveChoice choice = ChooseMove(destination, source, A.Parts.CPUFlags);
  // The warning does not end the statement; the chosen instruction still goes on to
  // EmitInstruction.
  if (choice.warnNotLdi) ReportWarning(A, A.Lex.StatementLine, std::string(kWarnNotLdi));
  EmitInstruction(A, choice.op, choice.result);
}

// LDI d, K with the "#" optional.
void LdiStatement(AsmContext& A) {
  Operands o;
  if (Failed(A, GetRegister(A, o.d)) || !ExpectComma(A)) return;
  AcceptHash(A);
  // The mask turns a negative value into its byte, so -1 is encoded as 0xFF.
  o.k = static_cast<uint32_t>(ByteExpression(A)) & 0xFF;
  EncodeAndEmit(A, Op::LDI, o);
}

// An LDW operand: X, Y, Z or Rh:Rl.
EncodeError LdwPair(AsmContext& A, RegisterPair& pair) {
  PairOperand operand;
  const EncodeError e = GetPairOperand(A, operand);
  if (e != kOk) return e;
  if (operand.pointer) {
    // A pointer name stands for its register pair, so X means R27:R26 and can be mixed with pairs
    // written out in numbers.
    pair = PointerPair(*operand.pointer);
    return kOk;
  }
  return LdwOperandPair(operand.first, operand.afterColon, pair);
}

void LdwStatement(AsmContext& A) {
  RegisterPair destination;
  if (Failed(A, LdwPair(A, destination)) || !ExpectComma(A)) return;
  WordSource source;
  if (IsHash(A)) {
    source.immediate = true;
    if (Failed(A, GetImm16(A, source.k))) return;
  } else if (Failed(A, LdwPair(A, source.pair))) {
    return;
  }
  const WordMoveChoice choice =
      ChooseWordMove(destination, source, A.Parts.CPUFlags, SkipPending(A));
  // MOV stands here for both two-instruction forms, the pair of LDI included; the words themselves
  // are already in choice.result.
  EmitInstruction(A, choice.usesMovw ? Op::MOVW : Op::MOV, choice.result);
}

// A MOVW operand: X, Y, Z, an even register, or Rh:Rl with Rl even and Rh = Rl + 1.
EncodeError MovwLow(AsmContext& A, uint32_t& low) {
  PairOperand operand;
  const EncodeError e = GetPairOperand(A, operand);
  if (e != kOk) return e;
  if (operand.pointer) {
    low = PointerPair(*operand.pointer).low;
    return kOk;
  }
  return MovwOperandLow(operand.first, operand.afterColon, low);
}

void MovwStatement(AsmContext& A) {
  // The CPU is checked before any operand is read, so without MOVW the missing feature is the
  // error found, even if the operands are wrong too.
  if (Failed(A, CheckFeature(Op::MOVW, A.Parts.CPUFlags))) return;
  uint32_t destination = 0, source = 0;
  if (Failed(A, MovwLow(A, destination)) || !ExpectComma(A) || Failed(A, MovwLow(A, source)))
    return;
  EmitInstruction(A, Op::MOVW, EncodeMovw(destination, source, A.Parts.CPUFlags));
}

}  // namespace

// Callers may pass only these four tokens; any other is reported as an internal error.
void MoveStatement(AsmContext& A, TToken token) {
  switch (token) {
    case tLD: LdStatement(A); return;
    case tLDI: LdiStatement(A); return;
    case tLDW: LdwStatement(A); return;
    case tMOVW: MovwStatement(A); return;
    default: ReportError(A, errInternal); return;
  }
}

}  // namespace assembler
