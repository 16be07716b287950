#pragma once
// Macros: name MACRO (p1, p2, ...) ... MEND (ENDM, ENDMACRO) definitions, and calls written as the
// name followed directly by "(". A call binds each parameter to where its argument's text lies,
// moves the lexer to the body and gives the labels of the body a prefix of their own; MEND returns
// to just after the call.
#include <cstdint>
#include <string>

namespace assembler {

struct AsmContext;

// Deeper nested calls end the run with fatal 212.
inline constexpr int32_t kMacroCallLimit = 250;

// name MACRO (...): the pending label names the macro. The body is passed over, not assembled.
void MacroDefinition(AsmContext& A);

// A statement that began with `name` followed by "(" (the current item, not yet taken).
void MacroCall(AsmContext& A, const std::string& name);

// MEND met in the flow of statements: the end of a body being expanded.
void MendStatement(AsmContext& A);

// The label prefix of one call: the caller's prefix, the name and, in brackets, the token count at
// the call as six or more hex digits. Inside an assembly-time loop the number of loop repetitions
// so far in the pass follows after a ":", since each repetition reads the call at the same count.
// The expansion adds, after a "/", how often the prefix was given out before in the pass, since
// the count also goes back after an include and when an argument's text is read again.
std::string MacroCallPrefix(const AsmContext& A, const std::string& name, int32_t callItem);

}  // namespace assembler
