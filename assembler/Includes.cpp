#include "assembler/Includes.h"

#include <string>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"

namespace assembler {
namespace {

constexpr int32_t kIncludeLevels = 255;

// The source record of the file, opened when it has none yet; -1 (reported) when it can't be.
int32_t OpenSource(AsmContext& A, const std::string& fileName) {
  if (!A.Sources) {
    ReportError(A, errInternal);
    return -1;
  }
  // The window refreshes an included source from its editor, which a pump may have changed.
  SpoilWhenHooked(A);
  std::string error;
  const int index = A.Sources->AddSourceFile(fileName, error);
  TSourceRecord record;
  if (index < 0 || index > 255 || !A.Sources->SourceRecord(index, record)) {
    ReportFatalWithText(A, error.empty() ? FileCantBeRead(fileName) : error);
    return -1;
  }
  TSource& source = A.Lex.SourceFiles[static_cast<size_t>(index)];
  source.SourceLines = record.Lines;
  source.SourceText = record.Text;
  source.Version = record.Version;
  source.ShortName = std::move(record.ShortName);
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
  L.lTxt = nullptr;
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
  if (index < 0) return;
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
