#pragma once
// Pieces shared by the statements that pass over source text without assembling it (conditional
// branches not taken, loops run zero times, macro bodies, procedures left out) and by the block
// statements that must not carry a label.
#include <cstdint>

#include "assembler/Tokens.h"

namespace assembler {

struct AsmContext;

// The pending label defined at the current PC; true when the statement had one. Block statements
// report 201 for it once their operands are read, before they move the lexer.
bool TakeStatementLabel(AsmContext& A);
void ReportLabelled(AsmContext& A, bool labelled);

// A statement that closes a block of the kind whose open levels are `depth`: without an open
// level it reports `missingError` and gives false; otherwise it reports a label it carried.
bool ClosesOpenBlock(AsmContext& A, int32_t depth, int32_t missingError, bool labelled);

// An error found while scanning is reported at the line of the item just read.
void ReportAtItem(AsmContext& A, int32_t code);

// The scan can go no further: the end of all text, or the run is ending.
bool ScanEnded(const AsmContext& A);

// The current item is one of the keywords.
bool AtToken(const AsmContext& A, TToken token);
bool AtToken(const AsmContext& A, TToken first, TToken second);

// The current item opens a block comment; the comment is passed over whole and skipping resumes.
bool PassOverBlockComment(AsmContext& A);

}  // namespace assembler
