// libFuzzer target: assembles arbitrary source text. Includes come from memory; binary imports
// read the case's files from a private folder that the target creates and clears itself. Besides
// crashes, leaks and hangs it fails when a clean run, repeated in the same context, does not give
// the same report and the same images again (state that a run does not reset).
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assembler/Crc32.h"
#include "fuzz/FuzzCase.h"
#include "platform/TextFile.h"

namespace {

namespace fs = std::filesystem;

// A file name the target may write into its folder: a plain name, no folders, no dot files.
bool IsPlainName(const std::string& name) {
  if (name.empty() || name.size() > 40 || name[0] == '.') return false;
  for (const char ch : name) {
    const bool ok = (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') ||
                    ch == '_' || ch == '-' || ch == '.';
    if (!ok) return false;
  }
  return true;
}

class Workspace {
 public:
  Workspace() {
    std::string pattern = (fs::temp_directory_path() / "vesk-fuzz-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      std::perror("vesk fuzz: mkdtemp");
      std::abort();
    }
    dir_ = pattern;
  }
  ~Workspace() {
    std::error_code ec;
    fs::remove_all(dir_, ec);
  }

  const std::string& Dir() const { return dir_; }

  // The folder holds exactly the plain-named files of this case.
  void Hold(const std::vector<fuzz::FuzzFile>& files) {
    std::error_code ec;
    for (const std::string& name : written_) fs::remove(fs::path(dir_) / name, ec);
    written_.clear();
    for (const fuzz::FuzzFile& f : files) {
      if (!IsPlainName(f.Name)) continue;
      if (platform::WriteFileAtomic((fs::path(dir_) / f.Name).string(), f.Bytes)) written_.push_back(f.Name);
    }
  }

 private:
  std::string dir_;
  std::vector<std::string> written_;
};

Workspace& TheWorkspace() {
  static Workspace workspace;
  return workspace;
}

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "vesk fuzz: %s\n", what);
  std::abort();
}

void CheckRepeatable(const fuzz::RunOutcome& first, const fuzz::RunOutcome& second) {
  if (!second.Ok) Fail("a clean run failed when repeated in the same context");
  if (second.Report != first.Report) Fail("a clean run reported differently when repeated");
  const assembler::MemoryImages& a = first.Images;
  const assembler::MemoryImages& b = second.Images;
  if (a.FlashImage != b.FlashImage || a.EEROMImage != b.EEROMImage || a.FuseImage != b.FuseImage ||
      a.ProgSettingsImage != b.ProgSettingsImage)
    Fail("a clean run placed different bytes when repeated");
}

// With VESK_FUZZ_DIGEST set, each run prints what it produced, so that two builds can be compared
// input by input (fuzz/differ): the outcome, every report line and a checksum of each image.
void PrintDigest(const fuzz::RunOutcome& r) {
  const auto crc = [](const auto& bytes) {
    return assembler::NameCRC(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  };
  std::printf("ok=%d aborted=%d flash=%08x eeprom=%08x fuses=%08x settings=%08x\n", r.Ok, r.Aborted,
              crc(r.Images.FlashImage), crc(r.Images.EEROMImage), crc(r.Images.FuseImage),
              crc(r.Images.ProgSettingsImage));
  for (const std::string& line : r.Report) std::printf("  %s\n", line.c_str());
  std::fflush(stdout);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fuzz::FuzzCase c = fuzz::ParseFuzzCase(data, size);
  Workspace& ws = TheWorkspace();
  ws.Hold(c.Files);
  auto A = std::make_unique<assembler::AsmContext>();
  const fuzz::RunOutcome first = fuzz::AssembleCase(*A, c, ws.Dir());
  if (std::getenv("VESK_FUZZ_DIGEST")) PrintDigest(first);
  if (first.Ok) CheckRepeatable(first, fuzz::AssembleCase(*A, c, ws.Dir()));
  return 0;
}
