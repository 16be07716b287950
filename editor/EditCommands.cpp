// The editor's bindable commands: cursor moves, typing structure, tabs and folding.
#include <algorithm>

#include "editor/CVTEditor.h"
#include "editor/EditorUtils.h"

namespace editor {

// Run by the commands before they index FLines by FCurr. The empty document gets its line first,
// since the clamp needs an upper bound of at least 1; an FCurr that names no line is then taken
// from the view's row.
void TCVTEditor::EnsureCursorLine() {
  if (FnLines == 0) CreateNewLineBefore(1);
  if (!IsValidLine(FCurr)) SetCurrLine(std::clamp(FView.Row, 1, FnLines));
  // The host and stored documents set the column directly; the commands index the text by it.
  if (FView.Column < 1) FView.Column = 1;
}

// Columns outside the text count as not part of an identifier, so the word scans can step one past
// the end without a check of their own.
bool TCVTEditor::IsIdentAt(const std::string& Text, int32_t Col) const {
  return Col >= 1 && Col <= static_cast<int32_t>(Text.size()) &&
         InIdent(FIdentN, Text[static_cast<std::size_t>(Col - 1)]);
}

// The frame of every cursor command: Shift extends the selection, otherwise it is cleared.
void TCVTEditor::MoveCursor(int32_t Line, int32_t Column) {
  const bool shift = KeyShift.Contains(TShiftKey::ssShift);
  if (shift) {
    // The selection has to start before the position changes, so that it is anchored at the old
    // cursor; UpdateSelect then extends it to the new one.
    StartSelect();
  } else {
    ClearSelect();
  }
  FView.Column = Column;
  SetCurrLine(Line);
  CheckCursor();
  if (shift) UpdateSelect();
  if (UpdateFlag) {
    UpdateFlag = false;
    UpdateView();
    Invalidate();
  }
}

// After a change inside line L: the chain is rebuilt only when the lines below see a new state.
void TCVTEditor::FinishLineEdit(int32_t L) {
  if (IsValidLine(L) && IsValidLine(L + 1)) {
    const TLine& line = FLines[static_cast<std::size_t>(L)];
    const TLine& next = FLines[static_cast<std::size_t>(L + 1)];
    // Compares the comment and nesting state L hands down with what the next line took in. When
    // both agree, the lines below still hold and a cursor check and repaint are enough; the last
    // line has nothing below to compare.
    if (line.ComLo != next.ComLi || line.Nesto != next.Nesti) {
      UpdateView();
      Invalidate();
      return;
    }
  }
  CheckCursor();
  Invalidate();
}

// Used where lines were added or removed or folds changed, so the view is rebuilt without
// comparing states.
void TCVTEditor::FinishStructureEdit() {
  UpdateView();
  Invalidate();
}

void TCVTEditor::CursorUp() {
  EnsureCursorLine();
  const int32_t prev = GetPrevVLine(FCurr);
  // GetPrevVLine gives 0 at the top. The move is made even then, so the selection is still cleared
  // or extended.
  MoveCursor(prev ? prev : FCurr, FView.Column);
}

void TCVTEditor::CursorDown() {
  EnsureCursorLine();
  const int32_t next = GetNextVLine(FCurr);
  MoveCursor(next ? next : FCurr, FView.Column);
}

void TCVTEditor::CursorLeft() {
  EnsureCursorLine();
  MoveCursor(FCurr, std::max(FView.Column - 1, 1));
}

void TCVTEditor::CursorRight() {
  EnsureCursorLine();
  // The text's length is not consulted, so the cursor may pass the end of the line; commands such
  // as DeleteChar fill the gap with spaces.
  MoveCursor(FCurr, FView.Column + 1);
}

void TCVTEditor::PageUp() { MovePage(&TCVTEditor::GetPrevVLine); }

void TCVTEditor::PageDown() { MovePage(&TCVTEditor::GetNextVLine); }

void TCVTEditor::MovePage(int32_t (TCVTEditor::*step)(int32_t) const) {
  EnsureCursorLine();
  const int32_t T = FScrollThresh;
  // A negative threshold pages by the full CountY, others by CountY less the threshold but not
  // under half. With CountY 20, thresholds -1, 3 and 15 give 20, 17 and 10 lines.
  const int32_t page = T < 0 ? CountY : (T > CountY / 2 ? CountY / 2 : CountY - T);
  int32_t L = FCurr;
  // step chooses the direction and gives 0 when no visible line is left, which ends the walk on
  // the last one reached.
  for (int32_t i = 0; i < page && (this->*step)(L); ++i) {
    ++Work.ChainSteps;
    L = (this->*step)(L);
  }
  MoveCursor(L, FView.Column);
}

// Steps left once, or to the end of the previous visible line from column 1, then back over other
// characters and on to the identifier's first column. In "foo bar", column 7 goes to 5, and column
// 5 goes to 1.
void TCVTEditor::WordLeft() {
  EnsureCursorLine();
  int32_t L = FCurr, c = FView.Column;
  if (c > 1) {
    --c;
  } else {
    const int32_t prev = GetPrevVLine(L);
    if (!prev) return MoveCursor(L, c);
    L = prev;
    c = static_cast<int32_t>(GetLineText(L).size()) + 1;
  }
  const std::string text = GetLineText(L);
  while (c > 1 && !IsIdentAt(text, c)) --c;
  while (c > 1 && IsIdentAt(text, c - 1)) --c;
  MoveCursor(L, c);
}

// Leaves the identifier under the cursor, then looks for the next one, going on through visible
// lines. In "foo bar", column 2 goes to 5. With no identifier left, the cursor ends past the text
// of the last visible line.
void TCVTEditor::WordRight() {
  EnsureCursorLine();
  int32_t L = FCurr, c = FView.Column;
  std::string text = GetLineText(L);
  while (IsIdentAt(text, c)) ++c;
  for (;;) {
    while (c <= static_cast<int32_t>(text.size()) && !IsIdentAt(text, c)) ++c;
    if (c <= static_cast<int32_t>(text.size())) break;
    const int32_t next = GetNextVLine(L);
    if (!next) break;
    L = next;
    // Scanning restarts at column 1 without skipping an identifier first, so one that opens the
    // line is itself the target.
    c = 1;
    text = GetLineText(L);
  }
  MoveCursor(L, c);
}

void TCVTEditor::MoveToSOL() {
  EnsureCursorLine();
  MoveCursor(FCurr, 1);
}

void TCVTEditor::MoveToEOL() {
  EnsureCursorLine();
  MoveCursor(FCurr, static_cast<int32_t>(GetLineText(FCurr).size()) + 1);
}

void TCVTEditor::MoveToSOF() {
  EnsureCursorLine();
  MoveCursor(FDataV ? FDataV : 1, 1);
}

void TCVTEditor::MoveToEOF() {
  EnsureCursorLine();
  int32_t L = FCurr;
  if (FDataV) {
    // While FDataV is set the end is found by following the visible lines from the cursor, so the
    // cursor does not land on a hidden last line. The cost grows with the visible lines below.
    while (GetNextVLine(L)) {
      ++Work.ChainSteps;
      L = GetNextVLine(L);
    }
  } else {
    L = FnLines;
  }
  MoveCursor(L, static_cast<int32_t>(GetLineText(L).size()) + 1);
}

void TCVTEditor::SetInsertMode(bool Value) {
  // The mode lives in two places, the optional flag behind pInsertModeF and the edit options, and
  // both are set here to keep them in step. The options are changed in a copy and handed to
  // SetEditOptions.
  if (pInsertModeF) *pInsertModeF = Value;
  TEditOptions options = FEditOptions;
  if (Value) {
    options.Include(TEditOption::eoInsertMode);
  } else {
    options.Exclude(TEditOption::eoInsertMode);
  }
  SetEditOptions(options);
  Invalidate();
}

void TCVTEditor::InsertOn() { SetInsertMode(true); }
void TCVTEditor::InsertOff() { SetInsertMode(false); }
void TCVTEditor::InsertFlip() { SetInsertMode(!InsertMode()); }

void TCVTEditor::TabForward() {
  if (ReadOnly()) return;
  EnsureCursorLine();
  std::string text = GetLineText(FCurr);
  // Spaces already under the cursor are stepped over first, and the tab is measured from the
  // column after them.
  while (FView.Column <= static_cast<int32_t>(text.size()) && text[static_cast<std::size_t>(FView.Column - 1)] == ' ') {
    ++FView.Column;
  }
  const int32_t col = FView.Column;
  int32_t target = col;
  if (FTabMode == TTabMode::Default || FTabMode == TTabMode::Fixed) {
    const int32_t w = EffectiveTabWidth();
    // Goes to the next multiple of the width plus 1: with width 8, columns 1 and 5 both go to 9,
    // and column 9 goes to 17.
    target = col + w - ((col - 1) % w);
  } else {
    std::string ruler;
    if (FTabMode == TTabMode::Variable) {
      ruler = FTabLine;
    } else {
      // In the remaining mode the nearest non-empty line above is the ruler. The target is the
      // start of its next word: with "int  count", column 1 goes to 6. An empty ruler leaves the
      // target where it is.
      for (int32_t L = FCurr - 1; L >= 1 && ruler.empty(); --L) ruler = GetLineText(L);
    }
    while (IsIdentAt(ruler, target)) ++target;
    while (target <= static_cast<int32_t>(ruler.size()) && !IsIdentAt(ruler, target)) ++target;
  }
  if (InsertMode()) {
    PutText(RepeatChar(' ', target - col), text, col, true);
    SetLineText(FCurr, text);
    FView.Column = target;
    UpdateView();
    Invalidate();
  } else {
    // In overwrite mode the text is untouched and only the cursor moves.
    FView.Column = target;
    CheckCursor();
  }
}

// Deletes the run of spaces from the cursor rightwards and leaves the cursor where it is: "a    b"
// at column 2 becomes "ab". With no space at the cursor, or a cursor past the text, nothing
// changes.
void TCVTEditor::TabBackward() {
  if (ReadOnly()) return;
  EnsureCursorLine();
  std::string text = GetLineText(FCurr);
  const std::size_t at = static_cast<std::size_t>(FView.Column - 1);
  std::size_t end = at;
  while (end < text.size() && text[end] == ' ') ++end;
  if (end == at) return;
  text.erase(at, end - at);
  SetLineText(FCurr, text);
  FinishLineEdit(FCurr);
}

// Takes the cursor line as the ruler TabForward uses in Variable mode; the tab mode itself is not
// switched.
void TCVTEditor::SetVariTabs() {
  EnsureCursorLine();
  FTabLine = GetLineText(FCurr);
}

void TCVTEditor::SplitLine() {
  if (ReadOnly()) return;
  EnsureCursorLine();
  const std::string text = GetLineText(FCurr);
  // A cursor past the end leaves the line whole and gives an empty new line. The cursor is not
  // moved here; Carret does that itself.
  const std::size_t at = std::min(text.size(), static_cast<std::size_t>(std::max(FView.Column, 1) - 1));
  SetLineText(FCurr, text.substr(0, at));
  SetLineText(CreateNewLineAfter(FCurr), text.substr(at));
  FinishStructureEdit();
}

void TCVTEditor::CombineLine() {
  if (ReadOnly()) return;
  EnsureCursorLine();
  if (!IsValidLine(FCurr + 1)) return;
  // Joins the next line of the document even when it is folded away. Its text has to be read
  // before DelLine removes it.
  SetLineText(FCurr, GetLineText(FCurr) + GetLineText(FCurr + 1));
  DelLine(FCurr + 1);
  FinishStructureEdit();
}

void TCVTEditor::DeleteLine() {
  if (ReadOnly()) return;
  EnsureCursorLine();
  FView.Column = 1;
  DelLine(FCurr);
  FinishStructureEdit();
}

void TCVTEditor::DupLine() {
  if (ReadOnly()) return;
  EnsureCursorLine();
  SetLineText(CreateNewLineAfter(FCurr), GetLineText(FCurr));
  FinishStructureEdit();
}

void TCVTEditor::Carret() {
  if (ReadOnly()) return;
  EnsureCursorLine();
  if (InsertMode()) {
    SplitLine();
  } else if (IsValidLine(FCurr + 1)) {
    CreateNewLineAfter(FCurr);
    FinishStructureEdit();
  }
  // CursorDown carries FView.Column along, so it is set first for the cursor to arrive at column
  // 1.
  FView.Column = 1;
  CursorDown();
}

void TCVTEditor::Backspace() {
  if (ReadOnly()) return;
  if (HasSelection()) {
    DeleteBlock();
    return;
  }
  EnsureCursorLine();
  if (FView.Column > 1) {
    std::string text = GetLineText(FCurr);
    // The character left of the cursor, counted from 0: column 3 gives index 1. When that lies
    // past the text, only the cursor steps back.
    const std::size_t at = static_cast<std::size_t>(FView.Column - 2);
    --FView.Column;
    if (at < text.size()) {
      text.erase(at, 1);
      SetLineText(FCurr, text);
      FinishLineEdit(FCurr);
    } else {
      CheckCursor();
      Invalidate();
    }
    return;
  }
  const int32_t prev = GetPrevLine(FCurr);
  if (!prev) return;
  // The length of the previous line before the join marks the seam: a head of 5 characters puts
  // the cursor at column 6.
  const std::string head = GetLineText(prev);
  SetLineText(prev, head + GetLineText(FCurr));
  DelLine(FCurr);
  SetCurrLine(prev);
  FView.Column = static_cast<int32_t>(head.size()) + 1;
  FinishStructureEdit();
}

void TCVTEditor::DeleteCmd() {
  if (HasSelection()) {
    DeleteBlock();
  } else {
    DeleteChar();
  }
}

void TCVTEditor::DeleteChar() {
  if (ReadOnly()) return;
  if (HasSelection()) {
    DeleteBlock();
    return;
  }
  EnsureCursorLine();
  std::string text = GetLineText(FCurr);
  const std::size_t at = static_cast<std::size_t>(std::max(FView.Column, 1) - 1);
  if (at < text.size()) {
    text.erase(at, 1);
    SetLineText(FCurr, text);
    FinishLineEdit(FCurr);
    return;
  }
  // Past the end of the line: the next line joins at the cursor column.
  if (!IsValidLine(FCurr + 1)) return;
  // The text is no longer than at here, so the subtraction can't wrap. "ab" with column 5 gets two
  // spaces, and the next line starts at column 5.
  text.append(at - text.size(), ' ');
  SetLineText(FCurr, text + GetLineText(FCurr + 1));
  DelLine(FCurr + 1);
  FinishStructureEdit();
}

void TCVTEditor::ExpandAll() {
  for (int32_t L = 1; L <= FnLines; ++L) FLines[static_cast<std::size_t>(L)].Flags |= kLineExpanded;
  FinishStructureEdit();
}

void TCVTEditor::Expand() {
  EnsureCursorLine();
  // Nesti is the nesting level a line starts with and Nesto the one it leaves. A lower Nesto
  // closes a region, a higher one opens it, and equal values leave nothing to expand.
  const int I = FLines[static_cast<std::size_t>(FCurr)].Nesti;
  const int O = FLines[static_cast<std::size_t>(FCurr)].Nesto;
  if (O < I) {
    // The cursor line closes a region: open the lines of that region, not deeper ones.
    for (int32_t L = FCurr - 1; L >= 1 && FLines[static_cast<std::size_t>(L)].Nesti >= I; --L) {
      TLine& line = FLines[static_cast<std::size_t>(L)];
      if (line.Nesti == I || line.Nesto == I) line.Flags |= kLineExpanded;
    }
  } else if (I < O) {
    // The region ends at the first line whose Nesto falls below O. For an opener going from 0 to
    // 1, lines touching level 1 are opened, while a line at 2 on both sides keeps its fold state.
    for (int32_t L = FCurr + 1; L <= FnLines && FLines[static_cast<std::size_t>(L)].Nesto >= O; ++L) {
      TLine& line = FLines[static_cast<std::size_t>(L)];
      if (line.Nesti == O || line.Nesto == O) line.Flags |= kLineExpanded;
    }
  } else {
    return;
  }
  FinishStructureEdit();
}

void TCVTEditor::Collapse() {
  EnsureCursorLine();
  int32_t start = FCurr;
  const int cursorNesti = FLines[static_cast<std::size_t>(FCurr)].Nesti;
  if (cursorNesti >= FLines[static_cast<std::size_t>(FCurr)].Nesto) {
    while (start > 1 && FLines[static_cast<std::size_t>(start)].Nesti >= cursorNesti) --start;
  }
  const int level = FLines[static_cast<std::size_t>(start)].Nesti;
  for (int32_t L = start; L <= FnLines && FLines[static_cast<std::size_t>(L)].Nesto >= level; ++L) {
    TLine& line = FLines[static_cast<std::size_t>(L)];
    // Clears the one bit and keeps the line's other flags.
    if (line.Nesti >= level && line.Nesto >= level) line.Flags &= static_cast<uint8_t>(~kLineExpanded);
  }
  FinishStructureEdit();
}

void TCVTEditor::SelectModeNext() {
  switch (FSelectMode) {
    case TSelectType::stStandard: SetSelectMode(TSelectType::stLine); break;
    case TSelectType::stLine: SetSelectMode(TSelectType::stColumn); break;
    case TSelectType::stColumn: SetSelectMode(TSelectType::stStandard); break;
  }
}

void TCVTEditor::FindStart() {
  // The search itself is left to the host's handler; without one the command does nothing, as with
  // the three requests below.
  if (FOnFindReq) FOnFindReq(*this);
}

void TCVTEditor::ReplaceStart() {
  if (FOnReplaceReq) FOnReplaceReq(*this);
}

void TCVTEditor::FindNextUp() {
  if (FOnFindNextUpReq) FOnFindNextUpReq(*this);
}

void TCVTEditor::FindNextDown() {
  if (FOnFindNextDownReq) FOnFindNextDownReq(*this);
}

void TCVTEditor::ToolEvent(int32_t N) {
  if (FOnToolEvent) FOnToolEvent(this, N);
}

}  // namespace editor
