// vesk-asm: the Assemble road without the window. Every line the report memo would get goes to
// standard output, in order. Exit status: 0 success, 1 the assembly failed, 2 a usage or file
// error (one line on standard error naming the file and the reason).
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "assembler/AsmContext.h"
#include "platform/Cp1252.h"
#include "platform/TextFile.h"
#include "shell/HeadlessSources.h"
#include "shell/ReportingServices.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

struct Options {
  bool detail = false;
  assembler::AsmOptions flags;
  std::string source;
};

class StdoutReport : public shell::ReportList {
 public:
  void Append(const std::string& line) override {
    const std::string utf8 = platform::Cp1252ToUtf8(line);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    std::fputc('\n', stdout);
  }
};

class NoStatus : public shell::StatusSink {
 public:
  void SetPanelText(int, const std::string&) override {}
  void SetErrorCounts(const std::string&, const std::string&, const std::string&) override {}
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
};

void Usage(const char* reason) {
  std::fprintf(stderr, "vesk-asm: %s (usage: vesk-asm [--detail] [--silent-octal] [--executing-checks] "
                       "[--org-change] [--io-warnings] [--warn-long-dynamic] [--dont-plant-unref-procs] "
                       "[--loose-byte-and-word-values] SOURCE)\n", reason);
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

// One pass over the main source: every item is read, so the lexer's errors and warnings are
// found; the report decides what is written in which pass.
void LexPass(assembler::AsmContext& A, shell::HeadlessSources& sources) {
  using namespace assembler;
  const std::string pass = "Pass = " + std::to_string(A.Run.Pass);
  ShowStatus(A, pass);
  ReportDetail(A, pass);
  ResetLexerStacks(A);
  A.Lex.SourceFiles[0].SourceLines = sources.Lines(0);
  A.Lex.SourceFiles[0].ShortName = sources.ShortName(0);
  LexReset(A);
  A.Run.nErrors = A.Run.nUndef = A.Run.nRedef = 0;
  A.Lex.LastErrorLine = -1;
  A.Lex.cItem = 0;
  A.Lex.BracketDepth = 0;
  A.Run.bAbort = A.Run.bEndPass = false;
  while (A.Lex.CurItem != I_Null && !A.Run.bEndPass && !A.Run.bAbort) {
    A.Lex.StatementLine = A.Lex.ILine;
    AcceptToken(A);
  }
  ResetLexer(A);
}

// The assembly road: a checking pass, then the closing pass that writes the reports.
bool Assemble(assembler::AsmContext& A, shell::HeadlessSources& sources) {
  A.Run.bFinalPass = false;
  A.Run.Pass = 1;
  LexPass(A, sources);
  A.Run.bFinalPass = true;
  if (A.Run.bAbort) {
    assembler::ReportLine(A, "ABORTED!");
  } else {
    ++A.Run.Pass;
    LexPass(A, sources);
    assembler::ReportLine(A, "nErrors = " + std::to_string(A.Run.nErrors) + " nRedef = " +
                                 std::to_string(A.Run.nRedef) + " nUndef = " + std::to_string(A.Run.nUndef));
  }
  assembler::ResetLexerFull(A);
  return !A.Run.bAbort && A.Run.nErrors == 0 && A.Run.nUndef == 0 && A.Run.nRedef == 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options opts;
  if (!ParseArgs(argc, argv, opts)) return kExitUsage;

  std::vector<std::string> lines;
  std::string error;
  if (!platform::ReadTextLines(opts.source, lines, &error)) {
    std::fprintf(stderr, "vesk-asm: %s: %s\n", opts.source.c_str(), error.c_str());
    return kExitUsage;
  }

  shell::HeadlessSources sources;
  sources.SetMainSource(opts.source, std::move(lines));
  assembler::AsmContext A;
  A.Options = opts.flags;
  StdoutReport report;
  NoStatus status;
  shell::ReportingServices services(A, report, status, sources);
  services.cbDetailedReports = opts.detail;
  A.Report = &services;

  const bool ok = Assemble(A, sources);
  std::fflush(stdout);
  return ok ? kExitSuccess : kExitFailed;
}
