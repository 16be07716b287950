#pragma once
// INCLUDE_BIN / IMPORT_BIN "file" [, address [, length [, offset]]]: the bytes of a binary file,
// emitted at the current position or, with an address, planted at unified addresses.
#include <cstdint>
#include <string>

namespace assembler {

struct AsmContext;

void IncludeBinStatement(AsmContext& A);

}  // namespace assembler
