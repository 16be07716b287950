#pragma once
// The table of source records that every road reads: record 0 is the main source, records 1 to 32
// the files that includes open. Where a file's lines come from is injected (the disk for the
// headless drivers, memory for the fuzzer, the tabs' editors for the workbench).
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "assembler/SourceTable.h"
#include "platform/ReadOnlyText.h"

namespace shell {

inline constexpr int kSourceTabCount = 33;

// The marks of one formatted editor. A mark string is "E" or "W" followed by the message.
class LineMarker {
 public:
  virtual ~LineMarker() = default;
  virtual void SetErrorStr(int32_t line, const std::string& mark) = 0;  // 1-based line
  virtual void ClearErrors() = 0;
};

class SourceRecords : public assembler::SourceTable {
 public:
  // Reads the lines of the file `fullName`; false (with a reason in `error`) when it can't.
  using Loader = std::function<bool(const std::string& fullName, std::vector<std::string>& lines,
                                    std::string& error)>;
  static Loader DiskLoader();

  struct Record {
    bool InUse = false;
    std::string FileName;   // full path; empty for a new unsaved main source
    std::string ShortName;  // the name without its folder, or "NEWFILE.ASM"
    std::vector<std::string> Lines;
    // Or the whole file as it was read, for a source that nothing edits (the headless drivers'):
    // the lexer splits it into lines itself, and the table holds no string per line.
    std::optional<platform::ReadOnlyText> Text;
    uint64_t Version = 0;  // new whenever Lines or Text are set, never the same in two settings
  };

  explicit SourceRecords(Loader loader = DiskLoader());
  virtual ~SourceRecords() = default;
  // A table is assigned afresh in place, not copied: a mapped text has one holder.
  SourceRecords(SourceRecords&&) = default;
  SourceRecords& operator=(SourceRecords&&) = default;

  // Record 0 := the main source `fileName` (empty: a new unsaved one) with its lines. Relative
  // names of later sources are resolved against its folder.
  void SetMainSource(const std::string& fileName, std::vector<std::string> lines);
  // The same with the file's bytes as read (lines ending in CR LF, LF or CR).
  void SetMainText(const std::string& fileName, platform::ReadOnlyText text);
  void SetMainText(const std::string& fileName, std::string text);

  int AddSourceFile(const std::string& fileName, std::string& error) override;
  bool SourceRecord(int index, assembler::TSourceRecord& record) override;
  std::string MainFolder() override { return mainDir_; }

  // A name a source writes, completed as AddSourceFile completes it: against the main source's
  // folder keeping its subfolders, "\" as "/", "." and ".." folded.
  std::string FullName(const std::string& fileName) const;
  int FindSourceFN(const std::string& fullName) const;  // exact, case-sensitive
  int FindSourceFile(const std::string& fileName) const { return FindSourceFN(FullName(fileName)); }
  int FindSourceTabName(const std::string& tabName) const;  // the lowest index of that name
  int GetFreeSourceTab() const;

  const Record& At(int index) const { return records_[static_cast<size_t>(index)]; }
  bool InUse(int index) const { return Valid(index) && At(index).InUse; }
  // Record `index`'s lines := `lines`, with a new version.
  void SetLines(int index, std::vector<std::string> lines);
  void SetFileName(int index, const std::string& fileName);
  // Frees record `index` (1 to 32); record 0 stays.
  void Free(int index);

  static bool Valid(int index) { return index >= 0 && index < kSourceTabCount; }

  // The formatted editor of a record, which carries its line marks; none in a table without
  // editors.
  virtual LineMarker* Editor(int index) {
    (void)index;
    return nullptr;
  }
  // Shows line `line` (1-based) of record `index`, for a click on a report line.
  virtual void ShowSourceLine(int index, int32_t line) {
    (void)index;
    (void)line;
  }

 protected:
  // A record has just been taken for `fullName` and given its lines: the workbench opens its tab.
  virtual void Opened(int index) { (void)index; }
  // An existing record has been asked for again: the workbench refreshes its lines from its editor.
  virtual void Reopened(int index) { (void)index; }
  Record& Mutable(int index) { return records_[static_cast<size_t>(index)]; }

 private:
  void NameMainSource(const std::string& fileName);

  Loader loader_;
  std::array<Record, kSourceTabCount> records_;
  std::string mainDir_;
};

// "NEWFILE.ASM" for an empty name, else the name after the last "/", "\" or ":".
std::string ShortNameOf(const std::string& fileName);

}  // namespace shell
