/*
 * Runs the disassembler page against a view made of plain data. A click reads the definition lines
 * and options from the view, runs the disassembler in the page's context and hands the output, and
 * where needed an image dump, back to the view. The main check is a round trip: assemble,
 * disassemble, assemble again and compare the flash.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/DisassemblerPage.h"
#include "shell/HeadlessAssembly.h"
#include "tests/disassembler/DisassemblerFixture.h"
#include "tests/disassembler/RoundTrip.h"

namespace {

using Lines = std::vector<std::string>;
using disassembler_test::DefHex;
using disassembler_test::FirstDifference;
using disassembler_test::Joined;
using disassembler_test::RegisterPrelude;
using disassembler_test::UsedFlashEnd;

// Tests set definition and options before a click and read output and dump after it. The counters
// tell a run that showed nothing from one that showed empty text.
class FakeMirelView : public shell::MirelView {
 public:
  Lines DefinitionLines() override { return definition; }
  disassembler::DisassemblerOptions Options() override { return options; }
  void ShowOutput(const Lines& lines) override {
    output = lines;
    ++outputShown;
  }
  void ShowMirelHexDump(const Lines& lines) override {
    dump = lines;
    ++dumpsShown;
  }
  Lines definition, output, dump;
  disassembler::DisassemblerOptions options;
  int outputShown = 0, dumpsShown = 0;
};

const Lines kProgram = {
    " setcpu \"atmega128\"",  " org 0",          "start: ldi r16,#10", "count: dec r16",     " brne count",
    " rcall fetch",             " rjmp start",      "fetch: ldi r30,#low(table)", " ldi r31,#high(table)", " lpm r0,z+",
    " out $3B,r0",            " ret",             "table: db 1,2,3,4"};

TEST(DisassemblerPage, ZSeesTheLastAssemblyAndItsOutputAssemblesToTheSameFlash) {
  shell::HeadlessAssembly assembly;
  ASSERT_TRUE(assembly.Run("/tmp/prog.asm", kProgram)) << Joined(assembly.ReportLines());
  const std::vector<std::uint8_t> flash = assembly.Context().Images.FlashImage;
  FakeMirelView view;
  shell::DisassemblerPage page(view, assembly.Link());
  const std::uint32_t end = UsedFlashEnd(flash);
  // The program ends with the four table bytes, so end - 4 is where the code stops and the data
  // begins.
  view.definition = {"Z", "i" + DefHex(end - 4), "b4"};
  page.btnDisassembleClick();
  ASSERT_EQ(view.outputShown, 1);
  EXPECT_GE(view.dumpsShown, 1);  // "Z" refreshes the image dump
  ASSERT_EQ(view.dump.size(), 4096u);
  // The LDI is the word E00A, stored low byte first.
  EXPECT_EQ(view.dump[0].substr(0, 11), "0000  0A E0");  // ldi r16,#10

  Lines again = RegisterPrelude("atmega128", assembly.Context().Parts.IOBase);
  // The prelude goes first, made with the same processor and I/O base as the first assembly, so
  // that both runs work under equal conditions.
  again.insert(again.end(), view.output.begin(), view.output.end());
  shell::HeadlessAssembly second;
  ASSERT_TRUE(second.Run("/tmp/again.asm", again)) << Joined(second.ReportLines()) << Joined(view.output);
  EXPECT_EQ(FirstDifference(second.Context().Images.FlashImage, flash), -1) << Joined(view.output);
}

TEST(DisassemblerPage, TheCheckBoxesAreReadAtEveryRun) {
  FakeMirelView view;
  shell::DisassemblerPage page(view, {});
  view.definition = {"o10"};
  view.options.PlantOffsets = false;
  page.btnDisassembleClick();
  EXPECT_EQ(view.output, (Lines{disassembler_test::SourceLine("", "ORG $0010")}));
  // Options are changed between two clicks on one page, so values kept from its construction would
  // fail here.
  view.options.CommentAddr = true;
  page.btnDisassembleClick();
  EXPECT_EQ(view.output, (Lines{disassembler_test::SourceLine("", "ORG $0010", "0000 ")}));
}

TEST(DisassemblerPage, AClickWhileARunPumpsTheWindowStartsNoSecondRun) {
  FakeMirelView view;
  shell::DisassemblerPage page(view, {});
  view.definition = {"_", "_", "_"};
  int pumps = 0;
  // The hook clicks the button again from inside the run. Without the page's guard each click
  // would start another run within the last.
  page.Context().Pump.SetHook([&] {
    ++pumps;
    page.btnDisassembleClick();
  });
  page.btnDisassembleClick();
  // If the hook had not been called, the checks below would prove nothing.
  EXPECT_GT(pumps, 0);
  EXPECT_EQ(view.outputShown, 1);
  EXPECT_FALSE(page.Running());
}

TEST(DisassemblerPage, FileNamesResolveBesideTheDefinitionFile) {
  FakeMirelView view;
  shell::DisassemblerPage page(view, {});
  page.SetDefinitionFile("/defs/sub/prog.def");
  EXPECT_EQ(page.Context().DefinitionDir, "/defs/sub");
  page.SetDefinitionFile("NEWFILE.DEF");
  EXPECT_EQ(page.Context().DefinitionDir, "");
}

}  // namespace
