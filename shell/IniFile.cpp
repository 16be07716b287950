/*
 * Holds an INI file as a list of sections, each a list of entries in file order, where an entry is
 * either a key with its value or a raw line. Load fills this list, ReadString and WriteString
 * search it from the start so that the first match wins, and Lines turns it back into text for
 * Save. Values are unescaped in memory and escaped only on the way out.
 */
#include "shell/IniFile.h"

#include "platform/Path.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

#include <utility>

namespace shell {

std::string EscapeIniValue(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    // The backslash must be escaped too: otherwise the path C:\new would come back with a line
    // break in place of \n.
    if (c == '\\') out += "\\\\";
    else if (c == '\r') out += "\\r";
    else if (c == '\n') out += "\\n";
    else out += c;
  }
  return out;
}

std::string UnescapeIniValue(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c == '\\' && i + 1 < text.size()) {
      char next = text[i + 1];
      // Other pairs, and a lone backslash at the end, stay as they are: a\tb reads as a\tb.
      if (next == '\\' || next == 'r' || next == 'n') {
        out += next == '\\' ? '\\' : next == 'r' ? '\r' : '\n';
        ++i;
        continue;
      }
    }
    out += c;
  }
  return out;
}

bool IniFile::Load(const std::string& path) {
  sections_.clear();
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(path, lines)) return false;
  // The nameless first section takes the lines before any header, so back() below is valid from
  // the first line on.
  sections_.push_back({});
  for (const std::string& line : lines) {
    const std::string trimmed = platform::Trim(line);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      sections_.push_back({trimmed.substr(1, trimmed.size() - 2), {}});
      continue;
    }
    // The first "=" splits the line and only the key is trimmed: "a = b=c" gives key "a" and value
    // " b=c".
    const size_t eq = line.find('=');
    if (eq == std::string::npos || trimmed.empty() || trimmed.front() == ';') {
      sections_.back().Entries.push_back({false, {}, line});
      continue;
    }
    sections_.back().Entries.push_back({true, platform::Trim(line.substr(0, eq)), UnescapeIniValue(line.substr(eq + 1))});
  }
  return true;
}

std::vector<std::string> IniFile::Lines() const {
  std::vector<std::string> lines;
  for (size_t s = 0; s < sections_.size(); ++s) {
    const Section& section = sections_[s];
    // The nameless first section has no header to write; a later one came from "[]" and gets it
    // back.
    if (s > 0 || !section.Name.empty()) lines.push_back("[" + section.Name + "]");
    for (const Entry& e : section.Entries) lines.push_back(e.IsKey ? e.Key + "=" + EscapeIniValue(e.Value) : e.Value);
  }
  return lines;
}

bool IniFile::Save(const std::string& path, std::string* error) const {
  platform::ForceFileDir(path);
  return platform::WriteTextLines(path, Lines(), error);
}

const IniFile::Section* IniFile::FindSection(const std::string& name) const {
  for (const Section& s : sections_)
    if (!s.Name.empty() && platform::SameText(s.Name, name)) return &s;
  return nullptr;
}

IniFile::Section* IniFile::FindSection(const std::string& name) {
  // as_const picks the const overload; without it this function would call itself. Casting the
  // const away is allowed because this object is not const here.
  return const_cast<Section*>(std::as_const(*this).FindSection(name));
}

bool IniFile::HasSection(const std::string& section) const { return FindSection(section) != nullptr; }

std::string IniFile::ReadString(const std::string& section, const std::string& key, const std::string& fallback) const {
  if (const Section* s = FindSection(section))
    for (const Entry& e : s->Entries)
      if (e.IsKey && platform::SameText(e.Key, key)) return e.Value;
  return fallback;
}

void IniFile::WriteString(const std::string& section, const std::string& key, const std::string& value) {
  Section* s = FindSection(section);
  if (s == nullptr) {
    sections_.push_back({section, {}});
    // The pointer stays valid because no section is added after this.
    s = &sections_.back();
  }
  for (Entry& e : s->Entries)
    if (e.IsKey && platform::SameText(e.Key, key)) {
      // The key keeps its place and its spelling in the file; only the value changes.
      e.Value = value;
      return;
    }
  s->Entries.push_back({true, key, value});
}

}  // namespace shell
