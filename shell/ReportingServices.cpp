/*
 * Passes the assembler's messages on to three places: the report list, the status bar and the
 * error marks on the source editors. Report splits a record between list and marks as its flags
 * say. The way back starts with DebugMemoClick, which has ParseReportLocation take name and line
 * out of a report line and then shows that source line. The parser depends on the layout
 * FormatLocation writes, so the two must change together.
 */
#include "shell/ReportingServices.h"

#include <charconv>

#include "assembler/AsmContext.h"
#include "assembler/Common.h"
#include "assembler/Diagnostics.h"

namespace shell {
namespace {

std::string Decimal(int64_t value) {
  // The longest value, the lowest int64_t, takes 20 characters with its sign. to_chars adds no
  // terminating zero, hence the end pointer.
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}

std::string PadLeft(const std::string& s, size_t width) {
  // Longer text is returned uncut; without this test the unsigned difference would wrap to a huge
  // count.
  return s.size() >= width ? s : std::string(width - s.size(), ' ') + s;
}

std::string PadRight(const std::string& s, size_t width) {
  return s.size() >= width ? s : s + std::string(width - s.size(), ' ');
}

const std::string kContinuationIndent(13, ' ');

}  // namespace

std::string FormatLocation(const std::string& shortName, int32_t line) {
  // For MAIN and 42 the quoted name gets 6 blanks and the number 3, which makes 20 characters. A
  // longer name pushes the rest to the right.
  return PadRight("\"" + shortName + "\"", 12) + ": " + PadLeft(Decimal(line), 5) + " ";
}

ReportingServices::ReportingServices(assembler::AsmContext& ctx, ReportList& report,
                                     StatusSink& status, SourceRecords& tabs)
    : A(ctx), report_(report), status_(status), tabs_(tabs) {}

void ReportingServices::ShowErrorCounts(const std::string& errors, const std::string& undefined,
                                        const std::string& redefined) {
  status_.SetErrorCounts(errors, undefined, redefined);
}

void ReportingServices::ShowStatus(const std::string& text) { status_.SetPanelText(1, text); }

void ReportingServices::ShowStatusPanel2(const std::string& text) { status_.SetPanelText(2, text); }

void ReportingServices::ReportLine(const std::string& text) { report_.Append(text); }

void ReportingServices::ReportDetail(const std::string& text) {
  if (cbDetailedReports) report_.Append(text);
}

void ReportingServices::ShowDebugStr(const std::string& text) {
  if (DebugStrings) DebugStrings->Append(text);
}

std::string ReportingServices::FormatSourceLocation(const std::string& shortName, int32_t line) {
  return FormatLocation(shortName, line);
}

void ReportingServices::Report(const assembler::TReportRecord& r) {
  using R = assembler::TReportRecord;
  // Listing and marking are independent: a record can ask for either, both or neither.
  if (r.Listed) {
    if (r.Kind != R::Error && r.Line == 0)
      report_.Append(kContinuationIndent + r.Text);
    else
      report_.Append(FormatLocation(r.ShortName, r.Line) +
                     (r.Kind == R::Error ? " : " : r.Kind == R::Note ? " : Note - " : " : Warning! ") + r.Text);
  }
  // The mark goes on MarkLine, which may differ from the Line listed. Notes are marked "W" like
  // warnings.
  if (r.Marked && bUseOrtaSysEditor) AddOrtaSysError(r.ShortName, r.MarkLine, r.Text, r.Kind == R::Error ? 'E' : 'W');
}

void ReportingServices::ClearEditorErrors() {
  for (int i = 0; i < kSourceTabCount; ++i)
    if (LineMarker* editor = tabs_.Editor(i)) editor->ClearErrors();
}

void ReportingServices::AddOrtaSysError(const std::string& shortName, int32_t line, const std::string& text,
                                        char mark) {
  const int tab = tabs_.FindSourceTabName(shortName);
  if (tab < 0) return;
  // The first character of the stored string is the mark, and the message follows it.
  if (LineMarker* editor = tabs_.Editor(tab)) editor->SetErrorStr(line, std::string(1, mark) + text);
}

void ReportingServices::DebugMemoClick(const std::vector<std::string>& reportLines, int lineIndex,
                                       int column) {
  // The negative test comes first because the cast would turn -1 into a huge index.
  if (lineIndex < 0 || static_cast<size_t>(lineIndex) >= reportLines.size()) return;
  std::string name;
  int64_t line = 1;
  if (!ParseReportLocation(reportLines[static_cast<size_t>(lineIndex)], column, name, line)) return;
  // The line number is shown and the page lock released even when no tab has that name.
  ShowStatusPanel2(Decimal(line));
  if (bLockFindPage) *bLockFindPage = false;
  const int tab = tabs_.FindSourceTabName(name);
  if (tab >= 0) tabs_.ShowSourceLine(tab, static_cast<int32_t>(line));
}

// Searches for the quote and the colons instead of counting columns, because a long name shifts
// them. tabName may already be changed when the result is false, so use the outputs only after
// true.
bool ParseReportLocation(const std::string& s, int column, std::string& tabName, int64_t& line) {
  const size_t n = s.size();
  if (n < 4 || s[0] != '"') return false;
  size_t i = 1;
  const size_t close = s.find('"', i);
  tabName = s.substr(i, (close == std::string::npos ? n : close) - i);
  i = close == std::string::npos ? n : close + 1;
  while (i < n && s[i] == ' ') ++i;
  // At least five characters must follow the colon, the width of the padded line number.
  if (i >= n || s[i] != ':' || n <= i + 1 + 4) return false;
  ++i;
  while (i < n && s[i] == ' ') ++i;
  const size_t digitsStart = i;
  while (i < n && assembler::IsDecDigit(s[i])) ++i;
  const std::string digits = s.substr(digitsStart, i - digitsStart);
  while (i < n && s[i] != ':') ++i;
  // In an error line for MAIN and 42 this colon is the 22nd character, so a click at column 22 or
  // less counts and one in the message does not. With no second colon the whole line counts.
  const int64_t p = static_cast<int64_t>(i) + 1;  // 1-based position of that ":" (or one past the end)
  if (p < column) return false;
  line = assembler::DecStrToInt64Def(digits, 1);
  return true;
}

std::string MemoCaretText(const std::string& text, size_t selStart) {
  // Keeps the loop within the text when the caret position is stale.
  if (selStart > text.size()) selStart = text.size();
  size_t line = 0, lineStart = 0;
  for (size_t i = 0; i < selStart; ++i) {
    if (text[i] == '\n') {
      ++line;
      lineStart = i + 1;
    }
  }
  // Both numbers count from 1: in "ab\ncd" position 4 lies one character into the second line and
  // gives "2:2".
  return Decimal(static_cast<int64_t>(line) + 1) + ":" + Decimal(static_cast<int64_t>(selStart - lineStart) + 1);
}

char PrintableChar(unsigned char byte) {
  return byte >= 32 && byte <= 127 ? static_cast<char>(byte) : '.';
}

}  // namespace shell
