// The selection: its corners, the selected columns of each line and deleting the selected text.
#include <algorithm>

#include "editor/CVTEditor.h"
#include "editor/EditorUtils.h"

namespace editor {
namespace {

uint16_t Col16(int32_t c) { return static_cast<uint16_t>(std::clamp(c, 0, kEndOfLine)); }

std::string Flag(bool b) { return b ? ", true" : ", false"; }

}  // namespace

// Worked out from the corners rather than from the lines' bSel and eSel, which only the view
// rebuild fills in, so the selection commands also work before the first paint.
void TCVTEditor::LineSelection(int32_t L, uint16_t& bSel, uint16_t& eSel) const {
  bSel = eSel = 0;
  int32_t x1 = FView.SelX1, y1 = FView.SelY1, x2 = FView.SelX2, y2 = FView.SelY2;
  if (x1 == x2 && y1 == y2) return;
  OrderSelection(FSelectMode, x1, y1, x2, y2);
  if (L < y1 || L > y2) return;
  switch (FSelectMode) {
    case TSelectType::stStandard:
      bSel = Col16(L == y1 ? x1 : 1);
      eSel = Col16(L == y2 ? x2 : kEndOfLine);
      break;
    case TSelectType::stColumn:
      bSel = Col16(x1);
      eSel = Col16(x2);
      break;
    case TSelectType::stLine:
      bSel = 1;
      eSel = kEndOfLine;
      break;
  }
}

// Empty means the two corners are equal; Selected decides whether a selection shows.
bool TCVTEditor::HasSelection() const { return FView.SelX1 != FView.SelX2 || FView.SelY1 != FView.SelY2; }

void TCVTEditor::SetSelect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) {
  UpdateFlag = Selected(X1, Y1, X2, Y2) || Selected(FView.SelX1, FView.SelY1, FView.SelX2, FView.SelY2);
  FView.SelX1 = X1;
  FView.SelY1 = Y1;
  FView.SelX2 = X2;
  FView.SelY2 = Y2;
  Report("SetSelect  " + FormatInt(X1, 5) + "," + FormatInt(Y1, 5) + "," + FormatInt(X2, 5) + "," +
         FormatInt(Y2, 5) + Flag(UpdateFlag));
}

void TCVTEditor::ClearSelect() { SetSelect(FView.Column, FView.Row, FView.Column, FView.Row); }

void TCVTEditor::StartSelect() {
  if (HasSelection()) return;
  UpdateFlag = Selected(FView.SelX1, FView.SelY1, FView.SelX2, FView.SelY2);
  FView.SelX1 = FView.SelX2 = FView.Column;
  FView.SelY1 = FView.SelY2 = FView.Row;
  Report("StartSelect " + FormatInt(FView.SelX1, 5) + "," + FormatInt(FView.SelY1, 5) + "," +
         FormatInt(FView.SelX2, 5) + "," + FormatInt(FView.SelY2, 5) + Flag(UpdateFlag));
}

void TCVTEditor::UpdateSelect() {
  UpdateFlag = Selected(FView.SelX1, FView.SelY1, FView.Column, FView.Row) ||
               Selected(FView.SelX1, FView.SelY1, FView.SelX2, FView.SelY2);
  FView.SelX2 = FView.Column;
  FView.SelY2 = FView.Row;
  Report("UpdateSelect " + FormatInt(FView.SelX2, 5) + "," + FormatInt(FView.SelY2, 5) + Flag(UpdateFlag));
}

void TCVTEditor::SelectWord() {
  if (!IsValidLine(FCurr)) return;
  const std::string text = GetLineText(FCurr);
  if (!IsIdentAt(text, FView.Column)) return;
  int32_t first = FView.Column, last = FView.Column;
  while (IsIdentAt(text, first - 1)) --first;
  while (IsIdentAt(text, last)) ++last;
  SetSelect(first, FCurr, last, FCurr);
}

void TCVTEditor::SelectLine() {
  if (IsValidLine(FCurr)) SetSelect(1, FCurr, kEndOfLine, FCurr);
}

void TCVTEditor::SelectBlock() {
  if (!IsValidLine(FCurr)) return;
  int32_t first = FCurr, last = FCurr;
  while (GetPrevVLine(first) && !GetLineText(GetPrevVLine(first)).empty()) first = GetPrevVLine(first);
  while (GetNextVLine(last) && !GetLineText(GetNextVLine(last)).empty()) last = GetNextVLine(last);
  SetSelect(1, first, kEndOfLine, last);
}

void TCVTEditor::SelectAll() { SetSelect(1, 1, kEndOfLine, FnLines); }

void TCVTEditor::SetCursorRow(int32_t Row) {
  FView.Row = Row;
  if (IsValidLine(Row)) {
    SetCurrLine(Row);
  } else if (FnLines > 0) {
    SetCurrLine(std::clamp(Row, 1, FnLines));
  }
}

bool TCVTEditor::DeleteBlock() {
  if (!HasSelection() || ReadOnly()) return false;
  int32_t x1 = FView.SelX1, y1 = FView.SelY1, x2 = FView.SelX2, y2 = FView.SelY2;
  OrderSelection(FSelectMode, x1, y1, x2, y2);
  FView.Column = x1;
  ProgressStart(std::abs(y2 - y1));

  // The selected columns of every line concerned, taken before any line moves.
  struct Part {
    uint16_t b, e;
  };
  std::vector<Part> parts;
  const int32_t first = std::max(y1, 1), last = std::min(y2, FnLines);
  for (int32_t L = first; L <= last; ++L) {
    Part p{};
    LineSelection(L, p.b, p.e);
    parts.push_back(p);
  }

  bool changed = false;
  std::string head;  // text before the selection on a line whose end is deleted
  int32_t cur = first;
  int32_t step = 0;
  auto reducedToOneEmptyLine = [this] { return FnLines == 1 && FLines[1].Text.empty(); };
  for (const Part& p : parts) {
    if (cur > FnLines || reducedToOneEmptyLine()) break;
    const std::string text = GetLineText(cur);
    if (p.b == p.e) {
      if (!head.empty()) {
        SetLineText(cur, head + text);
        head.clear();
        changed = true;
      }
      ++cur;
      continue;
    }
    ProgressStep(++step);
    const std::size_t b = std::min<std::size_t>(p.b > 0 ? p.b - 1u : 0u, text.size());
    if (p.e < kEndOfLine) {
      const std::size_t e = std::min<std::size_t>(p.e > 0 ? p.e - 1u : 0u, text.size());
      SetLineText(cur, head + text.substr(0, b) + (e > b ? text.substr(e) : text.substr(b)));
      head.clear();
      ++cur;
    } else if (p.b < 2) {
      DelLine(cur);
    } else if (FSelectMode == TSelectType::stColumn) {
      // Columns to the end of every line: each line keeps what lies left of them. Carrying
      // that head to the next line would drop the heads of all lines but the last.
      SetLineText(cur, text.substr(0, b));
      ++cur;
    } else {
      head = text.substr(0, b);
      DelLine(cur);
    }
    changed = true;
  }
  // What was kept of the first line joins the line after the selection; it is never dropped.
  if (!head.empty()) {
    if (IsValidLine(cur)) {
      SetLineText(cur, head + GetLineText(cur));
    } else {
      SetLineText(CreateNewLineAfter(FnLines), head);
    }
  }

  SetCursorRow(y1);
  FView.SelX1 = FView.SelY1 = FView.SelX2 = FView.SelY2 = 1;
  UpdateView();
  Invalidate();
  ProgressEnd();
  return changed;
}

}  // namespace editor
