#pragma once
// What the assembler says goes through this interface; the shell implements it with its report
// list, editor marks and status bar, and tests with their own doubles. What it reads comes
// through the source table (SourceTable.h).
#include <cstdint>
#include <string>
#include <vector>

namespace assembler {

class Reporting {
 public:
  virtual ~Reporting() = default;

  virtual void ShowErrorCounts(const std::string& errors, const std::string& undefined,
                               const std::string& redefined) = 0;
  virtual void ShowStatus(const std::string& text) = 0;
  virtual void ReportLine(const std::string& text) = 0;
  virtual void ReportDetail(const std::string& text) = 0;
  virtual std::string FormatSourceLocation(int32_t line) = 0;

  virtual void ReportError(int32_t code) = 0;
  virtual void ReportErrorWithText(int32_t code, const std::string& text) = 0;
  virtual void ReportFatal(int32_t code) = 0;
  virtual void ReportWarning(int32_t line, const std::string& text) = 0;
  virtual void MarkWarning(const std::string& text) = 0;
  virtual void ReportNote(int32_t line, const std::string& text) = 0;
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
void ReportDetail(AsmContext& A, const std::string& text);
void ShowStatus(AsmContext& A, const std::string& text);

}  // namespace assembler
