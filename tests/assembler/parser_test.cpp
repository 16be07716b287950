/*
 * Drives the lexer with source text and compares the items it reads, written as short strings such
 * as "T:ldi" or "I:65", with expected lists. Table cases read one line, once directly and once
 * again after a rewind, and must agree both times. In the harness, Next moves on and describes the
 * new item, while Rest starts with the item already current, so a Rest after loading begins with
 * "EOL". The other tests set lexer state by hand to check peeking, macro arguments, saved
 * positions, resets and source lines that change during a run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "LexHarness.h"
#include "assembler/Diagnostics.h"
#include "platform/TextFile.h"

namespace {

using namespace assembler;
using asmtest::LexHarness;

struct LexCase {
  std::string text;
  std::string items;
};

// GoogleTest finds this by argument-dependent lookup, so a failing case shows its source line
// instead of a dump of the struct's bytes.
void PrintTo(const LexCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

// The suites below feed both tests of this fixture, so a case added to a table is checked on a
// first reading and on a repeated one.
class LexItems : public ::testing::TestWithParam<LexCase> {};

TEST_P(LexItems, Line) {
  LexHarness h;
  // Cases such as 017 would otherwise report the octal warning, which has its own tests further
  // down.
  h.A.Options.bSilentOctal = true;
  EXPECT_EQ(h.LexLine(GetParam().text), GetParam().items) << GetParam().text;
  EXPECT_TRUE(h.report.ErrorCodes().empty()) << GetParam().text;
}

// The first reading of a line keeps its items; a later one in the same run takes them from there.
TEST_P(LexItems, LineReadAgainInTheRun) {
  LexHarness h;
  h.A.Options.bSilentOctal = true;
  h.LexLine(GetParam().text);
  // The rewind stays within the run, so items kept by the first reading are still there for the
  // second.
  LexReset(h.A);
  std::string again;
  for (const std::string& item : h.Rest()) {
    // Line ends are dropped and the rest joined with single blanks, because the expected column
    // lists the items of the line without its end.
    if (item == "EOL") continue;
    again += (again.empty() ? "" : " ") + item;
  }
  EXPECT_EQ(again, GetParam().items) << GetParam().text;
}

// Integers keep their low 32 bits as a signed value: 4294967295 gives -1 and 4294967296 gives 0.
// Binary digits may go on after a blank, so "%0101 1100" is 01011100 = 64+16+8+4 = 92, while a %
// with no binary digit behind it is punctuation. A final H outranks the B before it, so 0BH is hex
// 11, not binary. Two dots end an integer instead of starting a fraction: "1..5" is 1, "..", 5.
INSTANTIATE_TEST_SUITE_P(
    Numbers, LexItems,
    ::testing::Values(
        LexCase{"%1010", "I:10"}, LexCase{"% 2", "C:% I:2"}, LexCase{"%2", "C:% I:2"},
        LexCase{"%0101 1100", "I:92"}, LexCase{"%", "C:%"}, LexCase{"%1 + 1", "I:1 C:+ I:1"},
        LexCase{"$FF", "I:255"}, LexCase{"0xff", "I:255"}, LexCase{"0X1f", "I:31"},
        LexCase{"0FFh", "I:255"}, LexCase{"$", "C:$"}, LexCase{"$ + 1", "C:$ C:+ I:1"},
        LexCase{"0x", "I:0 T:x"}, LexCase{"0xg", "I:0 N:xg"}, LexCase{"$ff+1", "I:255 C:+ I:1"},
        LexCase{"017", "I:15"}, LexCase{"07", "I:7"}, LexCase{"017Q", "I:15"}, LexCase{"17O", "I:15"},
        LexCase{"17q", "I:15"}, LexCase{"018", "U"}, LexCase{"019Q", "U"}, LexCase{"0AQ", "U"},
        LexCase{"101B", "I:5"}, LexCase{"0101B", "I:5"}, LexCase{"12B", "U"}, LexCase{"12AB", "U"},
        LexCase{"0BH", "I:11"}, LexCase{"1A", "U"}, LexCase{"1E5", "U"},
        LexCase{"1.5", "F:1.5"}, LexCase{"1..5", "I:1 C:.. I:5"}, LexCase{"1.e3", "F:1 N:e3"},
        LexCase{"12.250", "F:12.25"}, LexCase{"0.5", "F:0.5"},
        LexCase{"0rXIV", "I:14"}, LexCase{"0rmcmxcix", "I:1999"}, LexCase{"0r", "C:"},
        LexCase{"0r5", "C: I:5"},
        LexCase{"0", "I:0"}, LexCase{"10h", "I:16"}, LexCase{"99,7", "I:99 C:, I:7"},
        LexCase{"4294967295", "I:-1"}, LexCase{"4294967296", "I:0"}, LexCase{"$1FFFFFFFF", "I:-1"},
        LexCase{"%111111111111111111111111111111111", "I:-1"}));

// A doubled quote inside a literal stands for one quote: six double quotes are the outer pair plus
// two quotes of text. Comment marks inside a string are plain text.
INSTANTIATE_TEST_SUITE_P(
    Literals, LexItems,
    ::testing::Values(LexCase{"'A'", "I:65"}, LexCase{"''''", "I:39"}, LexCase{"' '", "I:32"},
                      LexCase{"\"abc\"", "S:abc"}, LexCase{"\"\"", "S:"},
                      LexCase{"\"say \"\"hi\"\"\"", "S:say \"hi\""},
                      LexCase{"\"\"\"\"\"\"", "S:\"\""}, LexCase{"\"a;b//c\"", "S:a;b//c"},
                      LexCase{"'\"'", "I:34"}, LexCase{"\"'\"", "S:'"}));

INSTANTIATE_TEST_SUITE_P(
    NamesAndPunctuation, LexItems,
    ::testing::Values(
        LexCase{"label$1", "N:label$1"}, LexCase{"a%b", "N:a%b"}, LexCase{"_x1", "N:_x1"},
        LexCase{"Ldi", "N:Ldi"}, LexCase{"ldi r16", "T:ldi T:r16"}, LexCase{"LDI R16", "T:LDI T:R16"},
        LexCase{"nop ; comment", "T:nop"}, LexCase{"nop // comment", "T:nop"}, LexCase{"/*", "C:/*"},
        LexCase{"a/b", "N:a C:/ N:b"}, LexCase{"(*q*)", "C:(* N:q C:*)"},
        LexCase{"<= <> >= && << >> */ != .. == := :: ||",
                "C:<= C:<> C:>= C:&& C:<< C:>> C:*/ C:!= C:.. C:== C::= C::: C:||"},
        LexCase{"a<b>c", "N:a C:< N:b C:> N:c"}, LexCase{"p,q)", "N:p C:, N:q C:)"},
        LexCase{"[1]", "C:[ I:1 C:]"}, LexCase{"\tnop\t", "T:nop"}, LexCase{"!q", "C:! N:q"},
        LexCase{"label:", "N:label C::"}, LexCase{"# 5", "C:# I:5"}));

// Lines whose items are kept up to some point and scanned after it, or not kept at all.
INSTANTIATE_TEST_SUITE_P(
    PartlyKept, LexItems,
    ::testing::Values(
        LexCase{"ldi r16, 'A' + 1 ; c", "T:ldi T:r16 C:, I:65 C:+ I:1"},
        LexCase{"db \"a,b\", 1, 2", "T:db S:a,b C:, I:1 C:, I:2"},
        LexCase{"p" + std::string(300, ' ') + "q", "N:p N:q"},
        LexCase{std::string(256, ' ') + "p q", "N:p N:q"},
        LexCase{std::string(300, 'q') + " 1", "N:" + std::string(300, 'q') + " I:1"},
        LexCase{"16777215 16777216 1", "I:16777215 I:16777216 I:1"},
        LexCase{"$FFFFFF $1000000 $", "I:16777215 I:16777216 C:$"}, LexCase{"1 0x10 2", "I:1 I:16 I:2"},
        LexCase{"a 10h b", "N:a I:16 N:b"}, LexCase{"a [b] c", "N:a C:[ N:b C:] N:c"},
        LexCase{"a %10 b % c", "N:a I:2 N:b C:% N:c"}, LexCase{"nop//x", "T:nop"},
        LexCase{"a / b /* c", "N:a C:/ N:b C:/* N:c"}, LexCase{"1.5 2", "F:1.5 I:2"},
        LexCase{std::string(70000, ' ') + "far", "N:far"}));

// Outside a literal each of these bytes becomes a punctuation item of its own; inside one it is
// kept as it is, and '\xFF' gives 255, not -1. The strings holding a zero byte carry explicit
// lengths, 3 and 11, because construction from a plain literal would stop at the zero.
INSTANTIATE_TEST_SUITE_P(
    BadBytes, LexItems,
    ::testing::Values(LexCase{"\xE9t\xE9", "C:\xE9 N:t C:\xE9"},
                      LexCase{std::string("a\0b", 3), std::string("N:a C:\0 N:b", 11)},
                      LexCase{"\x80\xFF", "C:\x80 C:\xFF"},
                      LexCase{"\"\xE9\xFF\"", "S:\xE9\xFF"}, LexCase{"'\xFF'", "I:255"}));

// ITokVal carries the meaning and the item text only the spelling: brlo gives tBCS and ENDM gives
// tMEND, so code that tests the token treats such spellings alike.
TEST(Lexer, KeywordsCarryTheirToken) {
  LexHarness h;
  h.Load({"ldi brlo ENDM"});
  EXPECT_EQ(h.Next(), "T:ldi");
  EXPECT_EQ(h.A.Lex.ITokVal, tLDI);
  EXPECT_EQ(h.Next(), "T:brlo");
  EXPECT_EQ(h.A.Lex.ITokVal, tBCS);
  EXPECT_EQ(h.Next(), "T:ENDM");
  EXPECT_EQ(h.A.Lex.ITokVal, tMEND);
}

// The text of the kept item the lexer hands the symbol lookups with the current item; "none".
std::string KeptIdentText(const LexerState& L) {
  if (!L.KeptIdent) return "none";
  // Start counts from 1, so an item at the beginning of the line has Start 1 and offset 0 in the
  // text.
  return std::string(TextOf(L.lTxt).substr(L.KeptIdent->Start - 1u, L.KeptIdent->Len));
}

// Punctuation and keywords must leave KeptIdent empty. So must gamma, although it is an
// identifier, because it stands after the quoted character.
TEST(Lexer, OnlyAnIdentifierReadFromAKeptItemNamesItsItem) {
  LexHarness h;
  h.Load({"alpha, beta  ldi 'q' gamma"});
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"N:alpha", "alpha"}, {"C:,", "none"}, {"N:beta", "beta"}, {"T:ldi", "none"},
      {"I:113", "none"},  // the items from a quoted character on are scanned, not kept
      {"N:gamma", "none"}, {"EOL", "none"}};
  for (const auto& [item, kept] : expected) {
    EXPECT_EQ(h.Next(), item);
    EXPECT_EQ(KeptIdentText(h.A.Lex), kept) << item;
  }
}

TEST(Lexer, LineEndsAndTheEndOfTheSource) {
  LexHarness h;
  // An empty line gives no item, a line of blanks one end of line; each end of line carries the
  // number of the line it ends.
  h.Load({"nop", "", "   ", "nop"});
  // Each item is recorded before the lexer moves on, so the first pair is the end of line it
  // stands on after loading, with line number 0.
  std::vector<std::pair<std::string, int>> items;
  while (h.A.Lex.CurItem != I_Null) {
    items.emplace_back(asmtest::Describe(h.A.Lex), h.A.Lex.ILine);
    AcceptToken(h.A);
  }
  const std::vector<std::pair<std::string, int>> expected = {
      {"EOL", 0}, {"T:nop", 1}, {"EOL", 1}, {"EOL", 3}, {"T:nop", 4}, {"EOL", 4}};
  EXPECT_EQ(items, expected);
}

// After the last item a peek gives the end of the source without an "EOL" before it, whereas
// reading with AcceptToken gives that "EOL" first. Code that peeks for the end of a statement
// therefore has to accept both.
TEST(Lexer, ThroughPeekTheLastLineEndsInTheEndOfTheSourceAtOnce) {
  LexHarness h;
  h.Load({"nop"});
  AcceptToken(h.A);
  EXPECT_EQ(asmtest::Describe(h.A.Lex), "T:nop");
  PeekToken(h.A);
  EXPECT_EQ(asmtest::Describe(h.A.Lex), "NULL");
}

// The first peek reads "a" and the second leaves it in place. Accepting then takes the item
// already peeked, so "a" stays current, and only the next peek reads "b".
TEST(Lexer, PeekKeepsOneItemUntilAccepted) {
  LexHarness h;
  h.Load({"a b"});
  PeekToken(h.A);
  PeekToken(h.A);
  EXPECT_EQ(asmtest::Describe(h.A.Lex), "N:a");
  AcceptToken(h.A);
  EXPECT_EQ(asmtest::Describe(h.A.Lex), "N:a");
  PeekToken(h.A);
  EXPECT_EQ(asmtest::Describe(h.A.Lex), "N:b");
}

TEST(Lexer, InsideParenthesesAnExpressionContinuesOnTheNextLine) {
  LexHarness h;
  h.Load({"1 +", "", "  ; only a comment", "  2"});
  AcceptToken(h.A);
  AcceptToken(h.A);
  EXPECT_EQ(asmtest::Describe(h.A.Lex), "C:+");
  h.A.Lex.BracketDepth = 1;
  PeekToken(h.A);
  EXPECT_EQ(asmtest::Describe(h.A.Lex), "I:2");
  EXPECT_EQ(h.A.Lex.ILine, 4);
}

// CR LF, a lone CR and a lone LF all separate lines here, and the last line gets its "EOL"
// although the text ends without a line break.
TEST(Lexer, NoFinalLineEndAndCrLfLines) {
  LexHarness h;
  h.Load(platform::SplitLines("nop\r\nsleep\rwdr\nret"));
  const std::vector<std::string> expected = {"EOL", "T:nop", "EOL", "T:sleep", "EOL", "T:wdr",
                                             "EOL", "T:ret", "EOL"};
  EXPECT_EQ(h.Rest(), expected);
}

// The first line holds 200000 names in 1000000 characters; the others each hold one item of about
// a million characters. The long number far exceeds 32 bits and must still read as an integer
// without an error.
TEST(Lexer, VeryLongLinesLex) {
  LexHarness h;
  std::string many;
  for (int i = 0; i < 200000; ++i) many += "ab12 ";
  const std::string longName(1 << 20, 'x');
  const std::string longNumber(1 << 20, '7');
  const std::string longFloat = std::string(1 << 20, '9') + ".5";
  h.Load({many, longName, longNumber, longFloat, "\"" + std::string(1 << 20, 's') + "\""});
  int idents = 0;
  std::vector<std::string> others;
  for (const std::string& item : h.Rest()) {
    if (item == "N:ab12") ++idents;
    else if (item != "EOL") others.push_back(item.substr(0, 2));
  }
  EXPECT_EQ(idents, 200000);
  EXPECT_EQ(others, (std::vector<std::string>{"N:", "I:", "F:", "S:"}));
  EXPECT_TRUE(h.report.ErrorCodes().empty());
}

// The cases are two characters in single quotes, none, and literals that are never closed. Each
// must give exactly one error. No "I:5" may appear, as the rest of the line is dropped, and the
// single "T:nop" shows that reading resumes on the next line.
TEST(Lexer, MalformedLiteralsAreError203AndTheLineIsAbandoned) {
  const struct {
    const char* line;
  } cases[] = {{"db 'ab', 5"}, {"db '', 5"}, {"db ', 5"}, {"db \"open, 5"}, {"db 'x"}};
  for (const auto& c : cases) {
    LexHarness h;
    h.Load({c.line, "nop"});
    std::vector<std::string> items = h.Rest();
    EXPECT_EQ(h.report.ErrorCodes(), std::vector<int>{errIllegalString}) << c.line;
    EXPECT_EQ(std::count(items.begin(), items.end(), "T:nop"), 1) << c.line;
    EXPECT_EQ(std::count(items.begin(), items.end(), "I:5"), 0) << c.line;
  }
}

TEST(Lexer, LeadingZeroOctalWarnsInTwoLines) {
  LexHarness h;
  h.Load({"", "  ldi r16, 017"});
  h.Rest();
  const std::vector<std::string> expected = {
      "2:The leading-zero in \"017\" means it's an octal number...",
      "0:To avoid this warning add an O (oh) or \"Q\" so I know it's deliberate -> 17Q for example"};
  EXPECT_EQ(h.report.Warnings(), expected);
}

// Below eight, octal and decimal readings agree, so 07 and 0007 pass silently, while 010 is 8 and
// gives both warning lines. A Q or o at the end marks the octal as meant.
TEST(Lexer, OctalWarningOnlyForValuesOfEightOrMore) {
  const struct {
    const char* text;
    size_t warnings;
  } cases[] = {{"07", 0}, {"00", 0}, {"0007", 0}, {"010", 2}, {"0010", 2}, {"017Q", 0}, {"017o", 0}};
  for (const auto& c : cases) {
    LexHarness h;
    h.LexLine(c.text);
    EXPECT_EQ(h.report.Warnings().size(), c.warnings) << c.text;
  }
  LexHarness h;
  h.LexLine("0010");
  ASSERT_EQ(h.report.Warnings().size(), 2u);
  // Just one leading zero is taken off for the suggestion: 0010 becomes 010Q.
  EXPECT_NE(h.report.Warnings()[1].find("-> 010Q for example"), std::string::npos);
}

// The option and the skipping state each suppress the warning on their own, and the number still
// reads as 15 in both.
TEST(Lexer, OctalWarningSilencedByTheFlagAndWhileSkipping) {
  LexHarness silent;
  silent.A.Options.bSilentOctal = true;
  EXPECT_EQ(silent.LexLine("017"), "I:15");
  EXPECT_TRUE(silent.report.Warnings().empty());

  LexHarness skipping;
  skipping.Load({"017"});
  skipping.A.Lex.bLexSkip = true;
  EXPECT_EQ(skipping.Next(), "I:15");
  EXPECT_TRUE(skipping.report.Warnings().empty());
}

// A macro call m(r16, 5) whose body "ldi a, b" is read with the call's arguments in place of
// the parameter names; built by hand as the macro call would build it.
class MacroSubstitution : public ::testing::Test {
 protected:
  void SetUp() override {
    h.Load({"m(r16, 5)", "ldi a, b", "a"});
    auto a = std::make_unique<TMacroParam>();
    auto b = std::make_unique<TMacroParam>();
    a->Name = "a";
    b->Name = "b";
    ReadUpTo("C:(");
    SaveLexPos(h.A, a->Pos);
    ReadUpTo("C:,");
    TakeArgEnd(*a);
    SaveLexPos(h.A, b->Pos);
    ReadUpTo("C:)");
    TakeArgEnd(*b);
    // The parameter b is moved into the list only once its position and end are filled in, because
    // the local pointer is empty afterwards.
    a->pNext = std::move(b);
    h.A.Lex.MacroDepth = 1;
    h.A.Lex.MacroStack[1].LocalParameterList = std::move(a);
    EXPECT_EQ(h.Next(), "EOL");
    // Set only after the end of the call line has been read, so substitution starts with the body.
    // The value 1 matches the MacroStack slot that holds the parameter list.
    h.A.Lex.pActiveMacro = 1;
  }
  // Leaves the wanted item current and doesn't move if it is current already. The test for I_Null
  // ends the loop when the item never comes.
  void ReadUpTo(const std::string& item) {
    while (asmtest::Describe(h.A.Lex) != item && h.A.Lex.CurItem != I_Null) AcceptToken(h.A);
  }
  void TakeArgEnd(TMacroParam& p) {
    p.LexTermLine = h.A.Lex.ArgEndLine;
    p.LexTermPos = h.A.Lex.ArgEndPos;
    p.LexTermSrc = h.A.Lex.ArgEndSrc;
  }
  LexHarness h;
};

TEST_F(MacroSubstitution, ParameterNamesReadAsTheirArguments) {
  const std::vector<std::string> expected = {"T:ldi", "T:r16", "C:,", "I:5", "EOL", "T:r16", "EOL"};
  // The limit of 20 items ends the loop even if substitution never reached the end of the source.
  std::vector<std::string> items;
  while (h.A.Lex.CurItem != I_Null && items.size() < 20) items.push_back(h.Next());
  items.pop_back();  // the end of the source
  EXPECT_EQ(items, expected);
  // Zero again means that every argument entered during the reading was also left.
  EXPECT_EQ(h.A.Lex.pParserParamStack, 0);
}

// The body's parameter name is not what the lookups are given: its argument's item is.
TEST_F(MacroSubstitution, ASubstitutedNameHandsNoKeptItemOfItsOwn) {
  EXPECT_EQ(h.Next(), "T:ldi");
  EXPECT_EQ(h.Next(), "T:r16");
  // The item read is r16, a keyword, so the pointer must be empty; one left over from the body's
  // "a" would name the wrong text.
  EXPECT_EQ(h.A.Lex.KeptIdent, nullptr);
}

// Each half turns off one condition: first skipping with the macro active, then no active macro
// without skipping. Either is enough for "a" and "b" to read as plain names.
TEST_F(MacroSubstitution, NotWhileSkippingOrWithoutAnActiveMacro) {
  h.A.Lex.bLexSkip = true;
  EXPECT_EQ(h.Next(), "T:ldi");
  EXPECT_EQ(h.Next(), "N:a");
  h.A.Lex.bLexSkip = false;
  h.A.Lex.pActiveMacro = 0;
  EXPECT_EQ(h.Next(), "C:,");
  EXPECT_EQ(h.Next(), "N:b");
}

TEST_F(MacroSubstitution, DeeperThan255IsFatal212) {
  // The stack is put at its limit by hand. The keyword ldi needs no new level and still reads
  // normally; the "a" after it does, which must abort the run and leave the depth at the limit.
  h.A.Lex.pParserParamStack = kLexStackLimit;
  EXPECT_EQ(h.Next(), "T:ldi");
  h.Next();
  EXPECT_EQ(h.report.ErrorCodes(), std::vector<int>{errOutOfResources});
  ASSERT_FALSE(h.report.all.empty());
  EXPECT_EQ(h.report.all.back().kind, asmtest::Reported::Fatal);
  EXPECT_TRUE(h.A.Run.bAbort);
  EXPECT_EQ(h.A.Lex.pParserParamStack, kLexStackLimit);
}

// With a macro active, a bracketed string naming a keyword reads as that keyword, and the closing
// bracket still follows as an item of its own. A string naming none is a syntax error after which
// the source counts as ended: neither r17 nor nop is read.
TEST(KeywordExpression, AStringNamingAKeywordInsideAMacroBody) {
  LexHarness h;
  h.Load({"[\"ldi\"] r16", "[\"nothing\"] r17", "nop"});
  h.A.Lex.pActiveMacro = 1;
  h.A.Lex.MacroDepth = 1;
  EXPECT_EQ(h.Next(), "T:ldi");
  EXPECT_EQ(h.A.Lex.ITokVal, tLDI);
  EXPECT_EQ(h.A.Lex.ILine, 1);
  EXPECT_EQ(h.Next(), "C:]");
  EXPECT_EQ(h.Next(), "T:r16");
  EXPECT_EQ(h.Next(), "EOL");
  EXPECT_EQ(h.Next(), "NULL");
  EXPECT_EQ(h.report.ErrorCodes(), std::vector<int>{errSyntax});
}

// What each restore variant copies back besides the position itself.
struct RestoreCase {
  // A true flag expects the value from the time of saving, a false one the value set afterwards:
  // segment stands for CurrSegment, prefix for ProcPrefix, depth for pParserParamStack.
  const char* name;
  void (*restore)(AsmContext&, const TLexPos&);
  bool segment, prefix, depth;
};

class RestoreVariants : public ::testing::TestWithParam<RestoreCase> {};

TEST_P(RestoreVariants, CopyBackThePositionAndTheirOwnFields) {
  const RestoreCase& c = GetParam();
  LexHarness h;
  h.Load({"a b c", "d e"});
  h.Next();
  h.Next();
  h.A.Lex.ProcPrefix = "p.";
  h.A.Seg.CurrSegment = 3;
  h.A.Lex.pParserParamStack = 2;
  TLexPos pos;
  SaveLexPos(h.A, pos);
  h.Next();
  h.Next();
  h.Next();
  EXPECT_EQ(asmtest::Describe(h.A.Lex), "N:d");
  h.A.Lex.ProcPrefix = "q.";
  h.A.Seg.CurrSegment = 5;
  h.A.Lex.pParserParamStack = 7;
  c.restore(h.A, pos);
  EXPECT_EQ(asmtest::Describe(h.A.Lex), "N:b") << c.name;
  EXPECT_EQ(h.A.Lex.ILine, 1);
  EXPECT_EQ(h.Next(), "N:c");
  EXPECT_EQ(h.Next(), "EOL");
  EXPECT_EQ(h.Next(), "N:d");
  EXPECT_EQ(h.A.Seg.CurrSegment, c.segment ? 3 : 5) << c.name;
  EXPECT_EQ(h.A.Lex.ProcPrefix, c.prefix ? "p." : "q.") << c.name;
  EXPECT_EQ(h.A.Lex.pParserParamStack, c.depth ? 2 : 7) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    All, RestoreVariants,
    ::testing::Values(
        RestoreCase{"depth", [](AsmContext& A, const TLexPos& p) { RestoreLexPos(A, p, true); }, true, true, true},
        RestoreCase{"no depth", [](AsmContext& A, const TLexPos& p) { RestoreLexPos(A, p, false); }, true, true, false},
        RestoreCase{"no segment", [](AsmContext& A, const TLexPos& p) { RestoreLexPosNoSegment(A, p); }, false, true, false},
        RestoreCase{"no prefix", [](AsmContext& A, const TLexPos& p) { RestoreLexPosNoPrefix(A, p); }, false, false, false}));

// Resetting at the end of a pass unwinds the macro, argument and include levels and frees the
// parameter lists. The source table and the current line text are checked for release after the
// reset at the end of the run.
TEST(LexerReset, StacksAndSourcesAreReleased) {
  LexHarness h;
  h.Load({"a"});
  h.A.Lex.MacroDepth = 2;
  h.A.Lex.MacroStack[1].LocalParameterList = std::make_unique<TMacroParam>();
  h.A.Lex.MacroStack[2].LocalParameterList = std::make_unique<TMacroParam>();
  h.A.Lex.pParserParamStack = 3;
  h.A.Lex.IncludeDepth = 1;
  h.A.Lex.SourceIndex = 1;
  ResetLexerAtPassEnd(h.A);
  EXPECT_EQ(h.A.Lex.MacroDepth, 0);
  EXPECT_EQ(h.A.Lex.pParserParamStack, 0);
  EXPECT_EQ(h.A.Lex.IncludeDepth, 0);
  EXPECT_EQ(h.A.Lex.SourceIndex, 0);
  EXPECT_EQ(h.A.Lex.MacroStack[1].LocalParameterList, nullptr);
  EXPECT_EQ(h.A.Lex.MacroStack[2].LocalParameterList, nullptr);
  ResetLexerAtRunEnd(h.A);
  EXPECT_EQ(h.A.Lex.SourceFiles[0].SourceLines, nullptr);
  EXPECT_EQ(h.A.Lex.lTxt, nullptr);
}

TEST(SourceLines, LinesChangedOrAddedDuringARunAreReadAsTheyAreNow) {
  // The lines are copied when the run first reads the source; the shell may change them while
  // the run pumps. A saved position keeps the text it was saved in; a reading after the change
  // takes the changed and the added lines.
  LexHarness h;
  h.Load({"a b", "c"});
  EXPECT_EQ(h.Next(), "N:a");
  TLexPos saved;
  SaveLexPos(h.A, saved);
  h.lines[0] = "pp qq";
  h.lines[1] = "ss";
  h.lines.push_back("tt");
  // The restored position goes on in "a b" although the table now holds "pp qq"; the line after it
  // comes from the table as it stands, so "ss" follows.
  RestoreLexPos(h.A, saved, true);
  EXPECT_EQ(h.Next(), "N:b");
  EXPECT_EQ(h.Next(), "EOL");
  EXPECT_EQ(h.Next(), "N:ss");
  LexReset(h.A);
  EXPECT_EQ(h.Rest(), (std::vector<std::string>{"EOL", "N:pp", "N:qq", "EOL", "N:ss", "EOL", "N:tt", "EOL"}));
  EXPECT_EQ(saved.lTxt != nullptr ? *saved.lTxt : "", "a b");
}

TEST(SourceLines, LongAndEmptyLinesAreReadAsTheyAreInEveryPass) {
  // Lines longer than a string keeps in place, and empty ones between them. A long line the shell
  // changes to another of the same length is read as it is now, and changed again, as it is then;
  // a saved position in it and a reading of the changed line keep the text they were given.
  LexHarness h;
  const std::string longA = "alpha_" + std::string(40, 'a'), longB = "beta_" + std::string(60, 'b');
  h.Load({longA + " pp", "", "", "qq " + longB, "ss"});
  const std::vector<std::string> items = {"EOL", "N:" + longA, "N:pp", "EOL", "N:qq", "N:" + longB, "EOL", "N:ss", "EOL"};
  EXPECT_EQ(h.Rest(), items);
  LexReset(h.A);
  EXPECT_EQ(h.Next(), "N:" + longA);
  TLexPos saved;
  SaveLexPos(h.A, saved);
  // As long as the text it replaces (6 + 40 characters in both), so comparing lengths alone would
  // miss the change.
  const std::string changedA = "gamma_" + std::string(40, 'g');
  h.lines[0] = changedA + " tt";
  // Rest begins with the item already current, so only the leading "EOL" is left out of the
  // expected list. The line being read keeps its old text to the end.
  EXPECT_EQ(h.Rest(), std::vector<std::string>(items.begin() + 1, items.end()));
  LexReset(h.A);
  EXPECT_EQ(h.Rest(), (std::vector<std::string>{"EOL", "N:" + changedA, "N:tt", "EOL", "N:qq", "N:" + longB, "EOL", "N:ss", "EOL"}));
  LexReset(h.A);
  EXPECT_EQ(h.Next(), "N:" + changedA);
  // Holds on to the text of the changed line, which must survive the next change of the table to
  // "vv".
  const LineText changed = h.A.Lex.lTxt;
  h.lines[0] = "vv";
  LexReset(h.A);
  EXPECT_EQ(h.Next(), "N:vv");
  EXPECT_EQ(TextOf(saved.lTxt), longA + " pp");
  EXPECT_EQ(TextOf(changed), changedA + " tt");
}

// A new table of lines makes a new copy; a position saved in the old one reads on in the old text,
// whose kept items stay with it until the run ends.
TEST(SourceLines, APositionSavedBeforeANewTableReadsOnInTheOldCopy) {
  LexHarness h;
  h.Load({"ldi r16, #1 ; one", "nop"});
  EXPECT_EQ(h.Next(), "T:ldi");
  TLexPos saved;
  SaveLexPos(h.A, saved);
  std::vector<std::string> other = {"add r1, r2", "ret"};
  h.A.Lex.SourceFiles[0].SourceLines = &other;
  LexReset(h.A);
  EXPECT_EQ(h.Rest(), (std::vector<std::string>{"EOL", "T:add", "T:r1", "C:,", "T:r2", "EOL", "T:ret", "EOL"}));
  RestoreLexPos(h.A, saved, true);
  EXPECT_EQ(h.Next(), "T:r16");
  EXPECT_EQ(h.Next(), "C:,");
  EXPECT_EQ(h.Next(), "C:#");
  EXPECT_EQ(h.Next(), "I:1");
  EXPECT_EQ(h.Next(), "EOL");  // the comment
  EXPECT_EQ(h.Next(), "EOL");  // the line's end, and with it the next line, the new table's
  EXPECT_EQ(h.Next(), "T:ret");
}

TEST(SourceLines, WhileTheShellsVersionStaysTheCopyIsReadAndANewOneReadsTheLinesAsTheyAreNow) {
  // A table that keeps a version of its lines changes it with them; while it stays, the lines
  // are taken from the copy (a change made behind the table's back is not seen). After a new
  // version the changed and added lines are read, and a saved position keeps its text.
  LexHarness h;
  uint64_t version = 7;
  // The harness gets the address of the counter, so the later change to 8 is seen without loading
  // again.
  h.version = &version;
  h.Load({"a b", "", "c"});
  EXPECT_EQ(h.Next(), "N:a");
  TLexPos saved;
  SaveLexPos(h.A, saved);
  h.lines[0] = "pp qq";
  h.lines[2] = "ss";
  // The version is still 7, so the copy's "b" and "c" are read although the table already holds
  // "pp qq" and "ss".
  EXPECT_EQ(h.Rest(), (std::vector<std::string>{"N:a", "N:b", "EOL", "N:c", "EOL"}));
  version = 8;
  h.lines.push_back("tt");
  RestoreLexPos(h.A, saved, true);
  EXPECT_EQ(h.Rest(), (std::vector<std::string>{"N:a", "N:b", "EOL", "N:ss", "EOL", "N:tt", "EOL"}));
  LexReset(h.A);
  EXPECT_EQ(h.Rest(), (std::vector<std::string>{"EOL", "N:pp", "N:qq", "EOL", "N:ss", "EOL", "N:tt", "EOL"}));
  EXPECT_EQ(TextOf(saved.lTxt), "a b");
  ResetLexerAtRunEnd(h.A);
  // The counter belongs to the caller, so no pointer to it may remain after the run.
  EXPECT_EQ(h.A.Lex.SourceFiles[0].Version, nullptr);
}

// Destroying a chain of unique_ptr members normally nests one destructor call per node, which for
// 200000 nodes can exhaust the stack. There is nothing to compare: getting past the reset is the
// result.
TEST(MacroParams, ALongParameterListIsFreedWithoutRecursion) {
  auto head = std::make_unique<TMacroParam>();
  TMacroParam* tail = head.get();
  for (int i = 0; i < 200000; ++i) {
    tail->pNext = std::make_unique<TMacroParam>();
    tail = tail->pNext.get();
  }
  head.reset();
  SUCCEED();
}

}  // namespace
