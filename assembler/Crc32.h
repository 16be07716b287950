#pragma once
// The name hash shared by the keyword table, the symbol table and the hash trie: a reflected
// CRC-32 (polynomial 0xEDB88320) started from the bitwise NOT of the text's length, one step per
// byte, with no final inversion. The empty text hashes to 0xFFFFFFFF.
#include <cstdint>
#include <string_view>

namespace assembler {

uint32_t NameCRC(std::string_view text);

// One step of the reflected CRC-32 over `byte`.
uint32_t Crc32Step(uint32_t crc, unsigned char byte);

}  // namespace assembler
