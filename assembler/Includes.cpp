#include "assembler/Includes.h"

#include <string>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"

namespace assembler {
namespace {

constexpr int32_t kIncludeLevels = 255;

// The source record of the file, opened when it has none yet; -1 when no record is free.
int32_t OpenSource(AsmContext& A, const std::string& fileName) {
  if (!A.Report) return -1;
  const std::string tabName = A.Report->AddSourceFile(fileName);
  const int index = A.Report->FindSourceFile(fileName, tabName);
  if (index < 0 || index > 255) return -1;
  TSource& source = A.Lex.SourceFiles[static_cast<size_t>(index)];
  source.SourceLines = A.Report->SourceTabLines(index);
  source.ShortName = A.Report->SourceTabName(index);
  return index;
}

bool BeingRead(const LexerState& L, int32_t index) {
  for (int32_t i = 0; i <= L.IncludeDepth && i <= kIncludeLevels; ++i)
    if (L.IncludeStack[static_cast<size_t>(i)].RefListIndex == index) return true;
  return false;
}

// The lexer at the start of the source; its first item comes with the next one taken.
void StartSource(LexerState& L, int32_t index) {
  L.SourceIndex = index;
  L.Line = 0;
  L.lTxt.reset();
  L.LPos = 1;
  L.LEnd = 0;
  L.CurItem = I_EOL;
  L.ITxt.clear();
  L.SValid = false;
}

}  // namespace

void IncludeStatement(AsmContext& A) {
  LexerState& L = A.Lex;
  TExpRes name;
  Expression(A, name);
  if (name.Sort != erString) {
    ReportError(A, errSyntax);
    return;
  }
  const int32_t index = OpenSource(A, name.Str);
  if (index < 0) {
    ReportError(A, errInternal);
    return;
  }
  if (BeingRead(L, index)) {
    ReportError(A, errSyntax);
    return;
  }
  if (L.IncludeDepth >= kIncludeLevels) {
    ReportError(A, errOutOfResources);
    return;
  }
  ++L.IncludeDepth;
  TSourceRef& ref = L.IncludeStack[static_cast<size_t>(L.IncludeDepth)];
  ref.RefListIndex = index;
  SaveLexPos(A, ref.ReturnLexPos);
  StartSource(L, index);
}

}  // namespace assembler
