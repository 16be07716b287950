#pragma once
// INCLUDE_BIN / IMPORT_BIN "file" [, address [, length [, offset]]]: the bytes of a binary file,
// emitted at the current position or, with an address, planted at unified addresses.
#include <cstdint>
#include <string>

namespace assembler {

struct AsmContext;

void IncludeBinStatement(AsmContext& A);

// Ends the run at once with a report line of its own (the location and `text`), as a fatal
// error does: for failures that are not a numbered error, such as a file that can't be read.
void FailRun(AsmContext& A, const std::string& text);

}  // namespace assembler
