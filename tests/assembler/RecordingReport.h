#pragma once
// A stand-in for the shell's reporting services: records everything the assembler reports, in
// every pass (the assembler has already counted it and skipped the rest of the statement).
#include <algorithm>
#include <string>
#include <vector>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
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
  std::string FormatSourceLocation(const std::string&, int32_t) override { return ""; }
  // Every record, in every pass, as the assembler hands it over.
  void Report(const assembler::TReportRecord& r) override {
    using R = assembler::TReportRecord;
    if (r.Kind == R::Error) {
      const std::string appended = r.Code ? r.Text.substr(std::min(r.Text.size(), assembler::ErrorMessage(r.Code).size())) : r.Text;
      all.push_back({r.Fatal ? Reported::Fatal : Reported::Error, r.Code, r.MarkLine, appended});
    } else if (r.Kind == R::Mark) {
      all.push_back({Reported::Mark, 0, 0, r.Text});
    } else {
      all.push_back({r.Kind == R::Warning ? Reported::Warning : Reported::Note, 0, r.Line, r.Text});
    }
  }
  void ClearEditorErrors() override {}

 private:
  assembler::AsmContext& A;
};

}  // namespace asmtest
