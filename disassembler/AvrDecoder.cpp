/*
 * Turns the instruction word already read into one line of the assembler's dialect. DecodeAvrWord
 * picks a decoder by the word's top four bits; that decoder cuts out the operand fields, names
 * registers and addresses, and hands the text to Line or LineThenGap. Decoders of two-word
 * instructions call ReadImageWord before Line, because Line takes the length from how far the
 * position has moved. The shared state also collects code targets marked wanted and clears
 * bDecoded for a word without an instruction.
 */
#include "disassembler/AvrDecoder.h"

#include <array>
#include <string>

#include "disassembler/LineWriter.h"
#include "disassembler/OperandNames.h"
#include "platform/Strings.h"

namespace disassembler {
namespace {

using Word = std::uint16_t;

// Operand fields of the instruction word.
int FieldD(Word w) { return (w >> 4) & 31; }                   // bits 8-4
int FieldR(Word w) { return ((w >> 5) & 0x10) | (w & 0x0F); }  // bit 9, bits 3-0
int FieldD4(Word w) { return 16 + ((w >> 4) & 15); }
int FieldR4(Word w) { return 16 + (w & 15); }
int FieldD3(Word w) { return 16 + ((w >> 4) & 7); }
int FieldR3(Word w) { return 16 + (w & 7); }
int FieldK8(Word w) { return ((w >> 4) & 0xF0) | (w & 0x0F); }
int FieldK6(Word w) { return ((w >> 2) & 0x30) | (w & 0x0F); }
// The six bits lie in three places: bit 13 gives 32, bits 11-10 give 16 and 8, bits 2-0 the rest,
// so the range is 0 to 63.
int FieldQ(Word w) { return ((w >> 8) & 0x20) | ((w >> 7) & 0x18) | (w & 7); }
int FieldIo6(Word w) { return ((w >> 5) & 0x30) | (w & 0x0F); }
int FieldIo5(Word w) { return (w >> 3) & 31; }
int FieldBit(Word w) { return w & 7; }

// Reads the low `bits` bits as two's complement and ignores those above: for 12 bits, $FFF gives
// $7FF - $800 = -1.
int SignExtend(int value, int bits) {
  const int sign = 1 << (bits - 1);
  return (value & (sign - 1)) - (value & sign);
}

std::string R(const DisassemblerContext& ctx, int n) { return RegisterName(ctx, n); }

std::string Hex2(int v) { return platform::IntToHex(static_cast<unsigned>(v), 2); }

// A code address that an operand refers to: marked wanted, written as its label name.
std::string Target(DisassemblerContext& ctx, std::int64_t addr) {
  MarkWanted(ctx.State, addr);
  return CodeLabelName(ctx, addr);
}

// The target of a relative jump: the address after the instruction plus `words` words.
std::int64_t RelativeTarget(const DisassemblerContext& ctx, int words) {
  return std::int64_t{ctx.State.DisassemblyPos} + 2 * std::int64_t{words};
}

// The byte count is the distance from the start of the instruction to the position, 2 or 4, so a
// second word must be read before this is called.
void Line(DisassemblerContext& ctx, const std::string& text) {
  const auto& s = ctx.State;
  EmitCodeLine(ctx, s.InstructionStart, s.DisassemblyPos - s.InstructionStart, text, "");
}

// A line after which the flow does not fall through: an empty line follows.
void LineThenGap(DisassemblerContext& ctx, const std::string& text) {
  Line(ctx, text);
  EmitDisassemblyLine(ctx, "");
}

// The decoders only clear this flag and do not set it, so the caller has to set it before each
// word.
void NotDecoded(DisassemblerContext& ctx) { ctx.State.bDecoded = false; }

void RegReg(DisassemblerContext& ctx, const char* mnemonic, int d, int r) {
  Line(ctx, std::string(mnemonic) + " " + R(ctx, d) + "," + R(ctx, r));
}

// Bits 11-10 equal to 0 select the null entry and so the mixed group below, which is split by bits
// 9-8. Only the word $0000 is nop; $0001 to $00FF are reported and left undecoded.
void DecodeTop0(DisassemblerContext& ctx, Word w) {
  static constexpr std::array<const char*, 4> kTwoRegister = {nullptr, "cpc", "sbc", "add"};
  static constexpr std::array<const char*, 4> kFractional = {"mulsu", "fmul", "fmuls", "fmulsu"};
  if (const char* mnemonic = kTwoRegister[(w >> 10) & 3]) return RegReg(ctx, mnemonic, FieldD(w), FieldR(w));
  switch ((w >> 8) & 3) {
    case 0:
      if (w == 0) return Line(ctx, "nop");
      ReportIllegalInstruction(ctx, "$00xx .. $03FF");
      return NotDecoded(ctx);
    case 1:
      return Line(ctx, "movw " + PairRegisterName(ctx, 2 * ((w >> 4) & 15)) + "," +
                           PairRegisterName(ctx, 2 * (w & 15)));
    case 2: return RegReg(ctx, "muls", FieldD4(w), FieldR4(w));
    default: return RegReg(ctx, kFractional[((w >> 6) & 2) | ((w >> 3) & 1)], FieldD3(w), FieldR3(w));
  }
}

// The top digit, 1 or 2, picks a half of the table and bits 11-10 the entry: $2C12 gives (2 - 1) *
// 4 + 3 = 7, ld of register 2 into register 1.
void DecodeTwoRegister(DisassemblerContext& ctx, Word w) {
  static constexpr std::array<const char*, 8> kMnemonics = {"cpse", "cp", "sub", "adc", "and", "xor", "or", "ld"};
  RegReg(ctx, kMnemonics[((w >> 12) - 1) * 4 + ((w >> 10) & 3)], FieldD(w), FieldR(w));
}

// Four bits for the register reach only 16 to 31. In $5A0F the constant is $A0 + $0F = $AF and the
// mnemonic is entry 5 - 3 = 2, sub.
void DecodeImmediate(DisassemblerContext& ctx, Word w) {
  static constexpr std::array<const char*, 5> kMnemonics = {"cp", "sbc", "sub", "or", "and"};
  Line(ctx, std::string(kMnemonics[(w >> 12) - 3]) + " " + R(ctx, FieldD4(w)) + ",#$" + Hex2(FieldK8(w)));
}

// Top digits 8 and 10 both come here since they differ only in bit 13, which belongs to the
// displacement. Bit 3 picks y or z, bit 9 a store; a displacement of 0 is written as the bare
// pointer.
void DecodeDisplacement(DisassemblerContext& ctx, Word w) {
  const int q = FieldQ(w);
  const int yz = (w & 8) ? kY : kZ;
  const std::string pointer = q == 0 ? (yz == kY ? "y" : "z") : DisplacementText(ctx, yz, q);
  if (w & 0x0200) return Line(ctx, "ld " + pointer + "," + R(ctx, FieldD(w)));
  Line(ctx, "ld " + R(ctx, FieldD(w)) + "," + pointer);
}

// The rows of the top-bits-9 group matched on bits 15-9 and the low nibble.
enum class Form { RegPointer, PointerReg, Reg, Lds, Sts, Jmp, Call, FlagGroup };

// Pattern is compared with the word masked by $FE0F, so its bits 8-4 must be zero or the row can
// never match. Pointer is empty for shapes that take no pointer.
struct Row {
  Word Pattern;
  Form Shape;
  const char* Mnemonic;
  const char* Pointer;
};

constexpr Row kGroup9Rows[] = {
    {0x9000, Form::Lds, "ld", ""},        {0x9001, Form::RegPointer, "ld", "z+"},
    {0x9002, Form::RegPointer, "ld", "-z"}, {0x9004, Form::RegPointer, "lpm", "z"},
    {0x9005, Form::RegPointer, "lpm", "z+"}, {0x9006, Form::RegPointer, "elpm", "z"},
    {0x9007, Form::RegPointer, "elpm", "z+"}, {0x9009, Form::RegPointer, "ld", "y+"},
    {0x900A, Form::RegPointer, "ld", "-y"}, {0x900C, Form::RegPointer, "ld", "x"},
    {0x900D, Form::RegPointer, "ld", "x+"}, {0x900E, Form::RegPointer, "ld", "-x"},
    {0x900F, Form::Reg, "pop", ""},        {0x9200, Form::Sts, "ld", ""},
    {0x9201, Form::PointerReg, "ld", "z+"}, {0x9202, Form::PointerReg, "ld", "-z"},
    {0x9209, Form::PointerReg, "ld", "y+"}, {0x920A, Form::PointerReg, "ld", "-y"},
    {0x920C, Form::PointerReg, "ld", "x"},  {0x920D, Form::PointerReg, "ld", "x+"},
    {0x920E, Form::PointerReg, "ld", "-x"}, {0x920F, Form::Reg, "push", ""},
    {0x9400, Form::Reg, "com", ""},        {0x9401, Form::Reg, "neg", ""},
    {0x9402, Form::Reg, "swap", ""},       {0x9403, Form::Reg, "inc", ""},
    {0x9405, Form::Reg, "asr", ""},        {0x9406, Form::Reg, "lsr", ""},
    {0x9407, Form::Reg, "ror", ""},        {0x940A, Form::Reg, "dec", ""},
    {0x940C, Form::Jmp, "jmp", ""},        {0x940D, Form::Jmp, "jmp", ""},
    {0x940E, Form::Call, "call", ""},      {0x940F, Form::Call, "call", ""},
    {0x9408, Form::FlagGroup, "", ""},
};

// Bits 8-4, which hold a register in other rows, number the instruction here: $9508 gives 16, ret.
// Null entries are reported and left undecoded; ret and reti end the flow, so a gap follows.
void DecodeFlagGroup(DisassemblerContext& ctx, Word w) {
  static constexpr std::array<const char*, 32> kNames = {
      "sec", "sez", "sen", "sev", "ses", "seh", "set", "sei", "clc", "clz", "cln",
      "clv", "cls", "clh", "clt", "cli", "ret", "reti", nullptr, nullptr, nullptr, nullptr,
      nullptr, nullptr, "sleep", "break", "wdr", nullptr, "lpm", "elpm", "spm", nullptr};
  const int x = (w >> 4) & 31;
  if (!kNames[x]) {
    ReportIllegalInstruction(ctx, "In $9408");
    return NotDecoded(ctx);
  }
  if (x == 16 || x == 17) return LineThenGap(ctx, kNames[x]);
  Line(ctx, kNames[x]);
}

void DecodeRow(DisassemblerContext& ctx, const Row& row, Word w) {
  const std::string reg = R(ctx, FieldD(w));
  switch (row.Shape) {
    case Form::RegPointer: return Line(ctx, std::string(row.Mnemonic) + " " + reg + "," + row.Pointer);
    case Form::PointerReg: return Line(ctx, std::string("ld ") + row.Pointer + "," + reg);
    case Form::Reg: return Line(ctx, std::string(row.Mnemonic) + " " + reg);
    case Form::Lds:
    case Form::Sts: {
      const Word k16 = ReadImageWord(ctx);
      FlagDataReference(ctx.State, k16);
      const std::string data = DataLabelName(ctx, k16);
      return Line(ctx, row.Shape == Form::Lds ? "ld " + reg + "," + data : "ld " + data + "," + reg);
    }
    case Form::Jmp:
    case Form::Call: {
      // The word address has 22 bits: bits 8-4 become bits 21-17, bit 0 becomes bit 16, and the
      // next word is the rest. Doubling gives bytes: $940F followed by $0010 calls 2 * $10010 =
      // $20020.
      const std::int64_t high = (std::int64_t{(w >> 4) & 31} << 17) | (std::int64_t{w & 1} << 16);
      const std::int64_t target = 2 * (high | ReadImageWord(ctx));
      if (row.Shape == Form::Jmp) return LineThenGap(ctx, "jmp " + Target(ctx, target));
      return Line(ctx, "call " + Target(ctx, target));
    }
    case Form::FlagGroup: return DecodeFlagGroup(ctx, w);
  }
}

void DecodeTop9(DisassemblerContext& ctx, Word w) {
  if ((w & 0xFC00) == 0x9C00) return RegReg(ctx, "mul", FieldD(w), FieldR(w));
  if ((w & 0xFE00) == 0x9600 || (w & 0xFE00) == 0x9700)
    return Line(ctx, std::string((w & 0x0100) ? "sbiw " : "adiw ") + WordPairName((w >> 4) & 3) + ",#" +
                         std::to_string(FieldK6(w)));
  // Bits 8-4 are masked out because they carry the register, high address bits or the flag
  // instruction's number. $9409 and $9509 match no row and are tested after the loop.
  for (const Row& row : kGroup9Rows)
    if ((w & 0xFE0F) == row.Pattern) return DecodeRow(ctx, row, w);
  static constexpr std::array<const char*, 4> kIoBit = {"cbi ", "sbic ", "sbi ", "sbis "};
  if ((w >> 8) >= 0x98 && (w >> 8) <= 0x9B)
    return Line(ctx, kIoBit[(w >> 8) - 0x98] + DataLabelName(ctx, std::int64_t{FieldIo5(w)} + CurrentIOBase(ctx)) +
                         ",#" + std::to_string(FieldBit(w)));
  if (w == 0x9409) return LineThenGap(ctx, "ijmp");
  if (w == 0x9509) return Line(ctx, "icall");
  NotDecoded(ctx);
  ReportUnknownInstruction(ctx);
}

void DecodeInOut(DisassemblerContext& ctx, Word w) {
  const std::int64_t port = (std::int64_t{FieldIo6(w)} + CurrentIOBase(ctx)) & 0xFF;
  const std::string data = DataLabelName(ctx, port);
  const std::string reg = R(ctx, FieldD(w));
  // out names the register in the same field as in does (bits 8-4).
  if (w & 0x0800) return Line(ctx, "out " + data + "," + reg);
  Line(ctx, "in " + reg + "," + data);
}

// The offset counts from the following word: $CFFF holds -1, so at $0100 the target is $0102 - 2 =
// $0100, a jump to itself.
void DecodeRelativeJump(DisassemblerContext& ctx, Word w) {
  const std::string target = Target(ctx, RelativeTarget(ctx, SignExtend(w & 0x0FFF, 12)));
  if ((w >> 12) == 12) return LineThenGap(ctx, "rjmp " + target);
  Line(ctx, "rcall " + target);
}

// The constant is written in decimal here, but in hexadecimal by DecodeImmediate: $E50F loads 95
// into register 16.
void DecodeLdi(DisassemblerContext& ctx, Word w) {
  Line(ctx, "ld " + R(ctx, FieldD4(w)) + ",#" + std::to_string(FieldK8(w)));
}

void DecodeTop15(DisassemblerContext& ctx, Word w) {
  if ((w & 0x0800) == 0) {
    // Bit 10 selects the second half of the table and bits 2-0 the entry in it: $F409 gives 8 + 1
    // = 9, bne, with an offset of 1 word.
    static constexpr std::array<const char*, 16> kBranches = {"bcs", "beq", "bmi", "bvs", "blt", "bhs",
                                                              "bts", "bie", "bcc", "bne", "bpl", "bvc",
                                                              "bge", "bhc", "btc", "bid"};
    const std::string target = Target(ctx, RelativeTarget(ctx, SignExtend((w >> 3) & 0x7F, 7)));
    return LineThenGap(ctx, std::string(kBranches[((w >> 7) & 8) | (w & 7)]) + " " + target);
  }
  if (w & 0x0008) return NotDecoded(ctx);
  static constexpr std::array<const char*, 4> kBitOps = {"bld ", "bst ", "sbrc ", "sbrs "};
  Line(ctx, kBitOps[(w >> 9) & 3] + R(ctx, FieldD(w)) + ",#" + std::to_string(FieldBit(w)));
}

}  // namespace

std::uint16_t ReadImageWord(DisassemblerContext& ctx) {
  auto& s = ctx.State;
  const unsigned low = ImageValue(s, s.DisassemblyPos);
  const unsigned high = ImageValue(s, std::int64_t{s.DisassemblyPos} + 1);
  s.DisassemblyPos += 2;
  return static_cast<std::uint16_t>(high * 256 + low);
}

// Expects CurrentWord to be set and the position to be already past it, since relative targets and
// line lengths are computed from there.
void DecodeAvrWord(DisassemblerContext& ctx) {
  const Word w = ctx.State.CurrentWord;
  switch (w >> 12) {
    case 0: return DecodeTop0(ctx, w);
    case 1:
    case 2: return DecodeTwoRegister(ctx, w);
    case 3:
    case 4:
    case 5:
    case 6:
    case 7: return DecodeImmediate(ctx, w);
    case 8:
    case 10: return DecodeDisplacement(ctx, w);
    case 9: return DecodeTop9(ctx, w);
    case 11: return DecodeInOut(ctx, w);
    case 12:
    case 13: return DecodeRelativeJump(ctx, w);
    case 14: return DecodeLdi(ctx, w);
    default: return DecodeTop15(ctx, w);
  }
}

}  // namespace disassembler
