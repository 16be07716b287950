/*
 * Checks that included files in subfolders are found by their resolved path, so that files sharing
 * a name stay apart. One test asks the record table directly; the others write a tree of files,
 * run the vesk-asm program on it through the shell, and compare its exit code, report lines and
 * output image.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "shell/SourceRecords.h"

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

class IncludeTree : public ::testing::Test {
 protected:
  void SetUp() override {
    root = fs::path(testing::TempDir()) /
           (std::string("vesk_include_tree_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(root);
    fs::create_directories(root);
  }
  void TearDown() override { fs::remove_all(root); }

  std::string Write(const std::string& name, const Lines& lines) {
    const fs::path path = root / name;
    fs::create_directories(path.parent_path());
    platform::WriteTextLines(path.string(), lines);
    return path.string();
  }

  // vesk-asm run from a folder of its own, so names resolve against the main source, not the
  // working folder. Standard output holds the report lines.
  int Assemble(const std::string& source, Lines& out) {
    const fs::path elsewhere = root / "elsewhere";
    fs::create_directories(elsewhere);
    const std::string outFile = (root / "out.txt").string();
    // The error stream is sent after standard output into the same file, so a message on either
    // one shows up in the compared lines.
    const std::string cmd = "cd " + elsewhere.string() + " && " + std::string(VESK_BINARY_DIR) +
                            "/tools/vesk-asm " + source + " >" + outFile + " 2>&1";
    // On POSIX, system() returns a wait status, not the exit code. The code can be taken from it
    // only after a normal exit; any other end gives -1.
    const int raw = std::system(cmd.c_str());
    platform::ReadTextLines(outFile, out);
    return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  }

  fs::path root;
};

TEST_F(IncludeTree, RecordsAreFoundByTheirResolvedPath) {
  shell::SourceRecords sources;
  sources.SetMainSource((root / "main.asm").string(), {});
  Write("a/defs.inc", {"va = 1"});
  Write("b/defs.inc", {"vb = 2"});
  std::string error;
  const int a = sources.AddSourceFile("a/defs.inc", error);
  const int b = sources.AddSourceFile("b\\defs.inc", error);
  EXPECT_EQ(a, 1);
  EXPECT_EQ(b, 2);
  EXPECT_EQ(sources.At(b).Lines, Lines{"vb = 2"});
  // The folder x is never created, so the lookup has to work out the \"..\" from the path's text.
  EXPECT_EQ(sources.FindSourceFile((root / "a" / "x" / ".." / "defs.inc").string()), a);
  EXPECT_EQ(sources.FindSourceFile("main.asm"), 0);
  EXPECT_EQ(sources.FindSourceFile("c/defs.inc"), -1);
  // The lookup by tab name alone cannot tell them apart.
  EXPECT_EQ(sources.FindSourceTabName("defs.inc"), a);
}

TEST_F(IncludeTree, VeskAsmAssemblesATreeOfFilesInSubfolders) {
  Write("lib/macros.inc", {"store MACRO (v)", " DB v", " MEND"});
  Write("lib/regs.inc", {"first = 1"});
  Write("drivers/uart.inc", {" INCLUDE \"drivers/regs.inc\"", "uart:", " store(first + second)"});
  Write("drivers/regs.inc", {"second = 2"});
  // Both files named regs.inc must be read, as first and second come from different ones. The call
  // in uart.inc stores first + second = 3, then store($40) adds $40, and the other two of the four
  // bytes stay $FF. The label uart is at address 0, which VESKPRINT reports as \"0 \".
  const std::string main = Write("app/../main.asm", {
      " INCLUDE \"lib/macros.inc\"",
      " INCLUDE \"lib\\regs.inc\"",
      " INCLUDE \"drivers/uart.inc\"",
      " store($40)",
      " OUTPUT_BIN \"image.bin\", 0, 4",
      " VESKPRINT uart",
  });
  Lines out;
  EXPECT_EQ(Assemble(main, out), 0);
  EXPECT_EQ(out, (Lines{"0 ", "nErrors = 0 nRedef = 0 nUndef = 0"}));
  std::string image;
  ASSERT_TRUE(platform::ReadFileBytes((root / "image.bin").string(), image));
  EXPECT_EQ(image, std::string("\x03\x40\xFF\xFF"));
}

TEST_F(IncludeTree, VeskAsmNamesTheIncludedFileOfAnError) {
  Write("parts/inner.inc", {"; the third line is wrong", " nop", " ENDIF"});
  Write("parts/outer.inc", {" INCLUDE \"parts/inner.inc\"", " INCLUDE \"parts/outer.inc\""});
  const std::string main = Write("main.asm", {" INCLUDE \"parts/outer.inc\""});
  Lines out;
  EXPECT_EQ(Assemble(main, out), 1);
  EXPECT_EQ(out, (Lines{"\"inner.inc\" :     3  : Missing If", "\"outer.inc\" :     2  : Syntax Error",
                        "nErrors = 2 nRedef = 0 nUndef = 0"}));
}

}  // namespace
