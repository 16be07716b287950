#pragma once
// Whole assemblies of instruction statements: what a source assembles to, told as one line of
// text (the words it planted, then the report lines of the closing pass), and the editor marks
// it made.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "AssemblyHarness.h"

namespace asmtest {

class EncoderHarness : public AssemblyHarness {
 public:
  void Report(const assembler::TReportRecord& r) override {
    if (r.Kind == assembler::TReportRecord::Mark && r.Marked) marks.push_back(std::to_string(r.MarkLine) + ": " + r.Text);
    AssemblyHarness::Report(r);
  }

  bool Assemble(std::vector<std::string> lines) {
    marks.clear();
    return Run(std::move(lines));
  }

  // The bytes the code segment reached, as little-endian words.
  std::vector<uint16_t> Words(uint32_t from = 0) const {
    std::vector<uint16_t> words;
    const uint32_t end = static_cast<uint32_t>(A.Seg.Segments[0].PC);
    for (uint32_t a = from; a + 2 <= end; a += 2)
      words.push_back(static_cast<uint16_t>(ByteAt(a) | ByteAt(a + 1) << 8));
    return words;
  }

  // "E005 2D80": the planted words of a clean run (nothing when it failed, as nothing is placed),
  // then " | " and each report line but the closing counts.
  std::string Outcome() const {
    std::string out;
    if (ok) {
      for (uint16_t w : Words()) {
        char buf[8];
        std::snprintf(buf, sizeof buf, "%04X", w);
        if (!out.empty()) out += ' ';
        out += buf;
      }
    }
    for (const std::string& line : report) {
      if (line.rfind("nErrors = ", 0) == 0) continue;
      out += (out.empty() ? "" : " | ") + line;
    }
    return out;
  }

  std::string Assembled(std::vector<std::string> lines) {
    Assemble(std::move(lines));
    return Outcome();
  }

  std::vector<std::string> marks;  // "line: text", made in the closing pass
};

// One source and what assembling it gives (the words, or the report), for tables of cases.
struct OutcomeCase {
  std::vector<std::string> source;
  std::string outcome;
};

inline void ExpectOutcomes(const std::vector<OutcomeCase>& cases) {
  for (const OutcomeCase& c : cases) {
    EncoderHarness h;
    EXPECT_EQ(h.Assembled(c.source), c.outcome) << c.source.back();
  }
}

}  // namespace asmtest
