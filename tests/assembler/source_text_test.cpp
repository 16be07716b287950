// A source given as its file's bytes reads exactly as the same source given as lines: the lexer
// splits the text itself, its lines are views in it, and only the lines too near its end for the
// fixed-size reads of item text are copied. Each text runs both ways and the two are compared whole.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "FullHarness.h"
#include "platform/TextFile.h"

namespace {

using asmtest::FullHarness;

struct BothWays {
  FullHarness lines, text;
};

// As vesk-asm and the window would give it: the lines (an empty file is one empty line), or the
// bytes. The text is copied to a string of its own size, so reading past its end is caught.
void RunBothWays(BothWays& runs, const std::string& bytes) {
  std::vector<std::string> lines = platform::SplitLines(bytes);
  if (lines.empty()) lines.emplace_back();
  runs.lines.Run(lines);
  runs.text.text.emplace(bytes.data(), bytes.size());
  runs.text.Run({});
}

void ExpectSame(const BothWays& runs, const std::string& what) {
  EXPECT_EQ(runs.lines.records, runs.text.records) << what;
  EXPECT_EQ(runs.lines.State(), runs.text.State()) << what;
  EXPECT_TRUE(runs.lines.SameImages(runs.text)) << what;
}

TEST(SourceText, ReadsAsItsLines) {
  const struct {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"LF ends, the last one too", "  rjmp fwd\n  dw 1, 2\nfwd: ldi r16, #low fwd\n  ret\n"},
      {"CR LF ends, none after the last line", "  rjmp fwd\r\n\r\n  dw 1, 2\r\nfwd: nop\r\n  db \"ab\", 3"},
      {"CR ends and blank lines", "\r\r  nop\r  dw fwd\r\rfwd: ret\r"},
      {"mixed ends", "  nop\r\n  nop\n  nop\r  dw 7\n\r\n"},
      {"an empty text is one empty line", ""},
      {"only line ends", "\r\n\n\r"},
      {"a last line with a name and no end", "  dw last\nlast"},
      {"a last line longer than an item's fixed read",
       "  dw 1\n  veskprint \"a message long enough to pass the fixed read \", 12345"},
      {"every line near the end", "nop\nnop\nx"},
      {"errors on the last lines", "  dw nowhere\n  ldi r16,"},
      {"macros, loops and conditionals",
       "inc2 macro (r)\n  inc r\n  inc r\n  mend\n  inc2(r16)\n  loop 3\n  lsl r17\n  lend\n"
       "  for i = 0 to 2\n  dw i * fwd\n  next\n  if fwd > 2\n  nop\n  else\n  sleep\n  endif\nfwd: ret"},
      {"a macro's last line at the end", "m macro (a)\n  dw a\n  mend\n  m(fwd)\nfwd: m(1)"},
  };
  for (const auto& c : cases) {
    BothWays runs;
    RunBothWays(runs, c.bytes);
    ExpectSame(runs, c.what);
  }
}

// From this size on the items are kept on threads while the first pass reads.
TEST(SourceText, ALargeTextKeptOnThreadsReadsAsItsLines) {
  std::string bytes = "addk macro (sr, k)\r\n  ldi sr, #k\r\n  add r16, sr\r\n  mend\r\n";
  for (int i = 0; i < 8000; ++i) {
    const std::string n = std::to_string(i);
    bytes += "m" + n + ": ldi r16, #" + std::to_string(i % 256) + "\r\n  call m" + std::to_string((i + 1) % 8000) +
             "\n  addk(r20, 1)\r  brne m" + n + "\r\n";
  }
  bytes += "  dw m0";
  BothWays runs;
  RunBothWays(runs, bytes);
  ExpectSame(runs, "large text");
  EXPECT_TRUE(runs.text.ok) << runs.text.Summary();
}

}  // namespace
