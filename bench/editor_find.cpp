// Finding, one FindNext after another, every occurrence of a word that occurs on each line of a
// document of 10,000 and of 100,000 lines, and replacing each, as the find dialog drives the
// editor (no search handlers: each match moves the cursor and selects it).
//
//     bench-editor-find [--runs N]
//
// The figures are the medians of N runs, each on a freshly loaded document. Replacing every
// match is one undo step, as a replace-all of the find dialog is, so the figures include
// recording each replaced line for undo.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "editor/CVTEditor.h"

namespace {

using Clock = std::chrono::steady_clock;

void Load(editor::TCVTEditor& e, int lines) {
  e.SetLineText(1, "        ldi     counter,$1F     ; line 1");
  for (int i = 2; i <= lines; ++i) {
    e.SetLineText(e.CreateNewLineAfter(e.FnLines), "        ldi     counter,$1F     ; line " + std::to_string(i));
  }
  editor::TRecordingCanvas canvas;
  e.Paint(canvas, 1000, 700);
}

struct Result {
  double ms = 0;
  int found = 0;
  editor::TWorkCount work;  // the editor's own count of the lines and chain steps visited
};

// Runs the search until it hands on to the next document; Replace replaces each match.
Result Run(int lines, bool replace) {
  editor::TCVTEditor e;
  Load(e, lines);
  bool ended = false;
  e.FOnFindNextDoc = [&](editor::TObject*, editor::TFindNextReason) { ended = true; };
  e.FindStg = "counter";
  e.ReplaceStg = "r16";
  e.FFindOptions.fs = editor::TFindScope::FromStart;
  e.FFindOptions.fc = editor::TFindCase::MatchCase;
  e.FFindOptions.Whole = true;
  Result r;
  e.UndoFreeAll();
  e.Work = {};
  const auto start = Clock::now();
  if (replace) {
    e.EditBegin();
    e.ReplFirst();
  } else {
    e.FindFirst();
  }
  while (!ended) {
    ++r.found;
    if (replace) {
      e.ReplNext();
    } else {
      e.FindNext();
    }
  }
  if (replace) e.EditCommit();
  r.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  r.work = e.Work;
  if (replace && e.GetLineText(lines) != "        ldi     r16,$1F     ; line " + std::to_string(lines)) {
    std::fprintf(stderr, "bench-editor-find: the last line was not replaced\n");
    std::exit(1);
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 5;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
  }
  for (bool replace : {false, true}) {
    for (int lines : {10000, 100000}) {
      std::vector<double> times;
      Result last;
      for (int i = 0; i < runs; ++i) {
        last = Run(lines, replace);
        times.push_back(last.ms);
      }
      std::sort(times.begin(), times.end());
      const double median = times[times.size() / 2];
      std::printf("%-8s %7d lines  %7d matches  median %8.1f ms  (%.2f us a match)  view lines %llu, chain steps %llu\n",
                  replace ? "replace" : "find", lines, last.found, median, 1000.0 * median / std::max(1, last.found),
                  static_cast<unsigned long long>(last.work.ViewLines),
                  static_cast<unsigned long long>(last.work.ChainSteps));
    }
  }
  return 0;
}
