#pragma once
// Statement handlers that the dispatch already calls but whose statements are not built yet.
// Each reports 211 ("I haven't implemented this yet") and skips the statement; the unit that
// builds a statement removes its stub here and defines the handler itself, so the dispatch does
// not change. The hooks at the end do nothing yet.
#include <string>

#include "assembler/AssConditional.h"         // ConditionalStatement
#include "assembler/AssLoops.h"               // LoopStatement
#include "assembler/BranchStatements.h"       // JumpStatement
#include "assembler/Includes.h"               // IncludeStatement
#include "assembler/InstructionStatements.h"  // InstructionStatement
#include "assembler/Macros.h"                 // MacroDefinition, MacroCall, MendStatement
#include "assembler/MoveStatements.h"         // MoveStatement
#include "assembler/OutputList.h"  // the output statements and ClearOutputList
#include "assembler/Procedures.h"         // ProcStatement, EndpStatement, RetpStatement
#include "assembler/SegmentStatements.h"  // SegmentStatement
#include "assembler/Tokens.h"

namespace assembler {

struct AsmContext;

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
