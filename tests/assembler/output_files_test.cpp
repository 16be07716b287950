/*
 * Checks how memory images become output files, from the byte lookup up to the file on disk. A
 * reader callback maps a unified address to a byte. The formatters turn a start and a length into
 * Intel HEX, S-record, listing or unit lines, and WriteImageFile puts the result in a file. The
 * plain tests call the lookup and the line builders directly, while those on OutputFilesTest write
 * into a temporary folder and read the files back. Expected results are golden texts or what
 * avr-objcopy makes of the same data; the tests that need the tool are skipped where it can't be
 * run.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "assembler/ImageReader.h"
#include "assembler/OutputFiles.h"
#include "platform/TextFile.h"

using assembler::TFileKind;
using assembler::TFILE_Def;
using assembler::TImageReader;
using assembler::TOutputSettings;

namespace fs = std::filesystem;

namespace {

// A byte that differs between neighbouring addresses and between images, so that a shifted or
// misplaced read shows.
uint8_t PatternByte(uint32_t address) { return static_cast<uint8_t>((address * 0x9E3779B1u) >> 24 ^ address); }

// Images filled with the pattern of their unified addresses.
struct PatternImages {
  // Reader() passes these by position, so the order flash, EEROM, fuse, settings has to match the
  // one TImageViews expects.
  std::vector<uint8_t> flash, eerom, fuse, settings;
  PatternImages() {
    Fill(flash, assembler::kFlashBase, assembler::kFlashSize);
    Fill(eerom, assembler::kEEROMBase, assembler::kEEROMSize);
    Fill(fuse, assembler::kFuseBase, assembler::kFuseSize);
    Fill(settings, assembler::kProgSettingsBase, assembler::kProgSettingsSize);
  }
  // Appends, so the image must be empty on entry. The pattern is taken from base + i and not from
  // i alone; otherwise the four images would start with the same bytes and a read from the wrong
  // one would go unnoticed.
  static void Fill(std::vector<uint8_t>& image, uint32_t base, uint32_t size) {
    for (uint32_t i = 0; i < size; ++i) image.push_back(PatternByte(base + i));
  }
  TImageReader Reader() const { return assembler::MakeImageReader({flash, eerom, fuse, settings}); }
};

// The low byte of the address: easy to read in golden texts.
uint8_t LowByte(uint32_t address) { return static_cast<uint8_t>(address); }

// Exit status zero means the tool could be started. Callers skip their test on false, so a machine
// without it reports a skip and not a failure.
bool HaveObjcopy() { return std::system("avr-objcopy --version >/dev/null 2>&1") == 0; }

// Gives each test a fresh folder that also serves as the main source folder, so relative output
// names land in it and tests can't see each other's files.
class OutputFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "vesk-outputs-XXXXXX").string();
    // mkdtemp replaces the six X characters in place, so it needs the writable buffer of templ,
    // and dir_ may be set only after the call has succeeded.
    ASSERT_NE(::mkdtemp(templ.data()), nullptr);
    dir_ = templ;
    settings_.MainSourceDir = dir_;
  }
  void TearDown() override {
    // The error_code overloads keep a failed cleanup from throwing out of TearDown. Owner rights
    // are added first, because a folder without them can't be emptied.
    std::error_code ec;
    fs::permissions(dir_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(dir_, ec);
  }

  // Writes one range and returns the path of the file. The name must be relative and use forward
  // slashes, since the path is formed by plain joining. The unit fields of the definition keep
  // their defaults, so a test that needs them builds its own TFILE_Def.
  std::string Write(TFileKind kind, const std::string& name, uint32_t start, uint32_t length, const TImageReader& read) {
    TFILE_Def def;
    def.Sort = kind;
    def.FileName = name;
    def.Start = start;
    def.Length = length;
    std::string error;
    // EXPECT and not ASSERT: a fatal assertion returns without a value, which a function returning
    // a string doesn't allow. After a failure the path is still returned, and reading it back will
    // normally report a second failure.
    EXPECT_TRUE(assembler::WriteImageFile(def, read, settings_, error)) << error;
    return dir_ + "/" + name;
  }

  static std::string Bytes(const std::string& path) {
    std::string bytes;
    EXPECT_TRUE(platform::ReadFileBytes(path, bytes)) << path;
    return bytes;
  }

  // Runs avr-objcopy on files of the temp folder; the names are our own.
  static bool Objcopy(const std::string& args) {
    // The tool's messages are dropped, so the exit status is the only sign of failure, and callers
    // must check it before they read the result file.
    return std::system(("avr-objcopy " + args + " 2>/dev/null").c_str()) == 0;
  }

  std::string dir_;
  TOutputSettings settings_;
};

// Intel HEX records of type 00, or S-records of one kind ("S1").
std::vector<std::string> DataLinesOf(const std::vector<std::string>& lines, const std::string& kind) {
  std::vector<std::string> out;
  for (const std::string& line : lines) {
    // In ":LLAAAATT..." the type TT stands at index 7, after the colon, two length digits and four
    // address digits. The length is tested first because substr throws when it starts past the
    // end. Extended address (04) and end (01) records drop out. For other kinds, rfind with
    // position 0 is a test for the prefix.
    const bool data = kind == ":" ? line.size() > 9 && line[0] == ':' && line.substr(7, 2) == "00"
                                  : line.rfind(kind, 0) == 0;
    if (data) out.push_back(line);
  }
  return out;
}

}  // namespace

TEST(ImageReader, UnifiedAddressesReadTheirImageOrTheErasedValue) {
  // One constant value per image, so the byte that comes back tells which image was read.
  const std::vector<uint8_t> flash(0x40000, 0x11), eerom(0x10000, 0x22), fuse(16, 0x33), settings(48, 0x44);
  const std::vector<uint8_t> shortFlash(0x100, 0x55);
  const assembler::TImageViews full{flash, eerom, fuse, settings};
  // The flash view covers 0x100 bytes and the other three are empty. An empty EEROM reads as 0xFF
  // but empty fuse and settings views read as 0x00, as the last column below shows.
  const assembler::TImageViews partial{shortFlash, {}, {}, {}};
  struct Case {
    uint32_t address;
    uint8_t full, partial;
  };
  // The addresses sit on the edges of each window. For example 0x20000F is the last of the 16 fuse
  // bytes, and 0x200010 belongs to no image, so it gives 0xFF even with full views.
  const Case cases[] = {
      {0x000000, 0x11, 0x55}, {0x0000FF, 0x11, 0x55}, {0x000100, 0x11, 0xFF},  // a short view reads erased flash
      {0x03FFFF, 0x11, 0xFF}, {0x040000, 0xFF, 0xFF}, {0x0FFFFF, 0xFF, 0xFF},  // past flash: uncovered
      {0x100000, 0x22, 0xFF}, {0x10FFFF, 0x22, 0xFF}, {0x110000, 0xFF, 0xFF},
      {0x200000, 0x33, 0x00}, {0x20000F, 0x33, 0x00}, {0x200010, 0xFF, 0xFF},
      {0x300000, 0x44, 0x00}, {0x30002F, 0x44, 0x00}, {0x300030, 0xFF, 0xFF},
      {0xFFFFFFFF, 0xFF, 0xFF},
  };
  const TImageReader fullReader = assembler::MakeImageReader(full), partialReader = assembler::MakeImageReader(partial);
  for (const Case& c : cases) {
    // The direct lookup and the reader built from the same views are held to the same table, so
    // the two ways of reading can't drift apart.
    EXPECT_EQ(assembler::ReadUnifiedByte(full, c.address), c.full) << std::hex << c.address;
    EXPECT_EQ(assembler::ReadUnifiedByte(partial, c.address), c.partial) << std::hex << c.address;
    EXPECT_EQ(fullReader(c.address), c.full) << std::hex << c.address;
    EXPECT_EQ(partialReader(c.address), c.partial) << std::hex << c.address;
  }
}

TEST(OutputFormats, IntelHexRecordsAndAlignment) {
  // Bytes 0x08 to 0x1B. The first record stops at the 16-byte boundary, which gives 8 and then 12
  // data bytes, between the extended address record and the end record.
  const auto lines = assembler::IntelHexLines(0x0008, 20, LowByte);
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], ":020000040000FA");
  // The checksum makes the record's bytes add up to zero modulo 256: 08+00+08+00 is 0x10, the data
  // 08 to 0F add 0x5C, and 0x100 - 0x6C = 0x94.
  EXPECT_EQ(lines[1], ":080008000809" "0A0B0C0D0E0F" "94");
  EXPECT_EQ(lines[2].substr(0, 9), ":0C001000");
  EXPECT_EQ(lines[3], ":00000001FF");

  // 0xFFF8 + 16 passes 0x10000. A record holds just the low 16 address bits, so a new extended
  // address record with upper half 0001 must come before the second data record, whose own address
  // restarts at 0000.
  const auto crossing = assembler::IntelHexLines(0xFFF8, 16, LowByte);
  ASSERT_EQ(crossing.size(), 5u);
  EXPECT_EQ(crossing[0], ":020000040000FA");
  EXPECT_EQ(crossing[1].substr(0, 9), ":08FFF800");
  EXPECT_EQ(crossing[2], ":020000040001F9");
  EXPECT_EQ(crossing[3].substr(0, 9), ":08000000");

  // An empty range still gives the address record for its start (upper half 0x0012) and the end
  // record, with no data between them.
  EXPECT_EQ(assembler::IntelHexLines(0x123456, 0, LowByte),
            (std::vector<std::string>{":020000040012E8", ":00000001FF"}));
}

TEST(OutputFormats, SRecordKindFollowsTheEndAddress) {
  struct Case {
    uint32_t start, length;
    const char* dataPrefix;
    const char* end;
  };
  // The exclusive end, start + length, picks the kind: S1 up to 0x10000, S2 up to 0x1000000, S3
  // beyond, each with its own end record S9, S8 or S7. The two digits after the kind count
  // address, data and checksum bytes: S113 is 2+16+1 = 19, S20C is 3+8+1 = 12, S30D is 4+8+1 = 13.
  const Case cases[] = {
      {0x0000, 16, "S1130000", "S9030000FC"},
      {0xFFF0, 16, "S113FFF0", "S9030000FC"},        // ends at exactly 0x10000
      {0xFFF8, 16, "S20C00FFF8", "S804000000FB"},   // ends at 0x10008
      {0xFFFFF0, 16, "S214FFFFF0", "S804000000FB"}, // ends at exactly 0x1000000
      {0xFFFFF8, 16, "S30D00FFFFF8", "S70500000000FA"},
  };
  for (const Case& c : cases) {
    const auto lines = assembler::SRecordLines(c.start, c.length, LowByte);
    EXPECT_EQ(lines.front(), "S00600004844521B");
    // Index 1 is the first data record, after the header. Only its prefix is compared, so the row
    // fixes kind, count and address but not the data.
    EXPECT_EQ(lines[1].substr(0, std::string(c.dataPrefix).size()), c.dataPrefix) << std::hex << c.start;
    EXPECT_EQ(lines.back(), c.end) << std::hex << c.start;
  }
  EXPECT_EQ(assembler::SRecordLines(0, 0, LowByte), (std::vector<std::string>{"S00600004844521B", "S9030000FC"}));
}

// Every Intel HEX and S-record file decodes, by an independent tool, to the binary output of the
// same range, also where the range leaves the flash image or crosses 64 KB and 16 MB.
TEST_F(OutputFilesTest, HexFilesDecodeToTheBinaryOfTheSameRange) {
  if (!HaveObjcopy()) GTEST_SKIP() << "avr-objcopy is not installed";
  const PatternImages images;
  const TImageReader read = images.Reader();
  struct Range {
    uint32_t start, length;
  };
  // Several ranges mix covered and uncovered bytes. 0x03FFF5 + 0x20 takes the last 11 flash bytes
  // and then 21 bytes past them. 0x1FFFFA + 0x1A takes 6 bytes of the gap, the 16 fuse bytes and 4
  // bytes after them. The single byte at 0x00FFFF ends exactly at 64 KB.
  const Range ranges[] = {
      {0x000008, 20},     {0x000003, 0x125},  {0x00FFF3, 0x30},   {0x01FFF9, 0x41},   {0x03FFF5, 0x20},
      {0x10FFF1, 0x1E},   {0x1FFFFA, 0x1A},   {0x2FFFF7, 0x60},   {0xFFFFF5, 0x22},   {0x7FFFFFF3, 0x15},
      {0x00FFFF, 1},
  };
  for (const Range& r : ranges) {
    SCOPED_TRACE(testing::Message() << std::hex << r.start << " +" << r.length);
    const std::string bin = Bytes(Write(TFileKind::ftBinary, "out.bin", r.start, r.length, read));
    // Fatal, because the loop below indexes bin up to r.length.
    ASSERT_EQ(bin.size(), r.length);
    for (uint32_t i = 0; i < r.length; ++i) {
      // The binary is checked byte by byte against the direct lookup first; only then can it serve
      // as the reference for both hex forms.
      const uint8_t expected = assembler::ReadUnifiedByte({images.flash, images.eerom, images.fuse, images.settings},
                                                          r.start + i);
      ASSERT_EQ(static_cast<uint8_t>(bin[i]), expected) << i;
    }
    const std::string hex = Write(TFileKind::ftIntelHex, "out.hex", r.start, r.length, read);
    // The tool's binary output begins at the lowest address that holds data, not at zero, so it
    // can be compared with our binary of the range directly.
    ASSERT_TRUE(Objcopy("-I ihex -O binary " + hex + " " + dir_ + "/hex.bin"));
    EXPECT_EQ(Bytes(dir_ + "/hex.bin"), bin);
    const std::string srec = Write(TFileKind::ftSrecHex, "out.srec", r.start, r.length, read);
    ASSERT_TRUE(Objcopy("-I srec -O binary " + srec + " " + dir_ + "/srec.bin"));
    EXPECT_EQ(Bytes(dir_ + "/srec.bin"), bin);
  }
}

// For aligned ranges below 64 KB the data records are byte for byte what the independent tool
// writes from the binary (its header and end records carry other fields).
TEST_F(OutputFilesTest, AlignedDataRecordsMatchTheIndependentTool) {
  if (!HaveObjcopy()) GTEST_SKIP() << "avr-objcopy is not installed";
  const PatternImages images;
  const TImageReader read = images.Reader();
  struct Range {
    uint32_t start, length;
  };
  // The tool cuts its records every 16 bytes from the start of the data, while ours break at
  // 16-byte addresses, so the two agree only for aligned starts. The last range ends at exactly
  // 0x10000, which still fits S1.
  const Range ranges[] = {{0x0000, 0x40}, {0x0100, 0x35}, {0x7FF0, 0x21}, {0xFF00, 0x100}};
  for (const Range& r : ranges) {
    SCOPED_TRACE(testing::Message() << std::hex << r.start << " +" << r.length);
    const std::string bin = Write(TFileKind::ftBinary, "in.bin", r.start, r.length, read);
    // A raw binary carries no address, so the start has to be given back to the tool before it
    // writes records.
    const std::string at = " --change-addresses " + std::to_string(r.start) + " ";
    ASSERT_TRUE(Objcopy("-I binary -O ihex" + at + bin + " " + dir_ + "/ref.hex"));
    ASSERT_TRUE(Objcopy("-I binary -O srec" + at + bin + " " + dir_ + "/ref.srec"));
    const auto refHex = platform::SplitLines(Bytes(dir_ + "/ref.hex"));
    const auto refSrec = platform::SplitLines(Bytes(dir_ + "/ref.srec"));

    const auto ourHex = platform::SplitLines(Bytes(Write(TFileKind::ftIntelHex, "our.hex", r.start, r.length, read)));
    const auto ourSrec = platform::SplitLines(Bytes(Write(TFileKind::ftSrecHex, "our.srec", r.start, r.length, read)));
    EXPECT_EQ(DataLinesOf(ourHex, ":"), DataLinesOf(refHex, ":"));
    EXPECT_EQ(DataLinesOf(ourSrec, "S1"), DataLinesOf(refSrec, "S1"));
    // Two empty lists would compare equal, so the comparisons above prove something only if
    // records were found.
    EXPECT_FALSE(DataLinesOf(ourHex, ":").empty());
    EXPECT_FALSE(DataLinesOf(ourSrec, "S1").empty());
  }
}

TEST_F(OutputFilesTest, DataListingGolden) {
  // Bytes 0x0E to 0x21. Rows break at 16-byte addresses, so the 20 bytes fall into rows of 2, 16
  // and 2.
  const std::string path = Write(TFileKind::ftHexDB, "list.asm", 0x0E, 20, LowByte);
  const std::string pad(24, ' ');
  EXPECT_EQ(Bytes(path), pad + "org $00000E\r\n"
                               "\r\n" +
                             pad + "db $0E,$0F ; 00000E\r\n" +
                             pad + "db $10,$11,$12,$13,$14,$15,$16,$17,$18,$19,$1A,$1B,$1C,$1D,$1E,$1F ; 000010\r\n" +
                             pad + "db $20,$21 ; 000020\r\n");
}

TEST_F(OutputFilesTest, UnitGolden) {
  // The gen folder doesn't exist yet, so this write has to create it as well.
  TFILE_Def def;
  def.Sort = TFileKind::ftDelphiUnit;
  def.FileName = "gen/boot.pas";
  def.UnitName = "boot";
  def.UnitVarName = "BootImage";
  def.Comment = "// boot loader";
  def.Start = 0x10;
  def.Length = 20;
  // The address is part of the generated text, so it must be set before the write.
  settings_.WebAddress = "https://example.test/vesk";
  std::string error;
  ASSERT_TRUE(assembler::WriteImageFile(def, LowByte, settings_, error)) << error;
  // The sample command repeats start and count in decimal (16,20) while the row comments are in
  // hex. The last row has no trailing comma and closes the array.
  EXPECT_EQ(Bytes(dir_ + "/gen/boot.pas"),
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
            "\r\n");
}

TEST(OutputFormats, UnitDataLinesAndInvalidRanges) {
  struct Case {
    uint32_t start, length;
    std::string firstData;  // the line after "interface" and its empty line
    std::string lastData;
  };
  const std::string invalid = "// The base address or count values in Vesk were invalid. No code generated...";
  // Start and length count as signed here: with the top bit set they are negative and give the
  // notice, as a zero length does. Rows run from the start address and are not aligned: from 0x5
  // the last of 4096 rows begins at 0x5 + 0xFFF0 = 0xFFF5.
  const Case cases[] = {
      {0, 0, invalid, invalid},
      {0x80000000u, 4, invalid, invalid},  // a negative start
      {0, 0x80000000u, invalid, invalid},  // a negative length
      {0x3FFFF, 1, "const V :array[0..0] of byte = (", "  $FF); //3FFFF .. 3FFFF"},
      {0x100, 0x100, "const V :array[0..255] of byte = (", "  $F0,$F1,$F2,$F3,$F4,$F5,$F6,$F7,$F8,$F9,$FA,$FB,$FC,$FD,$FE,$FF); //01F0 .. 01FF"},
      {0x5, 0x10000, "const V :array[0..65535] of byte = (", "  $F5,$F6,$F7,$F8,$F9,$FA,$FB,$FC,$FD,$FE,$FF,$00,$01,$02,$03,$04); //00FFF5 .. 010004"},
  };
  for (const Case& c : cases) {
    TFILE_Def def;
    def.Sort = TFileKind::ftDelphiUnit;
    def.UnitVarName = "V";
    def.Start = c.start;
    def.Length = c.length;
    const auto read = [](uint32_t a) { return a < 0x3FFFF ? LowByte(a) : uint8_t{0xFF}; };
    const auto lines = assembler::UnitLines(def, read, {});
    const auto iface = std::find(lines.begin(), lines.end(), "interface");
    ASSERT_NE(iface, lines.end());
    // Two lines on from "interface" and two back from "implementation" skip the empty line on
    // either side of the body. For an invalid range the body is one line, so both offsets reach
    // the same notice.
    EXPECT_EQ(*(iface + 2), c.firstData) << c.length;
    const auto impl = std::find(lines.begin(), lines.end(), "implementation");
    ASSERT_NE(impl, lines.end());
    EXPECT_EQ(*(impl - 2), c.lastData) << c.length;
  }
}

TEST_F(OutputFilesTest, FoldersAreCreatedAndSourceStyleNamesResolve) {
  const TImageReader read = LowByte;
  for (TFileKind kind : {TFileKind::ftBinary, TFileKind::ftIntelHex, TFileKind::ftSrecHex, TFileKind::ftHexDB,
                         TFileKind::ftDelphiUnit}) {
    // A folder of its own for each kind, so that none finds one already made by the kind before
    // it.
    const std::string sub = "out" + std::to_string(static_cast<int>(kind));
    TFILE_Def def;
    def.Sort = kind;
    // Backslashes separate folders in source names; the check below expects them as real folders
    // on disk.
    def.FileName = sub + "\\deep\\image.out";
    def.Length = 4;
    std::string error;
    ASSERT_TRUE(assembler::WriteImageFile(def, read, settings_, error)) << error;
    EXPECT_TRUE(fs::is_regular_file(dir_ + "/" + sub + "/deep/image.out")) << static_cast<int>(kind);
  }
}

TEST_F(OutputFilesTest, AFileThatCantBeWrittenIsNamedAndOthersStillWrite) {
  ASSERT_TRUE(platform::WriteFileAtomic(dir_ + "/blocker", "x"));
  struct Case {
    std::string name;
    std::string mentions;
  };
  const Case cases[] = {
      {"blocker/inside.hex", dir_ + "/blocker/inside.hex"},  // its folder is a file
      {"", "no name"},
      {"existing_dir", dir_ + "/existing_dir"},
  };
  // Must exist before the loop: the third case fails because its target name is already a folder.
  fs::create_directory(dir_ + "/existing_dir");
  for (const Case& c : cases) {
    TFILE_Def def;
    def.Sort = TFileKind::ftIntelHex;
    def.FileName = c.name;
    def.Length = 16;
    std::string error;
    EXPECT_FALSE(assembler::WriteImageFile(def, LowByte, settings_, error)) << c.name;
    EXPECT_NE(error.find(c.mentions), std::string::npos) << error;
  }
  // The same settings still write a file after the three failures, so a failed write leaves
  // nothing behind that blocks the next.
  const std::string ok = Write(TFileKind::ftBinary, "after.bin", 0, 3, LowByte);
  // The length is given because the data starts with a zero byte, at which a plain C string would
  // end.
  EXPECT_EQ(Bytes(ok), std::string("\x00\x01\x02", 3));
}

TEST_F(OutputFilesTest, KindsWithoutAnImageWriteNothing) {
  // These kinds return true without creating a file, so success alone doesn't mean that a file
  // exists.
  for (TFileKind kind : {TFileKind::ftNull, TFileKind::ftSYM, TFileKind::ftHex, TFileKind::ftRaw}) {
    TFILE_Def def;
    def.Sort = kind;
    def.FileName = "nothing.out";
    def.Length = 16;
    std::string error;
    EXPECT_TRUE(assembler::WriteImageFile(def, LowByte, settings_, error));
    EXPECT_FALSE(fs::exists(dir_ + "/nothing.out")) << static_cast<int>(kind);
  }
}
