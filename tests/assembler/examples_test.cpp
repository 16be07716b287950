// The sample programs in examples/: each assembles clean with the built vesk-asm (no error and no
// warning), writing the output it registers; the table lookup's output then runs in simavr, and
// what it writes on the UART is the row of bytes in hexadecimal.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

struct ShellResult {
  int status = -1;
  std::string out;
};

ShellResult Shell(const std::string& command) {
  ShellResult r;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return r;
  char buf[4096];
  std::size_t n;
  while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
  const int raw = pclose(pipe);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

class Examples : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("vesk-examples-" + std::to_string(getpid()));
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  // Assembles a copy in the scratch folder, so the outputs it registers land there.
  ShellResult Assemble(const fs::path& example) {
    const fs::path copy = dir / example.filename();
    fs::copy_file(example, copy, fs::copy_options::overwrite_existing);
    return Shell(VESK_BINARY_DIR "/tools/vesk-asm " + Quoted(copy) + " 2>&1");
  }

  fs::path dir;
};

std::vector<fs::path> ExampleSources() {
  std::vector<fs::path> sources;
  for (const fs::directory_entry& e : fs::directory_iterator(VESK_SOURCE_DIR "/examples"))
    if (e.path().extension() == ".asm") sources.push_back(e.path());
  std::sort(sources.begin(), sources.end());
  return sources;
}

TEST_F(Examples, EveryExampleAssemblesCleanAndWritesItsHexFile) {
  const std::vector<fs::path> sources = ExampleSources();
  ASSERT_GE(sources.size(), 3u);
  for (const fs::path& source : sources) {
    const ShellResult r = Assemble(source);
    EXPECT_EQ(r.status, 0) << source;
    EXPECT_EQ(r.out, "nErrors = 0 nRedef = 0 nUndef = 0\n") << source;
  }
  for (const char* hex : {"blink.hex", "uart_echo.hex", "table_lookup.hex"})
    EXPECT_TRUE(fs::exists(dir / hex)) << hex;
}

TEST_F(Examples, TheTableLookupWritesItsBytesAsHexOnTheUartInSimavr) {
  if (Shell("command -v simavr >/dev/null 2>&1").status != 0) GTEST_SKIP() << "simavr is not installed";
  ASSERT_EQ(Assemble(VESK_SOURCE_DIR "/examples/table_lookup.asm").status, 0);
  // The program ends by sleeping with interrupts off, which ends the simulation; the time limit
  // only guards against a program that never gets there.
  const ShellResult sim = Shell("timeout 60 simavr -m atmega128 -f 16000000 " + Quoted(dir / "table_lookup.hex") + " 2>&1");
  EXPECT_EQ(sim.status, 0) << sim.out;
  EXPECT_NE(sim.out.find("DEADBEEF01234567"), std::string::npos) << sim.out;
}

}  // namespace
