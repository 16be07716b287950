#pragma once
// The two kinds of block comment, (* ... *) and /* ... */, each nesting only with its own kind.
namespace assembler {

struct AsmContext;

// Called with the opening marker as the current item. The comment's text is passed over
// character by character, so quotes, ";" and "//" inside it neither hide the closing marker nor
// raise errors. Reaching the end of the source reports 207 and leaves the lexer at that end.
void BlockComment(AsmContext& A);

}  // namespace assembler
