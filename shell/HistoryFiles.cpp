/*
 * Keeps a numbered list of file names in an INI section and mirrors it as one unbroken run of menu
 * items. UpdateList merges a name into the stored list, writes it, and has UpdateParentMenu read
 * it back and rebuild the run. The run starts at position_ and is numberOfItems_ long, separators
 * included, so both must match the menu whenever items are taken out. Assign the menu before
 * calling UpdateList: without one the list is still stored, but an error is reported.
 */
#include "shell/HistoryFiles.h"

#include <algorithm>

#include "platform/Path.h"
#include "platform/Strings.h"
#include "shell/CVTRegistry.h"

namespace shell {
namespace {

constexpr int kMaxItemsLimit = 255;

std::string WithoutTrailingSlash(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

}  // namespace

std::string EscapeMenuText(const std::string& text) {
  std::string out;
  for (char c : text) {
    out += c;
    if (c == '&') out += '&';
  }
  return out;
}

void THistoryFiles::SetMaxItems(int value) { maxItems_ = std::clamp(value, 1, kMaxItemsLimit); }

void THistoryFiles::ErrorBox(const std::string& text) const {
  if (OnErrorBox) OnErrorBox(text);
}

void THistoryFiles::SetParentMenu(HistoryMenu* menu) {
  // The old menu loses its entries before it is let go. Remove gets the same index each time
  // because the items that follow move up.
  if (parentMenu_ != nullptr)
    for (int i = 0; i < numberOfItems_; ++i) parentMenu_->Remove(position_);
  items_.clear();
  numberOfItems_ = count_ = 0;
  parentMenu_ = menu;
  originalMainMenuItems_ = menu ? menu->Count() : 0;
  // Keeps the insert point within the new menu; with no menu it drops to 0.
  position_ = std::min(position_, originalMainMenuItems_);
}

void THistoryFiles::SetPosition(int value) {
  // A value equal to Count() is accepted and puts the entries at the end.
  if (value < 0 || (parentMenu_ != nullptr && value > parentMenu_->Count())) {
    ErrorBox("Position out of range");
    return;
  }
  position_ = value;
}

// The INI file as it stands: the one in the config folder, or while that does not exist yet the
// fall-back one, whose contents are then written to the config folder.
SettingsFile THistoryFiles::LoadIni() const {
  SettingsFile ini(IniFile);
  if (!platform::FileExists(IniFile) && !FallbackIniFile.empty()) {
    SettingsFile old(FallbackIniFile);
    // Parsed into the object made for IniFile, so that a later Save goes there and not to the
    // fall-back.
    if (old.Load()) ini.Parse(old.Text());
    return ini;
  }
  ini.Load();
  return ini;
}

std::vector<std::string> THistoryFiles::ReadList() const {
  const SettingsFile ini = LoadIni();
  std::vector<std::string> names;
  for (int n = 1; n <= maxItems_; ++n) {
    std::string value;
    ini.ReadValue(IniKey, std::to_string(n), value);
    names.push_back(value);
  }
  return names;
}

void THistoryFiles::WriteList(const std::vector<std::string>& names) const {
  // Loads the file again so that its other sections and keys are still there after Save.
  SettingsFile ini = LoadIni();
  for (size_t i = 0; i < names.size(); ++i) ini.WriteValue(IniKey, std::to_string(i + 1), names[i]);
  ini.Save();
}

void THistoryFiles::UpdateList(const std::string& fileName) {
  if (platform::Trim(fileName).empty()) return;
  std::string name = fileName;
  if (name.find('/') == std::string::npos) name = platform::JoinPath(LocalPath, name);
  // Comparing in upper case finds the same file in another spelling. With /a, /b, /c stored and
  // three allowed, adding /B gives /B, /a, /c.
  const std::string key = platform::UpperCase(name);
  std::vector<std::string> names = {name};
  for (const std::string& entry : ReadList()) {
    if (static_cast<int>(names.size()) >= maxItems_) break;
    if (platform::UpperCase(entry) != key && !platform::Trim(entry).empty()) names.push_back(entry);
  }
  if (Sorted) std::sort(names.begin(), names.end());
  // Blank names overwrite the leftover keys up to maxItems_. Padding before the sort would put the
  // blanks first.
  names.resize(static_cast<size_t>(maxItems_));
  WriteList(names);
  UpdateParentMenu();
}

std::string THistoryFiles::Caption(int number, const std::string& fileName) const {
  // With LocalPath "/w/", entry 2 for "/w/A.ASM" reads "&2 A.ASM"; slashes at the end don't
  // matter.
  const bool local = platform::UpperCase(WithoutTrailingSlash(platform::DirName(fileName))) ==
                     platform::UpperCase(WithoutTrailingSlash(LocalPath));
  std::string caption = EscapeMenuText(!ShowFullPath || local ? platform::BaseName(fileName) : fileName);
  return ShowNumber ? "&" + std::to_string(number) + " " + caption : caption;
}

void THistoryFiles::UpdateParentMenu() {
  if (parentMenu_ == nullptr) {
    ErrorBox("ParentMenu not assigned");
    return;
  }
  for (int i = 0; i < numberOfItems_; ++i) parentMenu_->Remove(position_);
  items_.clear();
  numberOfItems_ = count_ = 0;

  std::vector<std::string> names = ReadList();
  if (FileMustExist) {
    const size_t before = names.size();
    names.erase(std::remove_if(names.begin(), names.end(),
                               [](const std::string& n) { return !n.empty() && !platform::FileExists(n); }),
                names.end());
    if (names.size() != before) {
      // Padded to the old length so that WriteList blanks the keys freed at the end and the loop
      // below can index every number up to maxItems_.
      names.resize(before);
      WriteList(names);
    }
  }
  for (int n = 1; n <= maxItems_; ++n) {
    const std::string& entry = names[static_cast<size_t>(n - 1)];
    if (entry.empty()) continue;
    // Waits for the first entry that is not blank, so an empty list shows no separator. At
    // position 4 the separator takes index 4 and the first entry 5.
    if (count_ == 0 && (Separator == TSeparatorStyle::sepTop || Separator == TSeparatorStyle::sepBoth))
      parentMenu_->Insert(position_ + numberOfItems_++, "-", "");
    items_.push_back(entry);
    const int index = position_ + numberOfItems_;
    parentMenu_->Insert(index, Caption(n, entry), entry);
    if (OnCreateItem) OnCreateItem(index, entry);
    ++numberOfItems_;
    ++count_;
  }
  if (count_ > 0 && (Separator == TSeparatorStyle::sepBottom || Separator == TSeparatorStyle::sepBoth))
    parentMenu_->Insert(position_ + numberOfItems_++, "-", "");
}

void THistoryFiles::ItemClick(const std::string& fileName) const {
  // A separator carries no file name, so a click on it is not reported.
  if (OnClickHistoryItem && !fileName.empty()) OnClickHistoryItem(fileName);
}

}  // namespace shell
