/*
 * Runs the assemble command with a real assembler context and real source records, but with fakes
 * for the report, the status bar, the button caption and the code view. A test fills
 * `editorLines`, calls AssBTNClick() and then compares the event log, the report lines, the error
 * counts and the files in its own folder. The assembler's pump hook calls `onPump` in the middle
 * of a run, which is how a test clicks again or throws while the command is still on the stack.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "assembler/AsmContext.h"
#include "platform/TextFile.h"
#include "shell/AssembleCommand.h"
#include "shell/SourceRecords.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

// Every sink writes into one log, so the order of the command's steps can be checked.
struct Log {
  Lines events;
  bool Has(const std::string& e) const {
    for (const std::string& x : events)
      if (x == e) return true;
    return false;
  }
  int Count(const std::string& e) const {
    int n = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (const std::string& x : events) n += x == e;
    return n;
  }
};

class Memo : public shell::ReportMemo {
 public:
  explicit Memo(Log& log) : log_(log) {}
  void Clear() override {
    log_.events.push_back("clear report");
    lines.clear();
  }
  // Appended lines stay out of the log, so the event lists hold only the steps and the report text
  // is compared through `lines`.
  void Append(const std::string& line) override { lines.push_back(line); }
  Lines lines;

 private:
  Log& log_;
};

class Status : public shell::StatusSink {
 public:
  explicit Status(Log& log) : log_(log) {}
  void SetPanelText(int panel, const std::string& text) override {
    log_.events.push_back("panel " + std::to_string(panel) + ": " + text);
    // The latest text of panel 1 is kept because the `onPump` callbacks read it to tell which
    // stage the run has reached.
    if (panel == 1) panel1 = text;
  }
  void SetErrorCounts(const std::string& e, const std::string& u, const std::string& r) override {
    counts = e + "/" + u + "/" + r;
  }
  std::string panel1, counts;

 private:
  Log& log_;
};

class Button : public shell::CommandCaption {
 public:
  explicit Button(Log& log) : log_(log) {}
  // Returns what the command last set, so a click made during a run sees the caption that run has
  // put there.
  std::string Caption() override { return text; }
  void SetCaption(const std::string& caption) override {
    log_.events.push_back("caption " + caption);
    text = caption;
  }
  std::string text = "Assemble";

 private:
  Log& log_;
};

class View : public shell::CodeView {
 public:
  explicit View(Log& log) : log_(log) {}
  void SetLines(const Lines& l) override {
    log_.events.push_back("code view");
    lines = l;
  }
  Lines lines;

 private:
  Log& log_;
};

class AssembleCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name is part of the path, so tests of this fixture don't find each other's output
    // files.
    dir = fs::path(testing::TempDir()) /
          (std::string("assemble_command_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
    A.Outputs.OnShowSymbols = [this](const Lines& lines) {
      log.events.push_back("symbols");
      symbols = lines;
    };
    // "pump" is logged before the callback runs, so whatever the callback causes comes after it in
    // the log.
    A.Pump.SetHook([this] {
      log.events.push_back("pump");
      if (onPump) onPump();
    });
    // The command fetches its source through this callback. The main file's path lies in `dir`,
    // and the tests look for the relative name "out.bin" there too.
    command.OnCopyEditorLines = [this] {
      log.events.push_back("copy lines");
      sources.SetMainSource((dir / "main.asm").string(), editorLines);
    };
    command.OnAssembledOK = [this] { log.events.push_back("assembled ok"); };
  }
  void TearDown() override { fs::remove_all(dir); }

  // Returns the whole log when `stop` never occurs, so a missing step shows up as a list that is
  // too long.
  Lines EventsBefore(const std::string& stop) const {
    Lines out;
    for (const std::string& e : log.events) {
      if (e == stop) break;
      out.push_back(e);
    }
    return out;
  }
  bool Reported(const std::string& line) const {
    for (const std::string& l : memo.lines)
      if (l == line) return true;
    return false;
  }

  fs::path dir;
  // Members are built in this order and destroyed in reverse: the log must precede the fakes that
  // hold a reference to it, and everything the command refers to must precede the command.
  Log log;
  assembler::AsmContext A;
  shell::SourceRecords sources;
  Memo memo{log};
  Status status{log};
  Button caption{log};
  View view{log};
  shell::AssembleCommand command{A, sources, memo, status, caption, view};
  Lines editorLines, symbols;
  std::function<void()> onPump;
};

TEST_F(AssembleCommandTest, ACleanRunReportsShowsTheCodeAndWritesTheOutputs) {
  editorLines = {"start: ldi r16, 1", "  output_bin \"out.bin\", 0, 2"};
  memo.lines = {"an old report line"};
  command.AssBTNClick();

  EXPECT_TRUE(command.bAssembledOK);
  EXPECT_TRUE(command.bOutputsWritten);
  // The caption changes before the first pump, so a click handled there already finds "ABORT!".
  EXPECT_EQ(EventsBefore("panel 1: Pass = 1"),
            (Lines{"copy lines", "caption ABORT!", "clear report", "panel 1: Loading text", "pump",
                   "panel 1: Assembling", "pump"}));
  // The code view comes first, then the outputs and the symbol page, then the programmer's turn.
  const Lines& e = log.events;
  EXPECT_EQ(Lines(e.end() - 4, e.end()), (Lines{"code view", "symbols", "assembled ok", "caption Assemble"}));
  EXPECT_EQ(memo.lines, (Lines{"nErrors = 0 nRedef = 0 nUndef = 0"}));
  EXPECT_EQ(status.counts, "0/0/0");
  EXPECT_EQ(caption.text, "Assemble");
  ASSERT_FALSE(view.lines.empty());
  // `ldi r16, 1` is the word E001, stored low byte first as 01 E0; the rest of the line is erased
  // flash.
  EXPECT_EQ(view.lines[0], "000000  01 E0 FF FF FF FF FF FF FF FF FF FF FF FF FF FF ; ................");
  std::string bin;
  ASSERT_TRUE(platform::ReadFileBytes((dir / "out.bin").string(), bin));
  EXPECT_EQ(bin, std::string("\x01\xE0", 2));
  ASSERT_FALSE(symbols.empty());
  EXPECT_EQ(symbols[0].substr(0, 6), "start ");
}

TEST_F(AssembleCommandTest, TheCodeViewCoversTheSizesOfTheSelectedPart) {
  editorLines = {"  setcpu \"atmega8\"", "  org $1FF0", "  nop", "  org $100000", "  db 1"};
  command.AssBTNClick();
  ASSERT_TRUE(command.bAssembledOK) << (memo.lines.empty() ? "" : memo.lines[0]);
  // An ATmega8 has 8 KiB of flash and 512 bytes of EEPROM.
  EXPECT_EQ(view.lines.size(), 8u);
  // The eight lines are 000000, two dot lines and 001FF0 for the flash, three heading lines, and
  // one EEPROM line. $1FF0 starts the last 16-byte line below 8 KiB ($2000), and the nop there is
  // 00 00. The byte placed at $100000 shows up as EEPROM address 0.
  EXPECT_EQ(view.lines[3].substr(0, 14), "001FF0  00 00 ");
  EXPECT_EQ(Lines(view.lines.begin() + 4, view.lines.end() - 1), (Lines{"", "EEROM", ""}));
  EXPECT_EQ(view.lines.back().substr(0, 14), "000000  01 FF ");
}

// The undefined label is on the third line, after a valid output_bin, so the missing file shows
// that outputs wait for the whole run to succeed.
TEST_F(AssembleCommandTest, AFailedRunRefreshesTheCodeViewButWritesNothing) {
  editorLines = {"  ldi r16, 1", "  output_bin \"out.bin\", 0, 2", "  dw nowhere"};
  command.AssBTNClick();
  EXPECT_FALSE(command.bAssembledOK);
  EXPECT_FALSE(command.bOutputsWritten);
  EXPECT_TRUE(log.Has("code view"));
  EXPECT_FALSE(log.Has("symbols"));
  EXPECT_FALSE(log.Has("assembled ok"));
  EXPECT_FALSE(fs::exists(dir / "out.bin"));
  EXPECT_TRUE(Reported("\"main.asm\"  :     3  : Label Not Found : \"nowhere\""));
  // The order is errors, undefined, redefined: the one missing label counts in the first two.
  EXPECT_EQ(status.counts, "1/1/0");
  EXPECT_EQ(caption.text, "Assemble");
}

// `editorLines` is left empty here. The flags must still reach the assembler's options, while the
// old report line stays and neither the caption nor the code view is touched.
TEST_F(AssembleCommandTest, AnEmptyMainSourceCopiesTheFlagsAndDoesNothingElse) {
  memo.lines = {"kept"};
  command.CheckBoxes.bSilentOctal = true;
  command.CheckBoxes.bLooseByteAndWordValues = true;
  command.AssBTNClick();
  EXPECT_TRUE(A.Options.bSilentOctal);
  EXPECT_TRUE(A.Options.bLooseByteAndWordValues);
  EXPECT_EQ(log.events, (Lines{"copy lines"}));
  EXPECT_EQ(memo.lines, (Lines{"kept"}));
  EXPECT_EQ(caption.text, "Assemble");
}

TEST_F(AssembleCommandTest, TheCheckBoxesReachTheAssemblerOnEveryClick) {
  editorLines = {"  dw 017"};
  command.AssBTNClick();
  // The first click runs with the flag off and reports the leading zero of 017. After the second,
  // only the totals line is left, which shows both that the flag was copied again and that the
  // report was cleared.
  ASSERT_EQ(memo.lines.size(), 3u);
  EXPECT_NE(memo.lines[0].find("Warning! The leading-zero"), std::string::npos);
  command.CheckBoxes.bSilentOctal = true;
  command.AssBTNClick();
  EXPECT_EQ(memo.lines, (Lines{"nErrors = 0 nRedef = 0 nUndef = 0"}));
}

TEST_F(AssembleCommandTest, AClickDuringARunAbortsIt) {
  editorLines = {"  dw later", "  output_bin \"out.bin\", 0, 2", "later: nop"};
  memo.lines = {"old"};
  int clicks = 0;
  onPump = [&] {
    // This click is nested inside the outer AssBTNClick(). The counter lets through just one,
    // since the hook may be called again before the run has stopped.
    if (status.panel1 == "Pass = 1" && clicks++ == 0) command.AssBTNClick();
  };
  command.AssBTNClick();
  EXPECT_TRUE(A.Run.bAbort);
  EXPECT_FALSE(command.bAssembledOK);
  // The run cleared "old" when it started, and an aborted run adds no totals line.
  EXPECT_EQ(memo.lines, (Lines{"ABORTED!"}));
  EXPECT_EQ(status.counts, "?/?/?");
  EXPECT_FALSE(fs::exists(dir / "out.bin"));
  EXPECT_FALSE(log.Has("symbols"));
  EXPECT_EQ(log.Count("copy lines"), 1);    // the click inside the run leaves the lines alone
  EXPECT_EQ(log.Count("clear report"), 1);
  EXPECT_EQ(log.Count("caption Assemble"), 2);  // by the click, then by the run as it returns
  EXPECT_EQ(log.events.back(), "caption Assemble");
  EXPECT_TRUE(log.Has("code view"));

  // The next click assembles again from the start.
  onPump = nullptr;
  command.AssBTNClick();
  EXPECT_TRUE(command.bAssembledOK);
  EXPECT_TRUE(fs::exists(dir / "out.bin"));
}

// The first nested click puts the caption back to "Assemble", so the caption alone can't tell the
// second one that a run is still going. Starting another run there would show up as a second "copy
// lines" and "Loading text".
TEST_F(AssembleCommandTest, FurtherClicksBeforeTheAbortedRunReturnsStartNoSecondRun) {
  editorLines = {"  dw later", "later: nop"};
  onPump = [&] {
    if (status.panel1 != "Pass = 1") return;
    command.AssBTNClick();  // aborts
    command.AssBTNClick();  // finds "Assemble" while the run is still under way
  };
  command.AssBTNClick();
  EXPECT_FALSE(command.bAssembledOK);
  EXPECT_EQ(log.Count("copy lines"), 1);
  EXPECT_EQ(log.Count("panel 1: Loading text"), 1);
  EXPECT_EQ(memo.lines, (Lines{"ABORTED!"}));
  EXPECT_EQ(caption.text, "Assemble");
}

TEST_F(AssembleCommandTest, AnExceptionEndsTheRunWithAReportLineAndTheCaptionRestored) {
  editorLines = {"  nop", "  output_bin \"out.bin\", 0, 2"};
  std::vector<bool> running;
  command.OnRunning = [&](bool r) { running.push_back(r); };
  onPump = [&] {
    // The exception passes from the pump hook up into the command, which has to catch it, since it
    // must not leave AssBTNClick().
    if (status.panel1 == "Pass = 1") throw std::runtime_error("the binary file vanished");
  };
  EXPECT_NO_THROW(command.AssBTNClick());
  EXPECT_EQ(caption.text, "Assemble");
  EXPECT_FALSE(command.Running());
  EXPECT_FALSE(command.bAssembledOK);
  // OnRunning must report the end after an exception too, or a listener would go on believing that
  // a run is under way.
  EXPECT_EQ(running, (std::vector<bool>{true, false}));
  ASSERT_FALSE(memo.lines.empty());
  EXPECT_EQ(memo.lines.back(), "Assembly stopped: the binary file vanished");
  EXPECT_TRUE(log.Has("code view"));
  EXPECT_FALSE(log.Has("assembled ok"));
  EXPECT_FALSE(fs::exists(dir / "out.bin"));

  onPump = nullptr;
  command.AssBTNClick();  // the next click assembles again
  EXPECT_TRUE(command.bAssembledOK);
  EXPECT_EQ(memo.lines, (Lines{"nErrors = 0 nRedef = 0 nUndef = 0"}));
}

TEST_F(AssembleCommandTest, AutoSaveRunsBeforeEachRunButNotForTheAbortClick) {
  editorLines = {"  dw later", "later: nop"};
  command.OnSaveAll = [&] { log.events.push_back("save all"); };
  command.AssBTNClick();
  EXPECT_FALSE(log.Has("save all"));  // the box is not ticked

  command.cbAutoSave = true;
  // Drops the events of the first run, so the count below covers only the run with the box ticked.
  log.events.clear();
  int clicks = 0;
  onPump = [&] {
    if (status.panel1 == "Pass = 1" && clicks++ == 0) command.AssBTNClick();
  };
  command.AssBTNClick();
  EXPECT_EQ(log.Count("save all"), 1);
  // Saving comes before the editor lines are copied, and the nested abort click adds no second
  // save.
  EXPECT_EQ(EventsBefore("copy lines"), Lines{"save all"});
  EXPECT_FALSE(command.bAssembledOK);
}

}  // namespace
