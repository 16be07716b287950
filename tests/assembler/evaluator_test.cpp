/*
 * Feeds expression text to the evaluator through EvalHarness and compares a short description of
 * the result, the error codes and sometimes the tokens left unread. The parameterized suite covers
 * precedence, integers, floats, strings and errors with one test body. Later tests call Expression
 * directly to set up lexer state by hand, then go through the typed entry points with their
 * ranges. The last ones check that very deep nesting ends in a reported error and that moderate
 * nesting still works.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "EvalHarness.h"
#include "assembler/Diagnostics.h"

namespace {

using namespace assembler;
using asmtest::EvalHarness;

struct ExprCase {
  std::string text;
  std::string value;
  std::vector<int> errors = {};
};

// GoogleTest finds this through argument-dependent lookup and then shows the expression text in
// place of raw bytes.
void PrintTo(const ExprCase& c, std::ostream* os) { *os << c.text; }

class Expressions : public ::testing::TestWithParam<ExprCase> {};

TEST_P(Expressions, Value) {
  EvalHarness h;
  const ExprCase& c = GetParam();
  EXPECT_EQ(h.Eval(c.text), c.value) << c.text;
  EXPECT_EQ(h.Errors(), c.errors) << c.text;
}

// The bitwise operators bind tighter than shifts, unlike in C: 1 << 2 & 3 is 1 << 2 = 4. They
// share one level and run left to right, so 6 | 1 ^ 3 & 12 goes 7, 4, 4. Comparisons chain on
// their 0 or 1 result: 3 > 2 > 1 becomes 1 > 1, which is 0.
INSTANTIATE_TEST_SUITE_P(
    Precedence, Expressions,
    ::testing::Values(ExprCase{"1 + 2 & 3", "I:3"}, ExprCase{"2 * 3 << 1", "I:12"},
                      ExprCase{"1 << 2 & 3", "I:4"}, ExprCase{"1 + 2 * 3", "I:7"},
                      ExprCase{"(1 + 2) * 3", "I:9"}, ExprCase{"- - 5", "I:5"},
                      ExprCase{"-2 * -3", "I:6"}, ExprCase{"5 - 3 - 1", "I:1"},
                      ExprCase{"100 / 10 / 5", "I:2"}, ExprCase{"1 = 1 + 1", "I:0"},
                      ExprCase{"1 < 2 < 3", "I:1"}, ExprCase{"3 > 2 > 1", "I:0"},
                      ExprCase{"6 | 1 ^ 3 & 12", "I:4"}, ExprCase{"NOT 1 + 1", "I:1"}));

// Arithmetic wraps at 32 bits and division truncates toward zero. Shift counts are taken modulo
// 32, so 1 << "A" shifts by 65 mod 32 = 1, and a right shift brings in zeros, giving 15 for -1 >>
// 28. Dividing the smallest integer by -1 is undefined in C++, so the evaluator has to produce
// these results without a plain division.
INSTANTIATE_TEST_SUITE_P(
    Integers, Expressions,
    ::testing::Values(ExprCase{"7 / 2", "I:3"}, ExprCase{"-7 / 2", "I:-3"}, ExprCase{"-7 % 2", "I:-1"},
                      ExprCase{"7 MOD -2", "I:1"}, ExprCase{"1 << 33", "I:2"}, ExprCase{"1 << 32", "I:1"},
                      ExprCase{"-1 >> 28", "I:15"}, ExprCase{"1 shl 4", "I:16"}, ExprCase{"256 SHR 4", "I:16"},
                      ExprCase{"1 << 2.6", "I:8"}, ExprCase{"1 << \"A\"", "I:2"},
                      ExprCase{"$FF AND $0F", "I:15"}, ExprCase{"6 XOR 3", "I:5"}, ExprCase{"6 ^ 3", "I:5"},
                      ExprCase{"4 OR 1", "I:5"}, ExprCase{"4 | 1", "I:5"}, ExprCase{"INV 0", "I:-1"},
                      ExprCase{"NOT 0", "I:1"}, ExprCase{"!5", "I:0"}, ExprCase{"NOT 0.0", "I:1"},
                      ExprCase{"2147483647 + 1", "I:-2147483648"}, ExprCase{"-2147483648 - 1", "I:2147483647"},
                      ExprCase{"-2147483648 / -1", "I:-2147483648"}, ExprCase{"-2147483648 % -1", "I:0"},
                      ExprCase{"65536 * 65536", "I:0"}, ExprCase{"-(-2147483648)", "I:-2147483648"},
                      ExprCase{"2 <> 3", "I:1"}, ExprCase{"2 != 2", "I:0"}, ExprCase{"2 >= 2", "I:1"},
                      ExprCase{"2 <= 1", "I:0"}, ExprCase{"2 == 2", "I:1"}, ExprCase{"-1 < 0", "I:1"}));

// Comparing a float with an integer rounds the float first, half to even: 2.5 = 2 and 3.5 = 4 both
// hold. Two floats compare unrounded, or 1.5 < 1.75 would be 2 < 2. A one-character string acts as
// its code in arithmetic, while two strings join under +. Slices count from 1, include both ends
// and are clipped to the string, so "hello"[4..9] is "lo".
INSTANTIATE_TEST_SUITE_P(
    FloatsAndStrings, Expressions,
    ::testing::Values(
        ExprCase{"7.0 / 2", "F:3.5"}, ExprCase{"1 + 2.5", "F:3.5"}, ExprCase{"2.5 + 1", "F:3.5"},
        ExprCase{"1.5 * 2", "F:3"}, ExprCase{"3 * 0.5", "F:1.5"}, ExprCase{"- 1.5", "F:-1.5"},
        ExprCase{"2.4 = 2", "I:1"}, ExprCase{"2.5 = 2", "I:1"}, ExprCase{"3.5 = 4", "I:1"},
        ExprCase{"2 = 2.5", "I:1"}, ExprCase{"2.6 > 2", "I:1"}, ExprCase{"1.5 < 1.75", "I:1"},
        ExprCase{"\"A\" + 1", "I:66"}, ExprCase{"1 + \"A\"", "I:66"}, ExprCase{"\"A\" + \"B\"", "S:AB"},
        ExprCase{"- \"A\"", "I:-65"}, ExprCase{"+\"A\"", "I:65"}, ExprCase{"\"B\" - \"A\"", "I:1"},
        ExprCase{"\"A\" * 2", "I:130"}, ExprCase{"\"A\" * 0.5", "F:32.5"}, ExprCase{"\"A\" + 0.5", "F:65.5"},
        ExprCase{"2.0 + \"A\"", "F:67"}, ExprCase{"\"A\" & $F", "I:1"}, ExprCase{"\"a\" | 0", "I:97"},
        ExprCase{"\"abc\" = \"ABC\"", "I:1"}, ExprCase{"\"abd\" > \"ABC\"", "I:1"},
        ExprCase{"\"ab\" < \"abc\"", "I:1"}, ExprCase{"\"\" = \"\"", "I:1"},
        ExprCase{"\"hello\"[2..4]", "S:ell"}, ExprCase{"\"hello\"[1]", "S:h"},
        ExprCase{"\"hello\"[4..9]", "S:lo"}, ExprCase{"\"hello\"[3..2]", "S:"},
        ExprCase{"\"hello\"[0..2]", "S:he"}, ExprCase{"\"hello\"[2..4][2]", "S:l"},
        ExprCase{"\"ab\" + \"cd\"[2]", "S:abd"}));

// After an error the result is the left operand as it stood, with its type. One-character strings
// count as numbers in arithmetic but not in comparisons, so "a" = 1 is a type mismatch although
// "A" + 1 is 66.
INSTANTIATE_TEST_SUITE_P(
    Errors, Expressions,
    ::testing::Values(
        ExprCase{"1 / 0", "I:1", {errDivideByZero}}, ExprCase{"5 % 0", "I:5", {errDivideByZero}},
        ExprCase{"1.5 / 0", "F:1.5", {errDivideByZero}}, ExprCase{"1 / 0.0", "F:1", {errDivideByZero}},
        ExprCase{"\"AB\" - \"A\"", "S:AB", {errSyntax}}, ExprCase{"\"ab\" + 1", "S:ab", {errTypeMismatch}},
        ExprCase{"1 + \"ab\"", "I:1", {errTypeMismatch}}, ExprCase{"\"a\" = 1", "S:a", {errTypeMismatch}},
        ExprCase{"1 = \"a\"", "I:1", {errTypeMismatch}}, ExprCase{"1 << \"ab\"", "I:1", {errTypeMismatch}},
        ExprCase{"1 & 1.5", "I:1", {errTypeMismatch}}, ExprCase{"5 % 1.5", "I:5", {errTypeMismatch}},
        ExprCase{"- \"ab\"", "S:ab", {errTypeMismatch}}, ExprCase{"INV 1.5", "F:1.5", {errTypeMismatch}},
        ExprCase{"NOT \"a\"", "S:a", {errTypeMismatch}}, ExprCase{"\"ab\" * 2", "S:ab", {errTypeMismatch}},
        ExprCase{"\"a\" * \"b\"", "S:a", {errTypeMismatch}}, ExprCase{"\"abc\"[2", "S:abc", {errSyntax}},
        ExprCase{"(1 + 2", "I:3", {errSyntax}}, ExprCase{"", "I:0", {errSyntax}},
        ExprCase{"1 + ", "I:1", {errSyntax}}, ExprCase{"018", "I:0", {errSyntax}}));

// The type of the left operand decides whether an operator is read at all. 1.5 & 1 stops quietly
// before the &, leaving it for the caller, whereas 1 & 1.5 reads it and then reports the right
// side.
TEST(ExpressionLevels, OperatorsALeftOperandCannotTakeEndTheLevelUnread) {
  const struct {
    const char* text;
    const char* value;
    const char* left;
  } cases[] = {
      {"1.5 << 1", "F:1.5", "C:<< I:1"}, {"1.5 % 2", "F:1.5", "C:% I:2"},
      {"\"ab\" / 2", "S:ab", "C:/ I:2"},  {"1.5 & 1", "F:1.5", "C:& I:1"},
      {"\"ab\" | 1", "S:ab", "C:| I:1"},  {"5 ]", "I:5", "C:]"},
  };
  for (const auto& c : cases) {
    EvalHarness h;
    EXPECT_EQ(h.Eval(c.text), c.value) << c.text;
    EXPECT_EQ(h.Left(), c.left) << c.text;
    EXPECT_TRUE(h.Errors().empty()) << c.text;
  }
}

// An open parenthesis suspends the end of the line, so empty lines and comments are passed over.
// The bracket depth must be back at 0 afterwards, or later statements would run on as well.
TEST(ExpressionLevels, InsideParenthesesTheExpressionGoesOnOverLines) {
  EvalHarness h;
  h.Start({"(1 +", "", "  ; comment", "  2) * 3", "nop"}, 1);
  TExpRes res;
  Expression(h.A, res);
  EXPECT_EQ(asmtest::Describe(res), "I:9");
  EXPECT_TRUE(h.Errors().empty());
  EXPECT_EQ(h.A.Lex.BracketDepth, 0);
}

// The + 7 is not applied and the ", 8" is consumed too, so nothing of the failed statement is left
// to cause follow-up errors.
TEST(ExpressionLevels, AnErrorSkipsTheRestOfTheStatement) {
  EvalHarness h;
  h.Start("1 / 0 + 7, 8");
  TExpRes res;
  Expression(h.A, res);
  EXPECT_EQ(asmtest::Describe(res), "I:1");
  EXPECT_EQ(h.Left(), "");
}

// Once its line has an error, a further error neither counts nor skips the statement: the level
// that met it stops, and the looser levels still take their operators from what follows.
TEST(ExpressionLevels, AfterAnUncountedErrorTheLooserLevelsGoOn) {
  const struct {
    const char* text;
    const char* value;
    const char* left;
  } cases[] = {
      {"\"ab\" * 2 + 1", "S:ab", ""},      {"1 << \"ab\" + 2", "I:3", ""},
      {"1 & 1.5 << 2", "I:4", ""},         {"1 & 1.5 * 3 = 3", "I:1", ""},
      {"\"a\" = 1 = 1", "S:a", "C:= I:1"}, {"1 + \"ab\" = 1", "I:1", ""},
  };
  for (const auto& c : cases) {
    EvalHarness h;
    h.Start(c.text);
    // Makes the line look as if it already had an error.
    h.A.Lex.LastErrorLine = h.A.Lex.StatementLine;
    TExpRes res;
    Expression(h.A, res);
    EXPECT_EQ(asmtest::Describe(res), c.value) << c.text;
    EXPECT_EQ(h.Left(), c.left) << c.text;
  }
}

struct EntryCase {
  // Holds one of the typed entry functions, so a single table can cover them all.
  std::function<int32_t(AsmContext&)> entry;
  std::string text;
  int32_t value;
  // Goes into bLooseByteAndWordValues, which lowers the bottom limit of bytes to -256 and of words
  // to -65536; the top limits stay.
  bool loose = false;
  std::vector<int> errors = {};
};

// Floats round half to even, so 2.5 gives 2. A float beyond the signed range may still wrap to 32
// bits: 3000000000 - 4294967296 = -1294967296, while 1E20 is a range error. A value that is
// refused comes back as 0.
TEST(EntryPoints, IntegersInTheirRanges) {
  const EntryCase cases[] = {
      {IntExpression, "2.5", 2},
      {IntExpression, "3.7", 4},
      {IntExpression, "-2.5", -2},
      {IntExpression, "\"x\"", 120},
      {IntExpression, "\"xy\"", 0, false, {errSyntax}},
      {IntExpression, "99999999999999999999.0", 0, false, {errRange}},
      {IntExpression, "3000000000.0", -1294967296},
      {ByteExpression, "-128", -128},
      {ByteExpression, "255", 255},
      {ByteExpression, "-129", 0, false, {errRange}},
      {ByteExpression, "256", 0, false, {errRange}},
      {ByteExpression, "-200", 0, false, {errRange}},
      {ByteExpression, "-200", -200, true},
      {ByteExpression, "-256", -256, true},
      {ByteExpression, "-257", 0, true, {errRange}},
      {SignedByteExpression, "127", 127},
      {SignedByteExpression, "128", 0, false, {errRange}},
      {SignedByteExpression, "-128", -128},
      {UnsignedByteExpression, "255", 255},
      {UnsignedByteExpression, "-1", 0, false, {errRange}},
      {SixBitExpression, "63", 63},
      {SixBitExpression, "64", 0, false, {errRange}},
      {SixBitExpression, "-1", 0, false, {errRange}},
      {WordExpression, "-32768", -32768},
      {WordExpression, "65535", 65535},
      {WordExpression, "-32769", 0, false, {errRange}},
      {WordExpression, "-65536", -65536, true},
      {WordExpression, "-65537", 0, true, {errRange}},
      {WordExpression, "65536", 0, true, {errRange}},
      {UnsignedWordExpression, "65535", 65535},
      {UnsignedWordExpression, "65536", 0, false, {errRange}},
      {UnsignedWordExpression, "-1", 0, false, {errRange}},
  };
  for (const EntryCase& c : cases) {
    EvalHarness h;
    h.A.Options.bLooseByteAndWordValues = c.loose;
    h.Start(c.text);
    EXPECT_EQ(c.entry(h.A), c.value) << c.text;
    EXPECT_EQ(h.Errors(), c.errors) << c.text;
  }
}

TEST(EntryPoints, StringsAndFloats) {
  EvalHarness h;
  std::string text = "old";
  h.Start("\"ab\" + \"c\"");
  StringExpression(h.A, text);
  EXPECT_EQ(text, "abc");
  h.Start("3");
  StringExpression(h.A, text);
  // A result of the wrong type empties the target, so the old text cannot pass for the new value.
  EXPECT_EQ(text, "");
  EXPECT_EQ(h.Errors(), std::vector<int>{errSyntax});

  h.Start("3.25");
  EXPECT_EQ(FloatExpression(h.A), 3.25L);
  h.Start("3");
  // FloatExpression does not convert integers: 3 is an error, while 3.25 is accepted.
  EXPECT_EQ(FloatExpression(h.A), 0.0L);
  EXPECT_EQ(h.Errors(), std::vector<int>{errSyntax});
}

TEST(EntryPoints, OneCharacterStringsAreCodes) {
  TExpRes r;
  int32_t code = 0;
  r.Sort = erString;
  // Must give 255 and not -1, so the character has to be widened as unsigned.
  r.Str = "\xFF";
  EXPECT_TRUE(CharCodeOf(r, code));
  EXPECT_EQ(code, 255);
  r.Str = "ab";
  EXPECT_FALSE(CharCodeOf(r, code));
  r.Str = "";
  EXPECT_FALSE(CharCodeOf(r, code));
  r.Sort = erInteger;
  r.Str = "a";
  EXPECT_FALSE(CharCodeOf(r, code));
}

// Each case recurses by a different route: parentheses, signs, NOT and square brackets. The limit
// must stop them before the call stack runs out, set the abort flag and report a single error.
TEST(DeepNesting, EndsWithFatal212) {
  const struct {
    std::string text;
    bool inMacro;
  } cases[] = {
      {std::string(10000, '(') + "1" + std::string(10000, ')'), false},
      {std::string(10000, '-') + "1", false},
      {std::string(10000, '+') + "1", false},
      {[] {
         std::string s;
         for (int i = 0; i < 10000; ++i) s += "NOT ";
         return s + "0";
       }(),
       false},
      {std::string(10000, '[') + "\"nop\"" + std::string(10000, ']'), true},
  };
  for (const auto& c : cases) {
    EvalHarness h;
    h.Start(c.text);
    if (c.inMacro) {
      // Square brackets nest like this just inside a macro, so the lexer is told by hand that one
      // is active.
      h.A.Lex.pActiveMacro = 1;
      h.A.Lex.MacroDepth = 1;
    }
    TExpRes res;
    Expression(h.A, res);
    EXPECT_EQ(h.Errors(), std::vector<int>{errOutOfResources}) << c.text.substr(0, 10);
    EXPECT_TRUE(h.A.Run.bAbort);
    // The counter has to unwind on the error path too, or later expressions would begin with part
    // of the limit used up.
    EXPECT_EQ(h.A.Eval.Nesting, 0);
  }
}

TEST(DeepNesting, WithinTheLimitEvaluatesNormally) {
  EvalHarness h;
  EXPECT_EQ(h.Eval(std::string(200, '(') + "7" + std::string(200, ')')), "I:7");
  // 201 minus signs are an odd number, so the sign ends up negative.
  EXPECT_EQ(h.Eval(std::string(201, '-') + "7"), "I:-7");
  EXPECT_TRUE(h.Errors().empty());
  EXPECT_EQ(h.A.Lex.BracketDepth, 0);
}

}  // namespace
