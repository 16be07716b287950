#pragma once
// The data commands' writers (ORG, DEFB, DEFB with strings, DEFW, DEFS) and the loaders of the
// image (a binary file, the assembler's flash image). Every writer starts at the position and stops
// at the end of the image.
#include <cstdint>
#include <string>

#include "disassembler/DisassemblerContext.h"

namespace disassembler {

// Moves the position to `addr` and writes an ORG line. An address outside the image (0 to its
// end) is reported and stops the run.
void WriteOrg(DisassemblerContext& ctx, std::int64_t addr, const std::string& comment);

void WriteDefb(DisassemblerContext& ctx, std::int32_t count, int perLine);
void WriteDefbText(DisassemblerContext& ctx, std::int32_t count, int perLine);
// `count` is in bytes; an odd last byte is left alone.
void WriteDefw(DisassemblerContext& ctx, std::int32_t count, int perLine);
void WriteDefs(DisassemblerContext& ctx, std::int32_t count, std::int32_t fill);

// Reads up to 129001 bytes of the file into the image from the position (which stays). Bytes that
// would fall past the image are dropped with a message.
void LoadBinaryFile(DisassemblerContext& ctx, const std::string& name);

// Copies the first 64 KB of the assembler's flash image into the image.
void CopyFlashImage(DisassemblerContext& ctx);

}  // namespace disassembler
