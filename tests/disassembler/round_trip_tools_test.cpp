// The round trip through the command-line drivers: vesk-asm writes a binary file, vesk-dis loads
// it with "f" (or assembles the source itself for "Z"), and vesk-asm assembles the output again.
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "DisassemblerFixture.h"
#include "RoundTrip.h"
#include "platform/TextFile.h"

namespace disassembler_test {
namespace {

namespace fs = std::filesystem;

// Status keeps -1 unless the shell ended with a normal exit, so a run that was killed can't pass
// for one of the driver's own exit codes.
struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

class RoundTripTools : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes that run at once apart; clearing the folder first drops
    // what an earlier process with the same id may have left behind.
    dir = fs::temp_directory_path() / ("vesk-round-trip-" + std::to_string(getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  std::string Path(const std::string& name) const { return (dir / name).string(); }

  void WriteLines(const std::string& name, const std::vector<std::string>& lines) const {
    ASSERT_TRUE(platform::WriteTextLines(Path(name), lines));
  }

  // A file that can't be opened reads as an empty string, so a test that compares contents needs
  // another check that the file was written.
  std::string ReadBytes(const std::string& name) const {
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  // Runs a built driver from the root folder, so every name must be resolved by the drivers.
  Result Run(const std::string& tool, const std::string& args) const {
    const std::string errFile = Path("stderr.txt");
    const std::string command = "cd / && " VESK_BINARY_DIR "/tools/" + tool + " " + args + " 2>" + errFile;
    Result r;
    FILE* pipe = popen(command.c_str(), "r");
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, pipe)) > 0) r.out.append(buf, n);
    // The pipe has been read to its end, so the driver can't be stuck writing to it; pclose then
    // waits for the exit, after which the error file is complete.
    const int raw = pclose(pipe);
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    std::ifstream in(errFile);
    r.err.assign(std::istreambuf_iterator<char>(in), {});
    return r;
  }

  fs::path dir;
};

const std::string kEveryForm = VESK_SOURCE_DIR "/tests/disassembler/roundtrip/every_form.asm";

// A closing EQU line: the name, the value from column 16 and ";" at column 48.
std::string EquLine(const std::string& name, const std::string& value) {
  std::string line = SourceLine(name, "EQU " + value);
  // Pads to 48 characters, which puts the ";" at index 48 counted from 0; a longer line would be
  // cut there.
  line.resize(48, ' ');
  return line + ";";
}

// Text after the last newline is dropped and blank lines are kept: "a\n\nb\n" gives "a", "" and
// "b", while "a\nb" gives only "a".
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
    lines.push_back(text.substr(start, nl - start));
  return lines;
}

TEST_F(RoundTripTools, ABinaryFileFromVeskAsmLoadedByVeskDisAssemblesToTheSameFile) {
  shell::HeadlessAssembly reference;  // for the addresses of the source's parts
  std::string error;
  ASSERT_TRUE(reference.RunFile(kEveryForm, error)) << error << Joined(reference.ReportLines());
  // Addresses come from an in-process assembly of the same source, so the definition follows the
  // labels when every_form.asm changes.
  auto at = [&](const char* label) { return DefHex(static_cast<std::uint32_t>(SymbolValue(reference, label))); };
  const std::string end = at("fill_end");

  std::vector<std::string> first;
  ASSERT_TRUE(platform::ReadTextLines(kEveryForm, first));
  first.push_back(" output_bin \"first.bin\", 0, fill_end");
  WriteLines("first.asm", first);
  Result asm1 = Run("vesk-asm", Path("first.asm"));
  ASSERT_EQ(asm1.status, 0) << asm1.out << asm1.err;
  // Catches a missing or short first file here; two missing files would both read as empty and
  // compare equal at the end.
  ASSERT_EQ(ReadBytes("first.bin").size(), static_cast<std::size_t>(SymbolValue(reference, "fill_end")));

  // The regions run in address order, each up to the label that ends its part. The bare name
  // first.bin is found although the driver runs from the root folder, because it resolves against
  // the definition's folder.
  WriteLines("code.def", {"ffirst.bin", "i @" + at("code_end"), "a @" + at("text_end"), "b @" + at("bytes_end"),
                          "w @" + at("words_end"), "s @" + end + " A5"});
  Result dis = Run("vesk-dis", Path("code.def"));
  ASSERT_EQ(dis.status, 0) << dis.err;

  std::vector<std::string> second = RegisterPrelude(CpuName(reference), reference.Context().Parts.IOBase);
  // Lines holding this mark are turned into comments, so the second assembly doesn't take them as
  // source.
  for (const std::string& line : SplitLines(dis.out))
    second.push_back(line.find(" Instruction : $") != std::string::npos ? "; " + line : line);
  second.push_back(" output_bin \"second.bin\", 0, $" + end);
  WriteLines("second.asm", second);
  Result asm2 = Run("vesk-asm", Path("second.asm"));
  ASSERT_EQ(asm2.status, 0) << asm2.out << asm2.err << "--- disassembly:\n" << dis.out;

  // Comparing inside EXPECT_TRUE keeps the raw bytes out of a failure message, which shows the
  // disassembly instead.
  EXPECT_TRUE(ReadBytes("first.bin") == ReadBytes("second.bin")) << "--- disassembly:\n" << dis.out;
}

TEST_F(RoundTripTools, VeskDisWithASourceDisassemblesThatAssemblyThroughZ) {
  // The driver's output is what the disassembler linked in-process to the same assembly writes.
  shell::HeadlessAssembly assembly;
  std::string error;
  ASSERT_TRUE(assembly.RunFile(kEveryForm, error)) << error;
  const std::vector<std::string> definition = {"Z", "d5F SREG", "i @" + DefHex(static_cast<std::uint32_t>(SymbolValue(assembly, "code_end")))};
  LinkedDisassembler linked(assembly);
  const std::string expected = Joined(linked.Run(definition));
  WriteLines("code.def", definition);
  Result r = Run("vesk-dis", "--assemble " + kEveryForm + " " + Path("code.def"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(r.out, expected);

  // I/O operands are named through the assembly's own I/O base, not the generic part's.
  WriteLines("io.asm", {"  setiooffset $40", "  in r16, $45", "  out $7F, r31"});
  // Two instructions of two bytes each make the 4. With the base at $40, operand $45 is I/O
  // register 5 and $7F is register $3F; a base of $20 would give LD0025 and LD005F instead.
  WriteLines("io.def", {"Z", "i4"});
  r = Run("vesk-dis", "--no-plant-offsets --assemble " + Path("io.asm") + " " + Path("io.def"));
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, SourceLine("", "in al,LD0045") + "\n" + SourceLine("", "out LD007F,zh") + "\n" +
                       EquLine("LD0045", "$0045") + "\n" + EquLine("LD007F", "$007F") + "\n");
}

TEST_F(RoundTripTools, ASourceThatDoesNotAssembleEndsVeskDisWithItsReport) {
  // adiw takes only the register pairs that start at r24, r26, r28 or r30, so r23 makes the
  // assembly fail.
  WriteLines("bad.asm", {"  adiw r23, #1"});
  WriteLines("code.def", {"Z", "i2"});
  Result r = Run("vesk-dis", "--assemble " + Path("bad.asm") + " " + Path("code.def"));
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.out, "");
  EXPECT_NE(r.err.find("Invalid Register"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("bad.asm: the assembly failed"), std::string::npos) << r.err;

  // These cases end with status 2, not the 1 of a failed assembly. In the last one bad.asm could
  // not be assembled either, yet the expected complaint is about the second source.
  const std::pair<std::string, std::string> usage[] = {
      {"--assemble " + Path("missing.asm") + " " + Path("code.def"), Path("missing.asm") + ": No such file"},
      {"--assemble " + dir.string() + " " + Path("code.def"), dir.string() + ": Is a directory"},
      {Path("code.def") + " --assemble", "--assemble needs a source"},
      {"--assemble " + Path("bad.asm") + " --assemble " + Path("bad.asm") + " " + Path("code.def"),
       "more than one source"},
  };
  for (const auto& [args, reason] : usage) {
    r = Run("vesk-dis", args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(r.out, "") << args;
    EXPECT_NE(r.err.find(reason), std::string::npos) << args << ": " << r.err;
  }
}

}  // namespace
}  // namespace disassembler_test
