#pragma once
// Whole assemblies of a main source and the files it includes, all held by the test: a small
// source table in the manner of the shell's (records opened by INCLUDE and found by full path,
// names resolved against the main source's folder, a limit on the number of records).
#include <map>
#include <string>
#include <vector>

#include "AssemblyHarness.h"

namespace asmtest {

class SourceTreeHarness : public AssemblyHarness {
 public:
  static constexpr const char* kMainDir = "/src";

  SourceTreeHarness() { records.push_back({std::string(kMainDir) + "/TEST.ASM", "TEST.ASM"}); }

  // The lines an INCLUDE of `path` (relative to the main source's folder) reads.
  void File(const std::string& path, std::vector<std::string> lines) { files[FullName(path)] = std::move(lines); }

  int AddSourceFile(const std::string& fileName, std::string& error) override {
    const std::string full = FullName(fileName);
    if (int found = IndexOf(full); found >= 0) return found;
    if (records.size() >= capacity) {
      error = "no free record for " + full;
      return -1;
    }
    if (!files.contains(full)) {
      error = assembler::FileCantBeRead(full);
      return -1;
    }
    const size_t slash = full.rfind('/');
    records.push_back({full, full.substr(slash + 1)});
    return static_cast<int>(records.size()) - 1;
  }
  bool SourceRecord(int index, assembler::TSourceRecord& record) override {
    if (index < 0 || static_cast<size_t>(index) >= records.size()) return false;
    record.Lines = index == 0 ? &source : &files[records[static_cast<size_t>(index)].fullName];
    record.ShortName = records[static_cast<size_t>(index)].shortName;
    return true;
  }
  std::string MainFolder() override { return kMainDir; }

  struct Record {
    std::string fullName;
    std::string shortName;
  };
  std::vector<Record> records;  // 0 is the main source
  std::map<std::string, std::vector<std::string>> files;
  size_t capacity = 33;

 private:
  static std::string FullName(const std::string& name) {
    std::string n = name;
    for (char& c : n)
      if (c == '\\') c = '/';
    return n.starts_with("/") ? n : std::string(kMainDir) + "/" + n;
  }
  int IndexOf(const std::string& full) const {
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].fullName == full) return static_cast<int>(i);
    return -1;
  }
};

}  // namespace asmtest
