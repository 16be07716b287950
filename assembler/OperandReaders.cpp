/*
 * Turns the next tokens into operand numbers for the instruction encoders. A reader looks at the
 * coming item first and takes it only when its shape fits, so one that fails on its first token
 * leaves the text for another attempt. Register operands go through TakeRegister, which accepts
 * keywords and aliases alike and leaves the range to its callers. Immediates need their "#" before
 * the evaluator runs, and the value then passes the encoder's own check.
 */
#include "assembler/OperandReaders.h"

#include <string>

#include "assembler/AsmContext.h"
#include "assembler/StatementHelpers.h"
#include "assembler/Wrap32.h"

namespace assembler {
namespace {

bool IsKeyword(const LexerState& L, TToken token) {
  return L.CurItem == I_TokenN && L.ITokVal == token;
}

bool IsRegisterKeyword(const LexerState& L) {
  return L.CurItem == I_TokenN && L.ITokVal >= tR0 && L.ITokVal <= tR31;
}

bool IsPointerKeyword(const LexerState& L) {
  return IsKeyword(L, tX) || IsKeyword(L, tY) || IsKeyword(L, tZ);
}

// The register alias the next identifier names, looked up as expressions look names up; none
// when it names anything else.
TRec* RegisterAlias(AsmContext& A) {
  const LexerState& L = A.Lex;
  if (L.CurItem != I_Ident) return nullptr;
  TRec* sym = FindScopedSymbol(A, L.ITxt, false, L.KeptIdent);
  // A label or constant gives none here, so TakeRegister leaves the name in place and the caller
  // can still read it as an expression.
  return sym && sym->Mode == T_Register ? sym : nullptr;
}

// A register of any number when one is next; the item is taken. The number is checked by the
// callers' own rules.
bool TakeRegister(AsmContext& A, int64_t& number) {
  LexerState& L = A.Lex;
  PeekToken(A);
  if (IsRegisterKeyword(L)) {
    // Relies on the register tokens being consecutive: tR0 + 16 gives 16.
    number = L.ITokVal - tR0;
  } else if (TRec* alias = RegisterAlias(A)) {
    alias->ReferenceCount = WrapAdd(alias->ReferenceCount, 1);
    // An alias can hold a number that is no register, such as 40 or -1. It stays 64 bits wide
    // until a caller has checked it, and only then is it narrowed.
    number = alias->IntValue;
  } else {
    return false;
  }
  AcceptToken(A);
  return true;
}

// Any register, or X, Y, Z taken as a wrong operand for a reader that wants a register.
EncodeError RegisterInRange(AsmContext& A, uint32_t low, uint32_t high, uint32_t& reg) {
  int64_t number = 0;
  if (TakeRegister(A, number)) {
    // The unsigned bounds widen to int64_t in these comparisons, so an alias worth -1 counts as
    // below 16 rather than as a huge number.
    if (number < low || number > high) return EncodeError::InvalidRegister;
    reg = static_cast<uint32_t>(number);
    return EncodeError::None;
  }
  if (IsPointerKeyword(A.Lex)) {
    AcceptToken(A);
    return EncodeError::InvalidRegister;
  }
  return EncodeError::Syntax;
}

EncodeError HashAndValue(AsmContext& A, int32_t& value) {
  if (!AcceptHash(A)) return EncodeError::ImmediateExpected;
  // The "#" is already taken here, so the operand can no longer be tried as another shape.
  value = IntExpression(A);
  return EncodeError::None;
}

}  // namespace

bool AcceptHash(AsmContext& A) {
  if (!IsHash(A)) return false;
  AcceptToken(A);
  return true;
}

bool AcceptPlus(AsmContext& A) {
  if (!IsPlus(A)) return false;
  AcceptToken(A);
  return true;
}

bool AcceptMinus(AsmContext& A) {
  if (!IsMinus(A)) return false;
  AcceptToken(A);
  return true;
}

bool AcceptColon(AsmContext& A) {
  if (!IsColon(A)) return false;
  AcceptToken(A);
  return true;
}

bool AtStatementEnd(AsmContext& A) { return IsStatementEnd(A) || A.Lex.CurItem == I_Null; }

EncodeError GetRegister(AsmContext& A, uint32_t& reg) {
  int64_t number = 0;
  if (!TakeRegister(A, number)) return EncodeError::Syntax;
  if (number < 0 || number > 31) return EncodeError::InvalidRegister;
  reg = static_cast<uint32_t>(number);
  return EncodeError::None;
}

EncodeError GetUpperRegister(AsmContext& A, uint32_t& reg) {
  return RegisterInRange(A, 16, 31, reg);
}

EncodeError GetMulRegister(AsmContext& A, uint32_t& reg) { return RegisterInRange(A, 16, 23, reg); }

EncodeError GetPointer(AsmContext& A, uint32_t& pointer) {
  LexerState& L = A.Lex;
  PeekToken(A);
  if (!IsPointerKeyword(L)) return EncodeError::Syntax;
  // Needs tX, tY and tZ to be consecutive: tY gives 1 + 1 = 2.
  pointer = static_cast<uint32_t>(L.ITokVal - tX + 1);
  AcceptToken(A);
  return EncodeError::None;
}

EncodeError GetWordPair(AsmContext& A, uint32_t& pair) {
  uint32_t pointer = 0;
  if (GetPointer(A, pointer) == EncodeError::None) {
    // X, Y and Z are 1, 2 and 3, which are already their pair numbers because pair 0 is R24.
    pair = pointer;
    return EncodeError::None;
  }
  int64_t number = 0;
  if (!TakeRegister(A, number)) return EncodeError::Syntax;
  if (number < 0 || number > 31) return EncodeError::InvalidRegister;
  // The pair may also be written high:low, as the disassembler writes the pair of R24.
  if (AcceptColon(A)) {
    int64_t low = 0;
    if (!TakeRegister(A, low)) return EncodeError::Syntax;
    // The high register comes first: R25:R24 passes and goes on as 24, while R24:R25 is refused.
    // Whether the low register starts a pair is left to PairOfRegister.
    if (low != number - 1) return EncodeError::InvalidRegister;
    number = low;
  }
  return PairOfRegister(static_cast<uint32_t>(number), pair);
}

EncodeError GetBitNumber(AsmContext& A, uint32_t& bit) {
  int32_t value = 0;
  const EncodeError e = HashAndValue(A, value);
  return e == EncodeError::None ? CheckBitNumber(value, bit) : e;
}

EncodeError GetImm6(AsmContext& A, uint32_t& k) {
  int32_t value = 0;
  const EncodeError e = HashAndValue(A, value);
  return e == EncodeError::None ? CheckImm6(value, k) : e;
}

EncodeError GetImm16(AsmContext& A, uint32_t& k) {
  if (!AcceptHash(A)) return EncodeError::ImmediateExpected;
  // The mask keeps the low half of a negative value: -2 becomes 0xFFFE.
  k = static_cast<uint32_t>(WordExpression(A)) & 0xFFFF;
  return EncodeError::None;
}

EncodeError GetIOAddress(AsmContext& A, uint32_t& io) {
  // No shape is tested before the expression is read, so a caller with other shapes to try must
  // try them first.
  return IOAddress(IntExpression(A), A.Parts.IOBase, io);
}

EncodeError GetPairOperand(AsmContext& A, PairOperand& operand) {
  // Clears what an earlier read left, since a lone register sets neither optional field.
  operand = PairOperand{};
  uint32_t pointer = 0;
  if (GetPointer(A, pointer) == EncodeError::None) {
    operand.pointer = pointer;
    return EncodeError::None;
  }
  EncodeError e = GetRegister(A, operand.first);
  // A lone register also returns here, with None and afterColon empty. R25:R24 gives first 25 and
  // afterColon 24; whether the two belong together is not checked here.
  if (e != EncodeError::None || !AcceptColon(A)) return e;
  uint32_t low = 0;
  e = GetRegister(A, low);
  if (e == EncodeError::None) operand.afterColon = low;
  return e;
}

}  // namespace assembler
