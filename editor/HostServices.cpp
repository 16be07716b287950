// The operations the host works the editor with: lines and their messages, the run line and the
// overlay, text insertion with cursor commands, and the routines that read the text as a file of
// [Section] and key=value lines.
#include <algorithm>
#include <limits>

#include "editor/CVTEditor.h"
#include "platform/Strings.h"

namespace editor {
namespace {

constexpr std::size_t kErrorTextMax = 255;

bool IsHeader(const std::string& text) { return !text.empty() && text[0] == '['; }

// A header passes this test too, so callers ask IsHeader first. A line of blanks alone counts as
// an entry.
bool IsEntry(const std::string& text) {
  return !text.empty() && text[0] != ';' && !platform::StartsWith(text, "//");
}

// The line's key is exactly Key: Key, optional blanks, then "=".
bool HasKey(const std::string& text, const std::string& key) {
  // The key Mode matches "Mode =1" but not "Mode2=1", nor a line with blanks before the key.
  if (!platform::StartsWith(text, key)) return false;
  std::size_t p = key.size();
  while (p < text.size() && (text[p] == ' ' || text[p] == '\t')) ++p;
  return p < text.size() && text[p] == '=';
}

}  // namespace

// With NoUpdate set the view and the screen are left as they are, so a caller adding many lines
// refreshes them itself after the last.
void TCVTEditor::AddLine(const std::string& S, bool NoUpdate) {
  SetLineText(CreateNewLineAfter(FnLines), S);
  if (NoUpdate) return;
  UpdateView();
  Invalidate();
}

void TCVTEditor::SetErrorStr(int32_t N, const std::string& S) {
  // The stored message is cut to 255 bytes, the most that the length byte before it in a saved
  // document can state.
  if (IsValidLine(N)) FLines[static_cast<std::size_t>(N)].ErrorMsg = S.substr(0, kErrorTextMax);
}

void TCVTEditor::SetErrorIgnoreStr(int32_t N, const std::string& S) {
  if (IsValidLine(N)) FLines[static_cast<std::size_t>(N)].ErrorMsgIgnore = S.substr(0, kErrorTextMax);
}

std::string TCVTEditor::GetErrorStr(int32_t N) const {
  return IsValidLine(N) ? FLines[static_cast<std::size_t>(N)].ErrorMsg : std::string();
}

std::string TCVTEditor::GetErrorIgnoreStr(int32_t N) const {
  return IsValidLine(N) ? FLines[static_cast<std::size_t>(N)].ErrorMsgIgnore : std::string();
}

void TCVTEditor::ClearErrorStr(int32_t N) {
  if (IsValidLine(N)) FLines[static_cast<std::size_t>(N)].ErrorMsg.clear();
}

void TCVTEditor::ClearErrorIgnoreStr(int32_t N) {
  if (IsValidLine(N)) FLines[static_cast<std::size_t>(N)].ErrorMsgIgnore.clear();
}

void TCVTEditor::ClearUserStr(int32_t N) {
  if (!IsValidLine(N)) return;
  FLines[static_cast<std::size_t>(N)].UserMsg.clear();
  FLines[static_cast<std::size_t>(N)].UserMsg2.clear();
}

void TCVTEditor::ClearErrors() {
  for (int32_t L = 1; L <= FnLines; ++L) FLines[static_cast<std::size_t>(L)].ErrorMsg.clear();
  Invalidate();
}

void TCVTEditor::ClearErrorIgnores() {
  for (int32_t L = 1; L <= FnLines; ++L) FLines[static_cast<std::size_t>(L)].ErrorMsgIgnore.clear();
  Invalidate();
}

void TCVTEditor::ClearUser() {
  for (int32_t L = 1; L <= FnLines; ++L) {
    TLine& line = FLines[static_cast<std::size_t>(L)];
    line.UserMsg.clear();
    line.UserMsg2.clear();
    line.User = nullptr;
  }
  Invalidate();
}

// A number outside the document gives false, and so does a line holding only blanks.
bool TCVTEditor::IsBlankLine(int32_t N) const { return IsValidLine(N) && FLines[static_cast<std::size_t>(N)].Text.empty(); }

void TCVTEditor::ShowLine(int32_t N) {
  SetCurrLine(N);
  CheckCursor();
  Invalidate();
}

void TCVTEditor::SetRunLine(int32_t Value) {
  if (Value == FRunLine) return;
  FRunLine = Value;
  // 0 means no run line, so there is nothing to bring into view.
  if (Value != 0) {
    ShowLine(Value);
  } else {
    Invalidate();
  }
}

void TCVTEditor::SetOverlayStr(const std::string& S) {
  if (S == FOverlayStr) return;
  FOverlayStr = S;
  // Columns and lines of the text; every character but the last is looked at.
  int32_t w = 1, h = 1, lines = 1, c = 1;
  // Since c starts at 1 and the last character is not counted, a single line of 5 characters gives
  // w = 5, and a trailing '\r' adds no line. An empty text keeps 1 by 1.
  for (std::size_t i = 0; i + 1 < S.size(); ++i) {
    if (S[i] == '\r') {
      h = std::max(h, ++lines);
      c = 1;
    } else {
      w = std::max(w, ++c);
    }
  }
  SetOverlayBox(w, h);
  Invalidate();
}

void TCVTEditor::SetOverlayBox(int32_t W, int32_t H) {
  // With FSizeX at 8, 10 columns give 10 * 8 + 6 = 86.
  FOverlayW = W * FSizeX + 6;
  FOverlayH = H * FCombinedSizeY + 6;
}

void TCVTEditor::SetbFormattedStrings(bool Value) {
  FbFormattedStrings = Value;
  Invalidate();
}

void TCVTEditor::SetbShowDualLine(bool Value) {
  if (Value == FbShowDualLine) return;
  FbShowDualLine = Value;
  FCombinedSizeY = Value ? 2 * FSizeY : FSizeY;
  Invalidate();
}

// A '^' starts a command, and the digits before its letter repeat it: "ab^2lc" inserts ab, moves
// left twice and inserts c. A '^' itself cannot be inserted this way, since a second one is
// skipped like any unknown character.
void TCVTEditor::InsertText(const std::string& S) {
  if (S.empty()) return;
  // The cursor commands of the text move the cursor; a Shift still held from the last key must
  // not turn them into a selection that the next character would delete.
  const TShiftState shift = KeyShift;
  KeyShift.Exclude(TShiftKey::ssShift);
  EditBegin();
  std::size_t i = 0;
  while (i < S.size()) {
    const char c = S[i++];
    if (c != '^') {
      InsertChar(c);
      continue;
    }
    int64_t repeat = 0;
    while (i < S.size()) {
      const char k = S[i++];
      if (k >= '0' && k <= '9') {
        // Capping at the int32_t maximum keeps repeat * 10 within int64_t however many digits
        // follow.
        repeat = std::min<int64_t>(repeat * 10 + (k - '0'), std::numeric_limits<int32_t>::max());
        continue;
      }
      void (TCVTEditor::*command)() = nullptr;
      switch (k) {
        case 'r': command = &TCVTEditor::CursorRight; break;
        case 'l': command = &TCVTEditor::CursorLeft; break;
        case 'u': command = &TCVTEditor::CursorUp; break;
        case 'd': command = &TCVTEditor::CursorDown; break;
        case 'e': command = &TCVTEditor::MoveToEOL; break;
        case 'm': command = &TCVTEditor::Carret; break;
        case 'x': command = &TCVTEditor::DeleteChar; break;
        default: break;  // any other character is skipped
      }
      // The search for a command letter goes on with the count kept: "^2z3r" moves right 23 times.
      if (!command) continue;
      // A missing count and a count of 0 both run the command once.
      for (int64_t n = std::max<int64_t>(repeat, 1); n > 0; --n) (this->*command)();
      break;
    }
  }
  EditCommit();
  KeyShift = shift;
}

void TCVTEditor::GetSectionEntries(const std::string& Section, std::vector<std::string>& Strings) const {
  Strings.clear();
  bool inSection = false;
  for (int32_t L = 1; L <= FnLines; ++L) {
    const std::string& text = FLines[static_cast<std::size_t>(L)].Text;
    if (IsHeader(text)) {
      // Section is compared with the start of the header, so it has to include the '['. "[Sec"
      // also matches "[Sec2]"; "[Sec]" does not. Entries of several matching sections are gathered
      // in one list.
      inSection = platform::StartsWith(text, Section);
    } else if (inSection && IsEntry(text)) {
      Strings.push_back(text);
    }
  }
}

void TCVTEditor::ClearSection(const std::string& Section) {
  EditBegin();
  bool inSection = false, seenHeader = false, deleted = false;
  // L moves on only when its line stays, since a deletion brings the next line to the same number.
  for (int32_t L = 1; L <= FnLines;) {
    const std::string text = FLines[static_cast<std::size_t>(L)].Text;
    if (IsHeader(text)) {
      inSection = platform::StartsWith(text, Section);
      // A repeated header goes once an entry has been deleted, while the first is kept: "[A]",
      // "x=1", "[A]", "y=2" shrinks to "[A]". The FnLines test leaves at least one line in the
      // document.
      if (inSection && seenHeader && deleted && FnLines > 1) {
        DelLine(L);
        continue;
      }
      seenHeader = seenHeader || inSection;
    } else if (inSection && IsEntry(text) && FnLines > 1) {
      DelLine(L);
      deleted = true;
      continue;
    }
    ++L;
  }
  EditCommit();
  CheckCursor();
  UpdateView();
  Invalidate();
}

void TCVTEditor::SetSectionEntry(const std::string& Section, const std::string& Key, const std::string& Value) {
  EditBegin();
  const std::string entry = Key + "=" + Value;
  bool inSection = false, replaced = false;
  int32_t sectionEnd = 0;  // the last non-blank line of the last matching section
  for (int32_t L = 1; L <= FnLines; ++L) {
    const std::string& text = FLines[static_cast<std::size_t>(L)].Text;
    if (IsHeader(text)) {
      inSection = platform::StartsWith(text, Section);
      // The header itself counts, so an empty section takes the entry directly below it.
      if (inSection) sectionEnd = L;
    } else if (inSection) {
      if (!text.empty()) sectionEnd = L;
      if (HasKey(text, Key)) {
        // There is no early exit: each line with this key, in each matching section, is replaced,
        // and blanks around its '=' are lost.
        SetLineText(L, entry);
        replaced = true;
      }
    }
  }
  if (!replaced) {
    if (sectionEnd) {
      SetLineText(CreateNewLineAfter(sectionEnd), entry);
    } else {
      for (const std::string& line : {std::string(), Section, entry}) SetLineText(CreateNewLineAfter(FnLines), line);
    }
  }
  EditCommit();
  CheckCursor();
  UpdateView();
  Invalidate();
}

void TCVTEditor::AddLineToSection(const std::string& Section, const std::string& S) {
  EditBegin();
  int32_t header = 0;
  for (int32_t L = 1; L <= FnLines && !header; ++L) {
    const std::string& text = FLines[static_cast<std::size_t>(L)].Text;
    // The first matching header wins here, whereas SetSectionEntry adds to the last matching
    // section.
    if (IsHeader(text) && platform::StartsWith(text, Section)) header = L;
  }
  if (!header) {
    for (const std::string& line : {std::string(), Section, S}) SetLineText(CreateNewLineAfter(FnLines), line);
  } else {
    int32_t next = 0;
    for (int32_t L = header + 1; L <= FnLines && !next; ++L) {
      if (IsHeader(FLines[static_cast<std::size_t>(L)].Text)) next = L;
    }
    // In the last section of the text the line goes to the very end, after any trailing blank
    // lines.
    int32_t after = FnLines;
    if (next) {
      // Above the blank lines that separate the section from the next header.
      after = next - 1;
      while (after > header && FLines[static_cast<std::size_t>(after)].Text.empty()) --after;
    }
    SetLineText(CreateNewLineAfter(after), S);
  }
  EditCommit();
  CheckCursor();
  UpdateView();
  Invalidate();
}

}  // namespace editor
