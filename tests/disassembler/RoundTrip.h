#pragma once
// The round trip: a source is assembled, its flash image disassembled through a definition text,
// the output assembled again behind a prelude that names the registers the output uses, and
// the two flash images compared.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "assembler/SymbolTable.h"
#include "disassembler/Disassembler_u1.h"
#include "shell/HeadlessAssembly.h"

namespace disassembler_test {

// Lines joined by newlines, for failure messages.
inline std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

// The register names the disassembler writes (r16 to r25 by the named convention, r26 to r31
// always), the part and the I/O base of the assembly that is disassembled.
inline std::vector<std::string> RegisterPrelude(const std::string& cpuName, std::int32_t ioBase) {
  static constexpr const char* kNames[] = {"al", "ah",  "bl",  "bh",  "cl",  "ch",  "rll", "rlh",
                                           "rhl", "rhh", "xl", "xh", "yl", "yh", "zl", "zh"};
  std::vector<std::string> lines;
  if (!cpuName.empty()) lines.push_back(" setcpu \"" + cpuName + "\"");
  lines.push_back(" setiooffset " + std::to_string(ioBase));
  for (int r = 16; r < 32; ++r) lines.push_back(std::string(kNames[r - 16]) + " reg r" + std::to_string(r));
  return lines;
}

// The value of an integer symbol of an assembly, or -1 when there is none.
inline std::int32_t SymbolValue(shell::HeadlessAssembly& assembly, const std::string& name) {
  const assembler::TRec* rec = assembler::FindSymbol(assembly.Context(), name, false);
  return rec ? rec->IntValue : -1;
}

inline std::string CpuName(shell::HeadlessAssembly& assembly) {
  const assembler::TRec* rec = assembler::FindSymbol(assembly.Context(), "CPU_NAME", false);
  return rec ? rec->StrValue : "";
}

// A hexadecimal number as definition texts read it.
inline std::string DefHex(std::uint32_t value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::string text;
  do {
    text.insert(text.begin(), kDigits[value & 15]);
    value >>= 4;
  } while (value != 0);
  return text;
}

// One past the last flash byte that is not erased, rounded up to a whole word, within the
// 64 KB that "Z" copies.
inline std::uint32_t UsedFlashEnd(const std::vector<std::uint8_t>& flash) {
  std::uint32_t end = 0;
  for (std::uint32_t a = 0; a < 0x10000 && a < flash.size(); ++a)
    if (flash[a] != 0xFF) end = a + 1;
  return (end + 1) & ~1u;
}

// The disassembler over an assembly's flash image and I/O base, writing into `output`.
struct LinkedDisassembler {
  explicit LinkedDisassembler(const shell::HeadlessAssembly& assembly) {
    ctx.Assembler = assembly.Link();
    ctx.OnClearOutput = [this] { output.clear(); };
    ctx.OnOutputLine = [this](const std::string& line) { output.push_back(line); };
  }
  LinkedDisassembler(const LinkedDisassembler&) = delete;
  LinkedDisassembler& operator=(const LinkedDisassembler&) = delete;

  const std::vector<std::string>& Run(const std::vector<std::string>& definition) {
    disassembler::DisassembleDefinition(ctx, definition);
    return output;
  }

  disassembler::DisassemblerContext ctx;
  std::vector<std::string> output;
};

// The first flash address at which two images differ, or -1 when they are equal.
inline std::int64_t FirstDifference(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return 0;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (a[i] != b[i]) return static_cast<std::int64_t>(i);
  return -1;
}

}  // namespace disassembler_test

namespace disassembler_test {

// Code labels the output refers to but leaves undefined, as the disassembler does for addresses
// that no line places (outside the stretch it disassembled): an EQU for each, from the address
// its generated name spells.
inline std::vector<std::string> UnplacedCodeLabels(const std::vector<std::string>& output) {
  auto isGeneratedName = [](const std::string& word) {
    if (word.size() < 5 || word[0] != 'L') return false;
    for (std::size_t i = 1; i < word.size(); ++i)
      if (!std::isxdigit(static_cast<unsigned char>(word[i])) || std::islower(static_cast<unsigned char>(word[i])))
        return false;
    return true;
  };
  std::set<std::string> defined, used;
  for (const std::string& line : output) {
    if (line.empty() || line[0] == ';') continue;
    std::size_t labelEnd = line.find(' ');
    if (labelEnd != 0) defined.insert(line.substr(0, labelEnd));
    // The operand's words: names are separated by blanks, commas and the signs of pointers.
    std::string word;
    for (std::size_t i = labelEnd == std::string::npos ? line.size() : labelEnd; i <= line.size(); ++i) {
      const char c = i < line.size() ? line[i] : ' ';
      if (c == ';') break;
      if (std::isalnum(static_cast<unsigned char>(c)) || c == '_') {
        word += c;
        continue;
      }
      if (isGeneratedName(word)) used.insert(word);
      word.clear();
    }
  }
  std::vector<std::string> equs;
  for (const std::string& name : used)
    if (!defined.count(name)) equs.push_back(name + " equ $" + name.substr(1));
  return equs;
}

}  // namespace disassembler_test
