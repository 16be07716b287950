/*
 * Supplies the text behind the key map: the key names with their virtual-key codes, and the lines
 * that bind the editor's default keys. The names fill the table in which a line's key word is
 * looked up, and each line has the form that ApplyKeyMapLine reads: Shift, Alt, Ctrl, key and
 * action. Both functions build a new vector on each call and share no state. The spellings must
 * still agree, because a key that is neither a known name nor a number makes its line drop out.
 */
#include "editor/KeyMapText.h"

namespace editor {

std::vector<TKeyName> KeyNames() {
  std::vector<TKeyName> names = {
      {"LBUTTON", 1},     {"RBUTTON", 2},  {"CANCEL", 3}, {"MBUTTON", 4}, {"XBUTTON1", 5}, {"XBUTTON2", 6},
      {"BKSP", 8},        {"TAB", 9},      {"RET", 13},   {"SHIFT", 16},  {"CONTROL", 17}, {"MENU", 18},
      {"PAUSE", 19},      {"CAPITAL", 20}, {"ESC", 27},   {"CONVERT", 28}, {"NONCONVERT", 29}, {"SPACE", 32},
      {"PAGEUP", 33},     {"PAGEDN", 34},  {"END", 35},   {"HOME", 36},   {"LEFT", 37},    {"UP", 38},
      {"RIGHT", 39},      {"DOWN", 40},    {"INS", 45},   {"DEL", 46},    {"HELP", 47},
  };
  // Digit and letter keys have their character codes as virtual-key codes: "0" is 48 and "A" is
  // 65.
  for (char c = '0'; c <= '9'; ++c) names.push_back({std::string(1, c), static_cast<uint16_t>(c)});
  for (char c = 'A'; c <= 'Z'; ++c) names.push_back({std::string(1, c), static_cast<uint16_t>(c)});
  names.insert(names.end(), {{"LWIN", 91}, {"RWIN", 92}, {"APP", 93}, {"SLEEP", 95}});
  for (int i = 0; i <= 9; ++i) names.push_back({"PAD" + std::to_string(i), static_cast<uint16_t>(96 + i)});
  names.insert(names.end(), {{"PAD*", 106}, {"PAD+", 107}, {"PAD-", 109}, {"PAD.", 110}, {"PAD/", 111}});
  // Code 111 + i runs from F1 at 112 to F24 at 135.
  for (int i = 1; i <= 24; ++i) names.push_back({"F" + std::to_string(i), static_cast<uint16_t>(111 + i)});
  names.insert(names.end(), {{"NUMLOCK", 144}, {"SCROLL", 145}, {"LSHIFT", 160}, {"RSHIFT", 161},
                             {"LCONTROL", 162}, {"RCONTROL", 163}, {"LMENU", 164}, {"RMENU", 165},
                             {"PLUS", 187}, {"COMMA", 188}, {"MINUS", 189}, {"PERIOD", 190},
                             {"ATTN", 246}, {"CRSEL", 247}, {"EXSEL", 248}, {"EREOF", 249},
                             {"PLAY", 250}, {"ZOOM", 251}, {"PA1", 253}, {"OEM_CLEAR", 254}});
  return names;
}

std::vector<std::string> BuiltInKeyMapping() {
  std::vector<std::string> lines = {";SHIFT ALT CTRL KEY ACTION", "0 0 0 F11 Debug1", "1 0 0 F11 Debug2",
                                    "; Markers", "1 0 1 M SetGeneralMarker"};
  const std::string keys = "0123456789ABCDE";
  // The position in keys is the marker number: A stands for marker 10 and E for 14. Lines are
  // applied in order and the later one wins, so their order matters: Ctrl+C is first bound to
  // GotoMarker12 and ends as CopyToClip.
  for (std::size_t i = 0; i < keys.size(); ++i) lines.push_back("1 0 1 " + keys.substr(i, 1) + " SetMarker" + std::to_string(i));
  for (std::size_t i = 0; i < keys.size(); ++i) lines.push_back("0 0 1 " + keys.substr(i, 1) + " GotoMarker" + std::to_string(i));
  lines.insert(lines.end(), {
      "; General purpose keys", "0 0 0 BKSP Backspace", "0 0 0 DEL Delete", "0 0 1 N SplitLine",
      "0 0 0 RET Carret", "0 0 1 RET DupLine", "0 0 1 Y DeleteLine", "0 0 1 A CombineLine", "0 0 0 TAB Tab",
      "1 0 0 TAB BackTab", "0 0 1 PAD+ Expand", "1 0 1 PLUS Expand", "0 0 1 PAD- Collapse",
      "0 0 1 MINUS Collapse", "1 0 1 MINUS Collapse", "0 0 0 INS InsertFlip",
      "; Undo/Redo", "0 0 1 Z Undo", "0 0 1 BKSP Undo", "1 0 1 Z Redo", "1 0 1 BKSP Redo",
      "; Set select modes", "0 0 1 B SelectModeNext", "1 0 1 B SelectModeStandard",
      "; Find/Replace/Search keys", "0 0 1 F Find", "0 0 1 R Replace", "0 0 1 L FindNext", "0 0 1 P FindPrev",
      "x 0 1 Pageup FindNextUp", "x 0 1 Pagedn FindNextDown",
      "; Clipboard operations", "0 0 1 C CopyToClip", "0 0 1 INS CopyToClip", "0 0 1 X CutToClip",
      "0 0 1 DEL CutToClip", "0 0 1 V CopyFromClip", "1 0 0 INS CopyFromClip",
      "; Movement keys", "x 0 0 left curleft", "x 0 0 right curright", "x 0 0 up curup", "x 0 0 down curdown",
      "x 0 1 left wordleft", "x 0 1 right wordright", "x 0 0 Pageup Pageup", "x 0 0 PageDn PageDown",
      "x 0 0 HOME GotoSOL", "x 0 0 END GotoEOL", "x 0 1 HOME GotoSOF", "x 0 1 END GotoEOF",
      "x 0 1 up MoveUpToError", "x 0 1 down MoveDownToError", "x 0 1 left ToolEvent48",
      "x 0 1 right ToolEvent49",
      "; Tool keys", "0 x 0 F1 ZoomFlip", "0 x 0 F2 ZoomOn", "0 x 0 F3 ZoomOff",
  });
  // F1 to F3 are left to the zoom commands above. The x lets Alt be up or down. With Ctrl, F1 to
  // F12 give ToolEvent13 to ToolEvent24, and with Shift ToolEvent25 to ToolEvent36.
  for (int i = 4; i <= 12; ++i) lines.push_back("0 x 0 F" + std::to_string(i) + " ToolEvent" + std::to_string(i));
  for (int i = 1; i <= 12; ++i) lines.push_back("0 x 1 F" + std::to_string(i) + " ToolEvent" + std::to_string(12 + i));
  for (int i = 1; i <= 12; ++i) lines.push_back("1 x 0 F" + std::to_string(i) + " ToolEvent" + std::to_string(24 + i));
  lines.insert(lines.end(), {"0 0 1 TAB ToolEvent48", "1 0 1 TAB ToolEvent49"});
  return lines;
}

}  // namespace editor
