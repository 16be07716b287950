#pragma once
// A disassembler whose flash image (for the "Z" command) and output lines belong to the test.
#include <cstdint>
#include <algorithm>
#include <span>
#include <string>
#include <vector>

#include "disassembler/Disassembler_u1.h"

namespace disassembler_test {

class TestDisassembler {
 public:
  TestDisassembler() {
    ctx.Assembler.FlashImage = [this] { return std::span<const std::uint8_t>(flash); };
    ctx.OnClearOutput = [this] { output.clear(); };
    ctx.OnOutputLine = [this](const std::string& line) { output.push_back(line); };
  }
  TestDisassembler(const TestDisassembler&) = delete;
  TestDisassembler& operator=(const TestDisassembler&) = delete;

  // Places bytes in the flash image that "Z" copies.
  void SetFlash(std::size_t addr, const std::vector<std::uint8_t>& bytes) {
    for (std::uint8_t b : bytes) flash.at(addr++) = b;
  }

  const std::vector<std::string>& Run(const std::vector<std::string>& definition) {
    disassembler::DisassembleDefinition(ctx, definition);
    return output;
  }

  disassembler::DisassemblerContext ctx;
  std::vector<std::uint8_t> flash = std::vector<std::uint8_t>(0x10000, 0xFF);
  std::vector<std::string> output;
};

// A source line as the line writer lays it out: label field, operand from column 16 and,
// when there is a comment, "; " and the comment from column 48.
inline std::string SourceLine(const std::string& label, const std::string& operand, const std::string& comment = "") {
  std::string line = label + " ";
  line.resize(std::max<std::size_t>(line.size(), 16), ' ');
  line += operand;
  if (!comment.empty()) {
    line.resize(std::max<std::size_t>(line.size(), 48), ' ');
    line += "; " + comment;
  }
  return line;
}

}  // namespace disassembler_test
