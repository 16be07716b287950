// A closing pass done from the notes of the pass before it must leave exactly what the closing
// pass that reads the sources leaves: every report record and line, the images, the outputs, the
// symbols, the pump counters. Each source runs both ways in a fresh context and the two are
// compared whole.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "FullHarness.h"
#include "assembler/KelAsm.h"

namespace {

using Lines = std::vector<std::string>;
using asmtest::FullHarness;

struct Runs {
  FullHarness noted, read;
};

// The source once with the closing pass done from notes where it can be, once reading it always.
void RunBoth(Runs& runs, const Lines& source, const std::function<void(FullHarness&)>& setUp = {}) {
  runs.read.A.Rehearsal.Allowed = false;
  for (FullHarness* h : {&runs.noted, &runs.read}) {
    if (setUp) setUp(*h);
    h->Run(source);
  }
}

// A versioned source and a pump hook that counts, and does `atPump` at the pump numbered `when`.
std::function<void(FullHarness&)> Hooked(int when = 0, std::function<void(FullHarness&)> atPump = {}) {
  return [when, atPump](FullHarness& h) {
    h.versioned = true;
    h.A.Pump.SetHook([&h, when, atPump] {
      if (++h.pumps == when && atPump) atPump(h);
    });
  };
}

void ExpectSame(const Runs& runs, const std::string& what) {
  EXPECT_EQ(runs.noted.records, runs.read.records) << what;
  EXPECT_EQ(runs.noted.State(), runs.read.State()) << what;
  EXPECT_TRUE(runs.noted.SameImages(runs.read)) << what;
  EXPECT_FALSE(runs.read.A.Rehearsal.Replayed) << what;
}

TEST(Rehearsal, TheClosingPassFromNotesLeavesWhatReadingTheSourcesLeaves) {
  const struct {
    const char* what;
    Lines source;
    bool replayed;
  } cases[] = {
      {"forward labels, words and data", {"  rjmp later", "  dw later, 3", "  db 1, 2, 3, 4", "later: ldi r16, #low later", "  ret"}, true},
      {"warnings and their lines", {"  nop", "  db 1, 2", "  ldi r16, #200", "  ret"}, true},
      {"print lines", {"val equ 5", "  veskprint \"val is \", val", "  veskprinthex \"fwd \", fwd", "fwd: nop"}, true},
      {"watched bytes are noted", {"  watcharea 2, 3", "  nop", "  nop", "  dw $1234", "  db 7"}, true},
      {"registered outputs", {"  output_intel \"a.hex\", 0, 8", "  output_bin \"a.bin\", 0, 4", "  export_sym \"a.sym\", 0", "  dw fwd", "fwd: nop"}, true},
      {"macros, loops and conditionals",
       {"inc2 macro (r)", "  inc r", "  inc r", "  mend", "  inc2(r16)", "  loop 3", "  lsl r17", "  lend",
        "  for i = 0 to 2", "  dw i * fwd", "  next", "  if fwd > 2", "  nop", "  else", "  sleep", "  endif",
        "fwd: ret"},
       true},
      {"variables set after they are read", {"  dw v", "v = 3", "v = v + 1"}, true},
      {"several passes to settle", {"  dw c", "c equ d", "d equ e", "e: nop"}, true},
      {"a long branch marked", {"  brne far", "  ds 300", "far: nop"}, true},
      // A branch whose form the second pass changes moves no label after it, and the closing
      // pass takes the same forms again.
      {"a branch grown in the second pass", {"  rjmp fwd", "fwd: nop", "back: nop", "  ds 300", "  brne back", "  nop"}, true},
      {"more branches than there are sites", {"  rjmp fwd", "fwd: nop", "  loop 65540", "  brne $", "  lend"}, true},
      {"an ORG that keeps the place", {"  org 0", "  nop"}, true},
      // What only the closing pass can tell: the notes stand aside.
      {"an ORG that moves", {"  nop", "  org $40", "  nop"}, false},
      {"the flash read back", {"  dw 1, 2", "  veskprint \"sum \", sum_flash(0, 4)"}, false},
      {"option controls", {"b OPTIONBOOL 1, 1, \"b\", 1", "  dw b"}, false},
      {"a macro called before it is defined", {"  m()", "m macro ()", "  nop", "  mend"}, true},
      {"a macro never defined", {"  nothere(1)", "  nop"}, false},
      {"errors", {"  dw nowhere"}, false},
  };
  for (const auto& c : cases) {
    Runs runs;
    RunBoth(runs, c.source);
    ExpectSame(runs, c.what);
    EXPECT_EQ(runs.noted.A.Rehearsal.Replayed, c.replayed) << c.what << " " << runs.noted.Summary() << " " << runs.noted.records.size() << (runs.noted.records.empty() ? "" : runs.noted.records.back());
  }
}

TEST(Rehearsal, UnreferencedProceduresAreLeftOutByReadingTheSources) {
  Runs runs;
  RunBoth(runs, {"  call used", "used proc", "  ret", "  endp", "unused proc", "  ret", "  endp"},
          [](FullHarness& h) { h.A.Options.bDontPlantUnrefProcs = true; });
  ExpectSame(runs, "unreferenced procedures");
  EXPECT_FALSE(runs.noted.A.Rehearsal.Replayed);
}

// Without a hook the pumps do nothing, but the counters go on as the statements would move them.
TEST(Rehearsal, PumpCountersOfALongPassGoOnAsTheStatementsWouldMoveThem) {
  const Lines source = {"  loop 60000", "  nop", "  nop", "  lend", "  dw fwd", "fwd: nop"};
  Runs runs;
  RunBoth(runs, source);
  ExpectSame(runs, "hook-less");
  EXPECT_TRUE(runs.noted.A.Rehearsal.Replayed);

  // With a hook a pump may change anything: a closing pass that would pump reads the sources.
  Runs hooked;
  RunBoth(hooked, source, Hooked());
  ExpectSame(hooked, "hooked, pumping inside the pass");
  EXPECT_FALSE(hooked.noted.A.Rehearsal.Replayed);
}

TEST(Rehearsal, WithAHookTheClosingPassStartsFromWhatItsFirstPumpLeft) {
  const Lines source = {"  dw fwd", "fwd: nop"};
  Runs plain;
  RunBoth(plain, source, Hooked());
  ExpectSame(plain, "a pump that changes nothing");
  EXPECT_TRUE(plain.noted.A.Rehearsal.Replayed);

  // The pump at the closing pass's start changes the source, or asks to stop.
  const std::function<void(FullHarness&)> changes[] = {
      [](FullHarness& h) {
        h.source[1] = "fwd: sleep";
        ++h.version;
      },
      [](FullHarness& h) { h.A.Run.bAbort = true; },
  };
  for (const auto& change : changes) {
    Runs runs;
    RunBoth(runs, source, Hooked(3, change));
    ExpectSame(runs, "a pump that changes something");
    EXPECT_FALSE(runs.noted.A.Rehearsal.Replayed);
  }
}

// A context assembles run after run; notes of one run never stand for another's closing pass.
TEST(Rehearsal, NotesAreTheRunsOwn) {
  FullHarness noted, read;
  read.A.Rehearsal.Allowed = false;
  for (FullHarness* h : {&noted, &read}) {
    h->Run({"  dw fwd", "fwd: nop"});
    h->records.clear();
    h->Run({"  dw 1", "  veskprint \"second\""});
  }
  EXPECT_EQ(noted.records, read.records);
  EXPECT_EQ(noted.State(), read.State());
  EXPECT_TRUE(noted.SameImages(read));
}

}  // namespace
