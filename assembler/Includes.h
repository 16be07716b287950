#pragma once
// INCLUDE "file": the file becomes a source of its own (a source tab in the workbench, a file read
// from disk by the headless driver) and is read from its first line; at its end reading goes on
// just after the INCLUDE statement.
namespace assembler {

struct AsmContext;

// A file cannot include itself, directly or through others; including a file again once it has
// been read to its end is allowed.
void IncludeStatement(AsmContext& A);

}  // namespace assembler
