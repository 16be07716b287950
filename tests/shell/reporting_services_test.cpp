/*
 * Checks how errors, warnings, notes and status texts raised by the assembler reach the memo, the
 * editor marks and the status bar, and how a click on a memo line leads back to the source. The
 * fixture hangs ReportingServices on an assembler context as its report target, and recording
 * fakes stand on the other side of it. A test first sets the pass and the lexer position, because
 * these decide whether a message is counted, marked or written, then calls the assembler's report
 * functions or the services directly and compares what the fakes hold. Sources are registered
 * twice, with the lexer and with the tabs, and the names have to agree for a mark to find its
 * editor.
 */
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "shell/ReportingServices.h"

namespace {

using namespace assembler;
using shell::ReportingServices;

class ListSink : public shell::ReportList {
 public:
  void Append(const std::string& line) override { lines.push_back(line); }
  std::vector<std::string> lines;
};

class MarkSink : public shell::LineMarker {
 public:
  // The first character of a mark is its kind, E for an error or W for a warning, and the message
  // follows without a space.
  void SetErrorStr(int32_t line, const std::string& mark) override { marks.emplace_back(line, mark); }
  void ClearErrors() override {
    ++clears;
    marks.clear();
  }
  std::vector<std::pair<int32_t, std::string>> marks;
  // Counted apart from the marks, so that clearing an editor which has none can still be seen.
  int clears = 0;
};

class StatusRecorder : public shell::StatusSink {
 public:
  void SetPanelText(int panel, const std::string& text) override { panels[panel] = text; }
  void SetErrorCounts(const std::string& e, const std::string& u, const std::string& r) override {
    counts = e + "/" + u + "/" + r;
  }
  // Keyed by panel number; a panel that was never written has no entry, which lets a test tell no
  // text from an empty one.
  std::map<int, std::string> panels;
  std::string counts;
};

// Records opened by name from memory (every file reads as empty); records with an editor carry
// a MarkSink.
class FakeTabs : public shell::SourceRecords {
 public:
  FakeTabs()
      : SourceRecords([](const std::string&, std::vector<std::string>& lines, std::string&) {
          lines.clear();
          return true;
        }) {}
  std::map<int, std::unique_ptr<MarkSink>> editors;
  std::vector<std::pair<int, int32_t>> shown;

  // The first call fills record 0, the main source, and later calls append. The returned record
  // index is also the key of the editor, so a record added without one has no entry in editors.
  int Add(const std::string& name, bool withEditor) {
    std::string error;
    int index = 0;
    if (!InUse(0))
      SetMainSource("/src/" + name, {});
    else
      index = AddSourceFile(name, error);
    if (withEditor) editors[index] = std::make_unique<MarkSink>();
    return index;
  }
  MarkSink& Marks(int index) { return *editors.at(index); }

  shell::LineMarker* Editor(int index) override {
    const auto found = editors.find(index);
    return found == editors.end() ? nullptr : found->second.get();
  }
  void ShowSourceLine(int index, int32_t line) override { shown.emplace_back(index, line); }
};

class Reporting : public ::testing::Test {
 protected:
  // The sinks are declared before services, so they exist when it is built and outlive it. Both
  // sources get the same name in the tabs and in the lexer.
  Reporting() : ctx(std::make_unique<AsmContext>()), A(*ctx), services(A, list, status, tabs) {
    A.Report = &services;
    services.bUseOrtaSysEditor = true;
    tabs.Add("NEWFILE.ASM", true);
    tabs.Add("INC.ASM", true);
    Source(0, "NEWFILE.ASM", {"a b c", "d e", "f"});
    Source(1, "INC.ASM", {"x"});
    // No line has this number, so the first error of a test is never taken for a repeat.
    A.Lex.LastErrorLine = -1;
  }

  void Source(int index, const std::string& name, std::vector<std::string> text) {
    sources[index] = std::move(text);
    // The lexer keeps a pointer to the lines. Adding to a std::map does not move its other
    // elements, and setting a source again assigns into the same vector, so the pointers stay
    // valid.
    A.Lex.SourceFiles[static_cast<size_t>(index)].SourceLines = &sources[index];
    A.Lex.SourceFiles[static_cast<size_t>(index)].ShortName = name;
  }

  // The lexer at the first item of source 0 with the statement on line 1.
  void AtStatementStart(int pass, bool finalPass) {
    A.Run.Pass = pass;
    A.Run.bFinalPass = finalPass;
    A.Lex.SourceIndex = 0;
    LexReset(A);
    AcceptToken(A);
    A.Lex.StatementLine = A.Lex.ILine;
  }

  std::map<int, std::vector<std::string>> sources;
  std::unique_ptr<AsmContext> ctx;
  AsmContext& A;
  ListSink list;
  StatusRecorder status;
  FakeTabs tabs;
  ReportingServices services;
};

// The quoted name is padded to 12 characters and never cut: NEWFILE.ASM takes 13 with its quotes,
// so its colon follows at once. After the colon come a blank, the number in at least 5 places and
// another blank, and 123456 simply takes the extra place.
TEST(ReportLocation, NameQuotedAndPaddedThenTheLineRightAligned) {
  const struct {
    const char* name;
    int32_t line;
    const char* expected;
  } cases[] = {
      {"NEWFILE.ASM", 12, "\"NEWFILE.ASM\":    12 "},
      {"ABC", 7, "\"ABC\"       :     7 "},
      {"A", 0, "\"A\"         :     0 "},
      {"INC.ASM", 123456, "\"INC.ASM\"   : 123456 "},
      {"X", -1, "\"X\"         :    -1 "},
      {"", 3, "\"\"          :     3 "},
  };
  for (const auto& c : cases) EXPECT_EQ(shell::FormatLocation(c.name, c.line), c.expected) << c.name;
}

TEST_F(Reporting, OnlyTheFirstErrorOfALineCounts) {
  AtStatementStart(3, true);
  assembler::ReportError(A, errSyntax);
  // A counted error skips the rest of its line, so one mistake does not bring on more from the
  // same statement.
  EXPECT_EQ(A.Lex.CurItem, I_EOL);
  // A second error on the same line does nothing at all: it neither counts nor skips.
  LexReset(A);
  AcceptToken(A);
  assembler::ReportError(A, errRange);
  EXPECT_EQ(A.Lex.CurItem, I_Ident);
  EXPECT_EQ(A.Lex.ITxt, "a");
  EXPECT_EQ(A.Run.nErrors, 1);
  EXPECT_EQ(list.lines, std::vector<std::string>{"\"NEWFILE.ASM\":     1  : Syntax Error"});
  const std::vector<std::pair<int32_t, std::string>> marks = {{1, "ESyntax Error"}};
  EXPECT_EQ(tabs.Marks(0).marks, marks);
}

// Every case counts the error and skips the line. Pass 1 does no more than that, pass 2 and later
// also mark it, and only the closing pass writes it to the list.
TEST_F(Reporting, ErrorsCountInEveryPassAreMarkedFromPassTwoAndWrittenInTheClosingPass) {
  const struct {
    int pass;
    bool finalPass;
    size_t written, marked;
  } cases[] = {{1, false, 0, 0}, {2, false, 0, 1}, {5, false, 0, 1}, {6, true, 1, 1}};
  for (const auto& c : cases) {
    list.lines.clear();
    tabs.Marks(0).marks.clear();
    A.Run.nErrors = 0;
    A.Lex.LastErrorLine = -1;
    AtStatementStart(c.pass, c.finalPass);
    assembler::ReportError(A, errRange);
    EXPECT_EQ(A.Run.nErrors, 1) << c.pass;
    EXPECT_EQ(list.lines.size(), c.written) << c.pass;
    EXPECT_EQ(tabs.Marks(0).marks.size(), c.marked) << c.pass;
    EXPECT_EQ(A.Lex.CurItem, I_EOL) << c.pass;
  }
}

// The first-error rule compares the source and the line: an error on line N of one file right
// after one on line N of another is still counted, written and marked.
TEST_F(Reporting, TheSameLineNumberInAnotherSourceCountsAgain) {
  AtStatementStart(3, true);
  assembler::ReportError(A, errSyntax);
  A.Lex.SourceIndex = 1;
  assembler::ReportError(A, errRange);
  // The repeat in the second source is dropped, so the total is 2 and not 3.
  assembler::ReportError(A, errRange);
  EXPECT_EQ(A.Run.nErrors, 2);
  ASSERT_EQ(list.lines.size(), 2u);
  // INC.ASM takes 9 characters with its quotes, and the tenth is the first blank of the padding.
  EXPECT_EQ(list.lines[1].substr(0, 10), "\"INC.ASM\" ");
  EXPECT_EQ(tabs.Marks(1).marks.size(), 1u);
}

TEST_F(Reporting, ErrorWithTextAppendsToTheMessageAndTheMark) {
  AtStatementStart(3, true);
  A.Lex.SourceIndex = 1;
  assembler::ReportErrorWithText(A, errLabelNotFound, " : \"foo\"");
  EXPECT_EQ(list.lines, std::vector<std::string>{"\"INC.ASM\"   :     1  : Label Not Found : \"foo\""});
  ASSERT_EQ(tabs.Marks(1).marks.size(), 1u);
  EXPECT_EQ(tabs.Marks(1).marks[0].second, "ELabel Not Found : \"foo\"");
}

// The ordinary error in pass 1 is only counted. The fatal one on the same line is not held back by
// the first-error rule, which makes the count 2, and it turns on the closing pass itself, so it is
// written and marked although the run was in pass 1.
TEST_F(Reporting, AFatalErrorIsWrittenAtOnceAndEndsTheRun) {
  AtStatementStart(1, false);
  assembler::ReportError(A, errSyntax);
  LexReset(A);
  AcceptToken(A);
  assembler::ReportFatal(A, errOutOfResources);
  EXPECT_EQ(A.Run.nErrors, 2);
  EXPECT_TRUE(A.Run.bFinalPass);
  EXPECT_TRUE(A.Run.bAbort);
  EXPECT_TRUE(A.Run.bEndPass);
  EXPECT_EQ(A.Lex.CurItem, I_Ident);  // nothing skipped
  EXPECT_EQ(list.lines,
            std::vector<std::string>{"\"NEWFILE.ASM\":     1  : Ran out of resources - endless loop?"});
  ASSERT_EQ(tabs.Marks(0).marks.size(), 1u);
  EXPECT_EQ(tabs.Marks(0).marks[0].second, "ERan out of resources - endless loop?");
}

TEST_F(Reporting, WarningsAndNotesOnlyInTheClosingPass) {
  A.Lex.StatementLine = 3;
  A.Run.bFinalPass = false;
  assembler::ReportWarning(A, 3, "early");
  assembler::ReportNote(A, 3, "early");
  assembler::ReportWarning(A, 0, "early");
  assembler::MarkWarning(A, "early");
  EXPECT_TRUE(list.lines.empty());
  EXPECT_TRUE(tabs.Marks(0).marks.empty());

  A.Run.bFinalPass = true;
  assembler::ReportWarning(A, 2, "w");
  assembler::ReportWarning(A, 0, "continued");
  assembler::ReportNote(A, 2, "n");
  assembler::ReportNote(A, 0, "more");
  assembler::MarkWarning(A, "hint");
  const std::vector<std::string> expected = {"\"NEWFILE.ASM\":     2  : Warning! w",
                                             "             continued",
                                             "\"NEWFILE.ASM\":     2  : Note - n", "             more"};
  EXPECT_EQ(list.lines, expected);
  // The marks go on the statement's line; a continuation and a note set none.
  const std::vector<std::pair<int32_t, std::string>> marks = {{3, "Ww"}, {3, "Whint"}};
  EXPECT_EQ(tabs.Marks(0).marks, marks);
}

// The error, the warning and the fatal error still write their lines, which makes three;
// MarkWarning adds none, since all it does is set a mark.
TEST_F(Reporting, PlainModeMarksNothing) {
  services.bUseOrtaSysEditor = false;
  AtStatementStart(6, true);
  assembler::ReportError(A, errSyntax);
  assembler::ReportWarning(A, 1, "w");
  assembler::MarkWarning(A, "hint");
  assembler::ReportFatal(A, errSegmentFatal);
  EXPECT_TRUE(tabs.Marks(0).marks.empty());
  EXPECT_EQ(list.lines.size(), 3u);
}

TEST_F(Reporting, MarksForASourceWithoutATabOrEditorAreDropped) {
  Source(2, "GONE.ASM", {"x"});
  // This becomes tab 2 while the lexer has the same name as source 3, so a mark must find its tab
  // by name and not by index.
  tabs.Add("PLAIN.ASM", false);
  Source(3, "PLAIN.ASM", {"x"});
  A.Run.bFinalPass = true;
  services.AddOrtaSysError("GONE.ASM", 1, "text", 'E');
  services.AddOrtaSysError("PLAIN.ASM", 1, "text", 'E');
  // An index far above the sources set up here: the fatal report must cope with it and leave both
  // editors unmarked.
  A.Lex.SourceIndex = 300;
  A.Lex.StatementLine = 1;
  assembler::ReportFatal(A, errSyntax);
  EXPECT_TRUE(tabs.Marks(0).marks.empty());
  EXPECT_TRUE(tabs.Marks(1).marks.empty());
}

// The third tab has no editor and must be passed over, while each of the others is cleared exactly
// once.
TEST_F(Reporting, ClearEditorErrorsClearsEveryEditor) {
  tabs.Add("PLAIN.ASM", false);
  services.ClearEditorErrors();
  EXPECT_EQ(tabs.Marks(0).clears, 1);
  EXPECT_EQ(tabs.Marks(1).clears, 1);
}

// A summary line waits for the closing pass. A detail line depends on cbDetailedReports alone, so
// Pass = 2 is written before the closing pass and comes first in the list.
TEST_F(Reporting, LinesDetailsStatusAndCounts) {
  A.Run.bFinalPass = false;
  assembler::ReportLine(A, "summary");
  services.ReportDetail("Pass = 1");
  services.cbDetailedReports = true;
  services.ReportDetail("Pass = 2");
  A.Run.bFinalPass = true;
  assembler::ReportLine(A, "summary");
  EXPECT_EQ(list.lines, (std::vector<std::string>{"Pass = 2", "summary"}));
  services.ShowStatus("Pass = 2");
  services.ShowStatusPanel2("40");
  services.ShowErrorCounts("1", "2", "3");
  EXPECT_EQ(status.panels[1], "Pass = 2");
  EXPECT_EQ(status.panels[2], "40");
  EXPECT_EQ(status.counts, "1/2/3");
}

TEST_F(Reporting, AnErrorInsideParenthesesSkipsOnlyToTheEndOfItsLine) {
  Source(0, "NEWFILE.ASM", {"ldi r16, (1 + 'ab'", "", "nop", "sleep"});
  AtStatementStart(6, true);
  // The first item ldi is already current, so three accepts pass r16 and the comma and stop on the
  // parenthesis.
  for (int i = 0; i < 3; ++i) AcceptToken(A);
  ASSERT_EQ(A.Lex.ITxt, "(");
  A.Lex.BracketDepth = 1;
  // Puts a token read ahead in the lexer's hands when the error comes, so the skip has to deal
  // with it as well as with the open bracket.
  PeekToken(A);
  assembler::ReportError(A, errSyntax);
  EXPECT_EQ(A.Lex.CurItem, I_EOL);
  EXPECT_EQ(A.Lex.BracketDepth, 0);
  // The first accept takes the end of the empty second line and the next one takes nop, which
  // shows that no line was swallowed.
  AcceptToken(A);
  AcceptToken(A);
  EXPECT_EQ(A.Lex.CurItem, I_TokenN);
  EXPECT_EQ(A.Lex.ITokVal, tNOP);
}

TEST_F(Reporting, AMalformedLiteralIsReportedOnceAndTheNextLineStillReads) {
  Source(0, "NEWFILE.ASM", {"db 'ab', \"open", "nop"});
  AtStatementStart(6, true);
  // The I_Null test ends the loop at the end of the input, so a lexer that lost the second line
  // fails the check below instead of looping forever.
  while (A.Lex.CurItem != I_Null && !(A.Lex.CurItem == I_TokenN && A.Lex.ITokVal == tNOP)) {
    // Keeps the statement's line in step with the lexer, since the error comes from inside
    // AcceptToken and is reported on that line.
    A.Lex.StatementLine = A.Lex.ILine;
    AcceptToken(A);
  }
  EXPECT_EQ(A.Lex.CurItem, I_TokenN);
  EXPECT_EQ(A.Run.nErrors, 1);
  EXPECT_EQ(list.lines, std::vector<std::string>{"\"NEWFILE.ASM\":     1  : Illegal String"});
}

TEST_F(Reporting, AClickOnTheLocationPartShowsThatLine) {
  const std::string errorLine = shell::FormatLocation("INC.ASM", 40) + " : Syntax Error";
  const struct {
    std::string line;
    int column;
    bool jumps;
    int32_t target;
  } cases[] = {
      {errorLine, 0, true, 40},
      {errorLine, 22, true, 40},   // just behind the colon that ends the location
      {errorLine, 23, false, 0},   // on the message
      {"\"INC.ASM\" :      : x", 3, true, 1},
      {"nErrors = 0 nRedef = 0 nUndef = 0", 0, false, 0},
      {"             To avoid this warning", 0, false, 0},
      {"\"INC.ASM\"", 0, false, 0},
      {"\"INC.ASM\" x: 12 : y", 0, false, 0},
      {"\"INC.ASM\" :12", 0, false, 0},
  };
  for (const auto& c : cases) {
    tabs.shown.clear();
    // Removed before each click, so that an entry found afterwards must come from this click.
    status.panels.erase(2);
    services.DebugMemoClick({"first", c.line}, 1, c.column);
    if (c.jumps) {
      EXPECT_EQ(tabs.shown, (std::vector<std::pair<int, int32_t>>{{1, c.target}})) << c.line << " @" << c.column;
      EXPECT_EQ(status.panels[2], std::to_string(c.target));
    } else {
      EXPECT_TRUE(tabs.shown.empty()) << c.line << " @" << c.column;
      EXPECT_EQ(status.panels.count(2), 0u);
    }
  }
}

// The line number is written and the find page unlocked before it matters whether a tab has that
// name, so both happen although no source is shown.
TEST_F(Reporting, AClickNamingNoTabWritesTheLineButShowsNothing) {
  bool locked = true;
  services.bLockFindPage = &locked;
  services.DebugMemoClick({shell::FormatLocation("OTHER.ASM", 9) + " : x"}, 0, 1);
  EXPECT_EQ(status.panels[2], "9");
  EXPECT_FALSE(locked);
  EXPECT_TRUE(tabs.shown.empty());
  services.DebugMemoClick({"x"}, 5, 0);  // beyond the list
  EXPECT_TRUE(tabs.shown.empty());
}

// Line and column both count from 1, and the line break belongs to the line it ends: in ab, break,
// cd, offset 3 is 2:1. An offset beyond the text is taken as its end, so 99 gives the same 2:3 as
// 5. Characters 32 to 127 are kept, and the neighbours on both sides become a dot.
TEST(ReportHelpers, MemoCaretTextAndPrintableChar) {
  EXPECT_EQ(shell::MemoCaretText("", 0), "1:1");
  EXPECT_EQ(shell::MemoCaretText("ab\ncd", 3), "2:1");
  EXPECT_EQ(shell::MemoCaretText("ab\ncd", 5), "2:3");
  EXPECT_EQ(shell::MemoCaretText("ab\ncd", 99), "2:3");
  EXPECT_EQ(shell::PrintableChar(31), '.');
  EXPECT_EQ(shell::PrintableChar(32), ' ');
  EXPECT_EQ(shell::PrintableChar(127), '\x7F');
  EXPECT_EQ(shell::PrintableChar(128), '.');
}

}  // namespace
