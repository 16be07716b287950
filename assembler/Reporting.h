#pragma once
// What the assembler says goes through this interface; the shell implements it with its report
// list, editor marks and status bar, and tests with their own doubles. What it reads comes
// through the source table (SourceTable.h).
#include <cstdint>
#include <string>
#include <vector>

namespace assembler {

// One thing the assembler has to say, finished: the rules of what is counted, written and marked
// are the assembler's own, the sink only lists and marks as the flags say.
struct TReportRecord {
  enum TKind { Error, Warning, Note, Mark };
  TKind Kind = Error;
  std::string ShortName;  // the source's tab name
  int32_t SourceIndex = 0;
  int32_t Line = 0;      // the line the report line names; 0: a line without a location
  int32_t MarkLine = 0;  // the statement line a mark goes on
  int32_t Code = 0;      // errors: the error code (0 for a failure with a text of its own)
  std::string Text;      // errors: the code's text and what is appended to it; else the text
  int32_t Pass = 0;
  bool Listed = false;  // append its report line (the closing pass, or a fatal error)
  bool Marked = false;  // mark it on the source line ("E" for errors, "W" for warnings and marks)
  bool Fatal = false;   // an error that ends the run
};

class Reporting {
 public:
  virtual ~Reporting() = default;

  virtual void ShowErrorCounts(const std::string& errors, const std::string& undefined,
                               const std::string& redefined) = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  // Appends a line to the report list (the assembler calls it only while the lines are written).
  virtual void ReportLine(const std::string& text) = 0;
  virtual void ReportDetail(const std::string& text) = 0;
  // The location part of a report line for `line` of the source named `shortName`.
  virtual std::string FormatSourceLocation(const std::string& shortName, int32_t line) = 0;
  // Every error, warning, note and mark, in every pass.
  virtual void Report(const TReportRecord& record) = 0;
  virtual void ClearEditorErrors() = 0;
};

struct AsmContext;

// The assembler's own calls; each does nothing while no reporting services are attached.
void ReportError(AsmContext& A, int32_t code);
void ReportErrorWithText(AsmContext& A, int32_t code, const std::string& text);
void ReportFatal(AsmContext& A, int32_t code);
// Ends the run at once with a report line of its own (the location and `text`), as a fatal
// error does: for failures that are not a numbered error, such as a file that can't be read.
void ReportFatalWithText(AsmContext& A, const std::string& text);
void ReportWarning(AsmContext& A, int32_t line, const std::string& text);
void MarkWarning(AsmContext& A, const std::string& text);
void ReportNote(AsmContext& A, int32_t line, const std::string& text);
void ReportLine(AsmContext& A, const std::string& text);
// The record a warning, note or mark of this pass gets in the closing pass, kept in the pass's
// notes for it (see Rehearsal.h); nothing is reported now.
void NoteClosingRemark(AsmContext& A, TReportRecord::TKind kind, int32_t line, const std::string& text);
void ReportDetail(AsmContext& A, const std::string& text);
void ShowStatus(AsmContext& A, const std::string& text);

}  // namespace assembler
