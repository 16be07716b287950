/*
 * Turns operands that have already been read into instruction words, without touching the lexer or
 * any shared state. For the universal move, the two operand shapes select a load or a store, then
 * a row and column of a table of pointer forms, or a direct or register form. Register pairs
 * become one MOVW where that is possible and otherwise two single-word instructions in a suitable
 * order. Errors travel back inside the result, so a caller has to look there before it uses the
 * code.
 */
#include "assembler/MoveEncoding.h"

namespace assembler {
namespace {

// The forms of one pointer register; X has no displacement form.
struct PointerForms {
  Op plain;
  Op postIncrement;
  Op preDecrement;
  std::optional<Op> displaced;
};

// The rows stand in the order of the pointer numbers 1 X, 2 Y, 3 Z, since PointerAccess indexes
// them with reg - 1; kStores has to keep the same order.
constexpr PointerForms kLoads[] = {
    {Op::LD_X, Op::LD_XInc, Op::LD_XDec, std::nullopt},
    {Op::LD_Y, Op::LD_YInc, Op::LD_YDec, Op::LDD_Y},
    {Op::LD_Z, Op::LD_ZInc, Op::LD_ZDec, Op::LDD_Z},
};

constexpr PointerForms kStores[] = {
    {Op::ST_X, Op::ST_XInc, Op::ST_XDec, std::nullopt},
    {Op::ST_Y, Op::ST_YInc, Op::ST_YDec, Op::STD_Y},
    {Op::ST_Z, Op::ST_ZInc, Op::ST_ZDec, Op::STD_Z},
};

bool IsPointerShape(MoveShape shape) {
  return shape == MoveShape::Pointer || shape == MoveShape::PostIncrement ||
         shape == MoveShape::PreDecrement || shape == MoveShape::Displaced;
}

MoveChoice Failed(EncodeError error) {
  MoveChoice choice;
  choice.result.error = error;
  return choice;
}

MoveChoice Chosen(Op op, const Operands& operands, uint32_t CPUFlags) {
  MoveChoice choice;
  choice.op = op;
  choice.result = Encode(op, operands, CPUFlags);
  return choice;
}

// `reg` is the data register and goes into operand d for loads and stores alike; the pointer
// register itself is expressed only by the choice of op.
MoveChoice PointerAccess(const PointerForms (&table)[3], const MoveOperand& pointer, uint32_t reg,
                         uint32_t CPUFlags) {
  if (pointer.reg < 1 || pointer.reg > 3) return Failed(EncodeError::Internal);
  const PointerForms& forms = table[pointer.reg - 1];
  Operands operands{.d = reg};
  switch (pointer.shape) {
    case MoveShape::Pointer: return Chosen(forms.plain, operands, CPUFlags);
    case MoveShape::PostIncrement: return Chosen(forms.postIncrement, operands, CPUFlags);
    case MoveShape::PreDecrement: return Chosen(forms.preDecrement, operands, CPUFlags);
    case MoveShape::Displaced: {
      if (!forms.displaced) return Failed(EncodeError::Syntax);
      const EncodeError range = CheckDisplacement(pointer.value, operands.q);
      if (range != EncodeError::None) return Failed(range);
      return Chosen(*forms.displaced, operands, CPUFlags);
    }
    default: return Failed(EncodeError::Syntax);
  }
}

MoveChoice DirectAccess(Op op, uint32_t reg, const MoveOperand& address, uint32_t CPUFlags) {
  Operands operands{.d = reg};
  const EncodeError range = CheckDataAddress(address.value, operands.address);
  if (range != EncodeError::None) return Failed(range);
  MoveChoice choice = Chosen(op, operands, CPUFlags);
  // A plain number is the suspicious case: LD R16, 5 reads data address 5, where the constant 5
  // may have been meant. Stores are not marked, since they have no immediate form to be confused
  // with.
  choice.warnNotLdi = op == Op::LDS && !address.usedSymbol;
  return choice;
}

MoveChoice Load(uint32_t d, const MoveOperand& source, uint32_t CPUFlags) {
  switch (source.shape) {
    case MoveShape::Register: return Chosen(Op::MOV, {.d = d, .r = source.reg}, CPUFlags);
    case MoveShape::Immediate:
      return Chosen(Op::LDI, {.d = d, .k = static_cast<uint32_t>(source.value) & 0xFF}, CPUFlags);
    case MoveShape::Address: return DirectAccess(Op::LDS, d, source, CPUFlags);
    default: return PointerAccess(kLoads, source, d, CPUFlags);
  }
}

// Only the first word of each instruction is kept, so `op` must be a one-word instruction. The CPU
// flags are not consulted here, and register limits such as those of LDI are for the caller to
// check beforehand.
EncodeResult TwoWords(Op op, const Operands& first, const Operands& second) {
  EncodeResult result;
  result.code.Append(Build(op, first).words[0]);
  result.code.Append(Build(op, second).words[0]);
  return result;
}

// An odd high half directly above its low half means an even low half: 25:24 passes, 24:23 and
// 26:24 do not.
bool IsAlignedPair(const RegisterPair& pair) {
  return pair.high == pair.low + 1 && pair.high % 2 == 1;
}

// Moving 24:23 to 25:24 low half first would overwrite R24 before it is read, so the high half
// goes first: R25 from R24, then R24 from R23. Both clobber tests also hold when all four
// registers are the same one; that is no exchange, and it is let through.
EncodeResult TwoMoves(const RegisterPair& to, const RegisterPair& from) {
  const bool lowFirstClobbers = to.low == from.high;
  const bool highFirstClobbers = to.high == from.low;
  // Exchanging the two halves needs a third register; no order of two moves does it.
  if (lowFirstClobbers && highFirstClobbers && to.low != to.high)
    return {EncodeError::InvalidRegister, {}};
  const Operands low{.d = to.low, .r = from.low};
  const Operands high{.d = to.high, .r = from.high};
  return lowFirstClobbers ? TwoWords(Op::MOV, high, low) : TwoWords(Op::MOV, low, high);
}

}  // namespace

// A register as destination makes it a load. Anything else is a store, whose source must be a
// register, so the operands swap roles in the calls below: the destination supplies the address or
// pointer and the source the data register.
MoveChoice ChooseMove(const MoveOperand& destination, const MoveOperand& source,
                      uint32_t CPUFlags) {
  if (destination.shape == MoveShape::Register) return Load(destination.reg, source, CPUFlags);
  if (source.shape != MoveShape::Register) return Failed(EncodeError::Syntax);
  if (destination.shape == MoveShape::Address)
    return DirectAccess(Op::STS, source.reg, destination, CPUFlags);
  if (IsPointerShape(destination.shape))
    return PointerAccess(kStores, destination, source.reg, CPUFlags);
  return Failed(EncodeError::Syntax);
}

WordMoveChoice ChooseWordMove(const RegisterPair& destination, const WordSource& source,
                              uint32_t CPUFlags, bool skipPending) {
  WordMoveChoice choice;
  if (source.immediate) {
    choice.result.error = CheckUpperRegister(destination.low);
    if (choice.result.ok()) choice.result.error = CheckUpperRegister(destination.high);
    if (choice.result.ok() && skipPending) choice.result.error = EncodeError::IllegalSkip;
    // The low byte goes to the low register and is loaded first: 0x1234 puts 0x34 in the low half
    // and 0x12 in the high half. The halves need not be neighbours.
    if (choice.result.ok())
      choice.result = TwoWords(Op::LDI, {.d = destination.low, .k = source.k & 0xFF},
                               {.d = destination.high, .k = (source.k >> 8) & 0xFF});
    return choice;
  }
  // This is tested before the pending skip because MOVW is a single instruction and may follow
  // one. A skip passes over one instruction only, so the second half of a two-instruction form
  // would still run.
  if ((CPUFlags & CPU_HAS_MOV16) && IsAlignedPair(destination) && IsAlignedPair(source.pair)) {
    choice.usesMovw = true;
    choice.result = Encode(Op::MOVW, {.d = destination.low, .r = source.pair.low}, CPUFlags);
    return choice;
  }
  if (skipPending) {
    choice.result.error = EncodeError::IllegalSkip;
    return choice;
  }
  choice.result = TwoMoves(destination, source.pair);
  return choice;
}

EncodeError LdwOperandPair(uint32_t first, std::optional<uint32_t> afterColon, RegisterPair& pair) {
  if (!afterColon) return EncodeError::Syntax;
  pair = {first, *afterColon};
  return EncodeError::None;
}

EncodeError MovwOperandLow(uint32_t first, std::optional<uint32_t> afterColon, uint32_t& low) {
  // After a colon comes the low half, so 25:24 gives candidate 24 and `first` must be 25. The
  // highest pair is 31:30, hence the limit of 30. `low` is written only on success.
  const uint32_t candidate = afterColon ? *afterColon : first;
  if (candidate % 2 != 0 || candidate > 30) return EncodeError::Syntax;
  if (afterColon && first != candidate + 1) return EncodeError::Syntax;
  low = candidate;
  return EncodeError::None;
}

EncodeResult EncodeMovw(uint32_t destinationLow, uint32_t sourceLow, uint32_t CPUFlags) {
  return Encode(Op::MOVW, {.d = destinationLow, .r = sourceLow}, CPUFlags);
}

}  // namespace assembler
