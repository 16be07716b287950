/*
 * Turns one 32-bit word into a line of OpenRISC text, or into data bytes when the word is not
 * known. DecodeOpenRiscInstruction builds the word from the image and asks OpenRiscText, which
 * tests three special patterns before ByOpcode switches on the top six bits. Some opcodes go on to
 * helpers that look at lower bits. An empty optional passes back up from there and ends in
 * WriteDefb, so the text functions need no context and change no state.
 */
#include "disassembler/OpenRiscDecoder.h"

#include <array>

#include "disassembler/DataWriters.h"
#include "disassembler/LineWriter.h"
#include "platform/Strings.h"

namespace disassembler {
namespace {

using Text = std::optional<std::string>;

// The mask cuts out the 5-bit field, so RD, RA and RB need only shift. In 0xE0642800 they give r3,
// r4 and r5, and the word reads l.add r3,r4,r5.
std::string Reg(std::uint32_t n) { return "r" + std::to_string(n & 31); }
std::string RD(std::uint32_t w) { return Reg(w >> 21); }
std::string RA(std::uint32_t w) { return Reg(w >> 16); }
std::string RB(std::uint32_t w) { return Reg(w >> 11); }
std::string H4(std::uint32_t v) { return platform::IntToHex(v & 0xFFFF, 4); }
std::string H8(std::uint32_t v) { return platform::IntToHex(v, 8); }
std::uint32_t Imm(std::uint32_t w) { return w & 0xFFFF; }

std::string Op(const std::string& mnemonic, const std::string& operands) { return "l." + mnemonic + " " + operands; }

std::string Jump(const char* mnemonic, std::uint32_t w, std::uint32_t address) {
  std::uint32_t n = w & 0x03FFFFFF;
  // Filling the upper six bits makes a backward jump work in wrapping unsigned arithmetic:
  // 0x03FFFFFF becomes 0xFFFFFFFF, four times that is 0xFFFFFFFC, and from address 0x100 the
  // target is 0xFC.
  if (n & 0x02000000) n |= 0xFC000000;  // sign of the 26-bit word offset
  return Op(mnemonic, H8(address + 4 * n));
}

std::string Immediate(const char* mnemonic, std::uint32_t w) {
  return Op(mnemonic, RD(w) + "," + RA(w) + ",#" + H4(Imm(w)));
}

std::string Load(const char* mnemonic, std::uint32_t w) {
  // Unlike Immediate, which prints the raw 16 bits, this offset is signed: 0xFFFC prints as -4.
  const auto offset = static_cast<std::int16_t>(static_cast<std::uint16_t>(Imm(w)));
  return Op(mnemonic, RD(w) + "," + std::to_string(offset) + "(" + RA(w) + ")");
}

std::string ThreeRegister(const char* mnemonic, std::uint32_t w) {
  return Op(mnemonic, RD(w) + "," + RA(w) + "," + RB(w));
}

std::string Raw(const char* mnemonic, std::uint32_t w) {
  return std::string(mnemonic) + "$" + H8(w & 0x3FFFFFFF);
}

Text Alu(std::uint32_t w) {
  // The extension group needs bits 6 and 7 to tell its members apart, 0x04C from 0x0CC for
  // instance. The second switch masks those two bits out, so its operations match whatever they
  // hold.
  switch (w & 0x3CF) {
    case 0x00C: return Op("exths", RD(w) + "," + RA(w));
    case 0x00D: return Op("extws", RD(w) + "," + RA(w));
    case 0x04C: return Op("extbs", RD(w) + "," + RA(w));
    case 0x04D: return Op("extwz", RD(w) + "," + RA(w));
    case 0x08C: return Op("exthz", RD(w) + "," + RA(w));
    case 0x0CC: return Op("extbz", RD(w) + "," + RA(w));
  }
  switch (w & 0x30F) {
    case 0x000: return ThreeRegister("add", w);
    case 0x001: return ThreeRegister("addc", w);
    case 0x003: return ThreeRegister("and", w);
    case 0x00E: return ThreeRegister("cmov", w);
    case 0x306: return ThreeRegister("mul", w);
    case 0x309: return ThreeRegister("div", w);
    case 0x30A: return ThreeRegister("divu", w);
    case 0x30B: return ThreeRegister("mulu", w);
    case 0x00F: return Op("ff1", RD(w) + "," + RA(w));
    case 0x10F: return Op("fl1", RD(w) + "," + RA(w));
    case 0x307: return Op("muld", RA(w) + "," + RB(w));
    case 0x30C: return Op("muldu", RA(w) + "," + RB(w));
  }
  return std::nullopt;
}

Text MoveHigh(std::uint32_t w) {
  // Bit 16 parts the two forms; when it is set, the low 16 bits must be zero for macrc.
  if ((w & 0x10000) == 0) return Op("movhi", RD(w) + ",#" + H4(Imm(w)));
  if ((w & 0x1FFFF) == 0x10000) return Op("macrc", RD(w));
  return std::nullopt;
}

Text MultiplyAccumulate(std::uint32_t w) {
  static constexpr std::array<const char*, 5> kNames = {nullptr, "mac", "msb", "macu", "msbu"};
  const std::uint32_t kind = w & 15;
  // The size test comes first, as kind can reach 15 while the table has five entries; entry 0 is
  // null and refused as well.
  if (kind >= kNames.size() || !kNames[kind]) return std::nullopt;
  return Op(kNames[kind], RA(w) + "," + RB(w));
}

Text FloatMultiplyAdd(std::uint32_t w) {
  if ((w & 0xFF) == 0x07) return ThreeRegister("f.madd.s", w);
  if ((w & 0xFF) == 0x17) return ThreeRegister("f.madd.d", w);
  return std::nullopt;
}

Text ByOpcode(std::uint32_t w, std::uint32_t address) {
  static constexpr std::array<const char*, 7> kLoads = {"ld", "lwz", "lws", "lbz", "lbs", "lhz", "lhs"};
  static constexpr std::array<const char*, 4> kCustom = {"cust1", "cust2", "cust3", "cust4"};
  static constexpr std::array<const char*, 3> kCustomHigh = {"cust6", "cust7", "cust8"};
  const std::uint32_t opcode = w >> 26;
  switch (opcode) {
    case 0x00: return Jump("j", w, address);
    case 0x01: return Jump("jal", w, address);
    case 0x03: return Jump("bnf", w, address);
    case 0x04: return Jump("bf", w, address);
    case 0x06: return MoveHigh(w);
    case 0x11: return Op("jr", RB(w));
    case 0x12: return Op("jalr", RB(w));
    case 0x13: return Op("maci", RA(w) + ",#" + H4(Imm(w)));
    case 0x1C: case 0x1D: case 0x1E: case 0x1F: return Raw(kCustom[opcode - 0x1C], w);
    case 0x20: case 0x21: case 0x22: case 0x23: case 0x24: case 0x25: case 0x26:
      // The case labels keep the index inside the table, so the two must change together: opcode
      // 0x21 gives entry 1, lwz.
      return Load(kLoads[opcode - 0x20], w);
    case 0x27: return Immediate("addi", w);
    case 0x28: return Immediate("addic", w);
    case 0x29: return Immediate("andi", w);
    case 0x2B: return Immediate("xori", w);
    case 0x2C: return Immediate("muli", w);
    case 0x2D: return Immediate("mfspr", w);
    case 0x30: return Immediate("mtspr", w);
    case 0x31: return MultiplyAccumulate(w);
    case 0x32: return FloatMultiplyAdd(w);
    case 0x38: return Alu(w);
    case 0x3C: return Raw("cust5 rDABLK", w);
    case 0x3D: case 0x3E: case 0x3F: return Raw(kCustomHigh[opcode - 0x3D], w);
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::string> OpenRiscText(std::uint32_t word, std::uint32_t address) {
  if (word == 0x22000000) return "msync";
  if (word == 0x23000000) return "csync";
  // Compares the top eight bits, not six. ByOpcode has no case for opcode 5, so other words with
  // that opcode become data.
  if ((word >> 24) == 0x15) return "l.nop #" + H4(Imm(word));
  return ByOpcode(word, address);
}

void DecodeOpenRiscInstruction(DisassemblerContext& ctx) {
  auto& s = ctx.State;
  s.InstructionStart = s.DisassemblyPos;
  std::uint32_t word = 0;
  // Bytes beyond the end of the image count as 0, so a word that starts near the end can still be
  // built.
  for (int i = 0; i < 4; ++i) word = (word << 8) | ImageValue(s, std::int64_t{s.InstructionStart} + i);
  if (auto text = OpenRiscText(word, static_cast<std::uint32_t>(s.InstructionStart))) {
    s.DisassemblyPos = s.InstructionStart + 4;
    EmitCodeLine(ctx, s.InstructionStart, 4, *text, "");
    return;
  }
  // The position has not moved yet, so the data starts at the word's first byte.
  WriteDefb(ctx, 4, 8);
}

}  // namespace disassembler
