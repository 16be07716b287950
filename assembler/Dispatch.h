#pragma once
// One statement, dispatched on its first item to the handler that reads the rest of it.
namespace assembler {

struct AsmContext;

// Called with the statement's first item current; leaves the lexer on the statement's last item,
// which the statement loop then takes.
void DispatchStatement(AsmContext& A);

}  // namespace assembler
