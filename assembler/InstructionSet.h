#pragma once
// The AVR instruction set as data: each operand layout (format) is described once, and each
// instruction form is a row naming its format, its opcode bits, the CPU feature it needs and what
// it does to the flow flags. The word builder and the operand checks read the same rows, so a
// statement handler only reads its operands and hands them over.
#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "assembler/EncodeError.h"
#include "assembler/PartModels.h"

namespace assembler {

enum class Format : uint8_t {
  Fixed,        // no operands
  Reg,          // register in bits 8-4
  RegReg,       // d in bits 8-4, r in bits 9 and 3-0
  RegSelf,      // the two-register form with r = d
  UpperImm,     // d - 16 in bits 7-4, K in bits 11-8 and 3-0
  Upper,        // d - 16 in bits 7-4
  PairImm,      // pair in bits 5-4, K in bits 7-6 and 3-0
  SregBit,      // SREG bit in bits 6-4
  RegBit,       // register in bits 8-4, bit number in bits 2-0
  IoBit,        // I/O number 0-31 in bits 7-3, bit number in bits 2-0
  InPort,       // d in bits 8-4, I/O number 0-63 in bits 10-9 and 3-0
  OutPort,      // r in bits 8-4, I/O number as InPort
  MulSigned,    // d - 16 in bits 7-4, r - 16 in bits 3-0
  MulFraction,  // d - 16 in bits 6-4, r - 16 in bits 2-0
  WordPairs,    // d / 2 in bits 7-4, r / 2 in bits 3-0
  Displaced,    // register in bits 8-4, displacement in bits 13, 11-10 and 2-0
  Direct,       // register in bits 8-4, then the data-space address word
  Relative12,   // word offset in bits 11-0
  Absolute22,   // word address bits 21-17 in bits 8-4, bit 16 in bit 0, then bits 15-0
  Branch7,      // word offset in bits 9-3; the condition is part of the opcode
  BitBranch,    // word offset in bits 9-3, SREG bit in bits 2-0
};

// Every instruction form the encoders produce. Forms of one mnemonic that differ in their
// operand layout or feature bit are rows of their own (LPM_Z, LD_XInc, ...).
// clang-format off
enum class Op : uint8_t {
  NOP, CLC, CLZ, CLN, CLV, CLS, CLH, CLT, CLI, SEC, SEZ, SEN, SEV, SES, SEH, SET, SEI,
  SLEEP, WDR, RET, RETI, IJMP, ICALL, EIJMP, EICALL, BREAK, SPM, LPM, ELPM,
  COM, NEG, SWAP, ASR, LSR, ROR, INC, DEC, PUSH, POP,
  LPM_Z, LPM_ZInc, ELPM_Z, ELPM_ZInc,
  LD_X, LD_XInc, LD_XDec, LD_Y, LD_YInc, LD_YDec, LD_Z, LD_ZInc, LD_ZDec,
  ST_X, ST_XInc, ST_XDec, ST_Y, ST_YInc, ST_YDec, ST_Z, ST_ZInc, ST_ZDec,
  LDD_Y, LDD_Z, STD_Y, STD_Z, LDS, STS,
  ADD, ADC, SUB, SBC, AND, OR, EOR, MOV, CP, CPC, CPSE, MUL,
  LSL, ROL, CLR, TST,
  ANDI, ORI, LDI, CPI, SBCI, SUBI, SER,
  ADIW, SBIW, BSET, BCLR, BLD, BST, SBRC, SBRS,
  CBI, SBI, SBIC, SBIS, SIPC, SIPS, SOPC, SOPS, IN, OUT,
  MULS, MULSU, FMUL, FMULS, FMULSU, MOVW,
  RJMP, RCALL, JMP, CALL,
  BCS, BEQ, BMI, BVS, BLT, BHS, BTS, BIE, BCC, BNE, BPL, BVC, BGE, BHC, BTC, BID,
  BBS, BBC,
};
// clang-format on

// How a skip-on-I/O-bit instruction relates to the port direction map.
enum class PortRule : uint8_t { None, WarnIfOutput, MustBeInput, MustBeOutput };

struct InstructionRow {
  Op op;
  std::string_view Mnemonic;
  Format format;
  uint16_t opcode;
  uint32_t feature;  // CPUFlags bits that must all be present; 0 for none
  bool flowsOff;     // execution does not fall through (bFlowsOn := False afterwards)
  bool skip;         // may skip the next instruction (bSkipPending := True afterwards)
  PortRule port;
};

std::span<const InstructionRow> InstructionRows();

// The rows in Op order. Row is inline: every instruction statement asks for its row.
extern const InstructionRow* const kInstructionRowTable;
inline const InstructionRow& Row(Op op) { return kInstructionRowTable[static_cast<std::size_t>(op)]; }

// Operand values by role; each format reads only its own fields. Reg-format rows (loads, stores,
// PUSH/POP ...) take their one register in `d`, whichever direction it moves.
struct Operands {
  uint32_t d = 0;        // destination (or only) register
  uint32_t r = 0;        // source register
  uint32_t k = 0;        // immediate value
  uint32_t bit = 0;      // bit number or SREG bit
  uint32_t io = 0;       // I/O number (already less IOBase)
  uint32_t pair = 0;     // ADIW/SBIW pair 0-3
  uint32_t q = 0;        // displacement
  uint32_t address = 0;  // data-space address of LDS/STS
  int32_t offset = 0;    // relative branch offset in bytes, measured from StatementPC + 2
  uint32_t target = 0;   // absolute jump target, byte address
};

struct Encoding {
  std::array<uint16_t, 2> words{};
  uint8_t count = 0;

  void Append(uint16_t word) { words[count++] = word; }
  bool operator==(const Encoding&) const = default;
};

struct EncodeResult {
  EncodeError error = EncodeError::None;
  Encoding code;

  bool ok() const { return error == EncodeError::None; }
};

// Number of instruction words a format takes.
int WordCount(Format format);

// The bits of the first word that operands fill; the rest of the word is the opcode.
uint16_t OperandMask(Format format);

// The words of a row with the operand fields masked to their widths; no checks.
Encoding Build(Op op, const Operands& operands);

// Feature check first (NotSupported), then the operand ranges of the row's format, then the words.
EncodeResult Encode(Op op, const Operands& operands, uint32_t CPUFlags);

// The row's feature bits are all in CPUFlags; else NotSupported.
inline EncodeError CheckFeature(Op op, uint32_t CPUFlags) {
  const uint32_t needed = Row(op).feature;
  return (CPUFlags & needed) == needed ? EncodeError::None : EncodeError::NotSupported;
}

// Checks of values as the operand readers take them from expressions (signed 32-bit).
EncodeError CheckBitNumber(int32_t value, uint32_t& bit);        // -128..127, low byte below 8
EncodeError CheckImm6(int32_t value, uint32_t& k);               // -128..127, low byte below 64
EncodeError CheckDisplacement(int32_t value, uint32_t& q);       // 0..63
EncodeError CheckDataAddress(int32_t value, uint32_t& address);  // 0..65535
EncodeError CheckBitPort(uint32_t io);                           // bit-addressable I/O: below 32
EncodeError CheckUpperRegister(uint32_t reg);                    // 16..31
EncodeError CheckMulRegister(uint32_t reg);                      // 16..23

// The ADIW pairs: R24, R26 (X), R28 (Y), R30 (Z) are pairs 0-3.
EncodeError PairOfRegister(uint32_t reg, uint32_t& pair);

struct RegisterPair {
  uint32_t high = 0;
  uint32_t low = 0;
};

// Pair p is R(25+2p):R(24+2p); outside 0-3 it is Internal and gives pair 0.
EncodeError PairRegisters(uint32_t pair, RegisterPair& registers);

// X, Y, Z as the pointer readers give them (1, 2, 3) are also ADIW pairs 1, 2, 3.
RegisterPair PointerPair(uint32_t pointer);

// AND, OR, MOV, CP, SBC, SUB with "#K" become ANDI, ORI, LDI, CPI, SBCI, SUBI.
std::optional<Op> ImmediateFormOf(Op registerForm);

// INC/DEC/TST of X, Y or Z: ADIW pair, 1 / SBIW pair, 1 / SBIW pair, 0.
EncodeResult EncodePairStep(Op incDecTst, uint32_t pair, uint32_t CPUFlags);

// SBR d, #K is ORI d, K; CBR d, #K is ANDI d, 255 - K. A mask below 8 looks like a bit number.
struct MaskResult {
  EncodeResult result;
  bool markNotBitPosition = false;
};
MaskResult EncodeSetClearBits(bool clear, uint32_t d, int32_t mask);

// LPM and ELPM read operands only when the CPU has their forms with a destination register.
bool ProgramLoadTakesOperands(Op plainForm, uint32_t CPUFlags);

// One operand of a PUSH or POP list: a register, or X/Y/Z (1-3) as a pair.
struct ListRegister {
  bool isPair = false;
  uint32_t value = 0;
};

// A pair pushes its high register then its low one, and pops them the other way round.
Encoding ListRegisterWords(Op pushOrPop, ListRegister operand);

// A statement that began after a skip and emitted two or more words cannot be skipped whole.
EncodeError MultiWordSkipError(bool skipPendingAtStart, int wordsEmitted);

// The port rule of SBIC/SBIS/SIPC/SIPS/SOPC/SOPS for I/O number `io`.
struct PortCheck {
  EncodeError error = EncodeError::None;
  bool warnTestingOutput = false;
};
PortCheck CheckSkipPort(Op op, const PartModelState& parts, uint32_t io, bool bIOWarnings);

// A skip instruction that starts while a skip is pending gets the skip-of-skip warning.
inline bool WarnSkipOfSkip(Op op, bool skipPendingAtStart) { return Row(op).skip && skipPendingAtStart; }

inline constexpr std::string_view kWarnSkipOfSkip = "AVR may not be able to skip this correctly";
inline constexpr std::string_view kWarnTestingOutput =
    "Testing the output, did you intend to test the input?";
inline constexpr std::string_view kMarkNotBitPosition =
    "Remember that this stupid fucking instruction does not use a bit-position!";

}  // namespace assembler
