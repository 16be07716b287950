// The programmer road's image files: Intel HEX read with every record kind it may meet, and
// written back; raw binary as it is.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/TextFile.h"
#include "shell/ProgImageFile.h"

namespace {

// Each row is one file text and what the parser must make of it; the expected error is compared
// only where the read must fail. The first data record starts at $10 and holds 4 bytes, so the
// image is $14 long, and address $0F in the gap below reads $FF. Its checksum makes the byte sum
// zero: 04+00+10+00+01+02+03+04 is $1E, hence E2. Linear address 0001 counts in units of $10000
// and segment 1000 in units of 16, so both put $55 at $10000.
TEST(ProgImageFile, IntelHexRecords) {
  struct Case {
    const char* name;
    std::string text;
    bool ok;
    size_t size;
    std::vector<std::pair<size_t, uint8_t>> bytes;
    const char* error;
  } cases[] = {
      {"data and end", ":0400100001020304E2\n:00000001FF\n", true, 0x14, {{0x0F, 0xFF}, {0x10, 1}, {0x13, 4}}, ""},
      {"linear address", ":020000040001F9\n:0100000055AA\n:00000001FF\n", true, 0x10001, {{0x10000, 0x55}}, ""},
      {"segment address", ":020000021000EC\n:0100000055AA\n:00000001FF\n", true, 0x10001, {{0x10000, 0x55}}, ""},
      {"start address ignored", ":0400000300000000F9\n:00000001FF\n", true, 0, {}, ""},
      {"lower case, blank lines", "\n:0100000055aa\r\n\r\n:00000001ff\r\n", true, 1, {{0, 0x55}}, ""},
      {"bad checksum", ":0100000055AB\n:00000001FF\n", false, 0, {}, "line 1: bad checksum"},
      {"count disagrees", ":0200000055A9\n:00000001FF\n", false, 0, {}, "line 1: not an Intel HEX record"},
      {"no colon", "0100000055AA\n", false, 0, {}, "line 1: not an Intel HEX record"},
      {"unknown type", ":00000007F9\n", false, 0, {}, "line 1: unknown record type 07"},
      {"no end record", ":0100000055AA\n", false, 0, {}, "no end record"},
      {"past 16 MB", ":020000040100F9\n:0100000055AA\n:00000001FF\n", false, 0, {}, "line 2: address beyond $1000000"},
  };
  for (const Case& c : cases) {
    std::vector<uint8_t> image;
    std::string error;
    EXPECT_EQ(shell::ParseIntelHex(c.text, image, error), c.ok) << c.name;
    if (!c.ok) {
      EXPECT_EQ(error, c.error) << c.name;
      continue;
    }
    EXPECT_EQ(image.size(), c.size) << c.name;
    for (const auto& [address, value] : c.bytes) EXPECT_EQ(image[address], value) << c.name << " " << address;
  }
}

TEST(ProgImageFile, WrittenAndReadBackByName) {
  // 0x12345 is 74565, so this gives 565 + 300 = 865 bytes, and the fill passes through every byte
  // value before it repeats after 256.
  std::vector<uint8_t> data(0x12345 % 1000 + 300);
  for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 13 + 1);
  for (const char* name : {"image.hex", "image.HEX", "image.bin"}) {
    const std::string path = testing::TempDir() + "prog_image_" + std::to_string(getpid()) + "_" + name;
    std::string error;
    ASSERT_TRUE(shell::WriteProgImage(path, data.data(), static_cast<uint32_t>(data.size()), error)) << error;
    std::string bytes;
    ASSERT_TRUE(platform::ReadFileBytes(path, bytes));
    // The first data byte is 1, so the raw file cannot begin with a colon by chance, and a leading
    // colon means Intel HEX.
    EXPECT_EQ(bytes[0] == ':', shell::IsIntelHexName(path)) << name;
    std::vector<uint8_t> back;
    ASSERT_TRUE(shell::ReadProgImage(path, back, error)) << error;
    EXPECT_EQ(back, data) << name;
  }
  std::vector<uint8_t> image;
  std::string error;
  EXPECT_FALSE(shell::ReadProgImage(testing::TempDir() + "no-such.hex", image, error));
  EXPECT_EQ(error, "No such file or directory");
}

}  // namespace
