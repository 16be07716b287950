/*
 * Keeps settings as text and looks them up through keys that run from specific to general. The Reg
 * functions compose a key and then work through the KeyValueStore interface, with integers and
 * Booleans passing through their text form. SettingsFile is one such store: Parse turns lines into
 * sections in memory, ReadValue and WriteValue work on those alone, and Text turns them back into
 * lines. A write therefore reaches the disk only through Save, and Load discards changes that were
 * not saved.
 */
#include "shell/CVTRegistry.h"

#include <cstdlib>
#include <limits>

#include "platform/Path.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace shell {
namespace {

const std::string kDummyKey = "software\\dummy\\dummy";

std::string KeyOrDummy(const std::string& key) { return key.empty() ? kDummyKey : key; }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

std::string MakeRegUserKey(const std::string& key, const std::string& user) {
  std::string k = KeyOrDummy(key);
  if (!user.empty()) k += "\\_users\\" + user;
  return k;
}

std::string MakeRegVersionKey(const std::string& key, const std::string& version) {
  std::string k = KeyOrDummy(key);
  if (!version.empty()) k += "\\_" + version;
  return k;
}

// The version goes before the user: "k", "v1.00" and "App" give "k\_v1.00\_users\App". An empty
// version or user leaves out its part.
std::string MakeRegKey(const std::string& key, const std::string& version, const std::string& user) {
  std::string k = MakeRegVersionKey(key, version);
  if (!user.empty()) k += "\\_users\\" + user;
  return k;
}

bool RegReadStringAt(const KeyValueStore& store, const std::string& fullKey, const std::string& name,
                     std::string& value) {
  return store.ReadValue(fullKey, name, value);
}

void RegReadString(const KeyValueStore& store, const std::string& key, const std::string& version,
                   const std::string& name, std::string& value, const std::string& def, const std::string& user) {
  // The order decides which value wins, so the most specific key must stay first. The last entry
  // is the key as passed, without the dummy replacement. With an empty version or user some
  // entries coincide, which only repeats a lookup.
  for (const std::string& k : {MakeRegKey(key, version, user), MakeRegUserKey(key, user),
                               MakeRegVersionKey(key, version), key})
    if (RegReadStringAt(store, k, name, value)) return;
  value = def;
}

int64_t RegReadInt64(const KeyValueStore& store, const std::string& key, const std::string& version,
                     const std::string& name, int64_t def, const std::string& user) {
  std::string text;
  RegReadString(store, key, version, name, text, "", user);
  return StrToInt64Def(text, def);
}

bool RegReadBool(const KeyValueStore& store, const std::string& key, const std::string& version,
                 const std::string& name, bool def, const std::string& user) {
  // The default travels as -1 or 0, the numbers RegWriteBool stores; any other nonzero number also
  // reads as true.
  return RegReadInt64(store, key, version, name, def ? -1 : 0, user) != 0;
}

bool RegWriteString(KeyValueStore& store, const std::string& key, const std::string& version,
                    const std::string& name, const std::string& value, const std::string& user) {
  return store.WriteValue(MakeRegKey(key, version, user), name, value);
}

bool RegWriteInt64(KeyValueStore& store, const std::string& key, const std::string& version,
                   const std::string& name, int64_t value, const std::string& user) {
  return RegWriteString(store, key, version, name, EncodeInt64(value), user);
}

bool RegWriteBool(KeyValueStore& store, const std::string& key, const std::string& version,
                  const std::string& name, bool value, const std::string& user) {
  return RegWriteInt64(store, key, version, name, value ? -1 : 0, user);
}

std::string EncodeInt64(int64_t value) { return "$" + platform::IntToHex(static_cast<uint64_t>(value), 16); }

int64_t StrToInt64Def(const std::string& text, int64_t def) {
  size_t i = 0;
  while (i < text.size() && IsBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  bool hex = false;
  if (i < text.size() && text[i] == '$') {
    hex = true;
    ++i;
  } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
    hex = true;
    i += 2;
  }
  // Text that is empty or stops after the sign or prefix has no digits and must not pass as 0.
  if (i >= text.size()) return def;
  uint64_t value = 0;
  for (; i < text.size(); ++i) {
    if (hex) {
      const int d = platform::HexDigitValue(text[i]);
      // The test comes before the shift, which would otherwise lose the top bits. Sixteen F digits
      // pass and a seventeenth gives `def`.
      if (d < 0 || value > (std::numeric_limits<uint64_t>::max() >> 4)) return def;
      value = value << 4 | static_cast<uint64_t>(d);
    } else {
      if (text[i] < '0' || text[i] > '9') return def;
      const uint64_t d = static_cast<uint64_t>(text[i] - '0');
      const uint64_t limit = negative ? uint64_t{1} << 63 : (uint64_t{1} << 63) - 1;
      // Dividing the limit keeps the multiplication from overflowing. For 9223372036854775808 the
      // last step has value 922337203685477580 and d 8: without a sign the bound is
      // 922337203685477579, so `def` is returned; after "-" it is 922337203685477580 and the text
      // is accepted.
      if (value > (limit - d) / 10) return def;
      value = value * 10 + d;
    }
  }
  // A hexadecimal text is the two's complement (so $FFFFFFFFFFFFFFF8 is -8).
  return static_cast<int64_t>(negative ? 0 - value : value);
}

// The backslash must be escaped as well, or a value holding a backslash followed by "n" would come
// back as a line feed.
std::string EscapeSettingValue(const std::string& value) {
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (c == '\\')
      out += "\\\\";
    else if (c == '\r')
      out += "\\r";
    else if (c == '\n')
      out += "\\n";
    else
      out += c;
  }
  return out;
}

std::string UnescapeSettingValue(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
      continue;
    }
    const char next = text[++i];
    if (next == 'r')
      out += '\r';
    else if (next == 'n')
      out += '\n';
    else if (next == '\\')
      out += '\\';
    else
      out += {'\\', next};  // not an escape of ours: kept as written
  }
  return out;
}

// A variable that is set but empty counts as unset. Without a usable HOME the path is relative to
// the working directory.
std::string SettingsFile::ConfigDir() {
  if (const char* dir = std::getenv("VESK_CONFIG_DIR"); dir && *dir) return dir;
  if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && *xdg) return platform::JoinPath(xdg, "vesk");
  const char* home = std::getenv("HOME");
  return platform::JoinPath(platform::JoinPath(home && *home ? home : ".", ".config"), "vesk");
}

std::string SettingsFile::DefaultPath() { return platform::JoinPath(ConfigDir(), "settings.ini"); }

SettingsFile::SettingsFile(std::string path) : path_(std::move(path)) {}

bool SettingsFile::Load(std::string* error) {
  sections_.clear();
  if (!platform::FileExists(path_)) return true;
  std::vector<std::string> lines;
  if (!platform::ReadTextLines(path_, lines, error)) return false;
  Parse(lines);
  return true;
}

void SettingsFile::Parse(const std::vector<std::string>& lines) {
  sections_.clear();
  // The first section has no header and takes the lines before the first "[...]", so
  // sections_.back() exists for every line.
  sections_.push_back({});
  for (const std::string& raw : lines) {
    const std::string trimmed = platform::Trim(raw);
    if (trimmed.size() >= 2 && trimmed.front() == '[' && trimmed.back() == ']') {
      sections_.push_back({trimmed.substr(1, trimmed.size() - 2), true, {}});
      sections_.back().Lines.push_back({raw, "", "", false});
      continue;
    }
    Line line{raw, "", "", false};
    const size_t eq = raw.find('=');
    const bool comment = !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#');
    // Only the first "=" splits, so a value may contain more of them. "a= 1" gives " 1" with its
    // blank, while "a = 1" gives "1".
    if (!comment && eq != std::string::npos && !platform::Trim(raw.substr(0, eq)).empty()) {
      line.IsValue = true;
      line.Name = platform::Trim(raw.substr(0, eq));
      // "name = value" as a hand would write it: the blanks after "=" go with the blanks before.
      size_t start = eq + 1;
      if (eq > 0 && IsBlank(raw[eq - 1]))
        while (start < raw.size() && IsBlank(raw[start])) ++start;
      line.Value = UnescapeSettingValue(raw.substr(start));
    }
    sections_.back().Lines.push_back(std::move(line));
  }
}

// Lines without a header are passed over, so an empty key can't match them. Of two sections with
// the same key the first is used.
const SettingsFile::Section* SettingsFile::FindSection(const std::string& key) const {
  for (const Section& s : sections_)
    if (s.HasHeader && platform::SameText(s.Key, key)) return &s;
  return nullptr;
}

SettingsFile::Section* SettingsFile::FindSection(const std::string& key) {
  return const_cast<Section*>(static_cast<const SettingsFile*>(this)->FindSection(key));
}

bool SettingsFile::ReadValue(const std::string& key, const std::string& name, std::string& value) const {
  const Section* section = FindSection(key);
  if (!section) return false;
  // A name written twice by hand: the last one counts, as it would on a second write.
  const Line* found = nullptr;
  for (const Line& l : section->Lines)
    if (l.IsValue && platform::SameText(l.Name, name)) found = &l;
  if (!found) return false;
  value = found->Value;
  return true;
}

bool SettingsFile::WriteValue(const std::string& key, const std::string& name, const std::string& value) {
  // A line break would split the written line, "=" would end the name early, and Parse trims
  // blanks around a name. Nothing is changed when the text is refused.
  if (key.find_first_of("[]\r\n") != std::string::npos || name.empty() ||
      name.find_first_of("=\r\n") != std::string::npos || platform::Trim(name) != name)
    return false;
  Section* section = FindSection(key);
  if (!section) {
    if (sections_.empty()) sections_.push_back({});
    sections_.push_back({key, true, {{"[" + key + "]", "", "", false}}});
    // Taken after the last push_back, since growing the vector can move the sections.
    section = &sections_.back();
  }
  Line* last = nullptr;
  for (Line& l : section->Lines)
    if (l.IsValue && platform::SameText(l.Name, name)) last = &l;
  if (last) {
    last->Value = value;
    // An empty Raw makes Text build the line anew, which drops hand-made spacing around "="; the
    // name keeps its spelling in the file.
    last->Raw.clear();
    return true;
  }
  // After the section's last line that is not blank, so blank lines between sections stay.
  size_t at = section->Lines.size();
  while (at > 1 && platform::Trim(section->Lines[at - 1].Raw).empty() && !section->Lines[at - 1].IsValue) --at;
  // The loop above stops at 1 to keep the header first. A value written since loading has an empty
  // Raw without being a blank line, hence the IsValue test. A header, a value and two blank lines
  // give position 2.
  section->Lines.insert(section->Lines.begin() + static_cast<std::ptrdiff_t>(at), Line{"", name, value, true});
  return true;
}

std::vector<std::string> SettingsFile::Text() const {
  std::vector<std::string> out;
  // A value line that was read has at least its "=" in Raw, so an empty Raw on a value can only
  // mean it was written since.
  for (const Section& s : sections_)
    for (const Line& l : s.Lines)
      out.push_back(l.IsValue && l.Raw.empty() ? l.Name + "=" + EscapeSettingValue(l.Value) : l.Raw);
  return out;
}

bool SettingsFile::Save(std::string* error) const {
  if (!platform::ForceFileDir(path_)) {
    if (error) *error = "Can't create the folder of " + path_;
    return false;
  }
  return platform::WriteTextLines(path_, Text(), error);
}

}  // namespace shell
