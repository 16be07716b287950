// Times saving and loading a 100,000-line document as a formatted document (every save option),
// beside the same lines as plain text through the same editor, and the bare write and read of
// the formatted file's bytes as the floor that the file system sets.
//   vesk-bench-docs [--lines N] [--runs N] [--dir FOLDER]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "editor/CVTEditor.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

namespace {

using Clock = std::chrono::steady_clock;

// Lines like a real source's: labels, instructions with operands, comments, blank lines.
void FillDocument(editor::TCVTEditor& e, int lines) {
  std::vector<std::string> texts;
  texts.reserve(static_cast<std::size_t>(lines));
  for (int i = 0; i < lines; ++i) {
    // The pattern repeats every eight lines, and each branch names a label that exists: i = 13
    // writes "brne mod9", and i = 9 wrote "mod9:".
    switch (i % 8) {
      case 0: texts.push_back("; module " + std::to_string(i / 8) + ": adds the table to the total"); break;
      case 1: texts.push_back("mod" + std::to_string(i) + ":"); break;
      case 2: texts.push_back("        ldi     r16, #" + std::to_string(i % 256)); break;
      case 3: texts.push_back("        add     r17, r16        ; running total"); break;
      case 4: texts.push_back("        sts     ram+" + std::to_string(i % 512) + ", r17"); break;
      case 5: texts.push_back("        brne    mod" + std::to_string(i - 4)); break;
      case 6: texts.push_back(""); break;
      default: texts.push_back("        db      1, 2, 3, 4, \"text\", $FF"); break;
    }
  }
  e.LoadTextStrings(texts);
  // Lines are counted from 1, so element 0 of FLines is left alone. Marks, errors and authors give
  // the formatted save attributes to write besides the text.
  for (int32_t L = 1; L <= e.FnLines; ++L) {
    editor::TLine& line = e.FLines[static_cast<std::size_t>(L)];
    line.Mark = static_cast<uint8_t>(L % 11 == 0 ? L % 16 : 0);
    if (L % 97 == 0) line.ErrorMsg = "Undefined symbol";
    line.Author = "bench";
  }
}

// Sorts its own copy, so the caller's times keep their order. Eleven times give the sixth
// smallest; an even count gives the upper of the two middle ones. The vector must not be empty.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Measures elapsed time, not processor time, so waiting for the file system counts.
double TimeMs(const std::function<void()>& f) {
  const auto start = Clock::now();
  f();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Ends the whole program with status 1, so a failed step never leaves a time among the medians.
[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "vesk-bench-docs: %s\n", what.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  int lines = 100000, runs = 11;
  std::string dir = "build/bench/docs";
  // Arguments are read in pairs of flag and value.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string flag = argv[i];
    if (flag == "--lines") lines = std::atoi(argv[i + 1]);
    else if (flag == "--runs") runs = std::atoi(argv[i + 1]);
    else if (flag == "--dir") dir = argv[i + 1];
    else Fail("unknown option " + flag);
  }
  if (!platform::ForceDirectories(dir)) Fail("cannot create " + dir);
  const std::string cva = dir + "/bench.cva", txt = dir + "/bench.asm", raw = dir + "/raw.bin";

  editor::TCVTEditor source;
  FillDocument(source, lines);
  // One target takes every load, so from the second load on the time includes replacing the
  // document it already holds.
  editor::TCVTEditor target;
  std::vector<double> saveCva, loadCva, saveTxt, loadTxt, writeRaw, readRaw;
  std::string bytes;
  // Each run takes all six measurements in turn, so a slow spell of the machine touches them all
  // instead of distorting one.
  for (int r = 0; r < runs; ++r) {
    saveCva.push_back(TimeMs([&] {
      if (!source.SaveDocument(cva, true).Ok()) Fail("formatted save failed");
    }));
    loadCva.push_back(TimeMs([&] {
      if (!target.LoadDocument(cva).Ok()) Fail("formatted load failed");
    }));
    // A spot check outside the timing: the line count and the middle line, not the whole text.
    if (target.FnLines != source.FnLines || target.GetLineText(lines / 2) != source.GetLineText(lines / 2))
      Fail("the loaded document differs");
    saveTxt.push_back(TimeMs([&] {
      if (!source.SaveTextDocument(txt, true).Ok()) Fail("text save failed");
    }));
    loadTxt.push_back(TimeMs([&] {
      if (!target.LoadTextDocument(txt).Ok()) Fail("text load failed");
    }));
    // Read untimed, so that the raw write below handles exactly the formatted file's bytes.
    if (!platform::ReadFileBytes(cva, bytes)) Fail("cannot read " + cva);
    writeRaw.push_back(TimeMs([&] {
      if (!platform::WriteFileAtomic(raw, bytes)) Fail("raw write failed");
    }));
    readRaw.push_back(TimeMs([&] {
      if (!platform::ReadFileBytes(raw, bytes)) Fail("raw read failed");
    }));
  }
  // The text file is read back only for its size; bytes still holds the formatted file's content
  // from the last raw read.
  std::string text;
  platform::ReadFileBytes(txt, text);
  std::printf("%d lines, %d runs, medians (ms); formatted file %zu bytes, text file %zu bytes\n", lines, runs,
              bytes.size(), text.size());
  std::printf("  formatted document  save %8.1f   load %8.1f\n", Median(saveCva), Median(loadCva));
  std::printf("  plain text          save %8.1f   load %8.1f\n", Median(saveTxt), Median(loadTxt));
  std::printf("  bytes alone         write %7.1f   read %8.1f\n", Median(writeRaw), Median(readRaw));
  return 0;
}
