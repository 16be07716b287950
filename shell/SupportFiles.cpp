/*
 * Holds the default key map and token words, writes each to disk where no copy exists, reads the
 * token words back into a trie and answers the editor's colouring lookups. The built-in text is
 * one flat list in which a "file NAME" line opens a section, and WriteSupportFiles splits it again
 * by those lines. Words reach the trie through the file on disk, so an edited copy decides what is
 * coloured. The trie must be loaded before EditorIdentSearch can find a word; EditorSymbolSearch
 * uses a fixed table.
 */
#include "shell/SupportFiles.h"

#include <sstream>

#include "assembler/Common.h"
#include "platform/Path.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"
#include "shell/CVTRegistry.h"

namespace shell {
namespace {

// A word of eight or more characters comes back as it is, with no blank after it; the size test
// also keeps 8 - size from wrapping round.
std::string Pad8(const std::string& word) { return word.size() >= 8 ? word : word + std::string(8 - word.size(), ' '); }

// Four fields of eight characters put the action at column 33, under ACTION in the heading that
// Group writes.
std::string Binding(const std::string& shift, const std::string& alt, const std::string& ctrl, const std::string& key,
                    const std::string& action) {
  return Pad8(shift) + Pad8(alt) + Pad8(ctrl) + Pad8(key) + action;
}

void Group(std::vector<std::string>& out, const std::string& comment, bool trailingHeaderBlanks = true) {
  out.push_back(comment);
  out.push_back("");
  out.push_back(trailingHeaderBlanks ? ";SHIFT  ALT     CTRL    KEY     ACTION  " : ";SHIFT  ALT     CTRL    KEY     ACTION");
  out.push_back("");
}

std::vector<std::string> KeyMapSection() {
  std::vector<std::string> k;
  Group(k, "; Debugging");
  k.push_back(Binding("0", "0", "0", "F11", "Debug1"));
  k.push_back(Binding("1", "0", "0", "F11", "Debug2"));
  k.push_back("");
  Group(k, "; Markers");
  k.push_back(Binding("1", "0", "1", "M", "SetGeneralMarker"));
  const std::string keys = "0123456789ABCDEF";
  // Index 15 is the key F: its line starts with a semicolon, as the heading lines do, and Pad8
  // still keeps the columns aligned. Ctrl+F is bound to Find further down.
  for (size_t i = 0; i < keys.size(); ++i)
    k.push_back(Binding(i == 15 ? ";1" : "1", "0", "1", keys.substr(i, 1), "SetMarker" + std::to_string(i)));
  k.push_back("");
  for (size_t i = 0; i < keys.size(); ++i)
    k.push_back(Binding(i == 15 ? ";0" : "0", "0", "1", keys.substr(i, 1), "GotoMarker" + std::to_string(i)));
  k.push_back("");
  Group(k, "; General purpose keys");
  for (const auto& b : std::vector<std::vector<std::string>>{
           {"0", "0", "0", "BKSP", "Backspace"}, {"0", "0", "0", "DEL", "Delete"}, {"0", "0", "1", "N", "SplitLine"},
           {"0", "0", "0", "RET", "Carret"}, {"0", "0", "1", "RET", "DupLine"}, {"0", "0", "1", "Y", "DeleteLine"},
           {"0", "0", "1", "A", "CombineLine"}, {"0", "0", "0", "TAB", "Tab"}, {"1", "0", "0", "TAB", "BackTab"},
           {";0", "0", "1", "TAB", "SetVariTabs"}, {"0", "0", "1", "PAD+", "Expand"}, {"1", "0", "1", "PLUS", "Expand"},
           {"0", "0", "1", "PAD-", "Collapse"}, {"0", "0", "1", "MINUS", "Collapse"}, {"1", "0", "1", "MINUS", "Collapse"},
           {"0", "0", "0", "INS", "ToolEvent46"}, {";0", "0", "1", "INS", "InsertOff"}, {"1", "0", "1", "INS", "ToolEvent47"}})
    k.push_back(Binding(b[0], b[1], b[2], b[3], b[4]));
  k.push_back("");
  Group(k, "; Undo/Redo", false);
  for (const auto& b : std::vector<std::vector<std::string>>{{"0", "0", "1", "Z", "Undo"}, {"0", "0", "1", "BKSP", "Undo"},
                                                             {"1", "0", "1", "Z", "Redo"}, {"1", "0", "1", "BKSP", "Redo"}})
    k.push_back(Binding(b[0], b[1], b[2], b[3], b[4]));
  k.push_back("");
  Group(k, "; Set select modes");
  k.push_back(Binding("0", "0", "1", "B", "SelectModeNext"));
  k.push_back(Binding("1", "0", "1", "B", "SelectModeStandard"));
  k.push_back("");
  Group(k, "; Find/Replace/Search keys");
  for (const auto& b : std::vector<std::vector<std::string>>{
           {"0", "0", "1", "F", "Find"}, {"0", "0", "1", "R", "Replace"}, {"0", "0", "1", "L", "FindNext"},
           {"0", "0", "1", "P", "FindPrev"}, {"x", "0", "1", "Pageup", "FindNextUp"}, {"x", "0", "1", "Pagedn", "FindNextDown"}})
    k.push_back(Binding(b[0], b[1], b[2], b[3], b[4]));
  k.push_back("");
  Group(k, "; Clipboard operations");
  for (const auto& b : std::vector<std::vector<std::string>>{
           {"0", "0", "1", "C", "CopyToClip"}, {"0", "0", "1", "INS", "CopyToClip"}, {"0", "0", "1", "X", "CutToClip"},
           {"0", "0", "1", "DEL", "CutToClip"}, {"0", "0", "1", "V", "CopyFromClip"}, {"1", "0", "0", "INS", "CopyFromClip"}})
    k.push_back(Binding(b[0], b[1], b[2], b[3], b[4]));
  k.push_back("");
  Group(k, "; Movement keys");
  for (const auto& b : std::vector<std::vector<std::string>>{
           {"x", "0", "0", "left", "curleft"}, {"x", "0", "0", "right", "curright"}, {"x", "0", "0", "up", "curup"},
           {"x", "0", "0", "down", "curdown"}, {"x", "0", "0", "Pageup", "Pageup"}, {"x", "0", "0", "PageDn", "PageDown"},
           {"x", "0", "0", "HOME", "GotoSOL"}, {"x", "0", "0", "END", "GotoEOL"}, {"x", "0", "1", "HOME", "GotoSOF"},
           {"x", "0", "1", "END", "GotoEOF"}, {";x", "0", "1", "up", "MoveUpToMark"}, {";x", "0", "1", "down", "MoveDownToMark"},
           {"x", "0", "1", "up", "MoveUpToError"}, {"x", "0", "1", "down", "MoveDownToError"},
           {"x", "0", "1", "left", "ToolEvent48"}, {"x", "0", "1", "right", "ToolEvent49"}})
    k.push_back(Binding(b[0], b[1], b[2], b[3], b[4]));
  k.push_back("");
  Group(k, "; Tool keys");
  k.push_back(Binding("0", "x", "0", "F1", "ZoomFlip"));
  // Starts at 2 because F1 has just been given to ZoomFlip.
  for (int i = 2; i <= 12; ++i) k.push_back(Binding("0", "x", "0", "F" + std::to_string(i), "ToolEvent" + std::to_string(i)));
  k.push_back("");
  // Each block of twelve continues the numbering: Ctrl+F1 gives ToolEvent13 and Ctrl+F12
  // ToolEvent24, then Shift+F1 gives ToolEvent25 and Shift+F12 ToolEvent36.
  for (int i = 1; i <= 12; ++i)
    k.push_back(Binding("0", "x", "1", "F" + std::to_string(i), "ToolEvent" + std::to_string(12 + i)));
  k.push_back("");
  for (int i = 1; i <= 12; ++i)
    k.push_back(Binding("1", "x", "0", "F" + std::to_string(i), "ToolEvent" + std::to_string(24 + i)));
  k.push_back("");
  k.push_back(Binding("0", "0", "1", "TAB", "ToolEvent48"));
  k.push_back(Binding("1", "0", "1", "TAB", "ToolEvent49"));
  k.push_back("");
  return k;
}

// The token words in their groups; a group ends with as many blank lines as its number says.
struct TokenGroup {
  const char* Words;
  int Blanks;
};
// Adjacent literals are joined without a separator, so a piece that is continued on the next line
// must end with a blank, or two words become one.
constexpr TokenGroup kTokenGroups[] = {
    {"add adc sub subi sbci sbc and andi mul inc dec com neg swap sleep lpm elpm spm wdr cpse cp cpc cpi or ori "
     "eor xor rjp rjmp rcall jp jmp call ldi mov movw muls mulsu fmul fmuls fmulsu adiw sbiw lds sts ld ldw st in "
     "out ldd std ret reti ijmp eijmp icall eicall lsl asr rol push pop lsr ror bst bld bset bclr sbrc sbrs brbs "
     "brbc sbi cbi sbis sbic pc sbr cbr tst clr ser beq bne bcs bcc bsh blo bmi bpl bge blt bhs bhc bts btc bvc "
     "bvs bie bid bbc bbs break",
     1},
    {"breq brne brcs brcc brsh brlo brmi brpl brge brlt brhs brhc brts brtc brvc brvs brie brid brbc brbs", 2},
    {"sec clc sen cln sez clz sei cli ses cls sev clv set clt seh clh nop", 1},
    {"r0 r1 r2 r3 r4 r5 r6 r7 r8 r9 r10 r11 r12 r13 r14 r15 r16 r17 r18 r19 r20 r21 r22 r23 r24 r25 r26 r27 r28 "
     "r29 r30 r31",
     1},
    {"db ds dv dw dl defb defs defw defl df deff dbxo dbx pb pw pl", 1},
    {"include include_bin def enabled org byte", 1},
    {"output_bin ent veskprint veskprinthex veskprintroman shl shr defm if else elseif elif endif loop lend for to "
     "step fend next struct send repeat until while wend import_bin inv end include export_sym macro mend endm "
     "endp endw endl endmacro proc pend retp noflow segment mod round flt sin cos tan log exp ln asin acos atan abs "
     "int frac sqrt length veskerror veskerrorhex output_intel output_srec output_motorola output_unit output_db "
     "variable_def true false veskver veskavr high low word rand equ not reg sum_flash xor_flash space highlight",
     1},
    {"setiooffset setinstset setcpu", 1},
    {"optionbool optionlist optionint optionfloat optionsize", 1},
    {"switch case endcase endswitch default", 1},
    {"referenced align", 1},
    {"ds_in ds_out sipc sips sopc sops", 1},
    {"bra bsr", 1},
    {"bitmap invbitmap", 1},
    {"roman morse", 1},
};

std::vector<std::string> TokenSection() {
  std::vector<std::string> t;
  for (const TokenGroup& g : kTokenGroups) {
    std::istringstream words(g.Words);
    // Eight digits, one blank, then the word: LoadTokenLines cuts at these fixed positions, so
    // "80000000 add" yields the word from index 9 on.
    for (std::string w; words >> w;) t.push_back("80000000 " + w);
    t.insert(t.end(), static_cast<size_t>(g.Blanks), "");
  }
  return t;
}

std::vector<std::string> BuildEditorFilesText() {
  std::vector<std::string> text = {"file keymap.dat"};
  // The returned vector lives until the loop ends, so its strings can be moved out instead of
  // copied.
  for (std::string& l : KeyMapSection()) text.push_back(std::move(l));
  // The name must stay the one LoadTokenFile asks for, or the words written here are not the ones
  // read back.
  text.push_back("file avr_new.tok");
  for (std::string& l : TokenSection()) text.push_back(std::move(l));
  return text;
}

// Only the first four characters count, so no content line may begin with "file". Key lines begin
// with a digit, x or a semicolon and token lines with 8, which keeps them apart. A shorter or
// empty line simply compares unequal.
bool IsSectionLine(const std::string& line) { return line.compare(0, 4, "file") == 0; }

// Takes a 1-based position and gives a null character outside the string, so a caller may look one
// character past the end; no symbol in the tables contains it.
char At(const std::string& s, int32_t posn) {
  return posn >= 1 && static_cast<size_t>(posn) <= s.size() ? s[static_cast<size_t>(posn) - 1] : '\0';
}

}  // namespace

// Built on the first call and kept until the program ends, so the reference stays valid and later
// calls cost nothing.
const std::vector<std::string>& EditorFilesText() {
  static const std::vector<std::string> text = BuildEditorFilesText();
  return text;
}

std::string SupportFilePath(const std::string& name) {
  const std::string config = platform::JoinPath(SettingsFile::ConfigDir(), name);
  if (platform::FileExists(config)) return config;
  const std::string beside = assembler::AppDirFile(name);
  if (platform::FileExists(beside)) return beside;
  // The path may name a file that does not exist, so a caller that cares must test it again.
  return config;
}

void WriteSupportFiles(const std::vector<std::string>& text, assembler::TStringHashTrie& trie) {
  std::string file;  // the file being written, empty while a section is skipped
  std::vector<std::string> lines;
  // Once set it stays set, so the sections after a failed one are not written either.
  bool failed = false;
  // Ends the current section: writes its lines if it was being collected, then clears both
  // variables for the next one. The folder is made first, and the write is tried only if that
  // worked.
  auto close = [&] {
    if (!file.empty() && !failed)
      failed = !platform::ForceFileDir(file) || !platform::WriteTextLines(file, lines);
    file.clear();
    lines.clear();
  };
  for (const std::string& line : text) {
    if (IsSectionLine(line)) {
      close();
      // "file " takes five characters, so "file keymap.dat" gives "keymap.dat"; a header without a
      // name gives an empty one and its section is skipped.
      const std::string name = line.size() > 5 ? line.substr(5) : "";
      const std::string path = SupportFilePath(name);
      // The path found may be the copy beside the executable, so that copy too prevents a new one
      // in the config folder. With file left empty, the section's lines are dropped.
      if (!name.empty() && !platform::FileExists(path)) file = path;
    } else if (!file.empty()) {
      lines.push_back(line);
    }
  }
  // The last section has no header after it to end it.
  close();
  LoadTokenFile(trie);
}

void LoadTokenFile(assembler::TStringHashTrie& trie) {
  std::vector<std::string> lines;
  platform::ReadTextLines(SupportFilePath("avr_new.tok"), lines);  // none: an empty trie
  LoadTokenLines(lines, trie);
}

// The trie is cleared first, so whatever else had been added to it is lost as well.
void LoadTokenLines(const std::vector<std::string>& lines, assembler::TStringHashTrie& trie) {
  trie.Clear();
  for (const std::string& line : lines) {
    // Ten characters are the least that hold eight digits, a separator and one letter; this also
    // drops the blank lines between groups.
    if (line.size() < 10) continue;
    // A line whose first eight characters are no hexadecimal number is skipped.
    const int64_t value = assembler::HexStrToInt64Def(line.substr(0, 8), -1);
    // The 64-bit value keeps 80000000 positive, at 2147483648, so it can't be mistaken for the
    // fallback of -1.
    if (value < 0) continue;
    const std::string word = line.substr(9);
    // Two spellings are entered, such as LDI and ldi; a mixed one such as Ldi is not.
    trie.Add(platform::UpperCase(word), static_cast<uint32_t>(value));
    trie.Add(platform::LowerCase(word), static_cast<uint32_t>(value));
  }
}

// When nothing matches, size and code keep the values the caller gave them.
void EditorSymbolSearch(const std::string& s, int32_t posn, int32_t length, int32_t& size, uint32_t& code) {
  const char c1 = At(s, posn);
  const char c2 = At(s, posn + 1);
  auto match = [&](int32_t n, uint32_t c) {
    size = n;
    code = c;
  };
  // Pairs go before single characters: ">=" must give code 6 with size 2, not code 4 with size 1
  // for its first character. The length test stops a pair from reaching beyond the characters the
  // caller allows.
  if (length >= 2) {
    const struct {
      char a, b;
      uint32_t code;
    } pairs[] = {{'>', '>', 1},        {'>', '=', 6},        {'<', '<', 0},        {'<', '>', 3},
                 {'<', '=', 7},        {'/', '/', 0x140000}, {'/', '*', 0x240001}, {'*', '/', 0x340002},
                 {'(', '*', 0x240001}, {'*', ')', 0x340002}, {'{', '{', 0x440003}, {'}', '}', 0x540004}};
    for (const auto& p : pairs)
      if (c1 == p.a && c2 == p.b) return match(2, p.code);
  }
  if (length < 1) return;
  // The same code as "//", but the size covers only the mark itself, not the text after it.
  if (c1 == ';') return match(1, 0x140000);
  if (c1 == '=') return match(1, 2);
  if (c1 == '>') return match(1, 4);
  if (c1 == '<') return match(1, 5);
}

void EditorIdentSearch(const assembler::TStringHashTrie& trie, const std::string& s, int32_t posn, int32_t length,
                       int32_t& size, uint32_t& code) {
  // substr throws when the start lies past the end, and a position below 1 or a negative length
  // would turn into a huge unsigned number.
  if (posn < 1 || length <= 0 || static_cast<size_t>(posn - 1) >= s.size()) return;
  uint32_t value = 0;
  if (!trie.Find(s.substr(static_cast<size_t>(posn - 1), static_cast<size_t>(length)), value)) return;
  size = length;
  code = value;
}

}  // namespace shell
