// The key map: key and command names, the key tables built from key-map text, and dispatch.
#include <charconv>

#include "editor/CVTEditor.h"
#include "editor/EditorUtils.h"
#include "editor/KeyMapText.h"
#include "platform/Cp1252.h"
#include "platform/TextFile.h"

namespace editor {
namespace {

constexpr int32_t kNameSize = 32;
// The built-in map writes curleft for CurLeft and Pageup for PAGEUP, so lookups in both tables
// must ignore case; without kNoCase those lines would not find their names.
constexpr int32_t kNameTableFlags = SymTab::kNoCase | SymTab::kAppend;

using Method = void (TCVTEditor::*)();

// The member pointer is captured by value and runs on the editor passed at call time. Valid is not
// set here: BindKey sets it on the copy it puts in a key table.
Event Bind(Method m) {
  Event e;
  e.Command = [m](TCVTEditor& ed) { (ed.*m)(); };
  return e;
}

Event BindToolEvent(int32_t n) {
  Event e;
  e.Command = [n](TCVTEditor& ed) { ed.ToolEvent(n); };
  return e;
}

// Marker value of key-map marker i: marker 0 is stored as 16.
int32_t MarkerValue(int i) { return i == 0 ? 16 : i; }

Event BindMarker(void (TCVTEditor::*m)(int32_t), int32_t n) {
  Event e;
  e.Command = [m, n](TCVTEditor& ed) { (ed.*m)(n); };
  return e;
}

// The command names in the order they are added, each with its command.
std::vector<std::pair<std::string, Event>> CommandList() {
  using E = TCVTEditor;
  std::vector<std::pair<std::string, Event>> list = {
      {"CurUp", Bind(&E::CursorUp)},           {"CurDown", Bind(&E::CursorDown)},
      {"CurLeft", Bind(&E::CursorLeft)},       {"CurRight", Bind(&E::CursorRight)},
      {"PageUp", Bind(&E::PageUp)},            {"PageDown", Bind(&E::PageDown)},
      {"WordLeft", Bind(&E::WordLeft)},        {"WordRight", Bind(&E::WordRight)},
      {"GotoSOL", Bind(&E::MoveToSOL)},        {"GotoEOL", Bind(&E::MoveToEOL)},
      {"InsertOn", Bind(&E::InsertOn)},        {"InsertOff", Bind(&E::InsertOff)},
      {"InsertFlip", Bind(&E::InsertFlip)},    {"GotoSOF", Bind(&E::MoveToSOF)},
      {"GotoEOF", Bind(&E::MoveToEOF)},        {"Tab", Bind(&E::TabForward)},
      {"BackTab", Bind(&E::TabBackward)},      {"SetVariTabs", Bind(&E::SetVariTabs)},
      {"SplitLine", Bind(&E::SplitLine)},      {"CombineLine", Bind(&E::CombineLine)},
      {"DeleteLine", Bind(&E::DeleteLine)},    {"DupLine", Bind(&E::DupLine)},
      {"Carret", Bind(&E::Carret)},            {"Backspace", Bind(&E::Backspace)},
      {"Find", Bind(&E::FindStart)},           {"Replace", Bind(&E::ReplaceStart)},
      {"FindNextUp", Bind(&E::FindNextUp)},    {"FindNextDown", Bind(&E::FindNextDown)},
      {"Delete", Bind(&E::DeleteCmd)},         {"DeleteChar", Bind(&E::DeleteChar)},
      {"DeleteBlock", Bind(&E::DeleteBlockProc)}, {"CopyToClip", Bind(&E::CopyToClip)},
      {"CutToClip", Bind(&E::CutToClip)},      {"CopyFromClip", Bind(&E::CopyFromClip)},
      {"SetGeneralMarker", Bind(&E::SetGeneralMarker)},
  };
  // SetMarker0 passes 16 and the others pass their own number, because a Mark of 0 means that the
  // line has no marker.
  for (int i = 0; i <= 15; ++i) list.push_back({"SetMarker" + std::to_string(i), BindMarker(&E::SetMarker, MarkerValue(i))});
  for (int i = 0; i <= 15; ++i) list.push_back({"GotoMarker" + std::to_string(i), BindMarker(&E::GotoMarker, MarkerValue(i))});
  list.insert(list.end(), {{"ExpandAll", Bind(&E::ExpandAll)}, {"Expand", Bind(&E::Expand)},
                           {"Collapse", Bind(&E::Collapse)}});
  list.insert(list.end(), {
      {"MoveUpToAuthor", Bind(&E::MoveUpToNextAuthor)},
      {"MoveDownToAuthor", Bind(&E::MoveDownToNextAuthor)},
      {"MoveUpToMark", Bind(&E::MoveUpToNextMarker)},
      {"MoveDownToMark", Bind(&E::MoveDownToNextMarker)},
      {"MoveUpToMarkCtrl", Bind(&E::MoveUpToNextMarkerCtrl)},
      {"MoveDownToMarkCtrl", Bind(&E::MoveDownToNextMarkerCtrl)},
      {"MoveUpToError", Bind(&E::MoveUpToNextError)},
      {"MoveDownToError", Bind(&E::MoveDownToNextError)},
      {"MoveUpToErrorCtrl", Bind(&E::MoveUpToNextErrorCtrl)},
      {"MoveDownToErrorCtrl", Bind(&E::MoveDownToNextErrorCtrl)},
      {"MoveUpToUserMsg", Bind(&E::MoveUpToNextUserMsg)},
      {"MoveDownToUserMsg", Bind(&E::MoveDownToNextUserMsg)},
      {"MoveUpToUserMsgCtrl", Bind(&E::MoveUpToNextUserMsgCtrl)},
      {"MoveDownToUserMsgCtrl", Bind(&E::MoveDownToNextUserMsgCtrl)},
  });
  for (int i = 1; i <= 60; ++i) list.push_back({"ToolEvent" + std::to_string(i), BindToolEvent(i)});
  list.insert(list.end(), {
      {"Undo", Bind(&E::Undo)},
      {"Redo", Bind(&E::Redo)},
      {"SelectModeColumn", Bind(&E::SelectModeColumn)},
      {"SelectModeLine", Bind(&E::SelectModeLine)},
      {"SelectModeStandard", Bind(&E::SelectModeStandard)},
      {"SelectModeNext", Bind(&E::SelectModeNext)},
      {"Debug1", Bind(&E::UndoDump)},
      {"Debug2", Bind(&E::UndoDump)},
      {"ZoomOn", Bind(&E::ZoomOn)},
      {"ZoomOff", Bind(&E::ZoomOff)},
      {"ZoomFlip", Bind(&E::ZoomToggle)},
  });
  return list;
}

// "0" the modifier must be up (1), "X" either (2), "1" down (3); anything else 0.
int ModifierValue(const std::string& word) {
  // Only the first character counts, so "10" reads the same as "1". ApplyKeyMapLine drops a line
  // in which any modifier gives 0.
  if (word.empty()) return 0;
  switch (word[0]) {
    case '0': return 1;
    case 'x': case 'X': return 2;
    case '1': return 3;
    default: return 0;
  }
}

// A decimal number, or a hexadecimal one after "$"; 0 when the word is neither.
int KeyNumber(const std::string& word) {
  // The whole word must be used up: "$70" gives 112, while "12a", a lone "$" or a number too large
  // for int gives 0. A minus sign is accepted, so the caller still has to check the range.
  const bool hex = !word.empty() && word[0] == '$';
  const char* first = word.data() + (hex ? 1 : 0);
  const char* last = word.data() + word.size();
  if (first == last) return 0;
  int value = 0;
  auto r = std::from_chars(first, last, value, hex ? 16 : 10);
  return (r.ec == std::errc() && r.ptr == last) ? value : 0;
}

// A modifier value of 0 allows neither state, so BindKey then fills no entry.
bool Allows(int value, bool down) { return down ? (value == 2 || value == 3) : (value == 1 || value == 2); }

uint16_t ReadU16(const std::array<unsigned char, 32>& user) {
  return static_cast<uint16_t>(user[0] | (user[1] << 8));
}

}  // namespace

// Fills the two name tables that ApplyKeyMapLine searches, so it has to run before key-map text is
// applied; without Fnccodes every action becomes DoNothing. FncEvents is emptied along with the
// old Fnccodes because the stored indices start again from 0.
void TCVTEditor::BuildNameTables() {
  Keycodes = std::make_unique<SymTab>(kNameSize, 1, kNameTableFlags);
  for (const TKeyName& k : KeyNames()) {
    if (Symbol* s = Keycodes->Add(k.Name)) {
      s->User[0] = static_cast<unsigned char>(k.Code & 0xFF);
      s->User[1] = static_cast<unsigned char>(k.Code >> 8);
    }
  }
  Fnccodes = std::make_unique<SymTab>(kNameSize, 1, kNameTableFlags);
  FncEvents.clear();
  for (auto& [name, event] : CommandList()) StoreMethod(Fnccodes->Add(name), event);
}

// The command itself goes to FncEvents and the symbol gets its index in User[0] to User[3], low
// byte first: index 300 is stored as 44, 1, 0, 0. A null Sym stores neither.
void TCVTEditor::StoreMethod(Symbol* Sym, const Event& Method) {
  if (!Sym) return;
  const uint32_t index = static_cast<uint32_t>(FncEvents.size());
  FncEvents.push_back(Method);
  for (int k = 0; k < 4; ++k) Sym->User[static_cast<std::size_t>(k)] = static_cast<unsigned char>(index >> (8 * k));
}

// Rebuilds the index from the top byte down, the reverse of StoreMethod. A null symbol or an index
// out of range gives DoNothing, so a key-map line with an unknown action still binds its key and
// replaces what the key did before.
Event TCVTEditor::LoadMethod(const Symbol* Sym) const {
  if (Sym) {
    uint32_t index = 0;
    for (int k = 3; k >= 0; --k) index = (index << 8) | Sym->User[static_cast<std::size_t>(k)];
    if (index < FncEvents.size()) return FncEvents[index];
  }
  return Bind(&TCVTEditor::DoNothing);
}

// 0 stands for a name that is not found, which works because no name in KeyNames has code 0.
uint16_t TCVTEditor::LookUpKey(const std::string& Name) const {
  const Symbol* s = Keycodes ? Keycodes->Find(Name) : nullptr;
  return s ? ReadU16(s->User) : 0;
}

void TCVTEditor::ClearDefKeys() { DefKeyMap.assign(kKeyTableSize, Event{}); }

// Entry c * 256 + Key holds a key under one modifier combination, where c adds 1 for Shift, 2 for
// Alt and 4 for Ctrl. Shift down, Alt up and Ctrl either with key 112 fills c = 1 and c = 5,
// entries 368 and 1392. A later binding overwrites an earlier one in the same entry.
void TCVTEditor::BindKey(TKeyTable& Table, int Shift, int Alt, const Event& E, int Key, int Ctrl) {
  // A table of another size is left alone, so DefKeyMap takes bindings only once it has
  // kKeyTableSize entries, as ClearDefKeys gives it.
  if (Key < 1 || Key > 254 || Table.size() != kKeyTableSize) return;
  Event bound = E;
  bound.Valid = true;
  for (int c = 0; c < 8; ++c) {
    if (Allows(Shift, c & 1) && Allows(Alt, c & 2) && Allows(Ctrl, c & 4)) {
      Table[static_cast<std::size_t>(c * 256 + Key)] = bound;
    }
  }
}

void TCVTEditor::AddDefKey(int Shift, int Alt, const Event& E, int Key, int Ctrl) {
  BindKey(DefKeyMap, Shift, Alt, E, Key, Ctrl);
}

void TCVTEditor::AddDefKey(int Shift, int Alt, const TNotifyEvent& Handler, int Key, int Ctrl) {
  Event e;
  e.Command = [Handler](TCVTEditor& ed) {
    if (Handler) Handler(&ed);
  };
  AddDefKey(Shift, Alt, e, Key, Ctrl);
}

void TCVTEditor::AddKey(int Shift, int Alt, const Event& E, int Key, int Ctrl) {
  // The first added key copies DefKeyMap, so keys not added keep their default command. From then
  // on the tables are separate: later changes to DefKeyMap do not reach KeyMap.
  if (!KeyMap) KeyMap = std::make_unique<TKeyTable>(DefKeyMap);
  BindKey(*KeyMap, Shift, Alt, E, Key, Ctrl);
}

void TCVTEditor::AddKey(int Shift, int Alt, const TNotifyEvent& Handler, int Key, int Ctrl) {
  Event e;
  e.Command = [Handler](TCVTEditor& ed) {
    if (Handler) Handler(&ed);
  };
  AddKey(Shift, Alt, e, Key, Ctrl);
}

void TCVTEditor::ClearKeys() { KeyMap.reset(); }

void TCVTEditor::ApplyKeyMapLine(const std::string& Line, bool ToKeyMap) {
  if (Line.empty() || Line[0] == ';') return;
  std::vector<std::string> words;
  SplitWords(Line, words, 4);
  const int shift = ModifierValue(words[0]), alt = ModifierValue(words[1]), ctrl = ModifierValue(words[2]);
  if (!shift || !alt || !ctrl) return;
  int key = LookUpKey(words[3]);
  // Names go first, so "8" means the digit key, code 56, while "$8" is no name and gives code 8,
  // the backspace key.
  if (key == 0) key = KeyNumber(words[3]);
  if (key < 1 || key > 254) return;
  const Symbol* action = Fnccodes ? Fnccodes->Find(words[4]) : nullptr;
  const Event e = LoadMethod(action);
  if (ToKeyMap) {
    AddKey(shift, alt, e, key, ctrl);
  } else {
    AddDefKey(shift, alt, e, key, ctrl);
  }
}

bool TCVTEditor::ReadKeyFile(const std::string& FileName, std::vector<std::string>& Lines) const {
  return !FileName.empty() && platform::ReadTextLines(FileName, Lines);
}

bool TCVTEditor::AddDefKeys(const std::string& FileName) {
  std::vector<std::string> lines;
  if (!ReadKeyFile(FileName, lines)) return false;
  for (const std::string& line : lines) ApplyKeyMapLine(line, false);
  return true;
}

bool TCVTEditor::LoadDefKeys(const std::string& FileName) {
  std::vector<std::string> lines;
  // Reading comes before clearing, so a file that cannot be read leaves the default keys as they
  // were.
  if (!ReadKeyFile(FileName, lines)) return false;
  ClearDefKeys();
  for (const std::string& line : lines) ApplyKeyMapLine(line, false);
  return true;
}

bool TCVTEditor::AddKeys(const std::string& FileName) {
  std::vector<std::string> lines;
  if (!ReadKeyFile(FileName, lines)) return false;
  for (const std::string& line : lines) ApplyKeyMapLine(line, true);
  return true;
}

bool TCVTEditor::LoadKeys(const std::string& FileName) {
  // KeyMap is dropped before the file is read, so after a failed read the default keys apply.
  // After a good one the lines go onto a fresh copy of DefKeyMap.
  ClearKeys();
  return AddKeys(FileName);
}

// Rebuilds the default keys from the lines and keeps the lines in fKeyMapping. An existing KeyMap
// stays in force, so the new defaults take effect only once it is cleared.
void TCVTEditor::SetKeyMapping(const std::vector<std::string>& Lines) {
  fKeyMapping = Lines;
  ClearDefKeys();
  for (const std::string& line : fKeyMapping) ApplyKeyMapLine(line, false);
}

void TCVTEditor::ProcessKey(uint16_t Key, TShiftState Shift) {
  // A larger Key would run into another modifier block: 368 without modifiers would land on Shift
  // with key 112.
  if (Key >= 256) return;
  // Kept for the commands to read: WalkTo uses KeyShift to decide whether a jump extends the
  // selection. Both are set even when the key has no binding.
  KeyShift = Shift;
  KeyValue = Key;
  const int c = (Shift.Contains(TShiftKey::ssShift) ? 1 : 0) + (Shift.Contains(TShiftKey::ssAlt) ? 2 : 0) +
                (Shift.Contains(TShiftKey::ssCtrl) ? 4 : 0);
  Report(FormatHex(static_cast<uint64_t>(KeyValue), 4) + " " + FormatInt(c, 0));
  const TKeyTable& table = KeyMap ? *KeyMap : DefKeyMap;
  const std::size_t index = static_cast<std::size_t>(c * 256 + Key);
  if (index >= table.size() || !table[index].Valid) return;
  const Event entry = table[index];  // the command may rebuild the table it came from
  EditBegin();
  if (entry.Command) entry.Command(*this);
  EditCommit();
}

void TCVTEditor::KeyDown(uint16_t& Key, TShiftState Shift) {
  // While the host has set a handler, the key map is not consulted here.
  if (FOnKeyDown) {
    FOnKeyDown(this, Key, Shift);
    return;
  }
  ProcessKey(Key, Shift);
}

void TCVTEditor::KeyPress(char32_t& Key) {
  if (FOnKeyPress) {
    FOnKeyPress(this, Key);
    return;
  }
  // Control characters are dropped because Enter, Tab and Backspace are bound in the key map and
  // arrive through KeyDown; inserting them here would handle the key twice.
  if (Key < 32) return;
  EditBegin();
  InsertChar(static_cast<char>(platform::UnicodeToCp1252(Key)));
  EditCommit();
}

void TCVTEditor::KeyUp(uint16_t& Key, TShiftState Shift) {
  if (FOnKeyUp) FOnKeyUp(this, Key, Shift);
}

}  // namespace editor
