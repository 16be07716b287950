#pragma once
// A small INI file: sections of string keys, compared without regard to case. Values are kept as
// raw bytes with only backslash, CR and LF escaped, so any file name survives a round trip. Lines
// that are no key (comments, blank lines) are kept as they stand when the file is written again.
#include <string>
#include <vector>

namespace shell {

class IniFile {
 public:
  // Reads `path`; false (and an empty file) when it can't be read.
  bool Load(const std::string& path);
  // Writes through a temporary file and a rename, creating the folder when missing.
  bool Save(const std::string& path, std::string* error = nullptr) const;

  bool HasSection(const std::string& section) const;
  // The value, or `fallback` when the section or key is missing.
  std::string ReadString(const std::string& section, const std::string& key, const std::string& fallback = {}) const;
  void WriteString(const std::string& section, const std::string& key, const std::string& value);

  std::vector<std::string> Lines() const;

 private:
  struct Entry {
    bool IsKey = false;
    std::string Key;    // for a key
    std::string Value;  // for a key, unescaped; else the raw line
  };
  struct Section {
    std::string Name;  // empty for the lines before the first section
    std::vector<Entry> Entries;
  };
  const Section* FindSection(const std::string& name) const;
  Section* FindSection(const std::string& name);
  std::vector<Section> sections_;
};

std::string EscapeIniValue(const std::string& value);
std::string UnescapeIniValue(const std::string& text);

}  // namespace shell
