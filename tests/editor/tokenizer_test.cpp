/*
 * Checks how a line of text is scanned into a compact string of coloured runs, how such a string
 * is read back, and how number and string literals are converted. CompressText takes the line, the
 * comment and fold levels at its start, the character classes and two host callbacks that
 * recognise words and symbols. It returns the run data with the levels at the line's end, which a
 * caller must pass on to the next line in order. Hand-written byte strings pin the format, while
 * random lines compare the quick mode, which returns no data, with the full one.
 */
#include <gtest/gtest.h>

#include <bit>
#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <random>

#include "EditorFixture.h"
#include "editor/ColourRuns.h"
#include "editor/Tokenizer.h"

namespace {

using editor::CompressText;
using editor::TCharClasses;
using editor_test::AvrHost;
using editor_test::Bytes;

// Gives the eight bytes of a float run's value, lowest byte first. Shifting the bits instead of
// copying memory makes the order independent of the machine.
std::string DoubleBytes(double v) {
  uint64_t bits = std::bit_cast<uint64_t>(v);
  std::string s;
  for (int k = 0; k < 8; ++k) s += static_cast<char>((bits >> (8 * k)) & 0xFF);
  return s;
}

// Wraps an AvrHost in the two callbacks CompressText expects. Both lambdas hold this, so a Host
// must not be copied: the copy's callbacks would still reach the first one's avr and its call
// counters.
struct Host {
  AvrHost avr;
  editor::TSymbolSearch ident = [this](const std::string& S, int32_t P, int32_t L, int32_t& Z, uint32_t& C) {
    avr.Ident(S, P, L, Z, C);
  };
  editor::TSymbolSearch symbol = [this](const std::string& S, int32_t P, int32_t L, int32_t& Z, uint32_t& C) {
    avr.Symbol(S, P, L, Z, C);
  };
};

// Scans one line in full mode from fold level 0 and keeps only the run data. Without a host both
// callbacks are empty, so words stay plain identifiers and no comments are recognised.
std::string Full(const std::string& text, Host* host = nullptr, int8_t comLi = 0) {
  editor::TSymbolSearch none;
  return CompressText(text, comLi, 0, false, TCharClasses::Defaults(), host ? host->ident : none,
                      host ? host->symbol : none)
      .Data;
}

TEST(Compress, WritesTheRunsOfEachLiteralKind) {
  // A run begins with its code. Blanks (1) and errors (6) follow it with a two-byte length, low
  // byte first. Identifiers (2) have a one-byte length and their text, integers (3) a one-byte
  // length and four value bytes, floats (4) eight. A string (5) has its length in the source and
  // then that of its decoded text: "ab""c" covers 7 characters but holds 4. Other characters stand
  // as themselves, and trailing blanks get no run.
  struct Case {
    const char* text;
    // A std::string and not a char pointer, because the data contains zero bytes.
    std::string data;
  } cases[] = {
      {"12abc", Bytes({3, 2, 12, 0, 0, 0, 2, 3, 'a', 'b', 'c'})},
      {"0x1F", Bytes({3, 4, 0x1F, 0, 0, 0})},
      {"0x", Bytes({6, 2, 0})},
      {"1x5", Bytes({6, 1, 0, 2, 2, 'x', '5'})},
      {"12x", Bytes({6, 2, 0, 2, 1, 'x'})},
      {"1.5", Bytes({4, 3}) + DoubleBytes(1.5)},
      {"2e10", Bytes({4, 4}) + DoubleBytes(2e10)},
      {"1.5e-3", Bytes({4, 6}) + DoubleBytes(1.5e-3)},
      {"1.", Bytes({6, 2, 0})},
      {"3e", Bytes({6, 2, 0})},
      {"3e+x", Bytes({6, 3, 0, 2, 1, 'x'})},
      {"%0101 1010 a", Bytes({3, 11, 90, 0, 0, 0, 2, 1, 'a'})},
      {"% 2", Bytes({'%', 1, 1, 0, 3, 1, 2, 0, 0, 0})},
      {"$1F", Bytes({3, 3, 0x1F, 0, 0, 0})},
      {"$g", Bytes({'$', 2, 1, 'g'})},
      {"'AB'", Bytes({3, 4, 0x42, 0x41, 0, 0})},
      {"'ABCDE'", Bytes({6, 7, 0})},
      {"'it''s", Bytes({6, 6, 0})},
      {"\"ab\"\"c\"", Bytes({5, 7, 4, 'a', 'b', '"', 'c'})},
      {"\"open", Bytes({6, 5, 0})},
      {"99999999999", Bytes({6, 11, 0})},
      {"a  b", Bytes({2, 1, 'a', 1, 2, 0, 2, 1, 'b'})},
      {"x   ", Bytes({2, 1, 'x'})},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(Full(c.text), c.data) << c.text;
}

TEST(Compress, HostTokensCommentsAndOperators) {
  Host host;
  // Host tokens are runs of code 8 with a one-byte length and a four-byte token code, low byte
  // first. Comments are runs of code 7 with a two-byte length, and unlike plain text they keep
  // their trailing blanks: "// ldi 12  " covers all 11 characters.
  struct Case {
    const char* text;
    std::string data;
  } cases[] = {
      {"ldi r16,$1F ;c", Bytes({8, 3, 0, 0, 0, 0x80, 1, 1, 0, 8, 3, 0, 0, 0, 0x80, ',', 3, 3, 0x1F, 0, 0, 0, 1, 1, 0,
                                7, 2, 0})},
      {"a>>b", Bytes({2, 1, 'a', 8, 2, 1, 0, 0, 0, 2, 1, 'b'})},
      // A comment to the end of the line swallows everything after it, "ldi" included.
      {"// ldi 12  ", Bytes({7, 11, 0})},
      // The register pair keeps its apostrophe only in one case.
      {"af'", Bytes({8, 3, 0, 0, 0, 0x80})},
      {"r16 ; x", Bytes({8, 3, 0, 0, 0, 0x80, 1, 1, 0, 7, 3, 0})},
  };
  for (const Case& c : cases) EXPECT_EQ(Full(c.text, &host), c.data) << c.text;
}

TEST(Compress, ApostropheRuleNeedsLowerOrUpperPair) {
  Host host;
  // Both spellings are made keywords so that only the letter case differs. After "Af" the
  // apostrophe starts an unclosed character literal, an error run of 2; "AF'" is one token of 3.
  host.avr.Keywords = {"Af", "AF"};
  EXPECT_EQ(Full("Af'x", &host), Bytes({8, 2, 0, 0, 0, 0x80, 6, 2, 0}));
  EXPECT_EQ(Full("AF'", &host), Bytes({8, 3, 0, 0, 0, 0x80}));
}

TEST(Compress, NoCallbackRunsAfterALineComment) {
  Host host;
  CompressText("; ldi = r16 12", 0, 0, false, TCharClasses::Defaults(), host.ident, host.symbol);
  // The single symbol call is the one that recognises the semicolon.
  EXPECT_EQ(host.avr.SymbolCalls, 1);
  EXPECT_EQ(host.avr.IdentCalls, 0);
}

TEST(Compress, BlockCommentsNestAndCarryAcrossLines) {
  Host host;
  auto scan = [&](const std::string& text, int8_t comLi) {
    return CompressText(text, comLi, 0, false, TCharClasses::Defaults(), host.ident, host.symbol);
  };
  auto l1 = scan("ld /* x", 0);
  EXPECT_EQ(l1.Data, Bytes({2, 2, 'l', 'd', 1, 1, 0, 7, 4, 0}));
  EXPECT_EQ(l1.ComLo, 1);
  auto l2 = scan("a */ b", l1.ComLo);
  EXPECT_EQ(l2.Data, Bytes({7, 4, 0, 1, 1, 0, 2, 1, 'b'}));
  EXPECT_EQ(l2.ComLo, 0);
  // Opener, opener, closer leaves one level open; the string hides nothing inside a comment.
  EXPECT_EQ(scan("/* /* */", 0).ComLo, 1);
  // A lone closer is an error run of its own length; what follows keeps its colours.
  EXPECT_EQ(scan("*/ 5", 0).Data, Bytes({6, 2, 0, 1, 1, 0, 3, 1, 5, 0, 0, 0}));
  // Inside a block comment a line comment is ordinary comment text.
  auto l3 = scan("; */ x", 1);
  EXPECT_EQ(l3.ComLo, 0);
  EXPECT_EQ(l3.Data, Bytes({7, 4, 0, 1, 1, 0, 2, 1, 'x'}));
}

// The level at the line's end differs from that at its start by one at most and does not fall
// below 0: two openers take 3 to 4, not 5, and a closer at 0 leaves 0. An opener and a closer on
// one line cancel out, and marks inside comments do not count.
TEST(Compress, FoldNestingChangesByAtMostOneLevel) {
  Host host;
  struct Case {
    const char* text;
    int8_t nesti;
    int8_t nesto;
  } cases[] = {
      {"{{", 0, 1}, {"{{ {{", 0, 1}, {"{{ {{", 3, 4}, {"}}", 0, 0}, {"}}", 2, 1},
      {"}} }}", 2, 1}, {"{{ }}", 1, 1}, {"/* {{ */", 0, 0}, {"; {{", 0, 0},
  };
  for (const Case& c : cases) {
    auto r = CompressText(c.text, 0, c.nesti, false, TCharClasses::Defaults(), host.ident, host.symbol);
    EXPECT_EQ(r.Nesto, c.nesto) << c.text << " from " << int(c.nesti);
  }
  // A fold mark is stored with the same run code as a comment.
  EXPECT_EQ(Full("{{", &host), Bytes({7, 2, 0}));
}

TEST(Compress, MarksComeFromLineMarkTokensOnly) {
  Host host;
  auto mark = [&](const std::string& text, int8_t comLi) {
    return CompressText(text, comLi, 0, false, TCharClasses::Defaults(), host.ident, host.symbol).SMark;
  };
  // The mark's value comes back in SMark beside the run data; a line without one gives 0.
  EXPECT_EQ(mark("ldi !", 0), 16);
  EXPECT_EQ(mark("ldi", 0), 0);
  EXPECT_EQ(mark("!", 1), 0);  // inside a comment
  EXPECT_EQ(mark("; !", 0), 0);
}

TEST(Compress, LongSpansAreSplitIntoRunsTheirLengthFieldsHold) {
  const std::string ident(300, 'a');
  // The 300 letters become 255 + 45, each run carrying its own part of the text.
  std::string expected = Bytes({2, 255}) + std::string(255, 'a') + Bytes({2, 45}) + std::string(45, 'a');
  EXPECT_EQ(Full(ident), expected);

  const std::string binary = "%" + std::string(299, '0') + "1";
  // The literal has 301 characters, split as 255 + 46. Both runs repeat the value of the whole
  // number, 1, not of their own part.
  EXPECT_EQ(Full(binary), Bytes({3, 255, 1, 0, 0, 0, 3, 46, 1, 0, 0, 0}));

  const std::string spaces = "a" + std::string(70000, ' ') + "b";
  // Blanks have a two-byte length: 70000 = 65535 + 4465, and 4465 is 0x1171, stored as 0x71, 0x11.
  EXPECT_EQ(Full(spaces), Bytes({2, 1, 'a', 1, 0xFF, 0xFF, 1, 0x71, 0x11, 2, 1, 'b'}));
}

TEST(Compress, ControlBytesCannotBeTakenForRunCodes) {
  // The values 1 to 8 are also the run codes, so these bytes are wrapped in a token run with code
  // 0. A tab is 9 and can stand as itself.
  for (int c = 1; c <= 8; ++c) {
    std::string text = "a";
    text += static_cast<char>(c);
    text += "b";
    auto runs = editor::DecodeColourRuns(Full(text));
    ASSERT_EQ(runs.size(), 3u) << c;
    EXPECT_EQ(runs[1].Code, editor::rcToken);
    EXPECT_EQ(runs[1].Length, 1u);
    EXPECT_EQ(runs[1].TokenCode, 0u);  // drawn in the font's colour, like a plain character
    EXPECT_EQ(runs[2].Text, "b");
  }
  EXPECT_EQ(Full("a\tb"), Bytes({2, 1, 'a', '\t', 2, 1, 'b'}));
}

TEST(ColourRuns, ReaderStaysInsideTruncatedData) {
  // The last run claims 5 characters but brings only 2, so even the uncut string ends too early.
  const std::string full = Bytes({8, 3, 0, 0, 0, 0x80, 5, 4, 3, 'a', 'b', 'c', 2, 5, 'x', 'y'});
  for (std::size_t n = 0; n <= full.size(); ++n) {
    std::string cut = full.substr(0, n);
    std::size_t pos = 0, steps = 0;
    editor::TColourRun run;
    while (editor::ReadColourRun(cut, pos, run)) {
      ASSERT_GE(run.Size, 1u);
      pos += run.Size;
      ASSERT_LE(pos, cut.size());
      // Stops the loop should the reader fail to reach the end; each round must also use up at
      // least one byte.
      ASSERT_LT(++steps, 10u);
    }
  }
  // Cutting at 15 leaves "x" as the last run's text, while its length still reads 5 as stored.
  auto runs = editor::DecodeColourRuns(full.substr(0, 15));
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(runs[1].Text, "abc");
  EXPECT_EQ(runs[2].Text, "x");
  EXPECT_EQ(runs[2].Length, 5u);
}

// Walks the runs and counts the characters of the text they cover.
uint64_t Coverage(const std::string& data) {
  uint64_t n = 0;
  // Length counts characters of the source line, whereas Size counts bytes of the data.
  for (const auto& run : editor::DecodeColourRuns(data)) n += run.Length;
  return n;
}

TEST(Compress, QuickAndFullModesAgreeOverRandomLines) {
  static const char* kPieces[] = {"ldi", "r16", "x", "e", "E", "0", "1", "9", ".", "%", "$", "F", "'", "\"",
                                  " ", " ", "  ", "/*", "*/", "{{", "}}", ";", "//", "!", ",", ">>", "=",
                                  "\\", "af", "'", "\x01", "\x08", "\xE9", "_", "+", "-", "\t"};
  // A fixed seed gives the same lines on each run, so a failure can be repeated.
  std::mt19937 rng(20240521);
  Host host;
  TCharClasses classes = TCharClasses::Defaults();
  for (int doc = 0; doc < 4; ++doc) {
    // Documents 1 and 3 run with formatted strings, 0 and 2 without.
    classes.FbFormattedStrings = doc % 2 == 1;
    // Each mode carries its own levels from line to line, so its results feed only its own next
    // scan.
    int8_t comQuick = 0, nestQuick = 0, comFull = 0, nestFull = 0;
    for (int line = 0; line < 1500; ++line) {
      std::string text;
      const int pieces = static_cast<int>(rng() % 12);
      for (int p = 0; p < pieces; ++p) text += kPieces[rng() % std::size(kPieces)];
      auto quick = CompressText(text, comQuick, nestQuick, true, classes, host.ident, host.symbol);
      auto full = CompressText(text, comFull, nestFull, false, classes, host.ident, host.symbol);
      ASSERT_EQ(quick.ComLo, full.ComLo) << text;
      ASSERT_EQ(quick.Nesto, full.Nesto) << text;
      ASSERT_EQ(quick.SMark, full.SMark) << text;
      ASSERT_TRUE(quick.Data.empty());
      std::size_t trailing = text.size() - (text.find_last_not_of(' ') + 1);
      if (text.find_last_not_of(' ') == std::string::npos) trailing = text.size();
      const uint64_t covered = Coverage(full.Data);
      ASSERT_LE(covered, text.size()) << text;
      // Only blanks at the end of a line may go uncovered, and no character may be counted twice.
      ASSERT_GE(covered + trailing, text.size()) << text;
      comQuick = quick.ComLo;
      nestQuick = quick.Nesto;
      comFull = full.ComLo;
      nestFull = full.Nesto;
    }
  }
}

TEST(Conversions, IntegerLiterals) {
  const TCharClasses c = TCharClasses::Defaults();
  struct Case {
    const char* text;
    int64_t value;
    bool error;
  } cases[] = {
      {"0x1F", 31, false},      {"255", 255, false},       {"4294967296", 0, true}, {"4294967295", 4294967295, false},
      {"%0101 1010 ", 90, false}, {"%1x", 2, false},       {"$fF", 255, false},     {"'AB'", 0x4142, false},
      {"'ABCDE'", 0, true},     {"''''", 39, false},       {"'\\n'", 10, false},    {"'\\$41'", 0x41, false},
      {"'\\065'", 65, false},   {"'\\400'", 0, true},      {"'\\q'", 0, true},      {"'A", 0, true},
      {"00x5", 0, true},        {"1a", 0, true},
  };
  for (const Case& k : cases) {
    std::string s = k.text;
    int64_t v = -1;
    bool error = false;
    // Positions count from 1 and the end is one past the last character, hence size + 1.
    editor::StringToInt(c, s, 1, static_cast<int32_t>(s.size()) + 1, v, error);
    EXPECT_EQ(error, k.error) << k.text;
    // The value is compared only for valid literals; after an error it has no defined meaning
    // here.
    if (!k.error) {
      EXPECT_EQ(v, k.value) << k.text;
    }
  }
}

TEST(Conversions, StringLiterals) {
  struct Case {
    const char* text;
    bool formatted;
    std::string value;
    bool error;
  } cases[] = {
      {"\"ab\"\"c\"", false, "ab\"c", false}, {"\"\\$41\"", true, "A", false},   {"\"\\400\"", true, "", true},
      {"\"\\n\\N\"", true, "\n\n", false},    {"\"\\n\"", false, "\\n", false},  {"\"\\q\"", true, "", true},
      {"\"a\"b\"", false, "", true},           {"\"\\065\"", true, "A", false},   {"\"x", false, "", true},
  };
  for (const Case& k : cases) {
    TCharClasses c = TCharClasses::Defaults();
    c.FbFormattedStrings = k.formatted;
    std::string s = k.text, v;
    bool error = false;
    editor::StringToStr(c, s, 1, static_cast<int32_t>(s.size()) + 1, v, error);
    EXPECT_EQ(error, k.error) << k.text;
    if (!k.error) {
      EXPECT_EQ(v, k.value) << k.text;
    }
  }
  TCharClasses c = TCharClasses::Defaults();
  // 256 characters are one more than a single byte can count, and a string run stores its text
  // length in one byte.
  std::string longer = "\"" + std::string(256, 'a') + "\"", v;
  bool error = false;
  editor::StringToStr(c, longer, 1, static_cast<int32_t>(longer.size()) + 1, v, error);
  EXPECT_TRUE(error);
}

TEST(Conversions, FloatsIgnoreTheProcessLocale) {
  // A locale whose decimal separator is a comma, built into a private folder when the system has
  // none installed.
  const std::string dir = std::filesystem::temp_directory_path() / "vesk-editor-locale";
  if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
    std::filesystem::create_directories(dir);
    const std::string cmd = "localedef -i de_DE -f UTF-8 '" + dir + "/de_DE.UTF-8' >/dev/null 2>&1";
    if (std::system(cmd.c_str()) == 0) {
      // LOCPATH tells the C library where to look for locales, so it must be set before the second
      // attempt.
      setenv("LOCPATH", dir.c_str(), 1);
    }
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
      unsetenv("LOCPATH");
      std::setlocale(LC_ALL, "C");
      GTEST_SKIP() << "no locale with a decimal comma available";
    }
  }
  // Under a decimal comma strtod stops at the point and returns 1.
  ASSERT_NE(std::strtod("1.5", nullptr), 1.5);  // the locale is really in force
  const std::string data = Full("1.5 2,5");
  // The line was scanned under the comma locale; the process goes back to "C" before the result is
  // compared.
  std::setlocale(LC_ALL, "C");
  unsetenv("LOCPATH");
  std::filesystem::remove_all(dir);
  // The point still makes a float, while "2,5" stays three items: the integer 2, a comma and the
  // integer 5.
  EXPECT_EQ(data, Bytes({4, 3}) + DoubleBytes(1.5) + Bytes({1, 1, 0, 3, 1, 2, 0, 0, 0, ',', 3, 1, 5, 0, 0, 0}));
}

}  // namespace
