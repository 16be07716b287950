/*
 * Checks the text of the hex dumps: single lines, an image with its erased runs left out, the code
 * view that joins flash and EEPROM, and the plain dump of the disassembler's values. Most tests
 * start from an image of FF bytes, set a few of them and compare whole lines, or just the
 * addresses where the choice of lines is what matters.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/Strings.h"
#include "shell/CodeHexDump.h"

namespace {

using Lines = std::vector<std::string>;
using shell::CodeHexDumpLines;
using shell::HexDumpLine;
using shell::ImageDumpLines;

std::vector<uint8_t> Erased(size_t size) { return std::vector<uint8_t>(size, 0xFF); }

// Fills [from, from + count) with a counting pattern, so every shown byte is recognisable.
void Fill(std::vector<uint8_t>& image, uint32_t from, uint32_t count) {
  // The pattern starts at 0, so even a count of 1 makes a byte that differs from erased FF. The
  // range must lie inside the image, as nothing checks it.
  for (uint32_t i = 0; i < count; ++i) image[from + i] = static_cast<uint8_t>(i);
}

// The addresses of the dump lines, "." for the gap lines.
Lines Addresses(const Lines& dump) {
  Lines out;
  // A line without a space, such as the empty one or "EEROM", comes through whole, because
  // substr() then takes everything.
  for (const std::string& line : dump) out.push_back(line == "." ? line : line.substr(0, line.find(' ')));
  return out;
}

const std::string kErasedLine =
    "000000  FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF ; ................";

TEST(CodeHexDump, ADumpLineHasTheAddressTheHexBytesAndTheirCharacters) {
  std::vector<uint8_t> image = Erased(64);
  // The values sit at the edges of the printable range: 1F and 80 turn into dots, while 20 to 7F,
  // the 7F included, appear as themselves.
  const uint8_t bytes[16] = {0x0C, 0x94, 0x1F, 0x20, 'A', 'z', 0x7E, 0x7F, 0x80, 0x00, 0xFF, 0x3B, 0x20, 0x9D, '.', '0'};
  for (int i = 0; i < 16; ++i) image[16 + i] = bytes[i];
  EXPECT_EQ(HexDumpLine(image, 16, 6),
            "000010  0C 94 1F 20 41 7A 7E 7F 80 00 FF 3B 20 9D 2E 30 ; ... Az~\x7F...; ..0");
  // This address is far beyond the 64 bytes; only the address column is checked, whose width is
  // the last argument.
  EXPECT_EQ(HexDumpLine(image, 0xABCDE0, 6).substr(0, 8), "ABCDE0  ");
  EXPECT_EQ(HexDumpLine(image, 0xFFF0, 4).substr(0, 6), "FFF0  ");
}

TEST(CodeHexDump, BytesBeyondTheImageReadAsErased) {
  std::vector<uint8_t> image = Erased(8);
  image[7] = 0x12;
  EXPECT_EQ(HexDumpLine(image, 0, 6),
            "000000  FF FF FF FF FF FF FF 12 FF FF FF FF FF FF FF FF ; ................");
  // A size of 64 asks for four lines, but the three after the first read as erased and are left
  // out.
  EXPECT_EQ(ImageDumpLines(image, 64), (Lines{"000000  FF FF FF FF FF FF FF 12 FF FF FF FF FF FF FF FF ; ................"}));
}

TEST(CodeHexDump, ErasedRunsAreLeftOutWithTwoDotLinesBetweenShownLines) {
  const struct {
    const char* name;
    std::vector<std::pair<uint32_t, uint32_t>> used;  // from, count
    uint32_t size;
    Lines addresses;
  } cases[] = {
      {"an erased image shows line 0 alone", {}, 0x20000, {"000000"}},
      {"code at 0-1F and 1000-100F", {{0, 0x20}, {0x1000, 0x10}}, 0x20000,
       {"000000", "000010", ".", ".", "001000"}},
      {"a gap of two lines is shown as FF lines", {{0, 0x10}, {0x30, 0x10}}, 0x20000,
       {"000000", "000010", "000020", "000030"}},
      {"a line followed by two erased lines and used bytes is shown", {{0x30, 1}}, 0x200,
       {"000000", "000010", "000020", "000030"}},
      {"a line three lines before used bytes is not", {{0x40, 1}}, 0x200, {"000000", ".", ".", "000040"}},
      {"a skipped run at the end leaves no dot lines", {{0x200, 0x10}}, 0x20000, {"000000", ".", ".", "000200"}},
      {"code in the last line", {{0x1FFF0, 1}}, 0x20000, {"000000", ".", ".", "01FFF0"}},
      {"two separate runs", {{0x100, 1}, {0x1000, 1}}, 0x2000, {"000000", ".", ".", "000100", ".", ".", "001000"}},
      {"a partial last line is not shown", {{0x20, 4}}, 0x28, {"000000", "000010"}},
      {"bytes past the size are not shown", {{0x100, 4}}, 0x100, {"000000"}},
      {"a size below one line shows nothing", {{0, 4}}, 15, {}},
  };
  for (const auto& c : cases) {
    // The image is larger than every size in the table, so it is the size argument that ends the
    // dump, not the end of the data.
    std::vector<uint8_t> image = Erased(0x40000);
    for (const auto& [from, count] : c.used) Fill(image, from, count);
    EXPECT_EQ(Addresses(ImageDumpLines(image, c.size)), c.addresses) << c.name;
  }
}

TEST(CodeHexDump, TheCodeViewHasTheFlashPartThenTheEepromPartAfterItsHeading) {
  std::vector<uint8_t> flash = Erased(0x40000), eerom = Erased(0x10000);
  flash[0] = 0x0C;
  flash[1] = 0x94;
  const Lines erasedEerom = CodeHexDumpLines(flash, 0x20000, eerom, 0x1000);
  // One flash line, three heading lines and one EEPROM line, as both erased remainders are
  // dropped.
  ASSERT_EQ(erasedEerom.size(), 5u);
  EXPECT_EQ(erasedEerom[0], "000000  0C 94 FF FF FF FF FF FF FF FF FF FF FF FF FF FF ; ................");
  EXPECT_EQ(Lines(erasedEerom.begin() + 1, erasedEerom.end()), (Lines{"", "EEROM", "", kErasedLine}));

  // With 512 bytes of EEPROM, a byte at $1F5 is in its last line.
  eerom[0x1F5] = 'V';
  // 512 bytes end at 1FF, so the last line starts at 1F0 and 1F5 is its sixth byte; 'V' is 56.
  EXPECT_EQ(CodeHexDumpLines(flash, 0x20000, eerom, 512).back(),
            "0001F0  FF FF FF FF FF 56 FF FF FF FF FF FF FF FF FF FF ; .....V..........");
  EXPECT_EQ(Addresses(CodeHexDumpLines(flash, 0x20000, eerom, 512)),
            (Lines{"000000", "", "EEROM", "", "000000", ".", ".", "0001F0"}));
  // A part whose sizes are still 0 shows only the heading.
  EXPECT_EQ(CodeHexDumpLines(flash, 0, eerom, 0), (Lines{"", "EEROM", ""}));
}

TEST(CodeHexDump, SizesBeyondTheImagesReadAsErased) {
  std::vector<uint8_t> flash = Erased(64), eerom = Erased(16);
  flash[63] = 1;
  EXPECT_EQ(Addresses(CodeHexDumpLines(flash, 0x100000, eerom, 0x20000)),
            (Lines{"000000", "000010", "000020", "000030", "", "EEROM", "", "000000"}));
}

}  // namespace

namespace {

// Unlike the code view, this dump leaves out no line: 4096 lines of 16 bytes cover 0000 to FFFF
// even where all values are 0.
TEST(MirelHexDump, FourThousandNinetySixLinesOfTheFirst64KiBOfValues) {
  std::vector<disassembler::TDisassemblyEntry> image(disassembler::kImageSize);
  const uint8_t bytes[] = {0x0C, 0x94, 0x34, 0x00, 'H', 'i', 0x00, 0xFF};
  for (size_t i = 0; i < sizeof bytes; ++i) image[0x20 + i].Value = bytes[i];
  // The last value in view, so it lands in the last column of line FFF0; the next index is already
  // outside.
  image[0xFFFF].Value = '!';
  image[0x10000].Value = 0x55;  // beyond the view
  const Lines dump = shell::MirelHexDumpLines(image);
  ASSERT_EQ(dump.size(), 4096u);
  EXPECT_EQ(dump[0], "0000  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 ; ................");
  EXPECT_EQ(dump[2], "0020  0C 94 34 00 48 69 00 FF 00 00 00 00 00 00 00 00 ; ..4.Hi..........");
  EXPECT_EQ(dump[4095], "FFF0  00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 21 ; ...............!");
  for (size_t i = 0; i < dump.size(); ++i) ASSERT_EQ(dump[i].substr(0, 4), platform::IntToHex(i * 16, 4)) << i;
}

}  // namespace
