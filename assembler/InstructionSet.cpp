/*
 * Turns an instruction and its operands into one or two opcode words, driven by a table with one
 * row per form. A row's format decides three things that must agree: which operands CheckOperands
 * tests, where FirstWord puts their bits, and which bits OperandMask reports as variable. Encode
 * runs the feature check, the operand check and the building in that order, while Build goes
 * straight to the words and relies on operands already checked. The remaining functions check
 * single operands, number register pairs, and choose instructions for statements that have no row
 * of their own. Nothing here emits or reports; errors go back as EncodeError values.
 */
#include "assembler/InstructionSet.h"

#include <initializer_list>
#include <iterator>

namespace assembler {
namespace {

using F = Format;
constexpr PortRule kNoPort = PortRule::None;

constexpr uint32_t LPMX = CPU_HAS_LPM | CPU_HAS_LPM_EXTRA;

// Columns: op, mnemonic, format, opcode, feature, flows off, skip, port rule.
constexpr InstructionRow kRows[] = {
    {Op::NOP, "NOP", F::Fixed, 0x0000, 0, false, false, kNoPort},
    {Op::CLC, "CLC", F::Fixed, 0x9488, 0, false, false, kNoPort},
    {Op::CLZ, "CLZ", F::Fixed, 0x9498, 0, false, false, kNoPort},
    {Op::CLN, "CLN", F::Fixed, 0x94A8, 0, false, false, kNoPort},
    {Op::CLV, "CLV", F::Fixed, 0x94B8, 0, false, false, kNoPort},
    {Op::CLS, "CLS", F::Fixed, 0x94C8, 0, false, false, kNoPort},
    {Op::CLH, "CLH", F::Fixed, 0x94D8, 0, false, false, kNoPort},
    {Op::CLT, "CLT", F::Fixed, 0x94E8, 0, false, false, kNoPort},
    {Op::CLI, "CLI", F::Fixed, 0x94F8, 0, false, false, kNoPort},
    {Op::SEC, "SEC", F::Fixed, 0x9408, 0, false, false, kNoPort},
    {Op::SEZ, "SEZ", F::Fixed, 0x9418, 0, false, false, kNoPort},
    {Op::SEN, "SEN", F::Fixed, 0x9428, 0, false, false, kNoPort},
    {Op::SEV, "SEV", F::Fixed, 0x9438, 0, false, false, kNoPort},
    {Op::SES, "SES", F::Fixed, 0x9448, 0, false, false, kNoPort},
    {Op::SEH, "SEH", F::Fixed, 0x9458, 0, false, false, kNoPort},
    {Op::SET, "SET", F::Fixed, 0x9468, 0, false, false, kNoPort},
    {Op::SEI, "SEI", F::Fixed, 0x9478, 0, false, false, kNoPort},
    {Op::SLEEP, "SLEEP", F::Fixed, 0x9588, 0, false, false, kNoPort},
    {Op::WDR, "WDR", F::Fixed, 0x95A8, 0, false, false, kNoPort},
    {Op::RET, "RET", F::Fixed, 0x9508, 0, true, false, kNoPort},
    {Op::RETI, "RETI", F::Fixed, 0x9518, 0, true, false, kNoPort},
    {Op::IJMP, "IJMP", F::Fixed, 0x9409, CPU_HAS_IJMP, true, false, kNoPort},
    {Op::ICALL, "ICALL", F::Fixed, 0x9509, CPU_HAS_IJMP, false, false, kNoPort},
    {Op::EIJMP, "EIJMP", F::Fixed, 0x9419, CPU_HAS_22BIT_PC, true, false, kNoPort},
    {Op::EICALL, "EICALL", F::Fixed, 0x9519, CPU_HAS_22BIT_PC, false, false, kNoPort},
    {Op::BREAK, "BREAK", F::Fixed, 0x9598, CPU_HAS_BREAK, false, false, kNoPort},
    {Op::SPM, "SPM", F::Fixed, 0x95E8, CPU_HAS_SPM, false, false, kNoPort},
    {Op::LPM, "LPM", F::Fixed, 0x95C8, CPU_HAS_LPM, false, false, kNoPort},
    {Op::ELPM, "ELPM", F::Fixed, 0x95D8, CPU_HAS_ELPM, false, false, kNoPort},

    {Op::COM, "COM", F::Reg, 0x9400, 0, false, false, kNoPort},
    {Op::NEG, "NEG", F::Reg, 0x9401, 0, false, false, kNoPort},
    {Op::SWAP, "SWAP", F::Reg, 0x9402, 0, false, false, kNoPort},
    {Op::ASR, "ASR", F::Reg, 0x9405, 0, false, false, kNoPort},
    {Op::LSR, "LSR", F::Reg, 0x9406, 0, false, false, kNoPort},
    {Op::ROR, "ROR", F::Reg, 0x9407, 0, false, false, kNoPort},
    {Op::INC, "INC", F::Reg, 0x9403, 0, false, false, kNoPort},
    {Op::DEC, "DEC", F::Reg, 0x940A, 0, false, false, kNoPort},
    {Op::PUSH, "PUSH", F::Reg, 0x920F, CPU_HAS_PUSH, false, false, kNoPort},
    {Op::POP, "POP", F::Reg, 0x900F, CPU_HAS_PUSH, false, false, kNoPort},

    {Op::LPM_Z, "LPM", F::Reg, 0x9004, LPMX, false, false, kNoPort},
    {Op::LPM_ZInc, "LPM", F::Reg, 0x9005, LPMX, false, false, kNoPort},
    {Op::ELPM_Z, "ELPM", F::Reg, 0x9006, CPU_HAS_ELPM, false, false, kNoPort},
    {Op::ELPM_ZInc, "ELPM", F::Reg, 0x9007, CPU_HAS_ELPM, false, false, kNoPort},

    {Op::LD_X, "LD", F::Reg, 0x900C, CPU_HAS_LDD, false, false, kNoPort},
    {Op::LD_XInc, "LD", F::Reg, 0x900D, CPU_HAS_LDD, false, false, kNoPort},
    {Op::LD_XDec, "LD", F::Reg, 0x900E, CPU_HAS_LDD, false, false, kNoPort},
    {Op::LD_Y, "LD", F::Reg, 0x8008, CPU_HAS_LDD, false, false, kNoPort},
    {Op::LD_YInc, "LD", F::Reg, 0x9009, CPU_HAS_LDD, false, false, kNoPort},
    {Op::LD_YDec, "LD", F::Reg, 0x900A, CPU_HAS_LDD, false, false, kNoPort},
    {Op::LD_Z, "LD", F::Reg, 0x8000, 0, false, false, kNoPort},
    {Op::LD_ZInc, "LD", F::Reg, 0x9001, CPU_HAS_LDD, false, false, kNoPort},
    {Op::LD_ZDec, "LD", F::Reg, 0x9002, CPU_HAS_LDD, false, false, kNoPort},
    {Op::ST_X, "ST", F::Reg, 0x920C, CPU_HAS_LDD, false, false, kNoPort},
    {Op::ST_XInc, "ST", F::Reg, 0x920D, CPU_HAS_LDD, false, false, kNoPort},
    {Op::ST_XDec, "ST", F::Reg, 0x920E, CPU_HAS_LDD, false, false, kNoPort},
    {Op::ST_Y, "ST", F::Reg, 0x8208, CPU_HAS_LDD, false, false, kNoPort},
    {Op::ST_YInc, "ST", F::Reg, 0x9209, CPU_HAS_LDD, false, false, kNoPort},
    {Op::ST_YDec, "ST", F::Reg, 0x920A, CPU_HAS_LDD, false, false, kNoPort},
    {Op::ST_Z, "ST", F::Reg, 0x8200, 0, false, false, kNoPort},
    {Op::ST_ZInc, "ST", F::Reg, 0x9201, CPU_HAS_LDD, false, false, kNoPort},
    {Op::ST_ZDec, "ST", F::Reg, 0x9202, CPU_HAS_LDD, false, false, kNoPort},
    {Op::LDD_Y, "LDD", F::Displaced, 0x8008, CPU_HAS_LDD, false, false, kNoPort},
    {Op::LDD_Z, "LDD", F::Displaced, 0x8000, CPU_HAS_LDD, false, false, kNoPort},
    {Op::STD_Y, "STD", F::Displaced, 0x8208, CPU_HAS_LDD, false, false, kNoPort},
    {Op::STD_Z, "STD", F::Displaced, 0x8200, CPU_HAS_LDD, false, false, kNoPort},
    {Op::LDS, "LDS", F::Direct, 0x9000, CPU_HAS_SRAM, false, false, kNoPort},
    {Op::STS, "STS", F::Direct, 0x9200, CPU_HAS_SRAM, false, false, kNoPort},

    {Op::ADD, "ADD", F::RegReg, 0x0C00, 0, false, false, kNoPort},
    {Op::ADC, "ADC", F::RegReg, 0x1C00, 0, false, false, kNoPort},
    {Op::SUB, "SUB", F::RegReg, 0x1800, 0, false, false, kNoPort},
    {Op::SBC, "SBC", F::RegReg, 0x0800, 0, false, false, kNoPort},
    {Op::AND, "AND", F::RegReg, 0x2000, 0, false, false, kNoPort},
    {Op::OR, "OR", F::RegReg, 0x2800, 0, false, false, kNoPort},
    {Op::EOR, "EOR", F::RegReg, 0x2400, 0, false, false, kNoPort},
    {Op::MOV, "MOV", F::RegReg, 0x2C00, 0, false, false, kNoPort},
    {Op::CP, "CP", F::RegReg, 0x1400, 0, false, false, kNoPort},
    {Op::CPC, "CPC", F::RegReg, 0x0400, 0, false, false, kNoPort},
    {Op::CPSE, "CPSE", F::RegReg, 0x1000, 0, false, true, kNoPort},
    {Op::MUL, "MUL", F::RegReg, 0x9C00, CPU_HAS_MUL, false, false, kNoPort},
    {Op::LSL, "LSL", F::RegSelf, 0x0C00, 0, false, false, kNoPort},
    {Op::ROL, "ROL", F::RegSelf, 0x1C00, 0, false, false, kNoPort},
    {Op::CLR, "CLR", F::RegSelf, 0x2400, 0, false, false, kNoPort},
    {Op::TST, "TST", F::RegSelf, 0x2000, 0, false, false, kNoPort},

    {Op::ANDI, "ANDI", F::UpperImm, 0x7000, 0, false, false, kNoPort},
    {Op::ORI, "ORI", F::UpperImm, 0x6000, 0, false, false, kNoPort},
    {Op::LDI, "LDI", F::UpperImm, 0xE000, 0, false, false, kNoPort},
    {Op::CPI, "CPI", F::UpperImm, 0x3000, 0, false, false, kNoPort},
    {Op::SBCI, "SBCI", F::UpperImm, 0x4000, 0, false, false, kNoPort},
    {Op::SUBI, "SUBI", F::UpperImm, 0x5000, 0, false, false, kNoPort},
    {Op::SER, "SER", F::Upper, 0xEF0F, 0, false, false, kNoPort},

    {Op::ADIW, "ADIW", F::PairImm, 0x9600, CPU_HAS_ADIW, false, false, kNoPort},
    {Op::SBIW, "SBIW", F::PairImm, 0x9700, CPU_HAS_ADIW, false, false, kNoPort},
    {Op::BSET, "BSET", F::SregBit, 0x9408, 0, false, false, kNoPort},
    {Op::BCLR, "BCLR", F::SregBit, 0x9488, 0, false, false, kNoPort},
    {Op::BLD, "BLD", F::RegBit, 0xF800, 0, false, false, kNoPort},
    {Op::BST, "BST", F::RegBit, 0xFA00, 0, false, false, kNoPort},
    {Op::SBRC, "SBRC", F::RegBit, 0xFC00, 0, false, true, kNoPort},
    {Op::SBRS, "SBRS", F::RegBit, 0xFE00, 0, false, true, kNoPort},

    {Op::CBI, "CBI", F::IoBit, 0x9800, 0, false, false, kNoPort},
    {Op::SBI, "SBI", F::IoBit, 0x9A00, 0, false, false, kNoPort},
    {Op::SBIC, "SBIC", F::IoBit, 0x9900, 0, false, true, PortRule::WarnIfOutput},
    {Op::SBIS, "SBIS", F::IoBit, 0x9B00, 0, false, true, PortRule::WarnIfOutput},
    {Op::SIPC, "SIPC", F::IoBit, 0x9900, 0, false, true, PortRule::MustBeInput},
    {Op::SIPS, "SIPS", F::IoBit, 0x9B00, 0, false, true, PortRule::MustBeInput},
    {Op::SOPC, "SOPC", F::IoBit, 0x9900, 0, false, true, PortRule::MustBeOutput},
    {Op::SOPS, "SOPS", F::IoBit, 0x9B00, 0, false, true, PortRule::MustBeOutput},
    {Op::IN, "IN", F::InPort, 0xB000, 0, false, false, kNoPort},
    {Op::OUT, "OUT", F::OutPort, 0xB800, 0, false, false, kNoPort},

    {Op::MULS, "MULS", F::MulSigned, 0x0200, CPU_HAS_MULS, false, false, kNoPort},
    {Op::MULSU, "MULSU", F::MulFraction, 0x0300, CPU_HAS_MULS, false, false, kNoPort},
    {Op::FMUL, "FMUL", F::MulFraction, 0x0308, CPU_HAS_FMUL, false, false, kNoPort},
    {Op::FMULS, "FMULS", F::MulFraction, 0x0380, CPU_HAS_FMUL, false, false, kNoPort},
    {Op::FMULSU, "FMULSU", F::MulFraction, 0x0388, CPU_HAS_FMUL, false, false, kNoPort},
    {Op::MOVW, "MOVW", F::WordPairs, 0x0100, CPU_HAS_MOV16, false, false, kNoPort},

    {Op::RJMP, "RJMP", F::Relative12, 0xC000, 0, true, false, kNoPort},
    {Op::RCALL, "RCALL", F::Relative12, 0xD000, 0, false, false, kNoPort},
    {Op::JMP, "JMP", F::Absolute22, 0x940C, CPU_HAS_JMP, true, false, kNoPort},
    {Op::CALL, "CALL", F::Absolute22, 0x940E, CPU_HAS_JMP, false, false, kNoPort},

    {Op::BCS, "BCS", F::Branch7, 0xF000, 0, false, false, kNoPort},
    {Op::BEQ, "BEQ", F::Branch7, 0xF001, 0, false, false, kNoPort},
    {Op::BMI, "BMI", F::Branch7, 0xF002, 0, false, false, kNoPort},
    {Op::BVS, "BVS", F::Branch7, 0xF003, 0, false, false, kNoPort},
    {Op::BLT, "BLT", F::Branch7, 0xF004, 0, false, false, kNoPort},
    {Op::BHS, "BHS", F::Branch7, 0xF005, 0, false, false, kNoPort},
    {Op::BTS, "BTS", F::Branch7, 0xF006, 0, false, false, kNoPort},
    {Op::BIE, "BIE", F::Branch7, 0xF007, 0, false, false, kNoPort},
    {Op::BCC, "BCC", F::Branch7, 0xF400, 0, false, false, kNoPort},
    {Op::BNE, "BNE", F::Branch7, 0xF401, 0, false, false, kNoPort},
    {Op::BPL, "BPL", F::Branch7, 0xF402, 0, false, false, kNoPort},
    {Op::BVC, "BVC", F::Branch7, 0xF403, 0, false, false, kNoPort},
    {Op::BGE, "BGE", F::Branch7, 0xF404, 0, false, false, kNoPort},
    {Op::BHC, "BHC", F::Branch7, 0xF405, 0, false, false, kNoPort},
    {Op::BTC, "BTC", F::Branch7, 0xF406, 0, false, false, kNoPort},
    {Op::BID, "BID", F::Branch7, 0xF407, 0, false, false, kNoPort},
    {Op::BBS, "BBS", F::BitBranch, 0xF000, 0, false, false, kNoPort},
    {Op::BBC, "BBC", F::BitBranch, 0xF400, 0, false, false, kNoPort},
};

// Compares each row's position with the number of its Op while compiling, so the Op value can
// serve as the table index. Moving a row or inserting one without the same change in Op stops the
// build.
constexpr bool RowsFollowOpOrder() {
  for (std::size_t i = 0; i < std::size(kRows); ++i)
    if (static_cast<std::size_t>(kRows[i].op) != i) return false;
  return true;
}
static_assert(RowsFollowOpOrder(), "kRows must list every Op in declaration order");

// Cuts a value to one opcode word; higher bits are dropped without an error.
constexpr uint16_t W(uint32_t v) { return static_cast<uint16_t>(v & 0xFFFF); }

// The first register fills bits 4 to 8. The second is split: its low four bits stay at the bottom
// and its fifth moves to bit 9. For registers 1 and 17 this gives 0x0010, 0x0001 and 0x0200,
// together 0x0211.
uint16_t TwoRegisterBits(uint32_t d, uint32_t r) {
  return W(((d & 31) << 4) | (r & 15) | ((r & 16) << 5));
}

// Splits a six-bit I/O number: the low four bits stay and the upper two move to bits 9 and 10, so
// 0x25 becomes 0x0405.
uint16_t IoNumberBits(uint32_t io) { return W((io & 15) | ((io & 0x30) << 5)); }

// Spreads a six-bit displacement over three places: bits 0 to 2 stay, bits 3 and 4 go to 10 and
// 11, and bit 5 goes to 13. A displacement of 10 becomes 0x0402, and 63 becomes 0x2C07.
uint16_t DisplacementBits(uint32_t q) { return W((q & 7) | ((q & 0x18) << 7) | ((q & 0x20) << 8)); }

// Places the operand bits in the opcode without checking them. The masks only keep a value inside
// its field, so an operand out of range would silently turn into another one; CheckOperands has to
// accept the operands first.
uint16_t FirstWord(const InstructionRow& row, const Operands& o) {
  const uint32_t op = row.opcode;
  switch (row.format) {
    case F::Fixed: return W(op);
    case F::Reg: return W(op | ((o.d & 31) << 4));
    case F::RegReg: return W((op & 0xFC00) | TwoRegisterBits(o.d, o.r));
    // These instructions are two-register ones with the same register twice: LSL has the opcode of
    // ADD, so LSL of register 5 gives 0x0C55.
    case F::RegSelf: return W((op & 0xFC00) | TwoRegisterBits(o.d, o.d));
    // Only registers 16 to 31 fit the four-bit field, hence the subtraction. The constant is split
    // around it: LDI of register 17 with 0x5A gives 0xE51A.
    case F::UpperImm: return W(op | (((o.d - 16) & 15) << 4) | ((o.k & 0xF0) << 4) | (o.k & 0x0F));
    case F::Upper: return W(op | (((o.d - 16) & 15) << 4));
    // The field holds the pair number 0 to 3, not a register. Pair 1 with the constant 35 (0x23)
    // gives 0x9693 for ADIW, as the constant's upper two bits move to bits 6 and 7.
    case F::PairImm: return W(op | ((o.pair & 3) << 4) | (o.k & 15) | ((o.k & 0x30) << 2));
    // BSET with bit 7 gives 0x9478, the very word of SEI.
    case F::SregBit: return W(op | ((o.bit & 7) << 4));
    case F::RegBit: return W(op | ((o.d & 31) << 4) | (o.bit & 7));
    case F::IoBit: return W(op | ((o.io & 31) << 3) | (o.bit & 7));
    case F::InPort: return W(op | ((o.d & 31) << 4) | IoNumberBits(o.io));
    // The register sits in the same bits as for InPort but comes from the operand r, because here
    // it is the source.
    case F::OutPort: return W(op | ((o.r & 31) << 4) | IoNumberBits(o.io));
    case F::MulSigned: return W(op | (((o.d - 16) & 15) << 4) | ((o.r - 16) & 15));
    case F::MulFraction: return W(op | ((o.d & 7) << 4) | (o.r & 7));
    // Registers are stored as halves of their even numbers, so MOVW from 30 to 24 stores 12 and 15
    // and gives 0x01CF.
    case F::WordPairs: return W(op | (((o.d / 2) & 15) << 4) | ((o.r / 2) & 15));
    case F::Displaced: return W(op | ((o.d & 31) << 4) | DisplacementBits(o.q));
    // Only the register goes into this word; BuildRow appends the address as a second one. STS too
    // passes its register in d.
    case F::Direct: return W(op | ((o.d & 31) << 4));
    // The offset counts bytes and the field counts words. A negative value keeps its two's
    // complement low bits: -2 becomes -1, then 0xFFF, and RJMP gives 0xCFFF.
    case F::Relative12: return W(op | ((static_cast<uint32_t>(o.offset / 2)) & 0xFFF));
    case F::Absolute22: {
      // The 22-bit word address has its upper six bits here, bit 16 in bit 0 and bits 17 to 21 in
      // bits 4 to 8; the low 16 form the second word. For JMP to byte address 0x20000, k is
      // 0x10000 and the words are 0x940D and 0x0000.
      const uint32_t k = o.target / 2;
      return W(op | ((k >> 16) & 1) | (((k >> 17) & 31) << 4));
    }
    // The seven-bit word distance starts at bit 3, above the number of the tested flag that the
    // opcode already holds. BNE with an offset of -2 gives 0xF7F9.
    case F::Branch7: return W(op | (((static_cast<uint32_t>(o.offset / 2)) & 0x7F) << 3));
    case F::BitBranch:
      // Here the flag number is an operand: BBS with bit 1 gives the same word as BEQ.
      return W(op | (o.bit & 7) | (((static_cast<uint32_t>(o.offset / 2)) & 0x7F) << 3));
  }
  return W(op);
}

bool IsRegister(uint32_t r) { return r <= 31; }

// The limits are in bytes. Range is tested before alignment, so an offset that is both odd and too
// far reports Range.
EncodeError CheckRelative(int32_t offset, int32_t low, int32_t high) {
  if (offset < low || offset > high) return EncodeError::Range;
  if (offset % 2 != 0) return EncodeError::Alignment;
  return EncodeError::None;
}

EncodeError CheckIoNumber(uint32_t io) {
  return io <= 63 ? EncodeError::None : EncodeError::Address;
}

// The order of the list decides which error is reported. The whole list is evaluated before the
// call, so the checks in it must not depend on one another.
EncodeError FirstError(std::initializer_list<EncodeError> errors) {
  for (EncodeError e : errors)
    if (e != EncodeError::None) return e;
  return EncodeError::None;
}

EncodeError CheckRegister(uint32_t reg) {
  return IsRegister(reg) ? EncodeError::None : EncodeError::InvalidRegister;
}

EncodeError CheckBitField(uint32_t bit) {
  return bit <= 7 ? EncodeError::None : EncodeError::Range;
}

// An odd or too large register is a syntax error here, not InvalidRegister as in the other
// register checks.
EncodeError CheckWordPairRegister(uint32_t reg) {
  return (reg <= 30 && reg % 2 == 0) ? EncodeError::None : EncodeError::Syntax;
}

// Tests the operand fields that FirstWord and BuildRow read for the same format. A new format
// needs a case here, in FirstWord and in OperandMask, and in WordCount and BuildRow as well if it
// takes two words.
[[gnu::always_inline]] inline EncodeError CheckOperands(const InstructionRow& row, const Operands& o) {
  switch (row.format) {
    case F::Fixed: return EncodeError::None;
    case F::Reg: return CheckRegister(o.d);
    case F::Direct:
      return FirstError(
          {CheckRegister(o.d), o.address <= 0xFFFF ? EncodeError::None : EncodeError::Range});
    case F::RegReg: return FirstError({CheckRegister(o.d), CheckRegister(o.r)});
    case F::RegSelf: return CheckRegister(o.d);
    // Only the register is checked for these two; FirstWord takes the low eight bits of the
    // constant.
    case F::UpperImm:
    case F::Upper: return CheckUpperRegister(o.d);
    case F::PairImm:
      // A pair number above 3 is an internal error, because it is an index derived from a register
      // and not the register itself.
      return FirstError({o.pair <= 3 ? EncodeError::None : EncodeError::Internal,
                         o.k <= 63 ? EncodeError::None : EncodeError::Range});
    case F::SregBit: return CheckBitField(o.bit);
    case F::RegBit: return FirstError({CheckRegister(o.d), CheckBitField(o.bit)});
    case F::IoBit: return FirstError({CheckBitPort(o.io), CheckBitField(o.bit)});
    case F::InPort: return FirstError({CheckRegister(o.d), CheckIoNumber(o.io)});
    // The port is checked before the register, the reverse of InPort, so the first error reported
    // is that of the port.
    case F::OutPort: return FirstError({CheckIoNumber(o.io), CheckRegister(o.r)});
    case F::MulSigned: return FirstError({CheckUpperRegister(o.d), CheckUpperRegister(o.r)});
    case F::MulFraction: return FirstError({CheckMulRegister(o.d), CheckMulRegister(o.r)});
    case F::WordPairs: return FirstError({CheckWordPairRegister(o.d), CheckWordPairRegister(o.r)});
    case F::Displaced:
      return FirstError({CheckRegister(o.d), o.q <= 63 ? EncodeError::None : EncodeError::Range});
    case F::Relative12:
      // A jump of twelve bits has one range rule for odd and far offsets alike.
      return CheckRelative(o.offset, -4096, 4095) == EncodeError::None ? EncodeError::None
                                                                       : EncodeError::Range;
    case F::Absolute22:
      // The limit is in bytes and equals 22 bits of word address; the largest accepted target is
      // 0x7FFFFE.
      if (o.target > 0x7FFFFF) return EncodeError::Range;
      return o.target % 2 == 0 ? EncodeError::None : EncodeError::Alignment;
    // Even offsets from -128 to 126 pass, which are -64 to 63 words, the span of a signed
    // seven-bit field.
    case F::Branch7: return CheckRelative(o.offset, -128, 127);
    case F::BitBranch:
      return FirstError({CheckBitField(o.bit), CheckRelative(o.offset, -128, 127)});
  }
  return EncodeError::None;
}

}  // namespace

std::span<const InstructionRow> InstructionRows() { return kRows; }

// Gives the same rows as a plain pointer; the order check above makes an Op value a valid index
// into it.
const InstructionRow* const kInstructionRowTable = kRows;

// Must name the same formats for which BuildRow appends a second word.
int WordCount(Format format) { return (format == F::Direct || format == F::Absolute22) ? 2 : 1; }

// Gives the bits of the first word that operands may change; clearing them in an encoded word
// leaves the row's opcode. Each mask is the union of the fields FirstWord fills: for Displaced,
// 0x01F0 for the register and 0x2C07 for the displacement make 0x2DF7.
uint16_t OperandMask(Format format) {
  switch (format) {
    case F::Fixed: return 0x0000;
    case F::Reg:
    case F::Direct: return 0x01F0;
    case F::RegReg:
    case F::RegSelf: return 0x03FF;
    case F::UpperImm: return 0x0FFF;
    case F::Upper: return 0x00F0;
    case F::MulSigned:
    case F::PairImm: return 0x00FF;
    case F::SregBit: return 0x0070;
    case F::RegBit: return 0x01F7;
    case F::IoBit: return 0x00FF;
    case F::InPort:
    case F::OutPort: return 0x07FF;
    case F::MulFraction: return 0x0077;
    case F::WordPairs: return 0x00FF;
    case F::Displaced: return 0x2DF7;
    case F::Relative12: return 0x0FFF;
    case F::Absolute22: return 0x01F1;
    case F::Branch7: return 0x03F8;
    case F::BitBranch: return 0x03FF;
  }
  return 0;
}

namespace {

[[gnu::always_inline]] inline Encoding BuildRow(const InstructionRow& row, const Operands& operands) {
  Encoding code;
  code.Append(FirstWord(row, operands));
  if (row.format == F::Direct) code.Append(W(operands.address));
  // The cut to 16 bits loses nothing, since FirstWord has already stored the upper six bits of the
  // word address.
  if (row.format == F::Absolute22) code.Append(W(operands.target / 2));
  return code;
}

}  // namespace

// Tests neither features nor operands, so it suits callers that have done so themselves, as
// EncodeSetClearBits does for its register and mask.
Encoding Build(Op op, const Operands& operands) { return BuildRow(Row(op), operands); }

// Stops at the first error, so a missing feature hides wrong operands, and the code stays without
// words whenever an error is set.
EncodeResult Encode(Op op, const Operands& operands, uint32_t CPUFlags) {
  const InstructionRow& row = Row(op);
  EncodeResult result;
  result.error = CheckFeature(op, CPUFlags);
  if (result.ok()) result.error = CheckOperands(row, operands);
  if (result.ok()) result.code = BuildRow(row, operands);
  return result;
}

EncodeError CheckBitNumber(int32_t value, uint32_t& bit) {
  // The value must fit a signed byte and its low byte must be below 8. A negative one always fails
  // the second test, as -1 becomes 255, so just 0 to 7 pass. On failure the output is left alone.
  if (value < -128 || value > 127 || (value & 0xFF) >= 8) return EncodeError::Range;
  bit = static_cast<uint32_t>(value & 0xFF);
  return EncodeError::None;
}

EncodeError CheckImm6(int32_t value, uint32_t& k) {
  // Works like CheckBitNumber with a limit of 64, so 0 to 63 pass.
  if (value < -128 || value > 127 || (value & 0xFF) >= 64) return EncodeError::Range;
  k = static_cast<uint32_t>(value & 0xFF);
  return EncodeError::None;
}

EncodeError CheckDisplacement(int32_t value, uint32_t& q) {
  if (value < 0 || value > 63) return EncodeError::Range;
  q = static_cast<uint32_t>(value);
  return EncodeError::None;
}

EncodeError CheckDataAddress(int32_t value, uint32_t& address) {
  if (value < 0 || value > 0xFFFF) return EncodeError::Range;
  address = static_cast<uint32_t>(value);
  return EncodeError::None;
}

// The bit instructions have a five-bit port field, so they reach the lower half of the 64 I/O
// numbers that IN and OUT accept.
EncodeError CheckBitPort(uint32_t io) { return io < 32 ? EncodeError::None : EncodeError::Range; }

EncodeError CheckUpperRegister(uint32_t reg) {
  return (reg >= 16 && reg <= 31) ? EncodeError::None : EncodeError::InvalidRegister;
}

// These multiplications have three-bit register fields that count from 16, so FirstWord can simply
// keep the low three bits: register 21 is stored as 5.
EncodeError CheckMulRegister(uint32_t reg) {
  return (reg >= 16 && reg <= 23) ? EncodeError::None : EncodeError::InvalidRegister;
}

EncodeError PairOfRegister(uint32_t reg, uint32_t& pair) {
  // Only the even, lower register names a pair: 24, 26, 28 and 30 give 0 to 3, while 25 is
  // refused.
  if (reg < 24 || reg > 30 || reg % 2 != 0) return EncodeError::InvalidRegister;
  pair = (reg - 24) / 2;
  return EncodeError::None;
}

// The reverse of PairOfRegister: pair 2 gives registers 29 and 28. The output is filled even on
// failure, with the registers of pair 0, so it never stays unset.
EncodeError PairRegisters(uint32_t pair, RegisterPair& registers) {
  const bool valid = pair <= 3;
  const uint32_t p = valid ? pair : 0;
  registers = {25 + 2 * p, 24 + 2 * p};
  return valid ? EncodeError::None : EncodeError::Internal;
}

// Drops the error of PairRegisters, so a number above 3 yields registers 25 and 24; callers must
// pass 0 to 3.
RegisterPair PointerPair(uint32_t pointer) {
  RegisterPair registers;
  PairRegisters(pointer, registers);
  return registers;
}

// Instructions without an immediate twin, such as ADD or EOR, give an empty result that the caller
// has to handle.
std::optional<Op> ImmediateFormOf(Op registerForm) {
  switch (registerForm) {
    case Op::AND: return Op::ANDI;
    case Op::OR: return Op::ORI;
    case Op::MOV: return Op::LDI;
    case Op::CP: return Op::CPI;
    case Op::SBC: return Op::SBCI;
    case Op::SUB: return Op::SUBI;
    default: return std::nullopt;
  }
}

EncodeResult EncodePairStep(Op incDecTst, uint32_t pair, uint32_t CPUFlags) {
  switch (incDecTst) {
    case Op::INC: return Encode(Op::ADIW, {.k = 1, .pair = pair}, CPUFlags);
    case Op::DEC: return Encode(Op::SBIW, {.k = 1, .pair = pair}, CPUFlags);
    // Subtracting zero leaves the pair unchanged but sets the flags from its 16-bit value, which
    // makes it a test.
    case Op::TST: return Encode(Op::SBIW, {.k = 0, .pair = pair}, CPUFlags);
    default: return {EncodeError::Internal, {}};
  }
}

// Sets bits with ORI or clears them with ANDI. Clearing needs the complement of the mask: 0x0F is
// encoded as ANDI with 0xF0. Register and mask are checked here, as Build does no checks.
MaskResult EncodeSetClearBits(bool clear, uint32_t d, int32_t mask) {
  MaskResult out;
  out.result.error = CheckUpperRegister(d);
  if (out.result.ok() && (mask < 0 || mask > 255)) out.result.error = EncodeError::Range;
  if (!out.result.ok()) return out;
  const uint32_t k = static_cast<uint32_t>(mask);
  out.result.code = Build(clear ? Op::ANDI : Op::ORI, {.d = d, .k = clear ? 255 - k : k});
  // Marks masks from 0 to 7, the values that could equally be read as bit numbers; the encoding
  // itself is not affected.
  out.markNotBitPosition = k < 8;
  return out;
}

bool ProgramLoadTakesOperands(Op plainForm, uint32_t CPUFlags) {
  // For ELPM one feature bit covers the plain form and those with operands, whereas LPM needs a
  // separate bit for the latter.
  const uint32_t extended = plainForm == Op::ELPM ? CPU_HAS_ELPM : CPU_HAS_LPM_EXTRA;
  return (CPUFlags & extended) != 0;
}

// Gives one word for a single register and two for a pair. A pair is pushed high register first
// and popped low register first, so a pop undoes a push: pair 2 is pushed as 29, 28 and popped as
// 28, 29.
Encoding ListRegisterWords(Op pushOrPop, ListRegister operand) {
  if (!operand.isPair) return Build(pushOrPop, {.d = operand.value});
  const RegisterPair pair = PointerPair(operand.value);
  const bool push = pushOrPop == Op::PUSH;
  Encoding code;
  code.Append(Build(pushOrPop, {.d = push ? pair.high : pair.low}).words[0]);
  code.Append(Build(pushOrPop, {.d = push ? pair.low : pair.high}).words[0]);
  return code;
}

// A skip passes over one instruction only, so the rest of a longer sequence would still run. Two
// words or more after a skip are therefore refused, while one or none is accepted.
EncodeError MultiWordSkipError(bool skipPendingAtStart, int wordsEmitted) {
  return (skipPendingAtStart && wordsEmitted >= 2) ? EncodeError::IllegalSkip : EncodeError::None;
}

PortCheck CheckSkipPort(Op op, const PartModelState& parts, uint32_t io, bool bIOWarnings) {
  PortCheck check;
  check.error = CheckBitPort(io);
  // The port's direction is looked up only for a valid number.
  if (check.error != EncodeError::None) return check;
  // SBIC, SIPC and SOPC share one opcode and differ only in this rule, so the check has no
  // influence on the word. The two strict rules give errors whatever bIOWarnings says; that switch
  // affects the warning alone.
  switch (Row(op).port) {
    case PortRule::None: break;
    case PortRule::WarnIfOutput:
      check.warnTestingOutput = bIOWarnings && IsOutputPort(parts, io);
      break;
    case PortRule::MustBeInput:
      if (!IsInputPort(parts, io)) check.error = EncodeError::NotInputPort;
      break;
    case PortRule::MustBeOutput:
      if (!IsOutputPort(parts, io)) check.error = EncodeError::NotOutputPort;
      break;
  }
  return check;
}

}  // namespace assembler
