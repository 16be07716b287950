/*
 * Runs data, print and binary include statements through AssemblyHarness and reads back what they
 * left behind: planted bytes, symbols, error codes and report text. Source lines go into Run, and
 * an "after:" label behind a statement tells how far it moved the position. BinaryIncludeTest adds
 * a scratch folder that file names are resolved against. Its one harness serves several runs in a
 * row, so Run has to begin from a fresh state.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "AssemblyHarness.h"
#include "assembler/PrintDirectives.h"
#include "platform/TextFile.h"

namespace {

using asmtest::AssemblyHarness;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

// Where an expected string runs a byte past the data, the closing FF is unwritten flash and proves
// that the statement stopped there. Values are cut to the item size, low byte first: 300 is $12C
// and db keeps 2C. Floats round half to even, so 1.5 and 2.5 both give 02.
TEST(DataDirectives, EveryDirectiveEmitsItsBytes) {
  // The pb family emits AVR code instead of plain data: 05 E0 is "ldi r16, 5" and 0D 93 is "st X+,
  // r16", and pw repeats that pair for the low and then the high byte.
  const struct {
    // The first dbx operand is a key that is not emitted, and dbxo sets how much the key grows per
    // byte. With step 2, dbx $10, "AB" gives $41 xor $10 = $51 and $42 xor $12 = $50; the next dbx
    // starts again from its own key.
    Lines source;
    // For dg, X and 1 are set bits and ".", "-" and "_" are clear ones, highest bit first, so
    // XX..XX.. is 11001100, or CC.
    std::string bytes;
  } cases[] = {
      {{"  db 300, -1, 'a'"}, "2C FF 61 FF"},
      {{"  defb \"Hi\", 1.5, 2.5"}, "48 69 02 02"},
      {{"  dw \"AB\""}, "41 00 42 00"},
      {{"  defw $1234, -2"}, "34 12 FE FF"},
      {{"  dl $12345678"}, "78 56 34 12"},
      {{"  defl \"A\""}, "41 00 00 00"},
      {{"  pb 5"}, "05 E0 0D 93"},
      {{"  pw $1234"}, "04 E3 0D 93 02 E1 0D 93"},
      {{"  pl 1"}, "01 E0 0D 93 00 E0 0D 93"},
      {{"  dbxo 1", "  dbx $55, 0, 0"}, "55 56 FF FF"},
      {{"  dbxo 2", "  dbx $10, \"AB\"", "  dbx 0, 1"}, "51 50 01 FF"},
      {{"  dbx 0, 1", "  dbxo 3", "  dbx 1, 1, 1"}, "01 00 05 FF"},
      {{"  df 1"}, "00 00 80 3F"},
      {{"  deff 1.5, -2"}, "00 00 C0 3F 00 00 00 C0"},
      {{"  dg XX..XX.."}, "CC FF"},
      {{"  dg XXXX---- _-_-X.X.", "  dg 11111111"}, "F0 0A FF FF"},
      {{"  ds 2, $aa", "  db 1"}, "AA AA 01 FF"},
      {{"  ds 4", "  db 1"}, "FF FF FF FF 01"},
      {{"  defs 0, 1", "  ds -3, 1", "  db 1"}, "01 FF"},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    EXPECT_TRUE(h.Run(c.source)) << c.source.back() << " | " << (h.report.empty() ? "" : h.report[0]);
    // n bytes print as 3n - 1 characters, so an 11-character string asks for 12 / 3 = 4 bytes.
    EXPECT_EQ(h.Bytes(0, (c.bytes.size() + 1) / 3), c.bytes) << c.source.back();
  }
}

// The key operand is still consumed but not applied: the two zeros come out as zeros, where
// encryption gives 55 56.
TEST(DataDirectives, DontEncryptDataEmitsDbxBytesAsWritten) {
  AssemblyHarness h;
  h.A.Options.bDontEncryptData = true;
  ASSERT_TRUE(h.Run({"  dbxo 1", "  dbx $55, 0, 0"}));
  EXPECT_EQ(h.Bytes(0, 2), "00 00");
}

// "." is the position of the item itself and "$" that of the statement: after the two-byte nop the
// items sit at 2, 4 and 6, yet "$" in the third still gives 2.
TEST(DataDirectives, ItemPositionsAreTheirOwn) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  nop", "  dw ., ., $"}));
  EXPECT_EQ(h.Bytes(2, 6), "02 00 04 00 02 00");
}

// dv takes the current position as the variable's address and then reserves its size, so 3 + 16
// puts the next label at 19.
TEST(DataDirectives, DvDefinesAVariableOfItsSize) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  space 1", "  ds 3", "buf dv 16", "after:"}));
  const assembler::TRec* v = h.Symbol("buf");
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(v->Mode, assembler::T_Var);
  EXPECT_EQ(v->IntValue, 3);
  EXPECT_EQ(v->VarSize, 16);
  EXPECT_EQ(v->AddressSpace, 1u);
  EXPECT_EQ(h.Value("after"), 19);
}

// Items ahead of the error stay emitted and those behind it are dropped: df 1, "a", 2 leaves the
// position at 4. A bad fill value still moves the position by the count, while a block running
// past the end of the segment does not move it at all.
TEST(DataDirectives, MalformedStatementsReportAndStop) {
  const struct {
    Lines source;
    int error;
    int32_t after;
  } cases[] = {
      {{"  db 1,", "after:"}, assembler::errSyntax, 1},
      {{"  db", "after:"}, assembler::errSyntax, 0},
      {{"  dg XXX", "after:"}, assembler::errSyntax, 0},
      {{"  dg XXXXXXXX-", "after:"}, assembler::errSyntax, 1},
      {{"  dg", "after:"}, assembler::errSyntax, 0},
      {{"  df \"a\"", "after:"}, assembler::errSyntax, 0},
      {{"  df 1, \"a\", 2", "after:"}, assembler::errSyntax, 4},
      {{"  dbx 1 2", "after:"}, assembler::errSyntax, 0},
      {{"  dv 3", "after:"}, assembler::errSyntax, 0},
      {{"  ds 2, 300", "after:"}, assembler::errRange, 2},
      {{"  org $2FFFFF", "  ds $40, 0", "after:"}, assembler::errAddress, 0x2FFFFF},
      {{"  setcpu \"tiny\"", "after:"}, assembler::errCpuNotSupported, 0},
  };
  for (const auto& c : cases) {
    AssemblyHarness h;
    EXPECT_FALSE(h.Run(c.source)) << c.source[0];
    EXPECT_EQ(h.errorCodes, std::vector<int>{c.error}) << c.source[0];
    EXPECT_EQ(h.Value("after"), c.after) << c.source[0];
  }
}

TEST(DataDirectives, ParametersFromTheSource) {
  AssemblyHarness p;
  ASSERT_TRUE(p.Run({"  setcpu \"ATtiny13\"", "name = CPU_NAME", "  setiooffset $40", "io = AVR_IO_BASE",
                     "  setinstset $0001", "flags = CPU_FLAGS"}));
  EXPECT_EQ(p.Symbol("name")->StrValue, "ATTINY13");
  EXPECT_EQ(p.Value("io"), 0x40);
  EXPECT_EQ(p.A.Parts.IOBase, 0x40);
  EXPECT_EQ(p.A.Parts.CPUFlags, 1u);
  EXPECT_EQ(p.Value("flags"), 0xF43B);  // CPU_FLAGS follows SETCPU, not SETINSTSET
}

// Each declaration takes one address, so pina is $20 and the label behind both is $22.
TEST(DataDirectives, PortDeclarationsStepOverTheirRegister) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  org $20", "pina ds_in", "porta ds_out", "after:"}));
  EXPECT_EQ(h.Value("pina"), 0x20);
  EXPECT_EQ(h.Value("after"), 0x22);
  EXPECT_EQ(h.A.Parts.PortMap[0], assembler::PortDirection::Input);
  EXPECT_EQ(h.A.Parts.PortMap[1], assembler::PortDirection::Output);
}

TEST(PrintDirectives, PrintLinesInTheClosingPassOnly) {
  AssemblyHarness h;
  ASSERT_TRUE(h.Run({"  veskprinthex 255, \"x\"", "  veskprint 1, \"a\", 2.5, -3", "  veskprintroman 14, 1999",
                     "  veskprinthex -1", "  veskprint \"pc=\", $"}));
  EXPECT_EQ(h.report, (Lines{"000000FF x", "1 a2.5 -3 ", "XIV MCMXCIX ", "FFFFFFFF ", "pc=0 ",
                             "nErrors = 0 nRedef = 0 nUndef = 0"}));
  AssemblyHarness failed;
  EXPECT_FALSE(failed.Run({"  veskprint 1", "  dw nowhere"}));
  EXPECT_FALSE(failed.HasLine("1 "));
}

// The printed text becomes the error message and counts in nErrors. The hex form writes 4096 as
// eight digits, 00001000.
TEST(PrintDirectives, UserErrorsFailTheRunWithTheirText) {
  AssemblyHarness h;
  EXPECT_FALSE(h.Run({"  nop", "  veskerror \"bad value \", 5, \"!\""}));
  EXPECT_EQ(h.errorCodes, std::vector<int>{assembler::errUserMessage});
  EXPECT_TRUE(h.HasLine("TEST.ASM:2 : bad value 5 !"));
  EXPECT_EQ(h.Summary(), "nErrors = 1 nRedef = 0 nUndef = 0");
  AssemblyHarness hex;
  EXPECT_FALSE(hex.Run({"  veskerrorhex \"at \", 4096"}));
  EXPECT_TRUE(hex.HasLine("TEST.ASM:1 : at 00001000 "));
}

// Fifteen significant digits are kept, which hides the binary noise of 0.1 + 0.2 and rounds the
// 18-digit case to 1.23456789012346E17.
TEST(PrintDirectives, FloatsInTheirGeneralForm) {
  const struct {
    long double value;
    const char* text;
  } cases[] = {
      {2.5L, "2.5"}, {100.0L, "100"}, {-0.75L, "-0.75"}, {0.1L + 0.2L, "0.3"}, {1e20L, "1E20"},
      {1e-5L, "1E-5"}, {123456789012345678.0L, "1.23456789012346E17"}, {0.0L, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(assembler::GeneralFloatText(c.value), c.text);
}

// Gives each test a folder of its own holding sub/ten.bin and an empty file, and points the
// harness's main folder at it so relative names resolve there.
class BinaryIncludeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::path(testing::TempDir()) /
          (std::string("vesk_incbin_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    // Leftovers of an interrupted earlier run would otherwise mix with the new files.
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    // Each byte equals its offset in the file, so the expected bytes directly show which range was
    // transferred.
    std::string ten;
    for (int i = 0; i < 10; ++i) ten += static_cast<char>(i);
    platform::WriteFileAtomic((dir / "sub" / "ten.bin").string(), ten);
    platform::WriteFileAtomic((dir / "empty.bin").string(), "");
    h.mainFolder = dir.string();
  }
  void TearDown() override { fs::remove_all(dir); }

  fs::path dir;
  AssemblyHarness h;
};

// The operands after the name are address, count and offset. A count beyond the end of the file is
// cut: 4 bytes from offset 8 of ten yields 08 09, and $7FFFFFFF from offset 9 must not overflow
// when the two are added. With an address given, the position stays where it was.
TEST_F(BinaryIncludeTest, TransfersTheRequestedRange) {
  const struct {
    std::string statement;
    uint32_t at;
    std::string bytes;
    int32_t after;
  } cases[] = {
      {"  include_bin \"sub/ten.bin\"", 0, "00 01 02 03 04 05 06 07 08 09 FF", 10},
      {"  import_bin \"sub\\ten.bin\"", 0, "00 01 02 03 04 05 06 07 08 09 FF", 10},
      {"  include_bin \"sub/ten.bin\", $100, 4, 8", 0x100, "08 09 FF", 0},
      {"  include_bin \"sub/ten.bin\", $100000, 3", 0x100000, "00 01 02 FF", 0},
      {"  include_bin \"sub/ten.bin\", $40, $7FFFFFFF, 9", 0x40, "09 FF", 0},
  };
  for (const auto& c : cases) {
    EXPECT_TRUE(h.Run({c.statement, "after:"})) << c.statement << " | " << (h.report.empty() ? "" : h.report[0]);
    EXPECT_EQ(h.Bytes(c.at, (c.bytes.size() + 1) / 3), c.bytes) << c.statement;
    EXPECT_EQ(h.Value("after"), c.after) << c.statement;
  }
  // An absolute path has to work as well as one relative to the main folder.
  EXPECT_TRUE(h.Run({"  include_bin \"" + (dir / "sub" / "ten.bin").string() + "\", 0, 1"}));
}

// An empty range, such as count 0 or offset 10 in a ten-byte file, is a syntax error, while
// negative numbers are range errors. $80000000 belongs to the latter because it is negative as a
// 32-bit integer.
TEST_F(BinaryIncludeTest, RefusesWhatItCannotTransfer) {
  const struct {
    std::string statement;
    int error;
  } cases[] = {
      {"  include_bin \"missing.bin\"", assembler::errSyntax},
      {"  include_bin \"sub\"", assembler::errSyntax},
      {"  include_bin \"empty.bin\"", assembler::errSyntax},
      {"  include_bin \"sub/ten.bin\", 0, 5, 10", assembler::errSyntax},
      {"  include_bin \"sub/ten.bin\", 0, 0", assembler::errSyntax},
      {"  include_bin \"sub/ten.bin\", 0, -1", assembler::errRange},
      {"  include_bin \"sub/ten.bin\", 0, 4, -2", assembler::errRange},
      {"  include_bin \"sub/ten.bin\", 0, 4, $80000000", assembler::errRange},
      {"  include_bin 5", assembler::errSyntax},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(h.Run({c.statement})) << c.statement;
    EXPECT_EQ(h.errorCodes, std::vector<int>{c.error}) << c.statement;
    EXPECT_EQ(h.Bytes(0, 1), "FF") << c.statement;
  }
}

// The undefined label keeps the run from reaching its output pass, so $200 must still hold FF.
TEST_F(BinaryIncludeTest, AnAddressedIncludePlantsOnlyInTheOutputPass) {
  EXPECT_FALSE(h.Run({"  include_bin \"sub/ten.bin\", $200", "  dw nowhere"}));
  EXPECT_EQ(h.Bytes(0x200, 2), "FF FF");
}

TEST_F(BinaryIncludeTest, AFileThatCannotBeReadEndsTheRunCleanly) {
  const std::string big = (dir / "big.bin").string();
  platform::WriteFileAtomic(big, std::string(200000, 'x'));
  int pumps = 0;
  // The file is cut short while the statement reads it.
  h.A.Pump.SetHook([&] {
    // Emptying the file at the second pump lets the statement open it successfully and then fail
    // in mid-read.
    if (++pumps == 2) fs::resize_file(big, 0);
  });
  EXPECT_FALSE(h.Run({"  nop", "  include_bin \"big.bin\"", "  nop"}));
  EXPECT_EQ(h.report, (Lines{"TEST.ASM:2 : File \"" + big + "\" can't be read", "ABORTED!"}));
  EXPECT_EQ(h.counts, "?/?/?");
  // An aborted run must still release the source lines and unwind the include depth, or the next
  // run would start from stale state.
  EXPECT_EQ(h.A.Lex.SourceFiles[0].SourceLines, nullptr);
  EXPECT_EQ(h.A.Lex.IncludeDepth, 0);
  // The hook refers to locals of this test, so it is removed before the harness is used again.
  h.A.Pump.SetHook(nullptr);
  EXPECT_TRUE(h.Run({"  nop"}));
}

// Both statements notice the abort after 65536 bytes, well short of their full length. The fill
// stays inside the segment, since 3000000 is below $300000, so the abort is the sole thing
// reported.
TEST_F(BinaryIncludeTest, LongStatementsSeeAnAbort) {
  platform::WriteFileAtomic((dir / "big.bin").string(), std::string(300000, 'x'));
  const struct {
    std::string statement;
    int32_t stoppedAt;
  } cases[] = {
      {"  include_bin \"big.bin\"", 65536},
      {"  ds 3000000, $AA", 65536},
  };
  for (const auto& c : cases) {
    int pumps = 0;
    h.A.Pump.SetHook([&] {
      // The count starts at zero for each case, and the second run on this harness gets just as
      // far, which shows that Run clears the abort flag of the one before.
      if (++pumps == 2) h.A.Run.bAbort = true;
    });
    EXPECT_FALSE(h.Run({c.statement}));
    EXPECT_EQ(CurrentSegment(h.A.Seg).PC, c.stoppedAt) << c.statement;
    EXPECT_EQ(h.report, Lines{"ABORTED!"});
  }
}

}  // namespace
