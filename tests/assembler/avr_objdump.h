#pragma once
// GNU objdump as an outside witness for instruction words: the words are written to a raw binary
// and disassembled; each instruction's text comes back keyed by its byte offset.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vesk_test {

bool HaveAvrObjdump();

// "mnemonic operands" with single blanks and without objdump's trailing "; ..." comment, by byte
// offset; none when objdump could not be run.
std::optional<std::map<uint32_t, std::string>> DisassembleWords(const std::vector<uint16_t>& words,
                                                                std::string_view machine = "avr6");

}  // namespace vesk_test
