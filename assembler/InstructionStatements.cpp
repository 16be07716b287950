#include "assembler/InstructionStatements.h"

#include <array>
#include <cstddef>
#include <iterator>
#include <string>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "assembler/InstructionFlow.h"
#include "assembler/OperandReaders.h"
#include "assembler/StatementHelpers.h"

namespace assembler {
namespace {

constexpr EncodeError kOk = EncodeError::None;

enum class Group : uint8_t {
  OneRegister,          // COM ... ROR, LSL, ROL, CLR: d
  RegisterOrPair,       // INC, DEC, TST: d, or X, Y, Z
  UpperRegister,        // SER: d (16-31)
  TwoRegisters,         // ADD ... CPSE, MUL: d, r
  RegisterOrImmediate,  // AND ... SUB: d, r or d, #K
  SetClearBits,         // SBR, CBR: d, #K
  PairImmediate,        // ADIW, SBIW: p, #K
  SregBit,              // BSET, BCLR: #s
  RegisterBit,          // BLD, BST, SBRC, SBRS: d, #b
  PortBit,              // CBI ... SOPS: A, #b
  In,                   // IN: d, A
  Out,                  // OUT: A, r
  UpperMultiply,        // MULS: d, r (16-31)
  FractionMultiply,     // MULSU, FMUL, FMULS, FMULSU: d, r (16-23)
  ProgramLoad,          // LPM, ELPM: none, or d, Z / d, Z+
  StackList,            // PUSH, POP: a list of d or X, Y, Z
};

struct Keyword {
  TToken token;
  Op op;
  Group group;
};

// clang-format off
constexpr Keyword kKeywords[] = {
    {tCOM, Op::COM, Group::OneRegister},     {tNEG, Op::NEG, Group::OneRegister},
    {tSWAP, Op::SWAP, Group::OneRegister},   {tASR, Op::ASR, Group::OneRegister},
    {tLSR, Op::LSR, Group::OneRegister},     {tROR, Op::ROR, Group::OneRegister},
    {tLSL, Op::LSL, Group::OneRegister},     {tROL, Op::ROL, Group::OneRegister},
    {tCLR, Op::CLR, Group::OneRegister},
    {tINC, Op::INC, Group::RegisterOrPair},  {tDEC, Op::DEC, Group::RegisterOrPair},
    {tTST, Op::TST, Group::RegisterOrPair},
    {tSER, Op::SER, Group::UpperRegister},
    {tADD, Op::ADD, Group::TwoRegisters},    {tADC, Op::ADC, Group::TwoRegisters},
    {tCPC, Op::CPC, Group::TwoRegisters},    {tEOR, Op::EOR, Group::TwoRegisters},
    {tXOR, Op::EOR, Group::TwoRegisters},    {tCPSE, Op::CPSE, Group::TwoRegisters},
    {tMUL, Op::MUL, Group::TwoRegisters},
    {tAND, Op::AND, Group::RegisterOrImmediate}, {tOR, Op::OR, Group::RegisterOrImmediate},
    {tMOV, Op::MOV, Group::RegisterOrImmediate}, {tCP, Op::CP, Group::RegisterOrImmediate},
    {tSBC, Op::SBC, Group::RegisterOrImmediate}, {tSUB, Op::SUB, Group::RegisterOrImmediate},
    {tSBR, Op::ORI, Group::SetClearBits},    {tCBR, Op::ANDI, Group::SetClearBits},
    {tADIW, Op::ADIW, Group::PairImmediate}, {tSBIW, Op::SBIW, Group::PairImmediate},
    {tBSET, Op::BSET, Group::SregBit},       {tBCLR, Op::BCLR, Group::SregBit},
    {tBLD, Op::BLD, Group::RegisterBit},     {tBST, Op::BST, Group::RegisterBit},
    {tSBRC, Op::SBRC, Group::RegisterBit},   {tSBRS, Op::SBRS, Group::RegisterBit},
    {tCBI, Op::CBI, Group::PortBit},         {tSBI, Op::SBI, Group::PortBit},
    {tSBIC, Op::SBIC, Group::PortBit},       {tSBIS, Op::SBIS, Group::PortBit},
    {tSIPC, Op::SIPC, Group::PortBit},       {tSIPS, Op::SIPS, Group::PortBit},
    {tSOPC, Op::SOPC, Group::PortBit},       {tSOPS, Op::SOPS, Group::PortBit},
    {tIN, Op::IN, Group::In},                {tOUT, Op::OUT, Group::Out},
    {tMULS, Op::MULS, Group::UpperMultiply},
    {tMULSU, Op::MULSU, Group::FractionMultiply}, {tFMUL, Op::FMUL, Group::FractionMultiply},
    {tFMULS, Op::FMULS, Group::FractionMultiply}, {tFMULSU, Op::FMULSU, Group::FractionMultiply},
    {tLPM, Op::LPM, Group::ProgramLoad},     {tELPM, Op::ELPM, Group::ProgramLoad},
    {tPUSH, Op::PUSH, Group::StackList},     {tPOP, Op::POP, Group::StackList},
};
// clang-format on

// Each token's row of kKeywords, or -1: every instruction statement looks its row up.
constexpr std::array<int8_t, kTokenCount> kKeywordRows = [] {
  static_assert(std::size(kKeywords) < 128);
  std::array<int8_t, kTokenCount> rows{};
  rows.fill(-1);
  for (size_t i = 0; i < std::size(kKeywords); ++i)
    if (rows[kKeywords[i].token] < 0) rows[kKeywords[i].token] = static_cast<int8_t>(i);
  return rows;
}();

const Keyword* KeywordOf(TToken token) {
  if (token >= kTokenCount) return nullptr;
  const int row = kKeywordRows[token];
  return row < 0 ? nullptr : &kKeywords[row];
}

void OneRegister(AsmContext& A, Op op) {
  Operands o;
  if (Failed(A, GetRegister(A, o.d))) return;
  EncodeAndEmit(A, op, o);
}

// INC, DEC and TST of X, Y or Z step the pair with ADIW / SBIW.
void RegisterOrPair(AsmContext& A, Op op) {
  uint32_t pointer = 0;
  if (GetPointer(A, pointer) == kOk) {
    const Op pairOp = op == Op::INC ? Op::ADIW : Op::SBIW;
    EmitInstruction(A, pairOp, EncodePairStep(op, pointer, A.Parts.CPUFlags));
    return;
  }
  OneRegister(A, op);
}

void UpperRegister(AsmContext& A, Op op) {
  Operands o;
  if (Failed(A, GetUpperRegister(A, o.d))) return;
  EncodeAndEmit(A, op, o);
}

void TwoRegisters(AsmContext& A, Op op) {
  Operands o;
  if (Failed(A, GetRegister(A, o.d)) || !ExpectComma(A) || Failed(A, GetRegister(A, o.r))) return;
  EncodeAndEmit(A, op, o);
}

void RegisterOrImmediate(AsmContext& A, Op op) {
  Operands o;
  if (Failed(A, GetRegister(A, o.d)) || !ExpectComma(A)) return;
  if (AcceptHash(A)) {
    o.k = static_cast<uint32_t>(ByteExpression(A)) & 0xFF;
    const Op immediate = *ImmediateFormOf(op);
    EncodeAndEmit(A, immediate, o);
    return;
  }
  if (Failed(A, GetRegister(A, o.r))) return;
  EncodeAndEmit(A, op, o);
}

// SBR / CBR take a mask; a small one is more likely a bit number written by mistake.
void SetClearBits(AsmContext& A, Op op) {
  uint32_t d = 0;
  if (Failed(A, GetRegister(A, d)) || !ExpectComma(A)) return;
  if (!AcceptHash(A)) {
    Failed(A, EncodeError::ImmediateExpected);
    return;
  }
  const int32_t mask = IntExpression(A);
  const MaskResult masked = EncodeSetClearBits(op == Op::ANDI, d, mask);
  if (masked.markNotBitPosition && masked.result.ok())
    MarkWarning(A, std::string(kMarkNotBitPosition));
  EmitInstruction(A, op, masked.result);
}

void PairImmediate(AsmContext& A, Op op) {
  Operands o;
  if (Failed(A, GetWordPair(A, o.pair)) || !ExpectComma(A) || Failed(A, GetImm6(A, o.k))) return;
  EncodeAndEmit(A, op, o);
}

void SregBit(AsmContext& A, Op op) {
  Operands o;
  if (Failed(A, GetBitNumber(A, o.bit))) return;
  EncodeAndEmit(A, op, o);
}

void RegisterBit(AsmContext& A, Op op) {
  Operands o;
  if (Failed(A, GetRegister(A, o.d)) || !ExpectComma(A) || Failed(A, GetBitNumber(A, o.bit)))
    return;
  EncodeAndEmit(A, op, o);
}

void PortBit(AsmContext& A, Op op) {
  Operands o;
  if (Failed(A, GetIOAddress(A, o.io)) || !ExpectComma(A) || Failed(A, GetBitNumber(A, o.bit)))
    return;
  const PortCheck check = CheckSkipPort(op, A.Parts, o.io, A.Options.bIOWarnings);
  if (Failed(A, check.error)) return;
  if (check.warnTestingOutput)
    ReportWarning(A, A.Lex.StatementLine, std::string(kWarnTestingOutput));
  EncodeAndEmit(A, op, o);
}

void In(AsmContext& A, Op op) {
  Operands o;
  if (Failed(A, GetRegister(A, o.d)) || !ExpectComma(A) || Failed(A, GetIOAddress(A, o.io))) return;
  EncodeAndEmit(A, op, o);
}

void Out(AsmContext& A, Op op) {
  Operands o;
  if (Failed(A, GetIOAddress(A, o.io)) || !ExpectComma(A) || Failed(A, GetRegister(A, o.r))) return;
  EncodeAndEmit(A, op, o);
}

void Multiply(AsmContext& A, Op op, EncodeError (*reader)(AsmContext&, uint32_t&)) {
  Operands o;
  if (Failed(A, reader(A, o.d)) || !ExpectComma(A) || Failed(A, reader(A, o.r))) return;
  EncodeAndEmit(A, op, o);
}

// LPM / ELPM with a destination: "d, Z" or "d, Z+". Without the extended forms, or without a
// register next, the plain word and no operands.
void ProgramLoad(AsmContext& A, Op op) {
  Operands o;
  const EncodeError destination =
      ProgramLoadTakesOperands(op, A.Parts.CPUFlags) ? GetRegister(A, o.d) : EncodeError::Syntax;
  if (destination == EncodeError::Syntax) {
    EncodeAndEmit(A, op, o);
    return;
  }
  if (Failed(A, destination) || !ExpectComma(A)) return;
  if (!IsZ(A)) {
    AcceptToken(A);
    Failed(A, EncodeError::Syntax);
    return;
  }
  AcceptToken(A);
  const bool increment = AcceptPlus(A);
  const Op form = op == Op::LPM ? (increment ? Op::LPM_ZInc : Op::LPM_Z)
                                : (increment ? Op::ELPM_ZInc : Op::ELPM_Z);
  EncodeAndEmit(A, form, o);
}

bool ReadListRegister(AsmContext& A, ListRegister& item) {
  uint32_t value = 0;
  if (GetPointer(A, value) == kOk) {
    item = {true, value};
    return true;
  }
  const EncodeError e = GetRegister(A, value);
  if (Failed(A, e)) return false;
  item = {false, value};
  return true;
}

// PUSH / POP: one word per register, two per pair; a skip before passes over only the first.
void StackList(AsmContext& A, Op op, bool skipPendingAtStart) {
  int words = 0;
  do {
    ListRegister item;
    if (!ReadListRegister(A, item)) return;
    const Encoding code = ListRegisterWords(op, item);
    EmitEncoding(A, code);
    words += code.count;
  } while (AcceptComma(A));
  Failed(A, MultiWordSkipError(skipPendingAtStart, words));
}

void RunGroup(AsmContext& A, const Keyword& k, bool skipPendingAtStart) {
  switch (k.group) {
    case Group::OneRegister: OneRegister(A, k.op); return;
    case Group::RegisterOrPair: RegisterOrPair(A, k.op); return;
    case Group::UpperRegister: UpperRegister(A, k.op); return;
    case Group::TwoRegisters: TwoRegisters(A, k.op); return;
    case Group::RegisterOrImmediate: RegisterOrImmediate(A, k.op); return;
    case Group::SetClearBits: SetClearBits(A, k.op); return;
    case Group::PairImmediate: PairImmediate(A, k.op); return;
    case Group::SregBit: SregBit(A, k.op); return;
    case Group::RegisterBit: RegisterBit(A, k.op); return;
    case Group::PortBit: PortBit(A, k.op); return;
    case Group::In: In(A, k.op); return;
    case Group::Out: Out(A, k.op); return;
    case Group::UpperMultiply: Multiply(A, k.op, GetUpperRegister); return;
    case Group::FractionMultiply: Multiply(A, k.op, GetMulRegister); return;
    case Group::ProgramLoad: ProgramLoad(A, k.op); return;
    case Group::StackList: StackList(A, k.op, skipPendingAtStart); return;
  }
}

}  // namespace

void InstructionStatement(AsmContext& A, TToken token) {
  const Keyword* k = KeywordOf(token);
  if (!k) {
    ReportError(A, errInternal);
    return;
  }
  const bool skipPendingAtStart = SkipPending(A);
  WarnIfSkipOfSkip(A, k->op, skipPendingAtStart);
  // The instruction's own feature comes before its operands; forms that need more (the pair
  // forms of INC, DEC, TST and the LPM forms with a destination) are checked once read.
  if (Failed(A, CheckFeature(k->op, A.Parts.CPUFlags))) return;
  RunGroup(A, *k, skipPendingAtStart);
}

}  // namespace assembler
