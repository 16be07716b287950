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

  std::string AddSourceFile(const std::string& fileName) override {
    const std::string full = FullName(fileName);
    if (int found = IndexOf(full); found >= 0) return records[static_cast<size_t>(found)].shortName;
    if (records.size() >= capacity) return "";
    const size_t slash = full.rfind('/');
    records.push_back({full, full.substr(slash + 1)});
    return records.back().shortName;
  }
  int FindSourceTab(const std::string& tabName) override {
    for (size_t i = 0; i < records.size(); ++i)
      if (records[i].shortName == tabName) return static_cast<int>(i);
    return -1;
  }
  int FindSourceFile(const std::string& fileName, const std::string& tabName) override {
    return byTabNameOnly ? FindSourceTab(tabName) : IndexOf(FullName(fileName));
  }
  const std::vector<std::string>* SourceTabLines(int index) override {
    if (index == 0) return &source;
    if (index < 0 || static_cast<size_t>(index) >= records.size()) return nullptr;
    return &files[records[static_cast<size_t>(index)].fullName];
  }
  std::string SourceTabName(int index) override {
    return index >= 0 && static_cast<size_t>(index) < records.size() ? records[static_cast<size_t>(index)].shortName : "";
  }

  struct Record {
    std::string fullName;
    std::string shortName;
  };
  std::vector<Record> records;  // 0 is the main source
  std::map<std::string, std::vector<std::string>> files;
  size_t capacity = 33;
  bool byTabNameOnly = false;  // a table that can only look records up by their tab name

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
