/*
 * Runs assembler sources from statement to file: directives register outputs during a run, and
 * WriteOutputs then writes the registered files and shows the symbol page. OutputRun ties the two
 * steps together, with a temporary folder as the main source's folder and a callback that records
 * each page shown. The tests compare files with golden texts, with a model of the memory contents
 * or with avr-objcopy, and cover replaced names, failed runs, syntax errors, the file limit and
 * files that can't be written. Where a test calls the harness directly instead of
 * OutputRun::Write, outputs are registered but not yet written.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "OutputDir.h"
#include "assembler/OutputList.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace {

using asmtest::AssemblyHarness;
using asmtest::OutputDir;
using Lines = std::vector<std::string>;

// Assembles sources whose outputs go to a folder of their own, as the main source's folder.
struct OutputRun {
  // Relative output names resolve against mainFolder, so it must be set before the first run. The
  // callback captures this, so an OutputRun has to stay where it was built and must not be copied
  // or moved.
  OutputRun() {
    h.mainFolder = dir.path;
    h.A.Outputs.WebAddress = "https://example.test/vesk";
    h.A.Outputs.OnShowSymbols = [this](const Lines& lines) { pages.push_back(lines); };
  }

  // The run must succeed; the result is that of writing its outputs.
  bool Write(Lines source) {
    // Without this, pages of an earlier Write on the same object would be counted with those of
    // the new one.
    pages.clear();
    // Copied before the source is moved into the run, because the failure message is built when
    // the vector may already be emptied.
    const std::string first = source.empty() ? "" : source.front();
    // Not fatal: after a failed run the writing still takes place, and its result alone is
    // returned. Tests that expect a run to fail call h.Run themselves.
    EXPECT_TRUE(h.Run(std::move(source))) << first << (h.report.empty() ? "" : "\n" + h.report.front());
    return assembler::WriteOutputs(h.A);
  }

  bool Reported(const std::string& fragment) const {
    return std::any_of(h.report.begin(), h.report.end(),
                       [&](const std::string& line) { return line.find(fragment) != std::string::npos; });
  }

  // Declared before the harness, so it is destroyed after it and the folder outlives the assembler
  // that writes into it.
  OutputDir dir;
  AssemblyHarness h;
  std::vector<Lines> pages;  // every listing the symbol page was given
};

std::string Hex(uint32_t v, int digits) { return platform::IntToHex(v, digits); }

// A byte that differs between neighbouring addresses, so that a shifted read shows.
uint8_t Pattern(uint32_t address) { return static_cast<uint8_t>(((address * 0x9E3779B1u) >> 24) ^ address); }

// Covers start up to, but not including, start + count.
struct Region {
  uint32_t start, count;
};

// Where the source of the range test places pattern bytes: flash at both ends and around 64 KB,
// the end of the EEPROM, and all of the fuse and programmer-settings images.
constexpr Region kPlaced[] = {{0x000000, 0x140}, {0x00FFE0, 0x40},  {0x03FFE0, 0x20},
                              {0x10FFE0, 0x20},  {0x200000, 16},    {0x300000, 48}};

// Every other unified address reads as erased memory (nothing there, or flash and EEPROM never
// written).
uint8_t Expected(uint32_t address) {
  // Comparing the offset with the count avoids forming start + count, and testing address >= start
  // first keeps the unsigned subtraction from wrapping.
  for (const Region& r : kPlaced)
    if (address >= r.start && address - r.start < r.count) return Pattern(address);
  return 0xFF;
}

// Emits an org line and then db lines of at most 16 bytes. Each byte is computed from its full
// unified address, the same way Expected does it, so source and model agree.
void Place(Lines& source, const Region& r) {
  source.push_back("  org $" + Hex(r.start, 6));
  for (uint32_t a = r.start; a < r.start + r.count; a += 16) {
    // The inner loop puts a comma before each value but the first; std::min cuts the last line
    // short when the count is not a multiple of 16.
    std::string line = "  db ";
    for (uint32_t b = a; b < std::min(a + 16, r.start + r.count); ++b)
      line += (b == a ? "$" : ",$") + Hex(Pattern(b), 2);
    source.push_back(line);
  }
}

// Builds the text of an output statement; nothing is registered until that source is run. For
// "output_bin", "r0.bin" and {0x000003, 0x125} the line is: output_bin "r0.bin", $000003, $0125.
std::string Register(const char* directive, const std::string& name, Region r) {
  return std::string("  ") + directive + " \"" + name + "\", $" + Hex(r.start, 6) + ", $" + Hex(r.count, 4);
}

// Intel HEX data records (type 00) or S1 records.
Lines DataRecords(const std::string& text, char kind) {
  Lines out;
  for (const std::string& line : platform::SplitLines(text)) {
    // The type digits stand at index 7. The length test has to come first, since compare throws
    // for a position past the end. Any kind other than ':' selects S1 records, so S2 and S3 data
    // would be left out.
    const bool data = kind == ':' ? line.size() > 9 && line[0] == ':' && line.compare(7, 2, "00") == 0
                                  : line.rfind("S1", 0) == 0;
    if (data) out.push_back(line);
  }
  return out;
}

// Ranges through the unified address space: unaligned starts, 64 KB crossings, the end of the
// flash image, the EEPROM, fuse and settings windows and the gaps between them, and past 16 MB.
TEST(OutputList, HexFilesOfASourceDecodeToItsBinaryOfTheSameRange) {
  if (!asmtest::HaveObjcopy()) GTEST_SKIP() << "avr-objcopy is not installed";
  // 0x00FFF3 + 0x30, for example, takes 13 placed bytes below 64 KB, 32 placed bytes above it and
  // 3 erased ones, as the placed region ends at 0x10020.
  const Region ranges[] = {{0x000003, 0x125}, {0x00FFF3, 0x30}, {0x03FFF5, 0x20}, {0x10FFF1, 0x1E},
                           {0x1FFFFA, 0x1A},  {0x2FFFF7, 0x60}, {0xFFFFF5, 0x22}, {0x0100, 0x35}};
  Lines source;
  for (const Region& r : kPlaced) Place(source, r);
  for (size_t i = 0; i < std::size(ranges); ++i) {
    const std::string n = "r" + std::to_string(i);
    // Each range is registered in three formats under one stem, so a single run yields the binary
    // and both hex files from the same memory.
    source.push_back(Register("output_bin", n + ".bin", ranges[i]));
    source.push_back(Register("output_intel", n + ".hex", ranges[i]));
    source.push_back(Register("output_srec", n + ".s19", ranges[i]));
  }
  OutputRun run;
  ASSERT_TRUE(run.Write(source));
  for (size_t i = 0; i < std::size(ranges); ++i) {
    const Region& r = ranges[i];
    SCOPED_TRACE(testing::Message() << std::hex << r.start << " +" << r.count);
    const std::string n = "r" + std::to_string(i);
    std::string expected;
    // Computed from the model, not from a file. This pins the binary down first, so the decoded
    // hex files can then be compared with it.
    for (uint32_t a = r.start; a < r.start + r.count; ++a) expected.push_back(static_cast<char>(Expected(a)));
    const std::string bin = run.dir.Read(n + ".bin");
    EXPECT_EQ(bin, expected);
    EXPECT_EQ(asmtest::DecodeWithObjcopy(run.dir, "ihex", n + ".hex"), bin);
    EXPECT_EQ(asmtest::DecodeWithObjcopy(run.dir, "srec", n + ".s19"), bin);
  }
}

// Below 64 KB and from a 16-byte boundary, the data records are the ones the independent tool
// writes for the binary of the same range.
TEST(OutputList, AlignedRangesGiveTheDataRecordsOfTheIndependentTool) {
  if (!asmtest::HaveObjcopy()) GTEST_SKIP() << "avr-objcopy is not installed";
  // Each range fits S1 records; the last ends at exactly 0x10000. Its first 32 bytes are erased
  // memory and its last 32 are pattern bytes.
  const Region ranges[] = {{0x0000, 0x40}, {0x0100, 0x35}, {0xFFC0, 0x40}};
  Lines source;
  for (const Region& r : kPlaced) Place(source, r);
  for (size_t i = 0; i < std::size(ranges); ++i) {
    const std::string n = "a" + std::to_string(i);
    source.push_back(Register("output_bin", n + ".bin", ranges[i]));
    source.push_back(Register("output_intel", n + ".hex", ranges[i]));
    // Uses output_motorola where the test above uses output_srec; both directives give S-records.
    source.push_back(Register("output_motorola", n + ".s19", ranges[i]));
  }
  OutputRun run;
  ASSERT_TRUE(run.Write(source));
  for (size_t i = 0; i < std::size(ranges); ++i) {
    SCOPED_TRACE(ranges[i].start);
    const std::string n = "a" + std::to_string(i);
    const Lines hex = DataRecords(run.dir.Read(n + ".hex"), ':');
    const Lines srec = DataRecords(run.dir.Read(n + ".s19"), 'S');
    // Guards the comparison below, which two empty lists would pass.
    EXPECT_FALSE(hex.empty());
    // The tool encodes the binary of this same run. That file holds no address, so the start is
    // passed along with it.
    EXPECT_EQ(hex, DataRecords(asmtest::EncodeWithObjcopy(run.dir, "ihex", n + ".bin", ranges[i].start), ':'));
    EXPECT_EQ(srec, DataRecords(asmtest::EncodeWithObjcopy(run.dir, "srec", n + ".bin", ranges[i].start), 'S'));
  }
}

// "db" with `count` bytes counting up from `first`.
std::string DbLine(uint32_t first, uint32_t count) {
  // Values are written with two hex digits, so first + count should not go past 0x100. DbLine(1,
  // 3) gives: db $01,$02,$03.
  std::string line = "  db ";
  for (uint32_t i = 0; i < count; ++i) line += (i ? ",$" : "$") + Hex(first + i, 2);
  return line;
}

TEST(OutputList, EveryKindWritesItsFileFromTheSource) {
  const std::string pad(24, ' ');
  // Texts are exact, line ends and checksums included. In a.hex, 08+08 and the data 01 to 08 add
  // up to 0x34, so the checksum is 0x100 - 0x34 = 0xCC. In e.bin the range starts one byte before
  // the data and ends one after, so 0xFF stands on both sides. An empty unit comment leaves out
  // its line and the blank line after it, and a zero count replaces the array with a notice.
  const struct {
    Lines source;
    std::string file;
    std::string text;
  } cases[] = {
      {{"  org 8", DbLine(1, 20), "  output_intel \"a.hex\", 8, 20"},
       "a.hex",
       ":020000040000FA\r\n:080008000102030405060708CC\r\n:0C001000090A0B0C0D0E0F101112131436\r\n:00000001FF\r\n"},
      // The line at $10000 needs an extended address record of its own.
      {{"  org $FFF8", DbLine(0xA0, 16), "  output_intel \"b.hex\", $FFF8, 16"},
       "b.hex",
       ":020000040000FA\r\n:08FFF800A0A1A2A3A4A5A6A7E5\r\n:020000040001F9\r\n:08000000A8A9AAABACADAEAF9C\r\n"
       ":00000001FF\r\n"},
      {{DbLine(1, 16), "  output_srec \"c.s19\", 0, 16"},
       "c.s19",
       "S00600004844521B\r\nS11300000102030405060708090A0B0C0D0E0F1064\r\nS9030000FC\r\n"},
      // Ending at $10008, the range needs three address bytes.
      {{"  org $FFF8", DbLine(0xA0, 16), "  output_motorola \"d.s28\", $FFF8, 16"},
       "d.s28",
       "S00600004844521B\r\nS20C00FFF8A0A1A2A3A4A5A6A7E0\r\nS20C010000A8A9AAABACADAEAF96\r\nS804000000FB\r\n"},
      {{"  org $10", "  db 1,2,3", "  output_bin \"e.bin\", $0F, 5"}, "e.bin", "\xFF\x01\x02\x03\xFF"},
      {{"  org $0E", DbLine(0x0E, 20), "  output_db \"f.asm\", $0E, 20"},
       "f.asm",
       pad + "org $00000E\r\n\r\n" + pad + "db $0E,$0F ; 00000E\r\n" + pad +
           "db $10,$11,$12,$13,$14,$15,$16,$17,$18,$19,$1A,$1B,$1C,$1D,$1E,$1F ; 000010\r\n" + pad +
           "db $20,$21 ; 000020\r\n"},
      {{"  org $10", DbLine(0x10, 20), "  output_unit \"gen/boot.pas\", \"boot\", \"BootImage\", \"// boot loader\", $10, 20"},
       "gen/boot.pas",
       "unit boot; // This file was automatically generated by VeskAVR\r\n"
       "\r\n"
       "// boot loader\r\n"
       "\r\n"
       "// This data was generated automatically by VeskAVR (see https://example.test/vesk) using an "
       "output_unit command.\r\n"
       "// eg:\r\n"
       "// output_unit \"gen/boot.pas\",\"boot\",\"BootImage\",\"// boot loader\",16,20\r\n"
       "\r\n"
       "interface\r\n"
       "\r\n"
       "const BootImage :array[0..19] of byte = (\r\n"
       "  $10,$11,$12,$13,$14,$15,$16,$17,$18,$19,$1A,$1B,$1C,$1D,$1E,$1F,  //10 .. 1F\r\n"
       "  $20,$21,$22,$23); //20 .. 23\r\n"
       "\r\n"
       "implementation\r\n"
       "\r\n"
       "end.\r\n"
       "\r\n"},
      {{"  output_unit \"empty.pas\", \"e\", \"E\", \"\", 0, 0"},
       "empty.pas",
       "unit e; // This file was automatically generated by VeskAVR\r\n"
       "\r\n"
       "// This data was generated automatically by VeskAVR (see https://example.test/vesk) using an "
       "output_unit command.\r\n"
       "// eg:\r\n"
       "// output_unit \"empty.pas\",\"e\",\"E\",\"\",0,0\r\n"
       "\r\n"
       "interface\r\n"
       "\r\n"
       "// The base address or count values in Vesk were invalid. No code generated...\r\n"
       "\r\n"
       "implementation\r\n"
       "\r\n"
       "end.\r\n"
       "\r\n"},
  };
  for (const auto& c : cases) {
    // A fresh folder and assembler for each case, so a file or setting from one can't make another
    // pass.
    OutputRun run;
    EXPECT_TRUE(run.Write(c.source)) << c.file;
    EXPECT_EQ(run.dir.Read(c.file), c.text) << c.file;
  }
}

TEST(OutputList, TheSameFileNameKeepsTheLaterStatement) {
  OutputRun run;
  // For same.bin the later range wins, giving bytes 2 and 3. For kind.out the later statement also
  // changes the format, from Intel HEX to binary. Names that differ in letter case are two
  // outputs, which needs a file system that tells them apart.
  ASSERT_TRUE(run.Write({"  db 1,2,3,4",
                         "  output_bin \"same.bin\", 0, 4",
                         "  output_bin \"same.bin\", 2, 2",
                         "  output_intel \"kind.out\", 0, 4",
                         "  output_bin \"kind.out\", 1, 1",
                         "  output_bin \"Case.bin\", 0, 1",
                         "  output_bin \"case.bin\", 3, 1"}));
  EXPECT_EQ(run.dir.Read("same.bin"), "\x03\x04");
  EXPECT_EQ(run.dir.Read("kind.out"), "\x02");
  EXPECT_EQ(run.dir.Read("Case.bin"), "\x01");
  EXPECT_EQ(run.dir.Read("case.bin"), "\x04");
}

TEST(OutputList, OnlyTheOutputPassOfACleanRunRegisters) {
  OutputRun run;
  // A failed run writes nothing.
  EXPECT_FALSE(run.h.Run({"  output_bin \"failed.bin\", 0, 4", "  db nowhere"}));
  // With nothing registered, writing succeeds: true means that no write failed, not that a file
  // was made.
  EXPECT_TRUE(assembler::WriteOutputs(run.h.A));
  EXPECT_FALSE(run.dir.Exists("failed.bin"));

  // A later run starts from an empty list, whatever an earlier one registered.
  ASSERT_TRUE(run.h.Run({"  output_bin \"earlier.bin\", 0, 4"}));
  // The run before this one registered earlier.bin but was not written, so the file would appear
  // now if its entry had survived into this run.
  ASSERT_TRUE(run.Write({"  nop"}));
  EXPECT_FALSE(run.dir.Exists("earlier.bin"));

  // Writing empties the list.
  ASSERT_TRUE(run.Write({"  output_bin \"once.bin\", 0, 4"}));
  ASSERT_TRUE(run.dir.Exists("once.bin"));
  // Removed so that a second write of the same entry would show as a new file.
  std::filesystem::remove(run.dir / "once.bin");
  // The count still reads 1 after writing although the entry is gone, so it can't be used to tell
  // whether outputs are waiting.
  EXPECT_EQ(run.h.A.Outputs.OutputCount, 1);
  EXPECT_TRUE(assembler::WriteOutputs(run.h.A));
  EXPECT_FALSE(run.dir.Exists("once.bin"));
}

TEST(OutputList, MissingOrMistypedOperandsAreSyntaxErrors) {
  // Covers missing operands, missing commas, a number where a name belongs, and a unit statement
  // without its comment string.
  const char* statements[] = {
      "  output_bin \"a.bin\"",
      "  output_bin \"a.bin\", 0",
      "  output_intel \"a.hex\" 0, 1",
      "  output_srec 5, 0, 1",
      "  output_db \"a.asm\", 0 1",
      "  output_unit \"u.pas\", \"u\", \"V\", 0, 4",
      "  output_unit \"u.pas\", \"u\", 0, 4",
      "  export_sym \"s.sym\"",
      "  export_sym 0, 0",
      "  output_bin",
  };
  for (const char* statement : statements) {
    OutputRun run;
    EXPECT_FALSE(run.h.Run({statement})) << statement;
    // Compares the whole list of codes, so a second error following from the first would fail the
    // test too.
    EXPECT_EQ(run.h.errorCodes, std::vector<int>{assembler::errSyntax}) << statement;
    // Writing after the failed run must succeed and leave the folder empty, since a rejected
    // statement registers nothing.
    EXPECT_TRUE(assembler::WriteOutputs(run.h.A));
    EXPECT_TRUE(std::filesystem::is_empty(run.dir.path)) << statement;
  }
}

TEST(OutputList, MoreThan253FilesRunOutOfResources) {
  // Yields one statement per line and cycles through `files` different names, so the number of
  // statements and the number of distinct files can be set apart.
  const auto source = [](int files, int statements) {
    Lines lines;
    for (int i = 0; i < statements; ++i) lines.push_back("  output_bin \"f" + std::to_string(i % files) + ".bin\", 0, 1");
    return lines;
  };
  {
    OutputRun run;
    // Statements 254 to 300 repeat the names f0 to f46. A repeated name replaces its entry and
    // takes no new place, so 300 statements still fit.
    ASSERT_TRUE(run.Write(source(253, 300)));
    EXPECT_TRUE(run.dir.Exists("f0.bin"));
    EXPECT_TRUE(run.dir.Exists("f252.bin"));
  }
  OutputRun run;
  EXPECT_FALSE(run.h.Run(source(254, 254)));
  EXPECT_EQ(run.h.errorCodes, std::vector<int>{assembler::errOutOfResources});
  EXPECT_TRUE(run.h.HasLine("TEST.ASM:254 : Ran out of resources - endless loop?"));
}

TEST(OutputList, AFileThatCantBeWrittenIsNamedAndTheOthersAreStillWritten) {
  OutputRun run;
  // A regular file in the place of a folder: names below it can't be created, while the names
  // beside it still can.
  ASSERT_TRUE(platform::WriteFileAtomic(run.dir / "blocker", "x"));
  EXPECT_FALSE(run.Write({"  db 7",
                          "  output_bin \"blocker/a.bin\", 0, 1",
                          "  output_intel \"ok.hex\", 0, 1",
                          "  export_sym \"blocker/s.sym\", 0",
                          "  output_unit \"blocker/u.pas\", \"u\", \"V\", \"\", 0, 1",
                          "  output_db \"ok.asm\", 0, 1"}));
  // The report quotes the full path and not the name from the source, so the message shows where
  // the write was tried.
  EXPECT_TRUE(run.Reported("\"" + (run.dir / "blocker/a.bin") + "\""));
  EXPECT_TRUE(run.Reported("\"" + (run.dir / "blocker/s.sym") + "\""));
  EXPECT_TRUE(run.Reported("\"" + (run.dir / "blocker/u.pas") + "\""));
  // Written although the output before it failed. The checksum is 0x100 - (01+07) = 0xF8.
  EXPECT_EQ(run.dir.Read("ok.hex"), ":020000040000FA\r\n:0100000007F8\r\n:00000001FF\r\n");
  EXPECT_TRUE(run.dir.Exists("ok.asm"));
  // The failed writes must not replace or alter the file that stands in their way.
  EXPECT_EQ(run.dir.Read("blocker"), "x");
  EXPECT_EQ(run.pages.size(), 1u);  // the symbol page still shows the exported listing
}

TEST(OutputList, EveryKindCreatesItsFolderUnderTheMainSourcesFolder) {
  const char* directives[] = {"output_bin", "output_intel", "output_srec", "output_db"};
  Lines source{"  export_sym \"sym\\deep\\list.asm\", 0", "  output_unit \"unit\\deep\\u.pas\", \"u\", \"V\", \"\", 0, 4"};
  // The directive's own name serves as its top folder, so each output has to create its folders
  // itself.
  for (const char* d : directives) source.push_back(std::string("  ") + d + " \"" + d + "\\deep\\image.out\", 0, 4");
  OutputRun run;
  ASSERT_TRUE(run.Write(source));
  EXPECT_TRUE(run.dir.Exists("sym/deep/list.asm"));
  EXPECT_TRUE(run.dir.Exists("unit/deep/u.pas"));
  for (const char* d : directives) EXPECT_TRUE(run.dir.Exists(std::string(d) + "/deep/image.out")) << d;

  // An absolute name stands as it is.
  OutputDir elsewhere;
  // A second temporary folder outside the main one. Nothing is assembled in this run, so the two
  // bytes read as erased flash.
  ASSERT_TRUE(run.Write({"  output_bin \"" + (elsewhere / "abs.bin") + "\", 0, 2"}));
  EXPECT_EQ(elsewhere.Read("abs.bin"), "\xFF\xFF");
}

TEST(OutputList, TheSymbolPageShowsTheDefaultListingUnlessAnExportFilledIt) {
  OutputRun run;
  ASSERT_TRUE(run.Write({"start: nop", "n = 3"}));
  // The name is padded to 32 columns: 5 letters and 27 spaces here, 1 letter and 31 spaces for n.
  const std::string start = "start" + std::string(27, ' ') + "EQU $0000";
  const std::string n = "n" + std::string(31, ' ') + "unknown symbol";
  // The comparison takes in the number of pages as well: one listing per Write. By default n is
  // listed as "unknown symbol" and stands before start.
  EXPECT_EQ(run.pages, std::vector<Lines>{Lines({n, start})});

  // An export with no file name fills the page with its own options, once.
  ASSERT_TRUE(run.Write({"start: nop", "n = 3", "  export_sym \"\", 4 + 256"}));
  const std::string n4 = "n" + std::string(31, ' ') + "EQU $0003";
  // With option 4 in the sum n is listed with its value, and adding 256 puts start ahead of n; 4
  // alone, further down, lists n first. A single page shows that the default listing was not added
  // to the exported one.
  EXPECT_EQ(run.pages, std::vector<Lines>{Lines({start, n4})});
  // An empty file name fills the page but creates no file.
  EXPECT_TRUE(std::filesystem::is_empty(run.dir.path));

  // With a file the page and the file hold the same lines, the file with CR LF.
  ASSERT_TRUE(run.Write({"start: nop", "n = 3", "  export_sym \"syms.inc\", 4"}));
  EXPECT_EQ(run.pages, std::vector<Lines>{Lines({n4, start})});
  // The last line ends with CR LF as well, so the file is not just the page lines joined together.
  EXPECT_EQ(run.dir.Read("syms.inc"), n4 + "\r\n" + start + "\r\n");
}

}  // namespace
