// The headless driver: its options, its output and its exit codes.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace {

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

class VeskDis : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("vesk-dis-tool-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir / "defs");
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // Binary mode keeps the "\r\n" and the zero bytes exactly as given; the folder in the name must
  // exist already, as ofstream creates none.
  void Write(const std::string& name, const std::string& bytes) {
    std::ofstream(dir / name, std::ios::binary) << bytes;
  }

  // Runs the driver from the temporary folder's parent, so relative names must resolve against
  // the definition's own folder.
  Result Run(const std::string& args) {
    const std::string errFile = (dir / "stderr.txt").string();
    const std::string command = "cd / && " VESK_BINARY_DIR "/tools/vesk-dis " + args + " 2>" + errFile;
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
  }

  std::string Def() const { return (dir / "defs" / "code.def").string(); }

  std::filesystem::path dir;
};

TEST_F(VeskDis, PrintsTheOutputLinesWithThePagesDefaultsAndEachOption) {
  // mov r16,r15 then ldd r16,Y+5 then nop; the definition names offset 5 and loads the file
  // by a name relative to its own folder.
  Write("defs/code.bin", std::string("\x0F\x2D\x0D\x81\x00\x00\x00\x00", 8));
  // y5 gives displacement 5 the name count, which turns ldd r16,Y+5 into y+count. i8 covers all
  // eight bytes: four two-byte instructions, the last two of them zero words that print as nop.
  Write("defs/code.def", "y5 count\r\nfcode.bin\r\ni8\r\n");
  // The same bytes read as OpenRISC make two four-byte words. 0F2D0D81 has 3 in its top six bits,
  // l.bnf, and its low 26 bits, taken as signed and times 4, lead from address 0 to FCB43604. The
  // zero word at address 4 is l.j with offset 0, so it names its own address.
  const std::pair<std::string, std::string> cases[] = {
      {"", "count           EQU 5                           ;  \n\n"
           "                ld al,r15\n                ld al,y+count\n"
           "                nop\n                nop\n"},
      {"--no-plant-offsets", "                ld al,r15\n                ld al,y+count\n"
                             "                nop\n                nop\n"},
      {"--no-plant-offsets --no-use-register-names",
       "                ld r16,r15\n                ld r16,y+count\n                nop\n                nop\n"},
      {"--no-plant-offsets --comment-addr",
       "                ld al,r15                       ; 0000 \n"
       "                ld al,y+count                   ; 0002 \n"
       "                nop                             ; 0004 \n"
       "                nop                             ; 0006 \n"},
      {"--no-plant-offsets --open-risc",
       "                l.bnf FCB43604\n                l.j 00000004\n"},
  };
  for (const auto& [options, expected] : cases) {
    Result r = Run(options + " " + Def());
    EXPECT_EQ(r.status, 0) << options << r.err;
    EXPECT_EQ(r.out, expected) << options;
    EXPECT_EQ(r.err, "") << options;
  }
}

TEST_F(VeskDis, UsageAndFileErrorsExitWithTwoAndOneLineNamingTheProblem) {
  // The file x.def is never written, yet the unknown option is the expected complaint. After "--"
  // even --comment-addr counts as a file name, which makes two.
  const std::pair<std::string, std::string> cases[] = {
      {"", "usage"},
      {"--bogus " + (dir / "x.def").string(), "--bogus"},
      {(dir / "missing.def").string(), (dir / "missing.def").string() + ": No such file"},
      {dir.string(), dir.string() + ": Is a directory"},
      {Def() + " " + Def(), "more than one"},
      {"--", "usage"},  // "--" ends the options; it is no file name
      {"-- " + Def() + " --comment-addr", "more than one"},
  };
  // The definition exists, so the cases that name it twice are about the count and not about a
  // missing file.
  Write("defs/code.def", "b1\n");
  for (const auto& [args, reason] : cases) {
    Result r = Run(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err.find(reason), std::string::npos) << args << ": " << r.err;
    // One newline means one line: a usage error may not print a longer help text.
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << args << ": " << r.err;
  }
}

// A definition that can't be read ends with status 2, but messages raised while carrying one out
// go to standard output with status 0. The second message shows that the run goes on after the
// missing binary.
TEST_F(VeskDis, AMessageInTheDefinitionIsOutputNotAFailure) {
  Write("defs/code.def", "fnothing.bin\r\nr100\r\n");
  Result r = Run(Def());
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "File not found \"nothing.bin\"\nDidn't understand this : r100\n");
}

}  // namespace
