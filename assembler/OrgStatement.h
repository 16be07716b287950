#pragma once
// ORG address [, displacement]: moves the position of the current segment.
namespace assembler {

struct AsmContext;

void OrgStatement(AsmContext& A);

}  // namespace assembler
