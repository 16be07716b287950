#pragma once
// What the assembler says and asks goes through this interface; the shell implements it with
// its report list, editor marks, status bar and source tabs, and tests with their own doubles.
#include <cstdint>
#include <string>
#include <vector>

namespace assembler {

class Reporting {
 public:
  virtual ~Reporting() = default;

  // Source tabs. AddSourceFile finds or opens the tab of a file and gives its tab name (empty
  // when no record is free); the lookups give -1 or nothing when no tab matches.
  virtual std::string AddSourceFile(const std::string& fileName) = 0;
  virtual int FindSourceTab(const std::string& tabName) = 0;
  // The record of a file that AddSourceFile has just given `tabName`, found by the file's own
  // resolved path, since files of one name in different folders are different sources. Without
  // a path lookup of its own, a table finds it by the tab name.
  virtual int FindSourceFile(const std::string& fileName, const std::string& tabName) {
    (void)fileName;
    return FindSourceTab(tabName);
  }
  virtual const std::vector<std::string>* SourceTabLines(int index) = 0;
  // A number that the table changes whenever it changes the lines of record `index`, read where
  // it points for as long as the record is in use: while it stays, the lexer takes each line from
  // its copy without comparing the two. None: every line read is compared with the copy.
  virtual const uint64_t* SourceTabVersion(int index) {
    (void)index;
    return nullptr;
  }
  virtual std::string SourceTabName(int index) = 0;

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
void ReportWarning(AsmContext& A, int32_t line, const std::string& text);
void MarkWarning(AsmContext& A, const std::string& text);
void ReportNote(AsmContext& A, int32_t line, const std::string& text);
void ReportLine(AsmContext& A, const std::string& text);
void ReportDetail(AsmContext& A, const std::string& text);
void ShowStatus(AsmContext& A, const std::string& text);

}  // namespace assembler
