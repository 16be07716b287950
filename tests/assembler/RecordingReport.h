#pragma once
// A stand-in for the shell's reporting services: records what the assembler reports, counts
// the first error of a line like the real services and skips the rest of the statement.
#include <string>
#include <vector>

#include "assembler/AsmContext.h"
#include "assembler/Reporting.h"

namespace asmtest {

struct Reported {
  enum Kind { Error, Fatal, Warning, Note, Mark, Line } kind;
  int code = 0;     // errors
  int line = 0;     // the statement line of errors, the given line of warnings and notes
  std::string text; // the appended text of errors, the text of the others
};

class RecordingReport : public assembler::Reporting {
 public:
  explicit RecordingReport(assembler::AsmContext& A) : A(A) { A.Report = this; }
  ~RecordingReport() override { A.Report = nullptr; }

  std::vector<Reported> all;

  std::vector<int> ErrorCodes() const {
    std::vector<int> codes;
    for (const Reported& r : all)
      if (r.kind == Reported::Error || r.kind == Reported::Fatal) codes.push_back(r.code);
    return codes;
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> texts;
    for (const Reported& r : all)
      if (r.kind == Reported::Warning) texts.push_back(std::to_string(r.line) + ":" + r.text);
    return texts;
  }

  void ShowErrorCounts(const std::string&, const std::string&, const std::string&) override {}
  void ShowStatus(const std::string&) override {}
  void ReportLine(const std::string& text) override { all.push_back({Reported::Line, 0, 0, text}); }
  void ReportDetail(const std::string&) override {}
  std::string FormatSourceLocation(int32_t) override { return ""; }

  void ReportError(int32_t code) override { ReportErrorWithText(code, ""); }
  void ReportErrorWithText(int32_t code, const std::string& text) override {
    if (A.Lex.StatementLine == A.Lex.LastErrorLine) return;
    A.Lex.LastErrorLine = A.Lex.StatementLine;
    ++A.Run.nErrors;
    all.push_back({Reported::Error, code, A.Lex.StatementLine, text});
    assembler::SkipStatement(A);
  }
  void ReportFatal(int32_t code) override {
    A.Lex.LastErrorLine = A.Lex.StatementLine;
    ++A.Run.nErrors;
    A.Run.bFinalPass = A.Run.bAbort = A.Run.bEndPass = true;
    all.push_back({Reported::Fatal, code, A.Lex.StatementLine, ""});
  }
  void ReportWarning(int32_t line, const std::string& text) override {
    all.push_back({Reported::Warning, 0, line, text});
  }
  void MarkWarning(const std::string& text) override { all.push_back({Reported::Mark, 0, 0, text}); }
  void ReportNote(int32_t line, const std::string& text) override {
    all.push_back({Reported::Note, 0, line, text});
  }
  void ClearEditorErrors() override {}

 private:
  assembler::AsmContext& A;
};

}  // namespace asmtest
