#pragma once
// The settings store. Settings are string values under keys; a key is composed from a product
// key, a version and a user name, a read falls back over the shorter keys, and integers and
// Booleans are kept as fixed-width hexadecimal text. The routines work on any store of keys and
// named values; the workbench's is one settings file (SettingsFile).
#include <cstdint>
#include <string>
#include <vector>

namespace shell {

// Keys hold named string values. Names compare without case.
class KeyValueStore {
 public:
  virtual ~KeyValueStore() = default;
  // True with `value` set when the key exists and holds the name.
  virtual bool ReadValue(const std::string& key, const std::string& name, std::string& value) const = 0;
  // Creates the key when missing; false when nothing could be written.
  virtual bool WriteValue(const std::string& key, const std::string& name, const std::string& value) = 0;
};

inline constexpr const char* kRegKey = "software\\Corvane\\Vesk AVR";
inline constexpr const char* kRegVersion = "v1.00";
inline constexpr const char* kRegUser = "App";

std::string MakeRegKey(const std::string& key, const std::string& version, const std::string& user);
std::string MakeRegUserKey(const std::string& key, const std::string& user);
std::string MakeRegVersionKey(const std::string& key, const std::string& version);

bool RegReadStringAt(const KeyValueStore& store, const std::string& fullKey, const std::string& name,
                     std::string& value);
// The first of the full key, the key without the version, the key without the user and the bare
// key that holds the name gives the value; none gives `def`.
void RegReadString(const KeyValueStore& store, const std::string& key, const std::string& version,
                   const std::string& name, std::string& value, const std::string& def, const std::string& user);
int64_t RegReadInt64(const KeyValueStore& store, const std::string& key, const std::string& version,
                     const std::string& name, int64_t def, const std::string& user);
bool RegReadBool(const KeyValueStore& store, const std::string& key, const std::string& version,
                 const std::string& name, bool def, const std::string& user);

bool RegWriteString(KeyValueStore& store, const std::string& key, const std::string& version,
                    const std::string& name, const std::string& value, const std::string& user);
bool RegWriteInt64(KeyValueStore& store, const std::string& key, const std::string& version,
                   const std::string& name, int64_t value, const std::string& user);
bool RegWriteBool(KeyValueStore& store, const std::string& key, const std::string& version,
                  const std::string& name, bool value, const std::string& user);

// "$" and 16 upper-case hex digits of the two's complement.
std::string EncodeInt64(int64_t value);
// Decimal with an optional sign, or hexadecimal after "$" or "0x"; blanks before it are skipped.
// Anything else, or a decimal out of range, gives `def`.
int64_t StrToInt64Def(const std::string& text, int64_t def);

// The settings file: one section per key ("[full key text]"), "name=value" lines, with only
// backslash, CR and LF escaped in values ("\\", "\r", "\n"). Lines it does not understand
// (comments, blank lines, anything else) and unknown names are kept as they stand and written
// back; section and value names compare without case.
class SettingsFile : public KeyValueStore {
 public:
  // ${VESK_CONFIG_DIR} when set, else ${XDG_CONFIG_HOME:-~/.config}/vesk.
  static std::string ConfigDir();
  static std::string DefaultPath();

  explicit SettingsFile(std::string path = DefaultPath());

  // Reads the file; a missing file is an empty store. False (with a reason) when it exists but
  // can't be read, and the store is then empty.
  bool Load(std::string* error = nullptr);
  // Writes the whole store through a temporary file renamed over the old one, so a failed write
  // leaves the old file as it was. False with a reason.
  bool Save(std::string* error = nullptr) const;

  bool ReadValue(const std::string& key, const std::string& name, std::string& value) const override;
  bool WriteValue(const std::string& key, const std::string& name, const std::string& value) override;

  const std::string& Path() const { return path_; }
  std::vector<std::string> Text() const;  // the file's lines as Save writes them
  void Parse(const std::vector<std::string>& lines);

 private:
  struct Line {
    std::string Raw;    // as read (empty for a value written since), written back as it stands
    std::string Name;   // a value line's name as written; empty otherwise
    std::string Value;  // unescaped
    bool IsValue = false;
  };
  struct Section {
    std::string Key;    // as written in its header; empty for the lines before the first
    bool HasHeader = false;
    std::vector<Line> Lines;
  };
  const Section* FindSection(const std::string& key) const;
  Section* FindSection(const std::string& key);

  std::string path_;
  std::vector<Section> sections_;
};

std::string EscapeSettingValue(const std::string& value);
std::string UnescapeSettingValue(const std::string& text);

}  // namespace shell
