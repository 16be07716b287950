#include "assembler/AsmContext.h"

namespace assembler {

void ResetRunState(AsmRunState& run) { run = AsmRunState{}; }

AsmContext::AsmContext() {
  BuildKeywordTable(Keywords);
  InitSymbolTable(*this);
  ResetDefaultSegment(Seg);
}

AsmContext::~AsmContext() {
  FreeSymbols(*this);
  ResetLexerAtRunEnd(*this);
  FreeKeywordTable(Keywords);
}

void ReportError(AsmContext& A, int32_t code) {
  if (A.Report) A.Report->ReportError(code);
}

void ReportErrorWithText(AsmContext& A, int32_t code, const std::string& text) {
  if (A.Report) A.Report->ReportErrorWithText(code, text);
}

void ReportFatal(AsmContext& A, int32_t code) {
  if (A.Report) A.Report->ReportFatal(code);
}

void ReportFatalWithText(AsmContext& A, const std::string& text) {
  LexerState& L = A.Lex;
  L.LastErrorLine = L.StatementLine;
  ++A.Run.nErrors;
  A.Run.bFinalPass = true;
  ReportLine(A, SourceLocation(A, L.StatementLine) + " : " + text);
  A.Run.bAbort = true;
  A.Run.bEndPass = true;
}

void ReportWarning(AsmContext& A, int32_t line, const std::string& text) {
  if (A.Report) A.Report->ReportWarning(line, text);
}

void MarkWarning(AsmContext& A, const std::string& text) {
  if (A.Report) A.Report->MarkWarning(text);
}

void ReportNote(AsmContext& A, int32_t line, const std::string& text) {
  if (A.Report) A.Report->ReportNote(line, text);
}

void ReportLine(AsmContext& A, const std::string& text) {
  if (A.Report) A.Report->ReportLine(text);
}

void ReportDetail(AsmContext& A, const std::string& text) {
  if (A.Report) A.Report->ReportDetail(text);
}

void ShowStatus(AsmContext& A, const std::string& text) {
  if (A.Report) A.Report->ShowStatus(text);
}

}  // namespace assembler
