#pragma once
// The source records without windows, for the headless driver: record 0 is the main source,
// records 1 to 32 the files that includes open. Files are read from disk; there are no editors.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "shell/ReportingServices.h"

namespace shell {

class HeadlessSources : public SourceTabTable {
 public:
  struct Record {
    bool InUse = false;
    std::string FileName;   // full path
    std::string ShortName;  // the name without its folder
    std::vector<std::string> Lines;
    uint64_t Version = 0;  // new whenever Lines are set, never the same in two settings
  };

  // Record 0 := the main source with its lines. Relative names of later sources are resolved
  // against its folder.
  void SetMainSource(const std::string& fileName, std::vector<std::string> lines);

  std::string AddSource(const std::string& fileName) override;
  int FindSourceTabName(const std::string& tabName) override;
  int FindSourceFile(const std::string& fileName, const std::string& tabName) override;
  const std::vector<std::string>* Lines(int index) override;
  const uint64_t* LinesVersion(int index) override;
  std::string ShortName(int index) override;
  LineMarker* Editor(int) override { return nullptr; }
  void ShowSourceLine(int, int32_t) override {}

  const Record& At(int index) const { return records_[static_cast<size_t>(index)]; }

 private:
  int FindSourceFN(const std::string& fileName) const;
  // A name a source writes, completed as AddSource completes it.
  std::string FullName(const std::string& fileName) const;

  std::array<Record, kSourceTabCount> records_;
  std::string mainDir_;
};

}  // namespace shell
