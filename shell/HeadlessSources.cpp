/*
 * Keeps the main source and its included files in a fixed table of records, read from disk and
 * found by full path or short name. SetMainSource has to come first: it fills record 0 and sets
 * the folder that FullName uses for later names.
 */
#include "shell/HeadlessSources.h"

#include <atomic>

#include "platform/Path.h"
#include "platform/TextFile.h"

namespace shell {
namespace {

// Unique across tables too: a table assigned afresh in place must not repeat a version that a
// reader took from the one it replaced.
uint64_t NewVersion() {
  // Counts from 1, so the 0 of an unused record is never handed out.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

void HeadlessSources::SetMainSource(const std::string& fileName, std::vector<std::string> lines) {
  Record& main = records_[0];
  main.InUse = true;
  main.FileName = platform::AbsolutePath(platform::ToPosixSeparators(fileName));
  main.ShortName = fileName.empty() ? "NEWFILE.ASM" : platform::BaseName(main.FileName);
  main.Lines = std::move(lines);
  main.Version = NewVersion();
  mainDir_ = platform::DirName(main.FileName);
}

std::string HeadlessSources::FullName(const std::string& fileName) const {
  return platform::AbsolutePath(platform::ResolveSourceName(mainDir_, fileName));
}

std::string HeadlessSources::AddSource(const std::string& fileName) {
  const std::string full = FullName(fileName);
  // A file included twice is read once, because its full path finds the existing record.
  if (int found = FindSourceFN(full); found >= 0) return records_[static_cast<size_t>(found)].ShortName;
  for (Record& r : records_) {
    if (r.InUse) continue;
    r.InUse = true;
    r.FileName = full;
    r.ShortName = platform::BaseName(full);
    r.Lines.clear();
    // A missing file still takes a record, with no lines.
    if (platform::FileExists(full)) platform::ReadTextLines(full, r.Lines);
    r.Version = NewVersion();
    return r.ShortName;
  }
  // An empty name tells the caller that all records are in use.
  return "";
}

int HeadlessSources::FindSourceFN(const std::string& fileName) const {
  // Paths are compared as plain text, so callers pass names completed by FullName.
  for (int i = 0; i < kSourceTabCount; ++i)
    if (records_[static_cast<size_t>(i)].InUse && records_[static_cast<size_t>(i)].FileName == fileName) return i;
  return -1;
}

int HeadlessSources::FindSourceFile(const std::string& fileName, const std::string&) {
  return FindSourceFN(FullName(fileName));
}

int HeadlessSources::FindSourceTabName(const std::string& tabName) {
  // If two folders hold files of the same name, the lowest record is returned.
  for (int i = 0; i < kSourceTabCount; ++i)
    if (records_[static_cast<size_t>(i)].InUse && records_[static_cast<size_t>(i)].ShortName == tabName) return i;
  return -1;
}

const std::vector<std::string>* HeadlessSources::Lines(int index) {
  if (index < 0 || index >= kSourceTabCount || !records_[static_cast<size_t>(index)].InUse) return nullptr;
  return &records_[static_cast<size_t>(index)].Lines;
}

const uint64_t* HeadlessSources::LinesVersion(int index) {
  if (index < 0 || index >= kSourceTabCount || !records_[static_cast<size_t>(index)].InUse) return nullptr;
  // Points to the live value, so a reader can compare it with a copy it kept to notice new lines.
  return &records_[static_cast<size_t>(index)].Version;
}

std::string HeadlessSources::ShortName(int index) {
  if (index < 0 || index >= kSourceTabCount) return "";
  return records_[static_cast<size_t>(index)].ShortName;
}

}  // namespace shell
