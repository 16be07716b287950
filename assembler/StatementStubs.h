#pragma once
// Statement handlers that the dispatch already calls but whose statements are not built yet.
// Each reports 211 ("I haven't implemented this yet") and skips the statement; the unit that
// builds a statement removes its stub here and defines the handler itself, so the dispatch does
// not change. The hooks at the end do nothing yet.
#include <string>

#include "assembler/BranchStatements.h"       // JumpStatement
#include "assembler/InstructionStatements.h"  // InstructionStatement
#include "assembler/MoveStatements.h"         // MoveStatement
#include "assembler/OutputList.h"  // the output statements and ClearOutputList
#include "assembler/Tokens.h"

namespace assembler {

struct AsmContext;

// IF, ELSE, ELSEIF/ELIF, ENDIF, SWITCH, CASE, DEFAULT, ENDCASE, ENDSWITCH.
void ConditionalStatement(AsmContext& A, TToken token);
// REPEAT, UNTIL, WHILE, WEND/ENDW, LOOP, LEND/ENDL, FOR, NEXT/FEND.
void LoopStatement(AsmContext& A, TToken token);

// Macros, procedures, includes and segments. Each clears the pending label as its statement does.
void MacroDefinition(AsmContext& A);
void MacroCall(AsmContext& A, const std::string& name);
void MendStatement(AsmContext& A);
void ProcStatement(AsmContext& A);
void EndpStatement(AsmContext& A);
void RetpStatement(AsmContext& A);
void IncludeStatement(AsmContext& A);
void SegmentStatement(AsmContext& A);

// Option controls placed on the main window.
void OptionBoolStatement(AsmContext& A);
void OptionIntStatement(AsmContext& A);
void OptionFloatStatement(AsmContext& A);
void OptionListStatement(AsmContext& A);
void OptionSizeStatement(AsmContext& A);

// Hooks of the pass driver: the option controls at the start of a run and after a successful one.
void MarkOptionsUnseen(AsmContext& A);
void SweepUnseenOptions(AsmContext& A);

}  // namespace assembler
