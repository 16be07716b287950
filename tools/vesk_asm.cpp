// vesk-asm: the Assemble road without the window. Every line the report memo would get goes to
// standard output, in order; after a successful run the outputs the source registered are
// written. Exit status: 0 success, 1 the assembly failed or an output could not be written, 2 a
// usage or file error (one line on standard error naming the file and the reason).
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assembler/AsmContext.h"
#include "platform/Cp1252.h"
#include "platform/LargePages.h"
#include "platform/Path.h"
#include "platform/ReadOnlyText.h"
#include "shell/AssembleCommand.h"
#include "shell/HeadlessSinks.h"
#include "shell/SourceRecords.h"

#ifdef VESK_PROFILE_GENERATE
extern "C" void __gcov_dump();
#endif

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Options {
  bool detail = false;
  assembler::AsmOptions flags;
  std::string source;
};

class StdoutReport : public shell::ReportMemo {
 public:
  void Clear() override {}
  void Append(const std::string& line) override {
    const std::string utf8 = platform::Cp1252ToUtf8(line);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
  }
};

struct FlagOption {
  const char* name;
  bool assembler::AsmOptions::*flag;
};

constexpr FlagOption kFlagOptions[] = {
    {"--silent-octal", &assembler::AsmOptions::bSilentOctal},
    {"--executing-checks", &assembler::AsmOptions::bExecutingChecks},
    {"--org-change", &assembler::AsmOptions::bORG_Change},
    {"--io-warnings", &assembler::AsmOptions::bIOWarnings},
    {"--warn-long-dynamic", &assembler::AsmOptions::bWarnLongDynamic},
    {"--dont-plant-unref-procs", &assembler::AsmOptions::bDontPlantUnrefProcs},
    {"--loose-byte-and-word-values", &assembler::AsmOptions::bLooseByteAndWordValues},
    {"--dont-encrypt-data", &assembler::AsmOptions::bDontEncryptData},
};

void Usage(const char* reason) {
  std::fprintf(stderr, "vesk-asm: %s (usage: vesk-asm [--detail] [--silent-octal] [--executing-checks] "
                       "[--org-change] [--io-warnings] [--warn-long-dynamic] [--dont-plant-unref-procs] "
                       "[--loose-byte-and-word-values] [--dont-encrypt-data] SOURCE)\n", reason);
}

bool ApplyOption(const char* arg, Options& opts) {
  if (std::strcmp(arg, "--detail") == 0) {
    opts.detail = true;
    return true;
  }
  for (const FlagOption& f : kFlagOptions) {
    if (std::strcmp(arg, f.name) == 0) {
      opts.flags.*f.flag = true;
      return true;
    }
  }
  return false;
}

bool ParseArgs(int argc, char** argv, Options& opts) {
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (arg[0] == '-' && arg[1] == '-' && arg[2] != '\0') {
      if (!ApplyOption(arg, opts)) {
        Usage((std::string("unknown option ") + arg).c_str());
        return false;
      }
    } else if (opts.source.empty()) {
      opts.source = arg;
    } else {
      Usage("more than one source named");
      return false;
    }
  }
  if (opts.source.empty()) {
    Usage("no source named");
    return false;
  }
  return true;
}

// What a run's heap takes for a source of this size: room for its peak, taken up front in large
// pages (a few page faults instead of thousands), and what it touches at least, faulted in ahead
// of the run: a little less than the runs measured touch (the lines and their items, the symbols,
// the notes: 14 MB for a 2.5 MB source, 119 MB for a 25 MB one; the text itself is mapped).
struct HeapNeed {
  size_t room;
  size_t touched;
};

HeapNeed ExpectedHeap(const std::string& path) {
  std::error_code ec;
  const uintmax_t size = std::filesystem::file_size(path, ec);
  constexpr uintmax_t kBase = 8u << 20, kMost = 1u << 30, kTouchedBase = 4u << 20;
  if (ec) return {static_cast<size_t>(kBase), 0};
  return {static_cast<size_t>(std::min(kMost, kBase + 12 * size)),
          static_cast<size_t>(std::min(kMost, kTouchedBase + 9 * size / 2))};
}

// The source is mapped, not copied: a program that cuts the file short during the run takes the
// pages not yet read with it, and reading them faults. The run ends with the reason instead.
const char* gMappedSource = "";

void WriteToStderr(const char* text) {
  for (size_t left = std::strlen(text); left > 0;) {
    const ssize_t n = ::write(STDERR_FILENO, text, left);
    if (n <= 0) return;
    text += n;
    left -= static_cast<size_t>(n);
  }
}

extern "C" void SourceCutShort(int) {
  WriteToStderr("vesk-asm: ");
  WriteToStderr(gMappedSource);
  WriteToStderr(": the file was cut short while it was read\n");
  ::_exit(kExitUsage);
}

void EndRunWhenCutShort(const std::string& path) {
  gMappedSource = path.c_str();
  struct sigaction action {};
  action.sa_handler = SourceCutShort;
  ::sigemptyset(&action.sa_mask);
  ::sigaction(SIGBUS, &action, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  Options opts;
  if (!ParseArgs(argc, argv, opts)) return kExitUsage;
  const HeapNeed heap = ExpectedHeap(opts.source);
  platform::ReserveLargePageHeap(heap.room, heap.touched);

  // Kept as read, mapped: nothing edits it, so the lexer takes its lines from the bytes
  // themselves. (The window does nothing for an empty memo; a file named here is assembled even
  // when empty, as one empty line.)
  platform::ReadOnlyText text;
  std::string error;
  if (!text.Load(opts.source, &error)) {
    std::fprintf(stderr, "vesk-asm: %s: %s\n", opts.source.c_str(), error.c_str());
    return kExitUsage;
  }

  if (text.Mapped()) EndRunWhenCutShort(opts.source);
  shell::SourceRecords sources;
  sources.SetMainText(opts.source, std::move(text));
  // On the heap, in its large pages: the context's fixed tables take about half a megabyte, which
  // on the stack would be faulted in page by page.
  const auto context = std::make_unique<assembler::AsmContext>();
  assembler::AsmContext& A = *context;
  StdoutReport report;
  shell::NoStatus status;
  shell::PlainCaption caption;
  shell::NoCodeView codeView;
  shell::AssembleCommand command(A, sources, report, status, caption, codeView);
  command.CheckBoxes = opts.flags;
  command.Services().cbDetailedReports = opts.detail;

  // An exception that ends the run (a binary file that vanished) is one more report line.
  command.AssBTNClick();
  // A file that can't be written has its report line; the others are still written.
  std::fflush(stdout);
  // The process ends here and its memory with it: tearing down the assembler's tables and the
  // source lines one allocation at a time would only add to the run.
#ifdef VESK_PROFILE_GENERATE
  __gcov_dump();  // _Exit runs no exit handlers, the profile's writer among them
#endif
  std::_Exit(command.bAssembledOK && command.bOutputsWritten ? kExitSuccess : kExitFailed);
}
