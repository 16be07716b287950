/*
 * Carries the workbench's settings between its controls and the registry store, driven by one
 * table. ExtractFromRegistry reads each row and sets the control it names, or remembers the value
 * in kept_ when that control does not exist. SaveToRegistry writes the same rows in an order of
 * their own, taking each value from the control, else from kept_, else from the table's default.
 * Extract before saving: otherwise a setting without a control is overwritten with its default.
 */
#include "shell/Settings.h"

#include <cstring>

namespace shell {
namespace {

using K = TSettingKind;

// Each row gives the stored name, the kind, the default as text and the control. The stored name
// and the control's name often differ, as with bORG_Changes and cbORG_Change, so neither can stand
// in for the other. A null default means that the control's current value serves as the default,
// which keeps the form's own size and place when nothing is stored. A new row also needs its name
// in kWriteOrder.
constexpr TSetting kSettings[] = {
    {"FormLeft", K::Int, nullptr, "FormLeft"},
    {"FormTop", K::Int, nullptr, "FormTop"},
    {"FormWidth", K::Int, nullptr, "FormWidth"},
    {"FormHeight", K::Int, nullptr, "FormHeight"},
    {"Splitter1Top", K::Int, nullptr, "Splitter1Top"},
    {"pcVeskHeight", K::Int, nullptr, "pcVeskHeight"},
    {"InitialFile", K::Text, "NEWFILE.ASM", "InitialFile"},
    {"InitialMirelFile", K::Text, "NEWFILE.DEF", "InitialMirelFile"},
    {"bORG_Changes", K::Bool, "0", "cbORG_Change"},
    {"bSilentOctal", K::Bool, "0", "cbSilentOctal"},
    {"bEnableMirel", K::Bool, "0", "cbEnableMirel"},
    {"bExecutingChecks", K::Bool, "0", "cbExecutingChecks"},
    {"EditorFontName", K::Text, "CourierNew", "EditorFontName"},
    {"EditorFontSize", K::Int, "10", "EditorFontSize"},
    {"bDetailedReports", K::Bool, "0", "cbDetailedReports"},
    {"bShowItems", K::Bool, "0", "cbShowItems"},
    {"bIOWarnings", K::Bool, "1", "cbIOWarnings"},
    {"bWarnLongDynamic", K::Bool, "1", "cbWarnLongDynamic"},
    {"UseOrtaSysEditor", K::Bool, "0", "cbSyntaxHighlighting"},
    {"AutoSave", K::Bool, "0", "cbAutoSave"},
    {"BackupFileCount", K::Int, "9", "jceBackupCount"},
    {"bBackupSeparateDirs", K::Bool, "0", "cbSeparateDirs"},
    {"bEnableProgTab", K::Bool, "1", "cbEnableProgTab"},
    {"bDontPlantUnrefProcs", K::Bool, "0", "cbDontPlantUnrefProcs"},
    {"bLooseByteAndWordValues", K::Bool, "0", "cbLooseByteAndWordValues"},
    {"CommPort", K::Int, "0", "cProgPort"},
    {"eAVREEFile", K::Text, "", "eAVREEFile"},
    {"eAVRFlashFile", K::Text, "", "eAVRFlashFile"},
    {"eAVREEFile_Load", K::Text, "", "eAVREEFile_Load"},
    {"eAVRFlashReadBase", K::Text, "0", "eAVRFlashReadBase"},
    {"eAVRFlashReadLength", K::Text, "0", "eAVRFlashReadLength"},
    {"eAVREEROMReadBase", K::Text, "0", "eAVREEROMReadBase"},
    {"eAVREEROMReadLength", K::Text, "0", "eAVREEROMReadLength"},
    {"eAVREEROMWriteBase", K::Text, "0", "eAVREEROMWriteBase"},
    {"eAVREEROMWriteLength", K::Text, "0", "eAVREEROMWriteLength"},
    {"ProtocolDebugBaud1", K::Int, "9600", "jceProtocolPort1_Baud"},
    {"ProtocolDebugStop1", K::Int, "1", "jceProtocolPort1_Stop"},
    {"ProtocolDebugSOMChar1", K::Text, "0D", "eProtocolPort1_SOM"},
    {"ProtocolDebugCharIsSOM1", K::Bool, "0", "cbProtocolPort1_SOM"},
    {"ProtocolDebugRP1_Odd", K::Bool, "1", "rbP1_Odd"},
    {"ProtocolDebugRP1_Even", K::Bool, "0", "rbP1_Even"},
    {"ProtocolDebugRP1_None", K::Bool, "0", "rbP1_None"},
    {"cbShowCtrlChars", K::Bool, "1", "cbShowCtrlChars"},
    {"ProtocolDebugBaud2", K::Int, "9600", "jceProtocolPort2_Baud"},
    {"ProtocolDebugStop2", K::Int, "1", "jceProtocolPort2_Stop"},
    {"ProtocolDebugSOMChar2", K::Text, "0D", "eProtocolPort2_SOM"},
    {"ProtocolDebugCharIsSOM2", K::Bool, "0", "cbProtocolPort2_SOM"},
    {"ProtocolDebugRP2_Odd", K::Bool, "1", "rbP2_Odd"},
    {"ProtocolDebugRP2_Even", K::Bool, "0", "rbP2_Even"},
    {"ProtocolDebugRP2_None", K::Bool, "0", "rbP2_None"},
    {"ProtocolDebugType", K::Int, "0", "combDebugProtocolSelect"},
};

// The names of kSettings in the order they are written, which differs from the table's:
// pcVeskHeight comes before Splitter1Top here. Each name must match a row exactly, because
// SaveToRegistry uses the row it finds without a null test.
constexpr const char* kWriteOrder[] = {
    "FormLeft", "FormTop", "FormWidth", "FormHeight", "pcVeskHeight", "Splitter1Top", "InitialFile",
    "InitialMirelFile", "EditorFontName", "EditorFontSize", "bORG_Changes", "bSilentOctal", "bEnableMirel",
    "bExecutingChecks", "bDetailedReports", "bShowItems", "bIOWarnings", "bWarnLongDynamic", "UseOrtaSysEditor",
    "AutoSave", "BackupFileCount", "bBackupSeparateDirs", "bEnableProgTab", "bDontPlantUnrefProcs",
    "bLooseByteAndWordValues", "CommPort", "eAVREEFile", "eAVRFlashFile", "eAVREEFile_Load", "eAVRFlashReadBase",
    "eAVRFlashReadLength", "eAVREEROMReadBase", "eAVREEROMReadLength", "eAVREEROMWriteBase",
    "eAVREEROMWriteLength", "ProtocolDebugBaud1", "ProtocolDebugStop1", "ProtocolDebugSOMChar1",
    "ProtocolDebugCharIsSOM1", "ProtocolDebugRP1_Odd", "ProtocolDebugRP1_Even", "ProtocolDebugRP1_None",
    "cbShowCtrlChars", "ProtocolDebugBaud2", "ProtocolDebugStop2", "ProtocolDebugSOMChar2",
    "ProtocolDebugCharIsSOM2", "ProtocolDebugRP2_Odd", "ProtocolDebugRP2_Even", "ProtocolDebugRP2_None",
    "ProtocolDebugType",
};
// Stops the build when a setting is added to one list and not the other. It compares counts only,
// so the spelling is up to whoever edits the lists.
static_assert(std::size(kWriteOrder) == std::size(kSettings));

std::string Key() { return kRegKey; }

// A value as the store holds it, for a control that does not exist and was never read.
std::string DefaultText(const TSetting& s) {
  // A row without a default counts as "0" for numbers and switches.
  const std::string def = s.Default ? s.Default : "0";
  // True is encoded as -1, the same form ReadOne keeps, so both sources in SaveToRegistry give the
  // same text for the same state.
  if (s.Kind == K::Bool) return EncodeInt64(def == "1" ? -1 : 0);
  if (s.Kind == K::Int) return EncodeInt64(StrToInt64Def(def, 0));
  return s.Default ? s.Default : "";
}

}  // namespace

// The spans point at constant arrays that live as long as the program, so callers may hold on to
// them.
std::span<const TSetting> SettingsTable() { return kSettings; }
std::span<const char* const> SettingsWriteOrder() { return kWriteOrder; }

// Compares the exact spelling, case included, and returns null for an unknown name. The pointer
// leads into the constant table and must not be freed.
const TSetting* FindSetting(const std::string& name) {
  for (const TSetting& s : kSettings)
    if (name == s.Name) return &s;
  return nullptr;
}

// The three kinds follow one pattern: ask the control for its current value, choose the default,
// read the store, then hand the result to the control or to kept_. The control is asked first
// because its value may be needed as the default, and because the answer tells whether it exists.
void SettingsStore::ReadOne(const TSetting& s, SettingsControls& controls) {
  switch (s.Kind) {
    case K::Bool: {
      bool current = false;
      const bool exists = controls.GetBool(s.Control, current);
      // The table's default goes before the control's state; any text but "1" means false.
      const bool def = s.Default ? std::strcmp(s.Default, "1") == 0 : current;
      const bool value = RegReadBool(store_, Key(), kRegVersion, s.Name, def, kRegUser);
      if (exists)
        controls.SetBool(s.Control, value);
      else
        kept_[s.Name] = EncodeInt64(value ? -1 : 0);
      return;
    }
    case K::Int: {
      int64_t current = 0;
      const bool exists = controls.GetInt(s.Control, current);
      // FormLeft has no default in the table, so a form now at 120 passes 120 as the default.
      const int64_t def = s.Default ? StrToInt64Def(s.Default, 0) : current;
      const int64_t value = RegReadInt64(store_, Key(), kRegVersion, s.Name, def, kRegUser);
      if (exists)
        controls.SetInt(s.Control, value);
      else
        kept_[s.Name] = EncodeInt64(value);
      return;
    }
    case K::Text: {
      std::string current;
      const bool exists = controls.GetText(s.Control, current);
      std::string value;
      // Text needs no encoding, so the value read is also the value kept.
      RegReadString(store_, Key(), kRegVersion, s.Name, value, s.Default ? s.Default : current, kRegUser);
      if (exists)
        controls.SetText(s.Control, value);
      else
        kept_[s.Name] = value;
      return;
    }
  }
}

void SettingsStore::ExtractFromRegistry(SettingsControls& controls) {
  // Values from an earlier read must not outlive it: a later save could write them back in place
  // of newer ones.
  kept_.clear();
  for (const TSetting& s : kSettings) ReadOne(s, controls);
}

void SettingsStore::SaveToRegistry(SettingsControls& controls) {
  for (const char* name : kWriteOrder) {
    // The reference is valid only because each name in kWriteOrder has its row in kSettings.
    const TSetting& s = *FindSetting(name);
    bool b = false;
    int64_t i = 0;
    std::string t;
    // Each test checks the kind first and then asks the control. If the control does not exist,
    // the remaining tests fail on the kind and the last branch takes over.
    if (s.Kind == K::Bool && controls.GetBool(s.Control, b))
      RegWriteBool(store_, Key(), kRegVersion, name, b, kRegUser);
    else if (s.Kind == K::Int && controls.GetInt(s.Control, i))
      RegWriteInt64(store_, Key(), kRegVersion, name, i, kRegUser);
    else if (s.Kind == K::Text && controls.GetText(s.Control, t))
      RegWriteString(store_, Key(), kRegVersion, name, t, kRegUser);
    else {
      // Writes back what was read, so a setting survives a session in which its control is
      // missing. If CommPort was read as 3 without a control, the encoded 3 is written again; if
      // it was never read, the encoded default 0 is.
      const auto kept = kept_.find(name);
      RegWriteString(store_, Key(), kRegVersion, name, kept != kept_.end() ? kept->second : DefaultText(s), kRegUser);
    }
  }
}

}  // namespace shell
