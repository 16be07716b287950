#include "assembler/StatementStubs.h"

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"

namespace assembler {
namespace {

void NotBuilt(AsmContext& A) { ReportError(A, errNotImplemented); }

void NotBuiltWithLabel(AsmContext& A) {
  A.Driver.PendingLabel = nullptr;
  ReportError(A, errNotImplemented);
}

}  // namespace

void ConditionalStatement(AsmContext& A, TToken) { NotBuilt(A); }
void LoopStatement(AsmContext& A, TToken) { NotBuilt(A); }

void MacroDefinition(AsmContext& A) { NotBuiltWithLabel(A); }
void MacroCall(AsmContext& A, const std::string&) { NotBuiltWithLabel(A); }
void MendStatement(AsmContext& A) { NotBuilt(A); }
void ProcStatement(AsmContext& A) { NotBuiltWithLabel(A); }
void EndpStatement(AsmContext& A) { NotBuiltWithLabel(A); }
void RetpStatement(AsmContext& A) { NotBuilt(A); }
void IncludeStatement(AsmContext& A) { NotBuilt(A); }
void SegmentStatement(AsmContext& A) { NotBuilt(A); }

void OptionBoolStatement(AsmContext& A) { NotBuiltWithLabel(A); }
void OptionIntStatement(AsmContext& A) { NotBuiltWithLabel(A); }
void OptionFloatStatement(AsmContext& A) { NotBuiltWithLabel(A); }
void OptionListStatement(AsmContext& A) { NotBuiltWithLabel(A); }
void OptionSizeStatement(AsmContext& A) { NotBuilt(A); }

void MarkOptionsUnseen(AsmContext&) {}
void SweepUnseenOptions(AsmContext&) {}

}  // namespace assembler
