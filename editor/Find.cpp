// Find and replace over the editor's own lines.
#include <algorithm>

#include "editor/CVTEditor.h"
#include "editor/EditorUtils.h"
#include "platform/Strings.h"

namespace editor {

void TCVTEditor::MoveFindToCursor() {
  FindLine = FCurr;
  FindPosn = FView.Column;
}

void TCVTEditor::FindFirst() {
  FFindOptions.fa = TFindAction::DoSearch;
  SetFindStart();
  Find();
}

void TCVTEditor::ReplFirst() {
  FFindOptions.fa = TFindAction::DoReplace;
  SetFindStart();
  Find();
}

void TCVTEditor::SetFindStart() {
  const bool reverse = FFindOptions.FindDirection() == TFindDirection::FindReverse;
  switch (FFindOptions.FindScope()) {
    case TFindScope::FromCursor:
      MoveFindToCursor();
      break;
    case TFindScope::FromStart:
      if (!reverse) {
        FindLine = FFindOptions.VisibleOnly() ? FDataV : 1;
        FindPosn = 1;
      } else {
        FindLine = FFindOptions.VisibleOnly() ? GetVLine(FnVisible) : FnLines;
        FindPosn = static_cast<int32_t>(GetLineText(FindLine).size());
      }
      break;
    case TFindScope::Selection: {
      int32_t x1 = FView.SelX1, y1 = FView.SelY1, x2 = FView.SelX2, y2 = FView.SelY2;
      if (!Selected(x1, y1, x2, y2)) break;
      OrderSelection(FSelectMode, x1, y1, x2, y2);
      FindLine = reverse ? y2 : y1;
      FindPosn = reverse ? x2 : x1;
      EndLine = reverse ? y1 : y2;
      break;
    }
  }
}

void TCVTEditor::FindNext() {
  if (!IsValidLine(FindLine)) return;
  FFindOptions.fa = TFindAction::DoSearch;
  FindPosn += FFindOptions.FindDirection() == TFindDirection::FindReverse ? -1 : 1;
  Find();
}

void TCVTEditor::ReplNext() {
  if (!IsValidLine(FindLine)) return;
  FFindOptions.fa = TFindAction::DoReplace;
  Find();
}

void TCVTEditor::Replace(const std::string& Stg) {
  if (!IsValidLine(FindLine)) return;
  std::string text = GetLineText(FindLine);
  // Only at a column of the line or just after its end; the search position may be stale.
  if (FindPosn < 1 || FindPosn > static_cast<int32_t>(text.size()) + 1) return;
  const std::size_t at = static_cast<std::size_t>(FindPosn - 1);
  text.replace(at, std::min(FindStg.size(), text.size() - at), Stg);
  UpdateFlag = true;
  SetLineText(FindLine, text);
  if (FFindOptions.FindDirection() != TFindDirection::FindReverse) FindPosn += static_cast<int32_t>(Stg.size());
}

// FindStg at column Posn of S, with the case, whole-word and line-start rules; a column outside
// the line (or just after it, for an empty FindStg) never matches.
bool TCVTEditor::FindMatchAt(const std::string& S, int32_t Posn) const {
  const int64_t length = static_cast<int64_t>(S.size());
  if (Posn < 1 || Posn > length + 1) return false;
  const std::size_t at = static_cast<std::size_t>(Posn - 1);
  if (FindStg.size() > S.size() - at) return false;
  const bool exact = FFindOptions.FindCase() == TFindCase::MatchCase;
  for (std::size_t i = 0; i < FindStg.size(); ++i) {
    const char a = S[at + i], b = FindStg[i];
    if (exact ? a != b : platform::UpperChar(a) != platform::UpperChar(b)) return false;
  }
  const std::size_t after = at + FindStg.size();
  if (FFindOptions.WholeWordsOnly() && after < S.size() && InIdent(FIdentN, S[after])) return false;
  if (FFindOptions.FindInLine() == TFindLine::AtStart && Posn != 1) return false;
  return true;
}

// One step of the search: the next column, or the next line when this one is done; false when
// the search ends here.
bool TCVTEditor::FindStep(int32_t& L, std::string& S, int32_t& Count, bool& Done) {
  const bool reverse = FFindOptions.FindDirection() == TFindDirection::FindReverse;
  if (!reverse && FindPosn < static_cast<int32_t>(S.size())) {
    FindPosn += 1;
    return true;
  }
  if (reverse && FindPosn >= 2) {
    FindPosn -= 1;
    return true;
  }
  if (FOnProcess) FOnProcess(this, L, Count, Done);
  Count = 0;
  if (FFindOptions.FindScope() == TFindScope::Selection && L == EndLine) Done = true;
  if (Done) return false;
  const bool visible = FFindOptions.VisibleOnly();
  if (!reverse) {
    L = visible ? GetNextVLine(L) : L + 1;
  } else {
    L = visible ? GetPrevVLine(L) : L - 1;
  }
  if (!IsValidLine(L)) {
    const TFindNextDoc& next = reverse ? FOnFindPrevDoc : FOnFindNextDoc;
    if (next) next(this, TFindNextReason::fnrFind);
    SetSelect(1, 1, 1, 1);
    UpdateView();
    Done = true;
    return false;
  }
  S = GetLineText(L);
  FindPosn = reverse ? static_cast<int32_t>(S.size()) : 1;
  return true;
}

void TCVTEditor::Find() {
  if (Finding) return;
  Finding = true;
  int32_t L = FindLine;
  if (!IsValidLine(L)) {
    Finding = false;
    return;
  }
  std::string S = GetLineText(L);
  bool done = false;
  int32_t count = 0;
  // Whether a replacement changed what the lines below it start from.
  bool statesChanged = false;
  do {
    if (FindMatchAt(S, FindPosn)) {
      FindLine = L;
      ++count;
      if (FOnFound) {
        done = true;
        FOnFound(this, L, FindPosn, done);
      } else {
        if (FFindOptions.FindAction() == TFindAction::DoReplace) {
          Replace(ReplaceStg);
          S = GetLineText(L);
          const TLine& line = FLines[static_cast<std::size_t>(L)];
          if (IsValidLine(L + 1)) {
            const TLine& next = FLines[static_cast<std::size_t>(L + 1)];
            statesChanged = statesChanged || line.ComLo != next.ComLi || line.Nesto != next.Nesti;
          }
        }
        if (!FOnProcess) {
          done = true;
          MoveToXY(FindPosn, L);
          SetSelect(FindPosn, L, FindPosn + static_cast<int32_t>(FindStg.size()), L);
        }
      }
    }
  } while (!done && FindStep(L, S, count, done));
  if (UpdateFlag) {
    ShiftViewToFixedPos();
    UpdateFlag = false;
    // The selection is painted from its corners; the chain needs rebuilding only when a
    // replacement changed a line's end state.
    if (statesChanged) UpdateView();
    Invalidate();
  }
  Finding = false;
}

}  // namespace editor
