#pragma once
// The reporting services through which the assembler says everything it has to say: they decide
// what is counted, what is written to the report list and when, and what is marked on the lines
// of the source editors. Built against small sinks so that they run without windows.
#include <cstdint>
#include <string>
#include <vector>

#include "assembler/Reporting.h"
#include "shell/SourceRecords.h"

namespace assembler {
struct AsmContext;
}

namespace shell {

// The report memo: lines are only ever appended.
class ReportList {
 public:
  virtual ~ReportList() = default;
  virtual void Append(const std::string& line) = 0;
};

// Status-bar panels 0..2 and the three count captions.
class StatusSink {
 public:
  virtual ~StatusSink() = default;
  virtual void SetPanelText(int panel, const std::string& text) = 0;
  virtual void SetErrorCounts(const std::string& errors, const std::string& undefined,
                              const std::string& redefined) = 0;
};

class ReportingServices : public assembler::Reporting {
 public:
  ReportingServices(assembler::AsmContext& A, ReportList& report, StatusSink& status,
                    SourceRecords& tabs);

  bool bUseOrtaSysEditor = false;   // formatted editors, which carry line marks
  bool cbDetailedReports = false;   // ReportDetail writes in every pass
  ReportList* DebugStrings = nullptr;  // the watch page's debug-string list
  bool* bLockFindPage = nullptr;    // cleared by a click on a report line

  void ShowErrorCounts(const std::string& errors, const std::string& undefined,
                       const std::string& redefined) override;
  void ShowStatus(const std::string& text) override;
  void ShowStatusPanel2(const std::string& text);
  void ReportLine(const std::string& text) override;
  void ReportDetail(const std::string& text) override;
  void ShowDebugStr(const std::string& text);
  std::string FormatSourceLocation(const std::string& shortName, int32_t line) override;
  // Lists and marks as the record says: the rules are the assembler's.
  void Report(const assembler::TReportRecord& record) override;
  void ClearEditorErrors() override;

  // Puts `mark` and `text` on line `line` of the editor of the tab named `shortName`.
  void AddOrtaSysError(const std::string& shortName, int32_t line, const std::string& text, char mark);

  // A click on line `lineIndex` (0-based) at column `column` (characters before the caret) of
  // the report list: a click on the location part of a report line shows that source line.
  void DebugMemoClick(const std::vector<std::string>& reportLines, int lineIndex, int column);

 private:
  assembler::AsmContext& A;
  ReportList& report_;
  StatusSink& status_;
  SourceRecords& tabs_;
};

// The location part of a report line: the quoted name padded to 12, ": ", the line in 5, " ".
std::string FormatLocation(const std::string& shortName, int32_t line);

// The source a report line names, when `column` lies on its location part.
bool ParseReportLocation(const std::string& reportLine, int column, std::string& tabName,
                         int64_t& line);

// "line:column" of the caret at character `selStart` of a memo's text ("\n" between lines).
std::string MemoCaretText(const std::string& text, size_t selStart);

// The hex dumps' character column: 32..127 as themselves, everything else ".".
char PrintableChar(unsigned char byte);

}  // namespace shell
