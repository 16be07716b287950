#pragma once
// Procedures: name PROC ... ENDP (PEND) or ... RETP. Inside one, every label written at the start
// of a statement is named with the procedure's name and a "." before it.
namespace assembler {

struct AsmContext;

inline constexpr const char* kEndpWithoutRet = "- endp doesn't include a RET instruction";

// name PROC: the pending label names the procedure. With the option that leaves unreferenced
// procedures out, one that nothing has used so far is passed over up to its ENDP or RETP.
void ProcStatement(AsmContext& A);
// ENDP: the prefix ends; a warning when the code before it can run on past the end.
void EndpStatement(AsmContext& A);
// RETP: the prefix ends and a RET is emitted.
void RetpStatement(AsmContext& A);

}  // namespace assembler
