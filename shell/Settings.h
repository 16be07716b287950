#pragma once
// The workbench's settings: every named value, its kind, its default and the control that holds
// it between the read at start-up and the write on every close request.
#include <cstdint>
#include <map>
#include <span>
#include <string>

#include "shell/CVTRegistry.h"

namespace shell {

enum class TSettingKind { Bool, Int, Text };

struct TSetting {
  const char* Name;     // the value's name in the store
  TSettingKind Kind;
  const char* Default;  // nullptr: the control's current value
  const char* Control;  // the control's object name (or the window's own name for it)
};

// In the order they are read.
std::span<const TSetting> SettingsTable();
// The names in the order they are written.
std::span<const char* const> SettingsWriteOrder();
const TSetting* FindSetting(const std::string& name);

// The controls that hold the settings, by the names of the table. A control that does not exist
// answers false to the reads and ignores the writes.
class SettingsControls {
 public:
  virtual ~SettingsControls() = default;
  virtual bool GetBool(const std::string& control, bool& value) = 0;
  virtual void SetBool(const std::string& control, bool value) = 0;
  virtual bool GetInt(const std::string& control, int64_t& value) = 0;
  virtual void SetInt(const std::string& control, int64_t value) = 0;
  virtual bool GetText(const std::string& control, std::string& value) = 0;
  virtual void SetText(const std::string& control, const std::string& value) = 0;
};

class SettingsStore {
 public:
  explicit SettingsStore(KeyValueStore& store) : store_(store) {}

  // Reads every value in the table's order and applies each to its control at once. A value
  // whose control does not exist is kept, so that it is written back as it was.
  void ExtractFromRegistry(SettingsControls& controls);
  // Writes every value in the write order, from its control (or as it was kept).
  void SaveToRegistry(SettingsControls& controls);

 private:
  void ReadOne(const TSetting& s, SettingsControls& controls);

  KeyValueStore& store_;
  std::map<std::string, std::string> kept_;  // values of controls that don't exist, as stored text
};

}  // namespace shell
