#include "fuzz/FuzzCase.h"

#include <memory>
#include <string_view>

#include "assembler/KelAsm.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

namespace fuzz {
namespace {

constexpr std::string_view kFileMarker = ";@file ";
constexpr std::string_view kOptMarker = ";@opt ";

struct OptionLetter {
  char Letter;
  bool assembler::AsmOptions::*Flag;
};

constexpr OptionLetter kOptionLetters[] = {
    {'s', &assembler::AsmOptions::bSilentOctal},
    {'e', &assembler::AsmOptions::bExecutingChecks},
    {'o', &assembler::AsmOptions::bORG_Change},
    {'i', &assembler::AsmOptions::bIOWarnings},
    {'w', &assembler::AsmOptions::bWarnLongDynamic},
    {'u', &assembler::AsmOptions::bDontPlantUnrefProcs},
    {'l', &assembler::AsmOptions::bLooseByteAndWordValues},
    {'x', &assembler::AsmOptions::bDontEncryptData},
};

void ApplyOptionLetters(std::string_view letters, FuzzCase& c) {
  for (const char ch : letters) {
    if (ch == 'd') c.Detail = true;
    for (const OptionLetter& o : kOptionLetters)
      if (o.Letter == ch) c.Options.*o.Flag = true;
  }
}

// The line's text without its line end.
std::string_view LineText(std::string_view line) {
  while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
  return line;
}

class ListReport : public shell::ReportList {
 public:
  explicit ListReport(std::vector<std::string>& lines) : lines_(lines) {}
  void Append(const std::string& line) override { lines_.push_back(line); }

 private:
  std::vector<std::string>& lines_;
};

class NoStatus : public shell::StatusSink {
 public:
  void SetPanelText(int, const std::string&) override {}
  void SetErrorCounts(const std::string&, const std::string&, const std::string&) override {}
};

// The user at the "ABORT!" button: the pump runs at every pass start and every 100000
// statements (or every so many bytes of one long statement); once the run has gone through its
// budget of statements or of such pumps, the next pump aborts it.
class AbortingPump {
 public:
  explicit AbortingPump(assembler::AsmContext& A) : A(A) {}

  void operator()() {
    if (A.Run.Pass != lastPass_) {
      // A pass starts: the counter still holds the statements of the pass before.
      if (lastPass_ >= 0) statements_ += A.Driver.StatementCount;
      lastPass_ = A.Run.Pass;
    } else {
      ++workPumps_;
    }
    if (statements_ > kStatementBudget || workPumps_ > kWorkPumpBudget) A.Run.bAbort = true;
  }

 private:
  assembler::AsmContext& A;
  int32_t lastPass_ = -1;
  int64_t statements_ = 0;
  int workPumps_ = 0;
};

}  // namespace

FuzzCase ParseFuzzCase(const uint8_t* data, size_t size) {
  FuzzCase c;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string* into = &c.MainSource;
  for (size_t pos = 0; pos < text.size();) {
    const size_t lf = text.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? text.size() : lf + 1;
    const std::string_view line = text.substr(pos, end - pos);
    pos = end;
    if (line.starts_with(kFileMarker)) {
      c.Files.push_back({std::string(LineText(line.substr(kFileMarker.size()))), {}});
      into = &c.Files.back().Bytes;
    } else if (line.starts_with(kOptMarker)) {
      ApplyOptionLetters(line.substr(kOptMarker.size()), c);
    } else {
      into->append(line);
    }
  }
  return c;
}

MemorySources::MemorySources(const std::string& mainDir, const FuzzCase& c)
    : SourceRecords([this](const std::string& fullName, std::vector<std::string>& lines, std::string&) {
        const auto found = files_.find(fullName);
        // A file the case does not hold reads as an empty one, so that includes of any name
        // still reach the lexer.
        lines = found == files_.end() ? std::vector<std::string>{} : platform::SplitLines(found->second);
        return true;
      }) {
  // Half the cases (by the main source's length) give it as the file's bytes, as vesk-asm does,
  // the others as lines, as the window does: both ways of reading it are attacked.
  const std::string main = platform::JoinPath(mainDir, "FUZZ.ASM");
  if (c.MainSource.size() % 2 == 1)
    SetMainText(main, c.MainSource);
  else
    SetMainSource(main, platform::SplitLines(c.MainSource));
  for (const FuzzFile& f : c.Files) files_.emplace(FullName(f.Name), f.Bytes);
}

RunOutcome AssembleCase(assembler::AsmContext& A, const FuzzCase& c, const std::string& mainDir) {
  RunOutcome out;
  MemorySources sources(mainDir, c);
  ListReport report(out.Report);
  NoStatus status;
  shell::ReportingServices services(A, report, status, sources);
  services.bUseOrtaSysEditor = true;
  services.cbDetailedReports = c.Detail;

  A.Options = c.Options;
  A.Driver.LocalTime = [] {
    std::tm t{};
    t.tm_year = 2024 - 1900, t.tm_mon = 1, t.tm_mday = 29, t.tm_wday = 4, t.tm_hour = 13, t.tm_min = 7;
    return t;
  };
  A.Driver.NewSeed = [] { return 12345u; };
  A.Report = &services;
  A.Sources = &sources;
  A.Pump.SetHook(AbortingPump(A));

  out.Ok = assembler::Assemble(A);
  out.Aborted = A.Run.bAbort;
  out.Images = A.Images;

  A.Pump.SetHook(nullptr);
  A.Report = nullptr;
  A.Sources = nullptr;
  return out;
}

}  // namespace fuzz
