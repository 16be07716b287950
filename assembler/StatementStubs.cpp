/*
 * Answers the option-control statements with the not-implemented error; the bool, int, float and
 * list forms first drop the driver's pending label, the size form leaves it in place, and the two
 * pass hooks leave the context untouched.
 */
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

void OptionBoolStatement(AsmContext& A) { NotBuiltWithLabel(A); }
void OptionIntStatement(AsmContext& A) { NotBuiltWithLabel(A); }
void OptionFloatStatement(AsmContext& A) { NotBuiltWithLabel(A); }
void OptionListStatement(AsmContext& A) { NotBuiltWithLabel(A); }
void OptionSizeStatement(AsmContext& A) { NotBuilt(A); }

void MarkOptionsUnseen(AsmContext&) {}
void SweepUnseenOptions(AsmContext&) {}

}  // namespace assembler
