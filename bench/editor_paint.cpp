// One keystroke and the repaint it causes, on documents of 10,000 and 100,000 lines, through
// the recording canvas and through the Qt widget on the offscreen platform.
//
//     bench-editor-paint [--runs N]
//
// Each run types a character in the middle of the document and paints, then deletes it with
// Backspace and paints again; the figures are the medians per keystroke and paint, and the
// editor's own count of the work one such step does (lines visited by a rebuild of the visible
// chain, steps along it, lines scanned by the tokenizer), which must not grow with the document.
#include <QApplication>
#include <QKeyEvent>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "editor/CVTEditor.h"
#include "editor/qt/EditorWidget.h"

namespace {

using Clock = std::chrono::steady_clock;

std::vector<std::string> Program(int lines) {
  static const char* kBody[] = {"        ldi     r16,$1F         ; load the mask",
                                "        out     PORTB,r16",
                                "loop%d: dec     r17",
                                "        brne    loop%d",
                                "        rcall   delay           ; wait a little",
                                "        .db     \"text\",0"};
  std::vector<std::string> out;
  out.reserve(static_cast<std::size_t>(lines));
  char buffer[128];
  for (int i = 0; i < lines; ++i) {
    std::snprintf(buffer, sizeof buffer, kBody[i % 6], i / 6);
    out.push_back(buffer);
  }
  return out;
}

// Keywords in token colour, as the workbench's highlighting gives them.
void Classify(const std::string& s, int32_t p, int32_t len, int32_t& size, uint32_t& code) {
  static const char* kWords[] = {"ldi", "out", "dec", "brne", "rcall", "r16", "r17", "PORTB"};
  const std::string word = s.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(len));
  for (const char* k : kWords) {
    if (word == k) {
      size = len;
      code = 0x80000000u;
    }
  }
}

void Load(editor::TCVTEditor& e, int lines) {
  e.FIdentSearch = Classify;
  const std::vector<std::string> text = Program(lines);
  e.SetLineText(1, text[0]);
  for (std::size_t i = 1; i < text.size(); ++i) e.SetLineText(e.CreateNewLineAfter(e.FnLines), text[i]);
  e.SetErrorStr(lines / 2 + 3, "EUndefined label");
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

struct Figures {
  double medianMs = 0;
  double worstMs = 0;
  editor::TWorkCount work;  // of the last keystroke and paint
};

// Times `step` (one keystroke and its paint) `runs` times after a few to warm up.
Figures Measure(editor::TCVTEditor& e, int runs, const std::function<void(bool)>& step) {
  for (int i = 0; i < 6; ++i) step(i % 2 == 0);
  std::vector<double> times;
  for (int i = 0; i < runs; ++i) {
    e.Work = {};
    const auto start = Clock::now();
    step(i % 2 == 0);
    times.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  Figures f;
  f.medianMs = Median(times);
  f.worstMs = *std::max_element(times.begin(), times.end());
  f.work = e.Work;
  return f;
}

Figures RecordingCanvas(int lines, int runs) {
  editor::TCVTEditor e;
  Load(e, lines);
  editor::TRecordingCanvas canvas;
  e.Paint(canvas, 1000, 700);
  e.MoveToXY(20, lines / 2);
  e.Paint(canvas, 1000, 700);
  return Measure(e, runs, [&](bool type) {
    uint16_t key = type ? 'A' : 8;
    e.KeyDown(key, {});
    char32_t c = type ? U'a' : U'\b';
    e.KeyPress(c);
    canvas.Calls.clear();
    e.Paint(canvas, 1000, 700);
  });
}

Figures QtWidget(int lines, int runs) {
  editor::EditorWidget widget;
  editor::TCVTEditor& e = widget.Core();
  Load(e, lines);
  widget.resize(1000, 700);
  widget.show();
  widget.repaint();
  e.MoveToXY(20, lines / 2);
  widget.repaint();
  QCoreApplication::processEvents();
  return Measure(e, runs, [&](bool type) {
    QKeyEvent press(QEvent::KeyPress, type ? Qt::Key_A : Qt::Key_Backspace, Qt::NoModifier, type ? "a" : "\b");
    QCoreApplication::sendEvent(&widget, &press);
    widget.repaint();
  });
}

void Print(const char* road, int lines, const Figures& f) {
  std::printf("%-18s %7d lines  median %7.3f ms  worst %7.3f ms  work: view lines %llu, chain steps %llu, scans %llu\n",
              road, lines, f.medianMs, f.worstMs, static_cast<unsigned long long>(f.work.ViewLines),
              static_cast<unsigned long long>(f.work.ChainSteps), static_cast<unsigned long long>(f.work.Scans));
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 400;
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(2, std::atoi(argv[i + 1]));
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  for (int lines : {10000, 100000}) Print("recording canvas", lines, RecordingCanvas(lines, runs));
  for (int lines : {10000, 100000}) Print("Qt widget", lines, QtWidget(lines, runs));
  return 0;
}
