/*
 * Runs the built vesk-asm program through the shell and checks what its caller sees: the exit
 * status and the lines on both output streams. Each test writes its sources into a folder of its
 * own; Start sends the streams to files there and reads them back into an Outcome. In these tests
 * 0 means assembled, 1 an assembly with errors and 2 a bad command line or a missing source.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/TextFile.h"

namespace {

namespace fs = std::filesystem;

// A status of -1 means that there was no exit code, so it can't be mistaken for one the program
// returned.
struct Outcome {
  int status = -1;
  std::vector<std::string> out, err;
};

class VeskAsmProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    // The test's name keeps the folders apart when several tests run at once; what an interrupted
    // run left behind is removed first.
    dir = fs::path(testing::TempDir()) / (std::string("vesk_asm_process_") + testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Source(const std::string& name, const std::vector<std::string>& lines) {
    const std::string path = (dir / name).string();
    platform::WriteTextLines(path, lines);
    return path;
  }

  // args is pasted into the shell command as it stands, so it splits at blanks into several
  // arguments, and relative paths in it count from workDir. A second call overwrites the two
  // files, but the earlier Outcome keeps its own lines.
  Outcome Start(const std::string& args, const std::string& workDir = ".") {
    const std::string out = (dir / "out.txt").string(), err = (dir / "err.txt").string();
    const std::string cmd = "cd " + workDir + " && " + std::string(VESK_BINARY_DIR) + "/tools/vesk-asm " + args +
                            " >" + out + " 2>" + err;
    Outcome run;
    const int raw = std::system(cmd.c_str());
    // system() gives a wait status, not an exit code: WEXITSTATUS means something only once
    // WIFEXITED holds.
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    platform::ReadTextLines(out, run.out);
    platform::ReadTextLines(err, run.err);
    return run;
  }

  static bool Has(const std::vector<std::string>& lines, const std::string& line) {
    for (const std::string& l : lines)
      if (l == line) return true;
    return false;
  }

  fs::path dir;
};

TEST_F(VeskAsmProcess, UsageAndFileErrorsExitWithTwoAndOneLineOnStderr) {
  const std::string missing = (dir / "missing.asm").string();
  const struct {
    std::string args;
    std::string mustName;
  } cases[] = {{missing, missing}, {"", "no source"}, {"--no-such-flag x.asm", "--no-such-flag"},
               {"a.asm b.asm", "more than one"}};
  for (const auto& c : cases) {
    const Outcome run = Start(c.args);
    EXPECT_EQ(run.status, 2) << c.args;
    ASSERT_EQ(run.err.size(), 1u) << c.args;
    EXPECT_NE(run.err[0].find(c.mustName), std::string::npos) << run.err[0];
    EXPECT_TRUE(run.out.empty()) << c.args;
  }
  EXPECT_NE(Start(missing).err[0].find("No such file"), std::string::npos);
}

TEST_F(VeskAsmProcess, ACleanSourceSucceedsAndAnErrorFails) {
  const Outcome ok = Start(Source("ok.asm", {"; nothing to say"}));
  EXPECT_EQ(ok.status, 0);
  EXPECT_TRUE(Has(ok.out, "nErrors = 0 nRedef = 0 nUndef = 0"));
  EXPECT_TRUE(ok.err.empty());

  const Outcome bad = Start(Source("bad.asm", {"; first", "  db \"open"}));
  EXPECT_EQ(bad.status, 1);
  // The file is named without its folder, and the quoted name fills 12 columns: 9 characters and 3
  // blanks here, 11 and 1 for octal.asm below.
  EXPECT_TRUE(Has(bad.out, "\"bad.asm\"   :     2  : Illegal String")) << (bad.out.empty() ? "" : bad.out[0]);
  EXPECT_TRUE(Has(bad.out, "nErrors = 1 nRedef = 0 nUndef = 0"));
}

TEST_F(VeskAsmProcess, AnEmptyFileIsStillAssembled) {
  const Outcome run = Start(Source("empty.asm", {}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, (std::vector<std::string>{"nErrors = 0 nRedef = 0 nUndef = 0"}));
}

TEST_F(VeskAsmProcess, OptionsReachTheAssembler) {
  const std::string octal = Source("octal.asm", {"x = 017Q + 017"});
  const Outcome warned = Start(octal);
  EXPECT_TRUE(Has(warned.out, "\"octal.asm\" :     1  : Warning! The leading-zero in \"017\" means it's an octal number..."));
  EXPECT_FALSE(Has(warned.out, "Pass = 1"));
  const Outcome silent = Start("--silent-octal --detail " + octal);
  // This loop would pass on no output at all; the check for the pass line after it rules that out.
  for (const std::string& line : silent.out) EXPECT_EQ(line.find("Warning!"), std::string::npos) << line;
  EXPECT_TRUE(Has(silent.out, "Pass = 1"));
}


TEST_F(VeskAsmProcess, DetailShowsEveryPassOfAForwardReference) {
  const Outcome run = Start("--detail " + Source("fwd.asm", {"  dw later", "later: nop"}));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, (std::vector<std::string>{"Pass = 1", "Pass = 2", "Pass = 3", "nErrors = 0 nRedef = 0 nUndef = 0"}));
}

TEST_F(VeskAsmProcess, FailedAssembliesExitWithOne) {
  const Outcome undefined = Start(Source("u.asm", {"  dw nowhere"}));
  EXPECT_EQ(undefined.status, 1);
  EXPECT_TRUE(Has(undefined.out, "\"u.asm\"     :     1  : Label Not Found : \"nowhere\""));
  // An undefined label is counted twice, under nErrors and under nUndef.
  EXPECT_TRUE(Has(undefined.out, "nErrors = 1 nRedef = 0 nUndef = 1"));

  const Outcome user = Start(Source("e.asm", {"  veskerror \"stop at \", 3"}));
  EXPECT_EQ(user.status, 1);
  EXPECT_TRUE(Has(user.out, "\"e.asm\"     :     1  : stop at 3 "));
}

TEST_F(VeskAsmProcess, PrintLinesAndTheDontEncryptOption) {
  // dbx stores 1 xor $55 = $54, and xor_flash reads that byte back; with --dont-encrypt-data it
  // stays 1.
  const std::string src = Source("p.asm", {"  dbx $55, 1", "  veskprinthex \"first byte \", xor_flash(0, 1)"});
  const Outcome keyed = Start(src);
  EXPECT_EQ(keyed.status, 0);
  EXPECT_EQ(keyed.out, (std::vector<std::string>{"first byte 00000054 ", "nErrors = 0 nRedef = 0 nUndef = 0"}));
  const Outcome plain = Start("--dont-encrypt-data " + src);
  EXPECT_TRUE(Has(plain.out, "first byte 00000001 "));
}

// Without a window each option control gives the value it would start with.
TEST_F(VeskAsmProcess, OptionControlsTakeTheirDefaults) {
  // Each value gets a byte of its own in the sum: ROUND(1.5 * 2) = 3 gives 03, B = 1 gives 01, N =
  // 42 gives 2A, and L = 0, the index of the first entry, gives 00.
  const std::string src = Source("o.asm", {" OPTIONSIZE 10", "B OPTIONBOOL 1, 1, \"b\", 1", "N OPTIONINT 1, 2, \"n\", 42",
                                           "L OPTIONLIST 1, 3, \"l\", \"x\", \"y\"", "F OPTIONFLOAT 1, 4, \"f\", 1.5",
                                           "  veskprinthex \"v \", B * $10000 + N * $100 + L + ROUND(F * 2) * $1000000"});
  const Outcome run = Start(src);
  EXPECT_EQ(run.status, 0) << (run.out.empty() ? "" : run.out[0]);
  EXPECT_EQ(run.out, (std::vector<std::string>{"v 03012A00 ", "nErrors = 0 nRedef = 0 nUndef = 0"}));
}

TEST_F(VeskAsmProcess, BinaryIncludesResolveAgainstTheMainSourceFolder) {
  fs::create_directories(dir / "data");
  platform::WriteFileAtomic((dir / "data" / "b.bin").string(), std::string("\x01\x02\x03", 3));
  const std::string src = Source("inc.asm", {"  include_bin \"data/b.bin\"", "  veskprint sum_flash(0, 3)"});
  // Started in the root folder, so a path taken from the working folder would miss data/b.bin. The
  // sum 1 + 2 + 3 = 6 shows that the file's bytes were read.
  const Outcome run = Start(src, "/");
  EXPECT_EQ(run.status, 0) << (run.out.empty() ? "" : run.out[0]);
  EXPECT_TRUE(Has(run.out, "6 "));
}

}  // namespace
