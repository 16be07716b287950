#pragma once
// The statements the pass driver handles itself: label definitions (EQU, REG, "=", ":="), the
// random seed, the watch-variable file, label highlighting, ALIGN, NOFLOW and END.
namespace assembler {

struct AsmContext;

// The pending label, when there is one, defined at the current PC and cleared.
void DefinePendingLabel(AsmContext& A);

void EquStatement(AsmContext& A);
void RegStatement(AsmContext& A);
void AssignStatement(AsmContext& A);
void RandStatement(AsmContext& A);
void VariableDefStatement(AsmContext& A);
void HighlightStatement(AsmContext& A);
void AlignStatement(AsmContext& A);
void NoflowStatement(AsmContext& A);
void EndStatement(AsmContext& A);

}  // namespace assembler
