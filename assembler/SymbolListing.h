#pragma once
// The symbol listing: one line per listed symbol, in one of four forms chosen by option bits.
// The default form ("name EQU $1234") can be included by another source to give the same values.
#include <cstdint>
#include <string>
#include <vector>

namespace assembler {

struct AsmContext;

// Option bits of EXPORT_SYM and of the symbol page.
inline constexpr uint32_t kSymNumberForm = 0x003;    // 0 "EQU $hex", 1 "$hex", 2 "EQU dec", 3 "dec"
inline constexpr uint32_t kSymIntegers = 0x004;
inline constexpr uint32_t kSymFloats = 0x008;
inline constexpr uint32_t kSymStrings = 0x010;
inline constexpr uint32_t kSymDotted = 0x020;        // names with "." (procedure and macro locals)
inline constexpr uint32_t kSymSegments = 0x040;
inline constexpr uint32_t kSymHideLabels = 0x080;    // labels as "unknown symbol"
inline constexpr uint32_t kSymUnsorted = 0x100;
inline constexpr uint32_t kSymAddressList = 0x200;
inline constexpr uint32_t kSymVariableTable = 0x400;
inline constexpr uint32_t kSymAssignments = 0x800;
inline constexpr uint32_t kSymInternal = 0x1000;

inline constexpr size_t kSymNameWidth = 32;

// Replaces `lines` with the listing of every symbol, in order of creation, then sorted without
// regard to case unless kSymUnsorted is set.
void ListSymbols(AsmContext& A, std::vector<std::string>& lines, uint32_t options);

}  // namespace assembler
