#include "assembler/AsmContext.h"

#include "assembler/Diagnostics.h"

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

namespace {

TReportRecord RecordAt(AsmContext& A, TReportRecord::TKind kind, int32_t line, const std::string& text) {
  const LexerState& L = A.Lex;
  TReportRecord r;
  r.Kind = kind;
  r.SourceIndex = L.SourceIndex;
  r.ShortName = L.SourceIndex >= 0 && L.SourceIndex < 256 ? L.SourceFiles[static_cast<size_t>(L.SourceIndex)].ShortName
                                                         : std::string();
  r.Line = line;
  r.MarkLine = L.StatementLine;
  r.Text = text;
  r.Pass = A.Run.Pass;
  return r;
}

// Only the first error of a source line counts (the source and the line are compared, so the
// same line number in another file counts again); it is marked from pass 2 on, written in the
// closing pass only, and the rest of the statement is skipped.
void CountedError(AsmContext& A, int32_t code, const std::string& text) {
  LexerState& L = A.Lex;
  if (L.StatementLine == L.LastErrorLine && L.SourceIndex == L.LastErrorSource) return;
  L.LastErrorLine = L.StatementLine;
  L.LastErrorSource = L.SourceIndex;
  ++A.Run.nErrors;
  if (A.Report) {
    TReportRecord r = RecordAt(A, TReportRecord::Error, L.StatementLine, ErrorMessage(code) + text);
    r.Code = code;
    r.Marked = A.Run.Pass >= 2;
    r.Listed = r.Marked && A.Run.bFinalPass;
    A.Report->Report(r);
  }
  SkipStatement(A);
}

// A fatal error counts even on a line that has one, is written whatever the pass, and ends the
// run; nothing is skipped.
void FatalError(AsmContext& A, int32_t code, const std::string& text) {
  LexerState& L = A.Lex;
  L.LastErrorLine = L.StatementLine;
  L.LastErrorSource = L.SourceIndex;
  ++A.Run.nErrors;
  A.Run.bFinalPass = true;
  if (A.Report) {
    TReportRecord r = RecordAt(A, TReportRecord::Error, L.StatementLine, text);
    r.Code = code;
    r.Listed = r.Marked = r.Fatal = true;
    A.Report->Report(r);
  }
  A.Run.bAbort = true;
  A.Run.bEndPass = true;
}

// Warnings, notes and marks say something only in the closing pass; a line 0 (the lexer's, which
// has no statement yet) is written without a location and marks nothing.
TReportRecord RemarkRecord(AsmContext& A, TReportRecord::TKind kind, int32_t line, const std::string& text,
                           bool finalPass) {
  TReportRecord r = RecordAt(A, kind, line, text);
  r.Listed = finalPass && kind != TReportRecord::Mark;
  r.Marked = finalPass && kind != TReportRecord::Note && (kind == TReportRecord::Mark || line != 0);
  return r;
}

void Remark(AsmContext& A, TReportRecord::TKind kind, int32_t line, const std::string& text) {
  if (!A.Report) return;
  if (A.Rehearsal.Active) NoteClosingRemark(A, kind, line, text);
  A.Report->Report(RemarkRecord(A, kind, line, text, A.Run.bFinalPass));
}

}  // namespace

void NoteClosingRemark(AsmContext& A, TReportRecord::TKind kind, int32_t line, const std::string& text) {
  if (!A.Report) return;
  TReportRecord r = RemarkRecord(A, kind, line, text, true);
  r.Pass = A.Run.Pass + 1;
  NoteRehearsedReport(A, r);
}

void ReportError(AsmContext& A, int32_t code) { CountedError(A, code, ""); }

void ReportErrorWithText(AsmContext& A, int32_t code, const std::string& text) { CountedError(A, code, text); }

void ReportFatal(AsmContext& A, int32_t code) { FatalError(A, code, ErrorMessage(code)); }

void ReportFatalWithText(AsmContext& A, const std::string& text) { FatalError(A, 0, text); }

void ReportWarning(AsmContext& A, int32_t line, const std::string& text) {
  Remark(A, TReportRecord::Warning, line, text);
}

void MarkWarning(AsmContext& A, const std::string& text) { Remark(A, TReportRecord::Mark, 0, text); }

void ReportNote(AsmContext& A, int32_t line, const std::string& text) { Remark(A, TReportRecord::Note, line, text); }

void ReportLine(AsmContext& A, const std::string& text) {
  if (A.Report && A.Run.bFinalPass) A.Report->ReportLine(text);
}

void ReportDetail(AsmContext& A, const std::string& text) {
  if (A.Report) A.Report->ReportDetail(text);
}

void ShowStatus(AsmContext& A, const std::string& text) {
  if (A.Report) A.Report->ShowStatus(text);
}

}  // namespace assembler
