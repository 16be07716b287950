// One headless assembly: a source with an include beside it, its report lines, and the link
// through which the disassembler reads its flash image and I/O base.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/TextFile.h"
#include "shell/HeadlessAssembly.h"

namespace {

namespace fs = std::filesystem;

class HeadlessAssemblyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A folder per test: ctest runs the tests of this fixture side by side.
    root = fs::path(testing::TempDir()) /
           (std::string("vesk_headless_assembly_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root / "lib");
  }
  void TearDown() override { fs::remove_all(root); }
  std::string Write(const std::string& name, const std::vector<std::string>& lines) {
    const std::string path = (root / name).string();
    platform::WriteTextLines(path, lines);
    return path;
  }
  fs::path root;
};

TEST_F(HeadlessAssemblyTest, TheLinkSeesTheAssembledFlashAndIOBase) {
  Write("lib/body.asm", {"  ldi r16, #$5A"});
  const std::string main = Write("main.asm", {"  setiooffset $40", "  org 2", "  include \"lib/body.asm\""});
  shell::HeadlessAssembly assembly;
  std::string error;
  ASSERT_TRUE(assembly.RunFile(main, error)) << error;
  EXPECT_TRUE(error.empty());
  ASSERT_FALSE(assembly.ReportLines().empty());
  EXPECT_EQ(assembly.ReportLines().back(), "nErrors = 0 nRedef = 0 nUndef = 0");

  const disassembler::AssemblerLink link = assembly.Link();
  ASSERT_TRUE(link.FlashImage && link.IOBase);
  const std::span<const std::uint8_t> flash = link.FlashImage();
  ASSERT_GE(flash.size(), 0x10000u);
  EXPECT_EQ(flash[0], 0xFF);
  EXPECT_EQ(flash[2], 0x0A);  // E50A: ldi r16, $5A
  EXPECT_EQ(flash[3], 0xE5);
  EXPECT_EQ(link.IOBase(), 0x40);
}

TEST_F(HeadlessAssemblyTest, AFailedRunKeepsItsReportAndAMissingSourceItsReason) {
  shell::HeadlessAssembly assembly;
  std::string error;
  EXPECT_FALSE(assembly.RunFile((root / "absent.asm").string(), error));
  EXPECT_FALSE(error.empty());

  EXPECT_FALSE(assembly.Run((root / "bad.asm").string(), {"  adiw r23, #1"}));
  bool reported = false;
  for (const std::string& line : assembly.ReportLines()) reported |= line.find("Invalid Register") != std::string::npos;
  EXPECT_TRUE(reported);
  // A second run on the same object starts afresh.
  EXPECT_TRUE(assembly.Run((root / "good.asm").string(), {"  nop"}));
  EXPECT_EQ(assembly.ReportLines().back(), "nErrors = 0 nRedef = 0 nUndef = 0");
}

}  // namespace
