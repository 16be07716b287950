#pragma once
// SEGMENT name = start, size (also ":=") defines or redefines a named segment; SEGMENT name
// selects it. Named segments are numbered from 1 in the order of their first definition in an
// assembly; the definition runs again in every pass and starts the segment afresh.
namespace assembler {

struct AsmContext;

void SegmentStatement(AsmContext& A);

}  // namespace assembler
