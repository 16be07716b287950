#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "SourceTreeHarness.h"
#include "assembler/Diagnostics.h"
#include "assembler/Macros.h"

namespace {

using asmtest::AssemblyHarness;
using Lines = std::vector<std::string>;
using Codes = std::vector<int>;

// The names of the symbols whose name holds `part`, in order of creation.
std::vector<std::string> NamesWith(AssemblyHarness& h, const std::string& part) {
  std::vector<std::string> names;
  for (const assembler::TRec* s = h.A.Syms.AllSymbolsHead; s; s = s->AllSymbolsNext)
    if (s->Name.find(part) != std::string::npos) names.push_back(s->Name);
  return names;
}

TEST(Macros, ArgumentsStandForTheirParametersInTheBody) {
  const struct {
    const char* what;
    Lines source;
    std::string bytes;
  } cases[] = {
      {"two parameters", {"m MACRO (a, b)", " DB b, a", " MEND", " m(1, 2)", " m(3, 4)"}, "02 01 04 03"},
      {"no parameters", {"m MACRO ()", " DB 7", " ENDM", " m()", " m()"}, "07 07"},
      {"an expression argument", {"m MACRO (a)", " DB a * 2", " ENDMACRO", " m((1 + 2) * 3)"}, "12"},
      // The braces keep the comma inside the argument, which is a whole statement here.
      {"an argument in braces", {"m MACRO (s)", " s", " MEND", " m({DB 5, 6})"}, "05 06"},
      {"a parameter used twice", {"m MACRO (a)", " DB a, a + 1", " MEND", " m(8)"}, "08 09"},
      {"text after a parameter name is passed over", {"m MACRO (a junk, b)", " DB a, b", " MEND", " m(1, 2)"},
       "01 02"},
      {"a call passes its parameter on", {"inner MACRO (v)", " DB v", " MEND", "outer MACRO (w)", " inner(w + 1)",
                                          " DB w", " MEND", " outer(4)"},
       "05 04"},
      {"a call before the definition", {" m(3)", "m MACRO (a)", " DB a", " MEND", " m(4)"}, "03 04"},
      {"a label on the call line", {"here m(1)", "m MACRO (a)", " DB a", " MEND", " DW here"}, "01 00 00"},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    EXPECT_TRUE(h.Run(c.source)) << c.what << ": " << (h.report.empty() ? "" : h.report[0]);
    const size_t n = (c.bytes.size() + 1) / 3 + 1;
    EXPECT_EQ(h.Bytes(0, n), c.bytes + " FF") << c.what;
  }
}

TEST(Macros, DefinitionAndCallErrors) {
  using namespace assembler;
  const struct {
    const char* what;
    Lines source;
    Codes errors;
  } cases[] = {
      {"too many arguments", {"m MACRO (a)", " DB a", " MEND", " m(1, 2)"}, {errTooManyParameters}},
      {"too few arguments", {"m MACRO (a, b)", " DB a", " MEND", " m(1)"}, {errNotEnoughParameters}},
      {"an empty argument", {"m MACRO (a)", " DB a", " MEND", " m()"}, {errSyntax}},
      {"an argument to a macro without parameters", {"m MACRO ()", " nop", " MEND", " m(1)"}, {errTooManyParameters}},
      {"a call not closed on its line", {"m MACRO (a)", " DB a", " MEND", " m(1", " nop"}, {errSyntax}},
      {"a missing definition", {" nop", " nowhere(1, 2)", " nop"}, {errMissingMacro}},
      {"a duplicated parameter", {"m MACRO (a, a)", " MEND"}, {errParameterDuplicated}},
      {"a parameter that is no name", {"m MACRO (a, 2)", " MEND"}, {errNotImplemented}},
      {"a parameter list not closed", {"m MACRO (a", " MEND"}, {errSyntax}},
      {"no parameter list", {"m MACRO", " DB 1", " MEND", " DB 2"}, {errSyntax}},
      {"no name", {" MACRO (a)", " DB 1", " MEND"}, {errSyntax}},
      {"MEND in the flow of statements", {" MEND"}, {errSyntax}},
      {"a definition inside a procedure", {"p PROC", "m MACRO ()", " MEND", " RET", " ENDP"}, {errNesting}},
      {"a definition inside a macro body", {"outer MACRO ()", "inner MACRO ()", " MEND", " MEND", " outer()"},
       {errNesting}},
      {"two definitions of one name", {"m MACRO ()", " MEND", "m MACRO ()", " MEND"}, {errLabelRedefined}},
      {"a call of a name that is no macro", {"val = 3", " val(1)"}, {errSyntax}},
  };
  asmtest::ExpectEachFails(cases);
}

TEST(Macros, ARefusedDefinitionIsPassedOverNotAssembled) {
  AssemblyHarness h;
  h.OutputPass({"m MACRO", " DB 1", " MEND", " DB 2"});
  EXPECT_EQ(h.errorCodes, Codes{assembler::errSyntax});
  EXPECT_EQ(h.Bytes(0, 2), "02 FF");
}

TEST(Macros, EachCallGivesItsLabelsAPrefixOfItsOwn) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"m MACRO (v)", "here: DB v", " DW here", " MEND", " m(1)", " m(2)"}));
  const auto names = NamesWith(h, ".here");
  ASSERT_EQ(names.size(), 2u);
  EXPECT_NE(names[0], names[1]);
  for (const std::string& name : names) {
    EXPECT_TRUE(name.starts_with("m[")) << name;
    EXPECT_EQ(name.find("]."), 8u) << name;  // six hex digits of the token count
  }
  EXPECT_EQ(h.Value(names[0]), 0);
  EXPECT_EQ(h.Value(names[1]), 3);
  EXPECT_EQ(h.Bytes(0, 7), "01 00 00 02 03 00 FF");
}

// Every repetition of a loop reads a call at the same token count, so the repetition has to tell
// the calls apart: a valid program with a macro in a loop assembles.
TEST(Macros, ACallInsideALoopGetsAPrefixPerRepetition) {
  const struct {
    const char* what;
    Lines loop;
    std::string bytes;
  } cases[] = {
      {"LOOP", {" LOOP 3", " m(1)", " LEND"}, "01 00 00 01 03 00 01 06 00"},
      {"FOR", {" FOR i = 1 TO 2", " m(i)", " NEXT"}, "01 00 00 02 03 00"},
      {"REPEAT", {"n = 0", " REPEAT", " m(n)", "n = n + 1", " UNTIL n == 2"}, "00 00 00 01 03 00"},
      {"WHILE", {"n = 0", " WHILE n < 2", " m(n)", "n = n + 1", " WEND"}, "00 00 00 01 03 00"},
      {"nested loops", {" LOOP 2", " LOOP 2", " m(2)", " LEND", " LEND"},
       "02 00 00 02 03 00 02 06 00 02 09 00"},
  };
  for (const auto& c : cases) {
    Lines source{"m MACRO (v)", "here: DB v", " DW here", " MEND"};
    source.insert(source.end(), c.loop.begin(), c.loop.end());
    AssemblyHarness h;
    EXPECT_TRUE(h.Run(source)) << c.what << ": " << (h.report.empty() ? "" : h.report[0]);
    const size_t n = (c.bytes.size() + 1) / 3 + 1;
    EXPECT_EQ(h.Bytes(0, n), c.bytes + " FF") << c.what;
    const auto names = NamesWith(h, ".here");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), names.size()) << c.what;
  }
}

// The token count goes back to the INCLUDE when the included file ends, and to the call each
// time an argument's text is read: two calls may meet one count, and each still gets labels of
// its own, the same in every pass.
TEST(Macros, CallsThatMeetOneTokenCountGetPrefixesOfTheirOwn) {
  const Lines definition{"m MACRO ()", "lab: nop", " DW lab", " MEND"};
  {
    asmtest::SourceTreeHarness h;
    h.File("calls.inc", {" nop", " m()"});
    Lines source = definition;
    source.insert(source.end(), {" INCLUDE \"calls.inc\"", " DW 5", " m()"});
    ASSERT_TRUE(h.Run(source)) << (h.report.empty() ? "" : h.report[0]);
    EXPECT_EQ(h.Bytes(0, 13), "00 00 00 00 02 00 05 00 00 00 08 00 FF");
    const auto names = NamesWith(h, ".lab");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[0], names[1]);
  }
  {
    AssemblyHarness h;
    Lines source = definition;
    source.insert(source.end(), {"twice MACRO (s)", " s", " s", " MEND", " twice({m()})"});
    ASSERT_TRUE(h.Run(source)) << (h.report.empty() ? "" : h.report[0]);
    EXPECT_EQ(h.Bytes(0, 9), "00 00 00 00 00 00 04 00 FF");
    const auto names = NamesWith(h, ".lab");
    ASSERT_EQ(names.size(), 2u);
    EXPECT_EQ(names[1], names[0].substr(0, names[0].size() - 5) + "/1].lab");
  }
}

TEST(Macros, ThePrefixIsTheCountInHexAndTheRepetitionInsideLoops) {
  AssemblyHarness h;
  h.A.Lex.ProcPrefix = "p.";
  EXPECT_EQ(assembler::MacroCallPrefix(h.A, "m", 0x1A), "p.m[00001A].");
  EXPECT_EQ(assembler::MacroCallPrefix(h.A, "m", 0x1234567), "p.m[1234567].");
  h.A.Blocks.LoopDepth = 1;
  h.A.Loops.Repetitions = 0x2B;
  EXPECT_EQ(assembler::MacroCallPrefix(h.A, "m", 0x1A), "p.m[00001A:2B].");
  h.A.Loops.Repetitions = 0;
  EXPECT_EQ(assembler::MacroCallPrefix(h.A, "m", 0), "p.m[000000:0].");
  h.A.Loops.Repetitions = -1;
  EXPECT_EQ(assembler::MacroCallPrefix(h.A, "m", -2), "p.m[FFFFFFFE:FFFFFFFF].");
  h.A.Blocks.LoopDepth = 0;
  h.A.Lex.ProcPrefix.clear();
  EXPECT_EQ(assembler::MacroCallPrefix(h.A, "a_long_macro_name", 0xABCDEF), "a_long_macro_name[ABCDEF].");
}

// Seventeen calls that meet one count: the number of the use after the "/" is in hex too.
TEST(Macros, TheUseOfAPrefixGivenOutBeforeIsCountedInHex) {
  AssemblyHarness h;
  Lines source{"m MACRO ()", "lab: nop", " MEND", "many MACRO (s)"};
  source.insert(source.end(), 17, " s");
  source.insert(source.end(), {" MEND", " many({m()})"});
  ASSERT_TRUE(h.Run(source)) << (h.report.empty() ? "" : h.report[0]);
  const auto names = NamesWith(h, ".lab");
  ASSERT_EQ(names.size(), 17u);
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()).size(), 17u);
  const std::string first = names[0].substr(0, names[0].size() - 5);
  EXPECT_EQ(names[1], first + "/1].lab");
  EXPECT_EQ(names[15], first + "/F].lab");
  EXPECT_EQ(names[16], first + "/10].lab");
}

// The prefixes and every saved position must come out the same in every pass: otherwise labels of
// a body would be new names in each pass and the run would never settle.
TEST(Macros, EveryPassReadsTheSameItemsInTheSameOrder) {
  AssemblyHarness h;
  std::vector<int32_t> itemsAtPassStart;
  h.A.Pump.SetHook([&h, &itemsAtPassStart] { itemsAtPassStart.push_back(h.A.Lex.cItem); });
  const Lines source{
      " m(1)",  // before the definition: passed over in pass 1, expanded from pass 2 on
      "m MACRO (v)", " DW ahead", "ahead: DB v", " MEND",  // a forward reference inside the body
      " LOOP 2", " m(2)", " FOR i = 1 TO 2", " m(i)", " NEXT", " LEND",
      "n = 0", " WHILE n < 2", " m(n)", "n = n + 1", " WEND",
      " IF 0", " m(9)", " ENDIF",
  };
  ASSERT_TRUE(h.Run(source)) << (h.report.empty() ? "" : h.report[0]);
  // The hook runs at every pass start: from the second call on it sees the count the pass before
  // ended with.
  ASSERT_GE(itemsAtPassStart.size(), 3u);
  for (size_t i = 2; i < itemsAtPassStart.size(); ++i) EXPECT_EQ(itemsAtPassStart[i], itemsAtPassStart[1]) << i;
  // Every label of a body was defined in the closing pass: none is left from a pass whose
  // prefixes differed.
  const auto names = NamesWith(h, ".ahead");
  EXPECT_EQ(names.size(), 1u + 2u + 4u + 2u);
  for (const std::string& name : names) {
    const assembler::TRec* s = h.Symbol(name);
    EXPECT_EQ(s->Mode, assembler::T_Addr) << name;
    EXPECT_EQ(s->LastPass, h.Passes()) << name;
  }
}

// The definition is recognised again in each pass by the token count at it, which a loop's
// repetitions and a skipped body leave alike.
TEST(Macros, ADefinitionAfterALoopWhoseCountSettlesLaterIsTheSameDefinition) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({" LOOP count", " DB 1", " LEND", "m MACRO (v)", " DB v", " MEND", " m(2)", "count = 3"}))
      << (h.report.empty() ? "" : h.report[0]);
  EXPECT_EQ(h.Bytes(0, 5), "01 01 01 02 FF");
}

TEST(Macros, CallsNestedTooDeeplyEndTheRun) {
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({"r MACRO ()", " r()", " MEND", " r()"}));
  EXPECT_EQ(h.errorCodes, Codes{assembler::errOutOfResources});
  EXPECT_TRUE(h.HasLine("ABORTED!"));
  // A recursion that stops on a condition is fine.
  AssemblyHarness ok;
  EXPECT_TRUE(ok.Run({"r MACRO (n)", " IF n > 0", " DB n", " r(n - 1)", " ENDIF", " MEND", " r(3)"}));
  EXPECT_EQ(ok.Bytes(0, 4), "03 02 01 FF");
}

}  // namespace
