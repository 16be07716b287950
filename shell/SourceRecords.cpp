/*
 * Keeps a fixed table of source records, finding a file by its full path or loading it into the
 * lowest free record. Names are first completed against the main source's folder, so the main
 * source must be set before other files are added; until then record 0 counts as free and would be
 * taken. Readers get pointers into the table, not copies, and each change of content brings a new
 * version number by which they can notice it.
 */
#include "shell/SourceRecords.h"

#include <atomic>

#include "assembler/Diagnostics.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

namespace shell {
namespace {

// Unique across tables too: a table assigned afresh in place must not repeat a version that a
// reader took from the one it replaced.
uint64_t NewVersion() {
  // Counting up before returning makes the first version 1, so the 0 of a fresh Record never
  // equals one given out here.
  static std::atomic<uint64_t> last{0};
  return ++last;
}

}  // namespace

// Cuts after the last separator: "C:\src\main.asm" gives "main.asm", and a name that ends in a
// separator gives an empty string.
std::string ShortNameOf(const std::string& fileName) {
  if (fileName.empty()) return "NEWFILE.ASM";
  const size_t cut = fileName.find_last_of("/\\:");
  return cut == std::string::npos ? fileName : fileName.substr(cut + 1);
}

SourceRecords::Loader SourceRecords::DiskLoader() {
  return [](const std::string& fullName, std::vector<std::string>& lines, std::string& error) {
    return platform::ReadTextLines(fullName, lines, &error);
  };
}

SourceRecords::SourceRecords(Loader loader) : loader_(std::move(loader)) {}

void SourceRecords::SetMainSource(const std::string& fileName, std::vector<std::string> lines) {
  NameMainSource(fileName);
  SetLines(0, std::move(lines));
}

void SourceRecords::SetMainText(const std::string& fileName, std::string text) {
  SetMainText(fileName, platform::ReadOnlyText(std::move(text)));
}

void SourceRecords::SetMainText(const std::string& fileName, platform::ReadOnlyText text) {
  NameMainSource(fileName);
  Record& main = records_[0];
  // A record serves either Lines or Text, so the old lines go; the version is set here because
  // SetLines isn't called.
  main.Lines.clear();
  main.Text = std::move(text);
  main.Version = NewVersion();
}

void SourceRecords::NameMainSource(const std::string& fileName) {
  Record& main = records_[0];
  main.InUse = true;
  // An empty name is kept empty, so that ShortNameOf yields "NEWFILE.ASM"; the current folder then
  // serves for relative names.
  main.FileName = fileName.empty() ? "" : platform::AbsolutePath(platform::ToPosixSeparators(fileName));
  main.ShortName = ShortNameOf(main.FileName);
  mainDir_ = main.FileName.empty() ? platform::AbsolutePath(".") : platform::DirName(main.FileName);
}

void SourceRecords::SetFileName(int index, const std::string& fileName) {
  if (!Valid(index)) return;
  Record& r = Mutable(index);
  r.FileName = fileName;
  r.ShortName = ShortNameOf(fileName);
  if (index == 0 && !fileName.empty()) mainDir_ = platform::DirName(platform::AbsolutePath(fileName));
}

std::string SourceRecords::FullName(const std::string& fileName) const {
  return platform::AbsolutePath(platform::ResolveSourceName(mainDir_, fileName));
}

int SourceRecords::AddSourceFile(const std::string& fileName, std::string& error) {
  const std::string full = FullName(fileName);
  if (int found = FindSourceFN(full); found >= 0) {
    Reopened(found);
    return found;
  }
  const int index = GetFreeSourceTab();
  if (index < 0) {
    error = "File \"" + full + "\" not opened: all " + std::to_string(kSourceTabCount) + " sources are in use";
    return -1;
  }
  // Loads into a local vector first: a failed load returns with no record taken.
  std::vector<std::string> lines;
  std::string reason;
  if (!loader_(full, lines, reason)) {
    error = assembler::FileCantBeRead(full) + (reason.empty() ? "" : " (" + reason + ")");
    return -1;
  }
  Record& r = Mutable(index);
  r.InUse = true;
  r.FileName = full;
  r.ShortName = platform::BaseName(full);
  SetLines(index, std::move(lines));
  // Comes last because the override in SourceTabs reads the record's name and lines to fill its
  // tab.
  Opened(index);
  return index;
}

bool SourceRecords::SourceRecord(int index, assembler::TSourceRecord& record) {
  if (!InUse(index)) return false;
  const Record& r = At(index);
  // Just one of the two pointers is set, and Version goes out by address, so a reader sees later
  // changes without asking again.
  record.Lines = r.Text ? nullptr : &r.Lines;
  record.Text = r.Text ? &r.Text->View() : nullptr;
  record.Version = &r.Version;
  record.ShortName = r.ShortName;
  return true;
}

int SourceRecords::FindSourceFN(const std::string& fullName) const {
  for (int i = 0; i < kSourceTabCount; ++i)
    if (At(i).InUse && At(i).FileName == fullName) return i;
  return -1;
}

int SourceRecords::FindSourceTabName(const std::string& tabName) const {
  for (int i = 0; i < kSourceTabCount; ++i)
    if (At(i).InUse && At(i).ShortName == tabName) return i;
  return -1;
}

int SourceRecords::GetFreeSourceTab() const {
  for (int i = 0; i < kSourceTabCount; ++i)
    if (!At(i).InUse) return i;
  return -1;
}

void SourceRecords::SetLines(int index, std::vector<std::string> lines) {
  if (!Valid(index)) return;
  Record& r = Mutable(index);
  r.Lines = std::move(lines);
  // SourceRecord prefers Text, so one left here would hide the new lines.
  r.Text.reset();
  r.Version = NewVersion();
}

void SourceRecords::Free(int index) {
  if (index < 1 || index >= kSourceTabCount) return;
  Record& r = Mutable(index);
  r.InUse = false;
  r.FileName.clear();
  r.ShortName.clear();
  // The lexer of a run under way may still hold these lines: a new version makes it read them
  // as they are now (none), never freed memory, since the vector itself stays in the table.
  SetLines(index, {});
}

}  // namespace shell
