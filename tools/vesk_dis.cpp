// vesk-dis: runs a disassembler definition text without the window and prints the output lines.
// With --assemble SOURCE the source is assembled first, so that "Z" copies its flash image and
// I/O operands are named through its I/O base.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "disassembler/Disassembler_u1.h"
#include "platform/Cp1252.h"
#include "platform/Path.h"
#include "platform/TextFile.h"
#include "shell/HeadlessAssembly.h"

namespace {

constexpr const char* kUsage =
    "usage: vesk-dis [--comment-addr] [--no-plant-offsets] [--no-use-register-names] [--open-risc] "
    "[--assemble SOURCE] DEFINITION-FILE";

constexpr int kExitAssemblyFailed = 1;

int Fail(const std::string& message) {
  std::fprintf(stderr, "vesk-dis: %s\n", message.c_str());
  return 2;
}

// Assembles `source` for "Z" and the I/O names. A failed run prints its report on standard error.
int AssembleFirst(const std::string& source, shell::HeadlessAssembly& assembly) {
  if (platform::DirectoryExists(source)) return Fail(source + ": Is a directory");
  std::string error;
  if (assembly.RunFile(source, error)) return 0;
  if (!error.empty()) return Fail(source + ": " + error);
  for (const std::string& line : assembly.ReportLines())
    std::fprintf(stderr, "%s\n", platform::Cp1252ToUtf8(line).c_str());
  std::fprintf(stderr, "vesk-dis: %s: the assembly failed\n", source.c_str());
  return kExitAssemblyFailed;
}

// Sets the option named by `arg`; false when there is no such option.
bool ApplyOption(const char* arg, disassembler::DisassemblerOptions& options) {
  if (std::strcmp(arg, "--comment-addr") == 0) options.CommentAddr = true;
  else if (std::strcmp(arg, "--no-plant-offsets") == 0) options.PlantOffsets = false;
  else if (std::strcmp(arg, "--no-use-register-names") == 0) options.UseRegisterNames = false;
  else if (std::strcmp(arg, "--open-risc") == 0) options.OpenRisc = true;
  else return false;
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  disassembler::DisassemblerContext ctx;
  std::string definitionFile;
  std::string assembleSource;
  bool optionsEnded = false;  // after "--" every argument is a file name
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
      continue;
    }
    if (!optionsEnded && std::strcmp(arg, "--assemble") == 0) {
      if (i + 1 >= argc) return Fail(std::string("--assemble needs a source; ") + kUsage);
      if (!assembleSource.empty()) return Fail(std::string("more than one source to assemble; ") + kUsage);
      assembleSource = argv[++i];
      continue;
    }
    if (!optionsEnded && arg[0] == '-' && arg[1] == '-') {
      if (!ApplyOption(arg, ctx.Options)) return Fail(std::string("unknown option ") + arg + "; " + kUsage);
      continue;
    }
    if (!definitionFile.empty()) return Fail(std::string("more than one definition file; ") + kUsage);
    definitionFile = arg;
  }
  if (definitionFile.empty()) return Fail(kUsage);

  std::vector<std::string> definition;
  std::string error;
  if (platform::DirectoryExists(definitionFile)) return Fail(definitionFile + ": Is a directory");
  if (!platform::ReadTextLines(definitionFile, definition, &error)) return Fail(definitionFile + ": " + error);

  shell::HeadlessAssembly assembly;
  if (!assembleSource.empty()) {
    if (int status = AssembleFirst(assembleSource, assembly); status != 0) return status;
    ctx.Assembler = assembly.Link();
  }

  ctx.DefinitionDir = platform::DirName(platform::AbsolutePath(definitionFile));
  std::string output;
  ctx.OnClearOutput = [&output] { output.clear(); };
  ctx.OnOutputLine = [&output](const std::string& line) {
    output += line;
    output += '\n';
  };
  disassembler::DisassembleDefinition(ctx, definition);
  std::fwrite(output.data(), 1, output.size(), stdout);
  return std::fflush(stdout) == 0 ? 0 : Fail("cannot write the output");
}
