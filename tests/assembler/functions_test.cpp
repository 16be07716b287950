/*
 * Checks what the assembler's expression evaluator yields for built-in functions, position
 * symbols, named symbols and keywords. An EvalHarness evaluates expression text against the
 * assembler state in h.A and returns the result as text with a kind prefix such as I:, F: or S:,
 * while Errors and Left report on that same evaluation. Function calls are table rows run through
 * one parameterised test; the symbol tests share a fixture that defines their names first. State
 * written to h.A must be in place before Eval, because prefix, pass, segment and macro depth all
 * change the result.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "EvalHarness.h"
#include "assembler/Diagnostics.h"
#include "assembler/EncodeID.h"
#include "assembler/ExprFunctions.h"
#include "assembler/MT19937.h"

namespace {

using namespace assembler;
using asmtest::EvalHarness;

struct FunctionCase {
  std::string text;
  std::string value;
  std::vector<int> errors = {};
  // Text the evaluator did not consume, with its kind. ABS 5 has no parenthesis, so it yields I:0
  // and leaves I:5 here.
  std::string left = "";
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// FunctionCase; without it a failing row would print as raw bytes.
void PrintTo(const FunctionCase& c, std::ostream* os) { *os << c.text; }

class Functions : public ::testing::TestWithParam<FunctionCase> {};

TEST_P(Functions, Value) {
  EvalHarness h;
  // The flash rows depend on these two bytes: $12 + $34 is 70 and $12 xor $34 is 38. The bytes
  // after them read as $FF, which is why SUM_FLASH(2, 3) is 3 * 255 = 765.
  h.A.Images.FlashImage[0] = 0x12;
  h.A.Images.FlashImage[1] = 0x34;
  const FunctionCase& c = GetParam();
  EXPECT_EQ(h.Eval(c.text), c.value) << c.text;
  // Rows that give no codes expect an empty list, so an unexpected error fails them even when the
  // value is right.
  EXPECT_EQ(h.Errors(), c.errors) << c.text;
  EXPECT_EQ(h.Left(), c.left) << c.text;
}

// ROUND sends halves to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. INT and FRAC cut
// toward zero and keep the sign. An argument outside a function's domain, or a result too large,
// gives integer 0 with no error, while a missing parenthesis or a string argument is errSyntax.
INSTANTIATE_TEST_SUITE_P(
    Numeric, Functions,
    ::testing::Values(
        FunctionCase{"ROUND(2.5)", "I:2"}, FunctionCase{"ROUND(3.5)", "I:4"}, FunctionCase{"ROUND(-2.5)", "I:-2"},
        FunctionCase{"ROUND(7)", "I:7"}, FunctionCase{"ROUND(99999999999999999999.0)", "I:0"},
        FunctionCase{"INT(-2.7)", "F:-2"}, FunctionCase{"FRAC(-2.75)", "F:-0.75"}, FunctionCase{"FLT(3)", "F:3"},
        FunctionCase{"SQRT(16)", "F:4"}, FunctionCase{"SQRT(-1)", "I:0"}, FunctionCase{"LN(0)", "I:0"},
        FunctionCase{"LOG(1000)", "F:3"}, FunctionCase{"EXP(0)", "F:1"}, FunctionCase{"EXP(100000)", "I:0"},
        FunctionCase{"SIN(0)", "F:0"}, FunctionCase{"COS(0)", "F:1"}, FunctionCase{"TAN(0)", "F:0"},
        FunctionCase{"ATAN(0)", "F:0"}, FunctionCase{"ACOS(1)", "F:0"}, FunctionCase{"ASIN(2)", "I:0"},
        FunctionCase{"ROUND(2.5) + 1", "I:3"}, FunctionCase{"SIN 5", "I:0", {errSyntax}},
        FunctionCase{"SQRT(\"x\")", "I:0", {errSyntax}}, FunctionCase{"SQRT(4", "I:0", {errSyntax}}));

// ABS(-2147483648) stays negative because its positive value does not fit in 32 bits. INTTOPMID
// keeps 24 bits, so $1000000 + 7 comes back as 7. A function name without its parenthesis yields 0
// without an error.
INSTANTIATE_TEST_SUITE_P(
    Parenthesised, Functions,
    ::testing::Values(
        FunctionCase{"ABS(-5)", "I:5"}, FunctionCase{"ABS(-2147483648)", "I:-2147483648"},
        FunctionCase{"ABS(-1.5)", "F:1.5"}, FunctionCase{"ABS(\"x\")", "I:0", {errSyntax}},
        FunctionCase{"LENGTH(\"hello\")", "I:5"}, FunctionCase{"LENGTH(\"\")", "I:0"},
        FunctionCase{"LENGTH(5)", "I:0", {errSyntax}},
        FunctionCase{"MORSE(\"SOS\")", "S:... --- ... "}, FunctionCase{"MORSE(\"a b\")", "S:.-   -... "},
        FunctionCase{"MORSE(73)", "S:--... ...-- "}, FunctionCase{"MORSE(\"#\")", "S:"},
        FunctionCase{"MORSE(1.5)", "I:0", {errSyntax}},
        FunctionCase{"ROMAN(14)", "S:XIV"}, FunctionCase{"ROMAN(0)", "S:nihil"},
        FunctionCase{"ROMAN(\"x\")", "I:0", {errSyntax}},
        FunctionCase{"PMIDTOINT(INTTOPMID(123456))", "I:123456"},
        FunctionCase{"PMIDTOINT(INTTOPMID($1000000 + 7))", "I:7"},
        FunctionCase{"PMIDTOINT(\"garbage\")", "I:0", {errSyntax}}, FunctionCase{"INTTOPMID(\"x\")", "I:0", {errSyntax}},
        FunctionCase{"PMIDTOINT(5)", "I:0", {errSyntax}},
        FunctionCase{"ABS 5", "I:0", {}, "I:5"}, FunctionCase{"ROMAN", "I:0"}, FunctionCase{"LENGTH", "I:0"},
        FunctionCase{"SUM_FLASH", "I:0"}, FunctionCase{"BITMAP 1", "I:0", {}, "I:1"}));

// LOW binds tighter than +: 1234 is $4D2, its low byte is 210, and adding 1 gives 211. Flash
// addresses out of range add nothing, so SUM_FLASH(-1, 2) counts just the $12 at address 0. In a
// bitmap the character matching the second argument sets its bit, so .HL..111 is 01000111, or 71.
// INVBITMAP swaps those characters with the dots but leaves H and L alone, giving 11011000, the
// low byte of -40.
INSTANTIATE_TEST_SUITE_P(
    BytesFlashAndBits, Functions,
    ::testing::Values(
        FunctionCase{"LOW 1234 + 1", "I:211"}, FunctionCase{"HIGH $1234", "I:18"}, FunctionCase{"WORD $12345", "I:9029"},
        FunctionCase{"LOW (1234) + 1", "I:211"}, FunctionCase{"HIGH -1", "I:255"}, FunctionCase{"LOW \"x\"", "I:0", {errSyntax}},
        FunctionCase{"SUM_FLASH(0, 0)", "I:0"}, FunctionCase{"SUM_FLASH(0, 2)", "I:70"},
        FunctionCase{"XOR_FLASH(0, 2)", "I:38"}, FunctionCase{"XOR_FLASH(0, 0)", "I:0"},
        FunctionCase{"SUM_FLASH($3FFFF, 5)", "I:255"}, FunctionCase{"SUM_FLASH(-1, 2)", "I:18"},
        FunctionCase{"SUM_FLASH(2, 3)", "I:765"}, FunctionCase{"SUM_FLASH(0 2)", "I:0", {errSyntax}},
        FunctionCase{"XOR_FLASH(0, 2", "I:0", {errSyntax}},
        FunctionCase{"BITMAP(\".HL..111\", 1)", "I:71"}, FunctionCase{"INVBITMAP(\".HL..111\", 1)", "I:-40"},
        FunctionCase{"BITMAP(\"aaaaaaaa\", 10)", "I:255"}, FunctionCase{"BITMAP(\"HHHHHHHHHHHH\", 1)", "I:0", {errBitMapping}},
        FunctionCase{"INVBITMAP(\"123456789012\", 1)", "I:0", {errRange}},
        FunctionCase{"BITMAP(\"#.......\", 1)", "I:0", {errBitMapping}},
        FunctionCase{"BITMAP(\"\", 1)", "I:0", {errBitMapping}},
        FunctionCase{"BITMAP(\".HL..111\" 1)", "I:0", {errSyntax}}));

TEST(BitmapValue, SixtyFourBitPatterns) {
  uint64_t bits = 0;
  EXPECT_TRUE(BitmapValue(std::string(64, 'H'), 0, true, bits));
  EXPECT_EQ(bits, ~uint64_t{0});
  // The first character is the highest bit, so a lone H in front of 63 dots lands in bit 63.
  EXPECT_TRUE(BitmapValue("H" + std::string(63, '.'), 0, true, bits));
  EXPECT_EQ(bits, uint64_t{1} << 63);
  EXPECT_FALSE(BitmapValue(std::string(72, 'H'), 0, true, bits));
  // A bad character fails, but the rest of the pattern is still applied.
  EXPECT_FALSE(BitmapValue("#......H", 0, true, bits));
  // The final H is the lowest bit of the eight, so 1 proves that it was applied after the # had
  // failed.
  EXPECT_EQ(bits, 1u);
}

// A known character ends in one space and an unknown one gives an empty string, so MORSE can join
// the pieces without separators.
TEST(Morse, EveryCharacterClass) {
  EXPECT_EQ(MorseChar('e'), ". ");
  EXPECT_EQ(MorseChar('0'), "----- ");
  EXPECT_EQ(MorseChar('?'), "..--.. ");
  EXPECT_EQ(MorseChar('"'), ".-..-. ");
  EXPECT_EQ(MorseChar('$'), "...-..- ");
  // These two spaces follow the one that ends the previous letter, which makes a gap of three
  // between words.
  EXPECT_EQ(MorseChar(' '), "  ");
  EXPECT_EQ(MorseChar('#'), "");
  // Where char is signed this value is negative, so it covers a character that must not be used
  // directly as an index.
  EXPECT_EQ(MorseChar('\xE9'), "");
}

TEST(Random, RandDrawsTheNextOutputOfTheGenerator) {
  EvalHarness h;
  MTSeed(h.A.MT, 1);
  // RAND returns the 32-bit output as a signed integer. The top bit is set here, so the expected
  // text is a negative number.
  EXPECT_EQ(h.Eval("RAND"), "I:" + std::to_string(static_cast<int32_t>(0xD3F6B9E5u)));
  TMTState reference;
  MTSeed(reference, 1);
  // Drops the output that the first RAND already took, which brings the reference level with
  // h.A.MT.
  MTNext(reference);
  const uint32_t second = MTNext(reference);
  EXPECT_EQ(h.Eval("RAND"), "I:" + std::to_string(static_cast<int32_t>(second)));
}

TEST(Positions, DollarIsTheStatementAndDotOrStarTheItem) {
  EvalHarness h;
  // The positions come from the current segment, so the two counters below must be set in the same
  // segment number.
  h.A.Seg.CurrSegment = 2;
  h.A.Seg.Segments[2].StatementPC = 0x100;
  h.A.Seg.Segments[2].ItemPC = 0x104;
  EXPECT_EQ(h.Eval("$"), "I:256");
  EXPECT_EQ(h.Eval("."), "I:260");
  EXPECT_EQ(h.Eval("*"), "I:260");
  // The first star multiplies and the second, where an operand is expected, is the item position:
  // 2 * 260 = 520.
  EXPECT_EQ(h.Eval("2 * *"), "I:520");
  EXPECT_EQ(h.Eval("* - $"), "I:4");
}

// GoogleTest builds a new fixture for each test, so counts and symbols changed by one test do not
// reach the next.
class SymbolsInExpressions : public ::testing::Test {
 protected:
  void SetUp() override {
    h.A.Run.Pass = 1;
    DefineIntByName(h.A, "five", 5);
    DefineStringByName(h.A, "greeting", "hi");
    DefineFloat(h.A, FindOrCreateSymbol(h.A, "half"), 0.5L);
    DefineLabel(h.A, FindOrCreateSymbol(h.A, "start"), 0x40);
    DefineInt(h.A, FindOrCreateSymbol(h.A, "zero"), 0);
    // This name and plain q differ just by the prefix p. and hold different values, so a lookup
    // shows which of them it found.
    DefineInt(h.A, FindOrCreateSymbol(h.A, "p.q"), 1);
    DefineInt(h.A, FindOrCreateSymbol(h.A, "q"), 2);
    DefineInt(h.A, FindOrCreateSymbol(h.A, "s.m"), 3);
    DefineRegister(h.A, FindOrCreateSymbol(h.A, "acc"), 16);
    // Setting the kind directly is enough here, since the tests only need an expression to reject
    // the name.
    FindOrCreateSymbol(h.A, "mac")->Mode = T_Macro;
    FindOrCreateSymbol(h.A, "seg")->Mode = T_Segment;
    FindOrCreateSymbol(h.A, "used");  // only used so far
  }
  EvalHarness h;
};

// Names are case-sensitive, so Five is an undefined name and reads as 0. DEF takes one name and
// then joins the arithmetic: DEF five + 1 is 1 + 1. A name that was merely used is referenced but
// not defined.
TEST_F(SymbolsInExpressions, ValuesByKind) {
  const struct {
    const char* text;
    const char* value;
    std::vector<int> errors;
  } cases[] = {
      {"five * 2", "I:10", {}},       {"greeting + \"!\"", "S:hi!", {}}, {"half * 4", "F:2", {}},
      {"start + 1", "I:65", {}},      {"s.m", "I:3", {}},                {"s.", "I:0", {errSyntax}},
      {"acc", "I:0", {errSyntax}},    {"mac", "I:0", {errSyntax}},       {"seg", "I:0", {errSyntax}},
      {"Five", "I:0", {}},            {"DEF five", "I:1", {}},           {"DEF used", "I:0", {}},
      {"DEF nothing", "I:0", {}},     {"REFERENCED used", "I:1", {}},    {"REFERENCED nothing", "I:0", {}},
      {"ENABLED five", "I:1", {}},    {"ENABLED zero", "I:0", {}},       {"ENABLED start", "I:1", {}},
      {"ENABLED greeting", "I:0", {}}, {"ENABLED nothing", "I:0", {}},   {"DEF 5", "I:0", {errSyntax}},
      {"DEF five + 1", "I:2", {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(h.Eval(c.text), c.value) << c.text;
    // The rows share one harness, and rows after a failing one expect no codes, so Errors must
    // cover just the latest Eval.
    EXPECT_EQ(h.Errors(), c.errors) << c.text;
  }
}

// With the prefix set, q is tried as p.q first. When no prefixed name exists, as for five, the
// plain name is used.
TEST_F(SymbolsInExpressions, TheProcedurePrefixComesFirstAndDoubleColonSkipsIt) {
  h.A.Lex.ProcPrefix = "p.";
  EXPECT_EQ(h.Eval("q"), "I:1");
  EXPECT_EQ(h.Eval("::q"), "I:2");
  EXPECT_EQ(h.Eval("five"), "I:5");
  EXPECT_EQ(h.Eval("s.m"), "I:3");
}

TEST_F(SymbolsInExpressions, LookupsCountReferencesAndFlagTheUse) {
  TRec* five = FindSymbol(h.A, "five", false);
  const int32_t before = five->ReferenceCount;
  h.A.Eval.bExprUsedSymbol = false;
  h.Eval("five + five");
  EXPECT_EQ(five->ReferenceCount, before + 2);
  EXPECT_TRUE(h.A.Eval.bExprUsedSymbol);
  // DEF counts as a reference too, although it does not take the symbol's value.
  h.Eval("DEF five");
  EXPECT_EQ(five->ReferenceCount, before + 3);
}

TEST_F(SymbolsInExpressions, UndefinedNamesCountInEveryPassAndAre222FromPassThree) {
  for (int pass = 1; pass <= 4; ++pass) {
    // The count adds up across evaluations, so it is cleared here to show that each pass adds
    // exactly one.
    h.A.Run.nUndef = 0;
    h.A.Eval.bExprUndefined = false;
    // From pass 3 the error skips the rest of the statement.
    EXPECT_EQ(h.Eval("later + 1", pass), pass < 3 ? "I:1" : "I:0") << pass;
    EXPECT_EQ(h.A.Run.nUndef, 1) << pass;
    EXPECT_TRUE(h.A.Eval.bExprUndefined) << pass;
    if (pass < 3) {
      EXPECT_TRUE(h.Errors().empty()) << pass;
    } else {
      // Stops the test on a mismatch, because the next line reads the last report and needs one to
      // exist.
      ASSERT_EQ(h.Errors(), std::vector<int>{errLabelNotFound}) << pass;
      EXPECT_EQ(h.report.all.back().text, " : \"later\"");
    }
  }
  const TRec* later = FindSymbol(h.A, "later", false);
  ASSERT_NE(later, nullptr);
  // Using the name created its record, but it stays undefined until something defines it.
  EXPECT_EQ(later->Mode, T_Undef);
}

TEST_F(SymbolsInExpressions, ANameUsedWithThePrefixIsCreatedAsWritten) {
  h.A.Lex.ProcPrefix = "p.";
  h.Eval("fresh");
  EXPECT_NE(FindSymbol(h.A, "fresh", false), nullptr);
  EXPECT_EQ(FindSymbol(h.A, "p.fresh", false), nullptr);
}

// Unlike a plain name, one written with :: leaves no record behind, yet it still counts as
// undefined and is reported in pass 3.
TEST_F(SymbolsInExpressions, AGlobalNameNotFoundIsNotCreated) {
  h.A.Run.nUndef = 0;
  EXPECT_EQ(h.Eval("::ghost", 3), "I:0");
  EXPECT_EQ(h.A.Run.nUndef, 1);
  EXPECT_EQ(h.Errors(), std::vector<int>{errLabelNotFound});
  EXPECT_EQ(FindSymbol(h.A, "ghost", false), nullptr);
}

TEST(KeywordsInExpressions, TheirTextInsideAMacroExpansionElseError201) {
  EvalHarness h;
  EXPECT_EQ(h.Eval("ldi"), "I:0");
  EXPECT_EQ(h.Errors(), std::vector<int>{errSyntax});
  h.A.Lex.MacroDepth = 1;
  EXPECT_EQ(h.Eval("ldi"), "S:ldi");
  // The string keeps the spelling of the source, so R16 stays in upper case.
  EXPECT_EQ(h.Eval("R16 + \"!\""), "S:R16!");
  EXPECT_TRUE(h.Errors().empty());
}

TEST(KeywordExpression, AComputedStringNamesTheKeyword) {
  EvalHarness h;
  h.Start("[\"ld\" + \"i\"] r16");
  h.A.Lex.pActiveMacro = 1;
  h.A.Lex.MacroDepth = 1;
  // The bracketed string is worked out first, "ld" + "i", and its text is then looked up as a
  // keyword. The closing bracket still arrives as a token of its own.
  EXPECT_EQ(h.Next(), "T:ldi");
  EXPECT_EQ(h.A.Lex.ITokVal, tLDI);
  EXPECT_EQ(h.Next(), "C:]");
  EXPECT_EQ(h.Next(), "T:r16");
}

}  // namespace
