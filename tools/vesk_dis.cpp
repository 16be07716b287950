// vesk-dis: runs a disassembler definition text without the window and prints the output lines.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "disassembler/Disassembler_u1.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

namespace {

constexpr const char* kUsage =
    "usage: vesk-dis [--comment-addr] [--no-plant-offsets] [--no-use-register-names] [--open-risc] "
    "DEFINITION-FILE";

int Fail(const std::string& message) {
  std::fprintf(stderr, "vesk-dis: %s\n", message.c_str());
  return 2;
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
  bool optionsEnded = false;  // after "--" every argument is a file name
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!optionsEnded && std::strcmp(arg, "--") == 0) {
      optionsEnded = true;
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
