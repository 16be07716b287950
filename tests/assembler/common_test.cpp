/*
 * Checks the small helpers the assembler leans on: roman numerals, leading digit parsing, float
 * rounding, folder creation and the error text table. Most tests walk a table of inputs and stream
 * the failing input into the message, so one bad row can be told from its neighbours. The folder
 * tests work on disk below the test temp directory, each in a folder of its own that it removes
 * before and after, so leftovers of an aborted run do no harm.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "assembler/Common.h"
#include "assembler/Diagnostics.h"

namespace {

using namespace assembler;

TEST(RomanNumerals, ReadRightToLeftWithoutRejectingIrregularForms) {
  const struct {
    const char* text;
    int32_t value;
  } cases[] = {{"", 0},     {"mcmxcix", 1999}, {"MCMXCIX", 1999}, {"IV", 4},
               {"XIV", 14}, {"IIX", 10},       {"VX", 5},         {"mmmcmxcix", 3999}};
  for (const auto& c : cases) EXPECT_EQ(RomanToInt(c.text), c.value) << c.text;
}

TEST(RomanNumerals, AForeignCharacterRaisesNamingIt) {
  try {
    RomanToInt("XIZ");
    // Without this line a call that returns normally would let the test pass.
    FAIL() << "no exception";
  } catch (const std::invalid_argument& e) {
    EXPECT_STREQ(e.what(), "Invalid character: Z");
  }
}

TEST(RomanNumerals, WrittenGreedilyWithTheSpecialTexts) {
  EXPECT_EQ(IntToRoman(3999), "MMMCMXCIX");
  EXPECT_EQ(IntToRoman(1994), "MCMXCIV");
  // 100000 is the largest number written out; one more switches to the fixed text.
  EXPECT_EQ(IntToRoman(100000), std::string(100, 'M'));
  EXPECT_EQ(IntToRoman(100001), "\"Romans they go houses?\"");
  EXPECT_EQ(IntToRoman(-1), "Ego operor non agnosco");
  // INT32_MIN has no positive counterpart in 32 bits, so the sign has to be tested before any
  // negation.
  EXPECT_EQ(IntToRoman(INT32_MIN), "Ego operor non agnosco");
  EXPECT_EQ(IntToRoman(0), "nihil");
  for (int32_t v = 1; v <= 3000; v += 7) EXPECT_EQ(RomanToInt(IntToRoman(v)), v) << v;
}

// The default -7 cannot result from reading digits in these rows, so it shows that the first
// character already stopped the reading. Signs, blanks and the $ prefix all count as foreign,
// while 0x10 yields 0 because its leading zero was read before the x.
TEST(LeadingDigits, ReadUntilTheFirstForeignCharacter) {
  const struct {
    const char* text;
    bool hex;
    int64_t expected;
  } cases[] = {
      {"1aF", true, 431},       {"12G4", true, 18},   {"$12", true, -7},  {"", true, -7},
      {"123abc", false, 123},   {" 12", false, -7},   {"-5", false, -7},  {"0x10", true, 0},
      {"007", false, 7},        {"FFFFFFFFFFFFFFFF", true, -1},
  };
  for (const auto& c : cases) {
    const int64_t got = c.hex ? HexStrToInt64Def(c.text, -7) : DecStrToInt64Def(c.text, -7);
    EXPECT_EQ(got, c.expected) << c.text;
  }
  // Twenty nines wrap in 64 bits.
  EXPECT_EQ(DecStrToInt64Def("99999999999999999999", 0),
            static_cast<int64_t>(static_cast<uint64_t>(99999999999999999ull) * 1000u + 999u));
}

TEST(LeadingDigits, DigitClasses) {
  EXPECT_EQ(HexDigitValue('7'), 7);
  EXPECT_EQ(HexDigitValue('a'), 10);
  EXPECT_EQ(HexDigitValue('F'), 15);
  // A foreign character gives the same 0 as the digit 0, so a caller has to ask IsHexDigit first
  // to tell them apart.
  EXPECT_EQ(HexDigitValue('g'), 0);
  EXPECT_TRUE(IsHexDigit('f'));
  EXPECT_FALSE(IsHexDigit('G'));
  EXPECT_FALSE(IsDecDigit('a'));
}

// The first two rows bracket the lift: 0.4999995 reaches 1 but 0.4999985 does not, so it is at
// least 0.0000005 and less than 0.0000015. Negative halves also go upwards, -2.5 to -2. Values
// beyond 64 bits saturate and NaN becomes 0.
TEST(Rounding, HalfUpLiftsValuesJustBelowOneHalf) {
  const struct {
    long double value;
    int64_t expected;
  } cases[] = {{0.4999995L, 1}, {0.4999985L, 0}, {2.5L, 3}, {-2.5L, -2}, {1.4L, 1}, {-0.7L, -1}};
  for (const auto& c : cases) EXPECT_EQ(RoundHalfUp(c.value), c.expected) << static_cast<double>(c.value);
  EXPECT_EQ(RoundHalfUp(1e30L), INT64_MAX);
  EXPECT_EQ(RoundHalfUp(-1e30L), INT64_MIN);
  EXPECT_EQ(RoundHalfUp(NAN), 0);
}

// Ties go to the even neighbour here, 2.5 to 2 and 3.5 to 4, unlike RoundHalfUp. The lower bound,
// minus two to the 63rd, still fits; its positive twin is one too large.
TEST(Rounding, FloatToIntegerConversionsRefuseWhatDoesNotFit) {
  int64_t out = 42;
  EXPECT_TRUE(RoundToInt64(2.5L, out));
  EXPECT_EQ(out, 2);
  EXPECT_TRUE(RoundToInt64(3.5L, out));
  EXPECT_EQ(out, 4);
  EXPECT_TRUE(RoundToInt64(-9223372036854775808.0L, out));
  EXPECT_EQ(out, INT64_MIN);
  // Set again so that the check after the three refusals proves that a refused conversion leaves
  // the output alone.
  out = 42;
  EXPECT_FALSE(RoundToInt64(9223372036854775808.0L, out));
  EXPECT_FALSE(RoundToInt64(INFINITY, out));
  EXPECT_FALSE(TruncToInt64(NAN, out));
  EXPECT_EQ(out, 42);
  EXPECT_TRUE(TruncToInt64(-2.7L, out));
  EXPECT_EQ(out, -2);
  EXPECT_EQ(ToDouble(1e4000L), HUGE_VAL);
  EXPECT_EQ(ToDouble(-1e4000L), -HUGE_VAL);
}

TEST(ForceFileDir, CreatesTheMissingFoldersOfAFile) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(testing::TempDir()) / "vesk_force_file_dir";
  fs::remove_all(root);
  fs::create_directories(root);
  // The backslashes have to work as separators on every platform the test runs on.
  ForceFileDir((root / "out\\hex\\a.hex").string());
  EXPECT_TRUE(fs::is_directory(root / "out" / "hex"));
  EXPECT_FALSE(fs::exists(root / "out" / "hex" / "a.hex"));
  const fs::path cwd = fs::current_path();
  // A bare file name has no folder part. Working inside root makes a folder created by mistake
  // show up in the entry count below, which expects only "out".
  fs::current_path(root);
  EXPECT_NO_THROW(ForceFileDir("a.hex"));
  // Restored before root is deleted, so that the process is not left in a folder that no longer
  // exists.
  fs::current_path(cwd);
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
  fs::remove_all(root);
}

TEST(ForceFileDir, AFolderThatCannotBeMadeRaises) {
  namespace fs = std::filesystem;
  const fs::path root = fs::path(testing::TempDir()) / "vesk_force_file_dir_blocked";
  fs::remove_all(root);
  fs::create_directories(root);
  { std::FILE* f = std::fopen((root / "plain").string().c_str(), "w"); std::fclose(f); }
  // "plain" is a regular file, so no folder can be created beneath it.
  EXPECT_THROW(ForceFileDir((root / "plain" / "sub" / "a.hex").string()), std::runtime_error);
  fs::remove_all(root);
}

// 200 and 245 sit just outside the table, which runs from 201 to 244. Code 228 is inside it with
// an empty text, so it overwrites the string instead of keeping it.
TEST(ErrorTexts, CodesOutsideTheTableLeaveTheTextAlone) {
  std::string text = "kept";
  ErrorText(200, text);
  EXPECT_EQ(text, "kept");
  ErrorText(245, text);
  EXPECT_EQ(text, "kept");
  ErrorText(228, text);
  EXPECT_EQ(text, "");
}

TEST(ErrorTexts, SampleOfTheFixedTexts) {
  const struct {
    int code;
    const char* text;
  } cases[] = {
      {201, "Syntax Error"},
      {203, "Illegal String"},
      {211, "I haven't implemented this yet, sorry :("},
      {212, "Ran out of resources - endless loop?"},
      {217, "Internal Error! Vesk has screwed up :("},
      {219, "Nesting Error - can't nest procedure or macro definitions, sorry"},
      {222, "Label Not Found"},
      {230, "Illegal Skip (Can't correctly skip this line)"},
      {236, "Switch_Type_Mismatch"},
      {241, "Unclosed For Loop"},
      {244, "Unclosed While"},
  };
  for (const auto& c : cases) EXPECT_EQ(ErrorMessage(c.code), c.text) << c.code;
  for (int code = 201; code <= 244; ++code)
    if (code != 228) {
      EXPECT_FALSE(ErrorMessage(code).empty()) << code;
    }
}

}  // namespace
