// The chain of visible lines, folding, and keeping the cursor in view.
#include <algorithm>

#include "editor/CVTEditor.h"
#include "editor/EditorUtils.h"

namespace editor {
namespace {

// Saturates instead of wrapping: a depth of 130 becomes 127, not -126.
int8_t Int8(int v) { return static_cast<int8_t>(std::clamp(v, -128, 127)); }

// A line that opens or closes a region counts at the outer depth: one that goes from 1 to 2 yields
// 1.
int MinDepth(const TLine& line) { return std::min<int>(line.Nesti, line.Nesto); }

}  // namespace

int32_t TCVTEditor::GetNextVLine(int32_t N) const { return IsValidLine(N) ? FLines[static_cast<std::size_t>(N)].NextV : 0; }

int32_t TCVTEditor::GetPrevVLine(int32_t N) const { return IsValidLine(N) ? FLines[static_cast<std::size_t>(N)].PrevV : 0; }

// At the end of the chain, or on a hidden line, this yields N itself, while GetNextVLine yields 0.
// Callers can step without ever leaving the text.
int32_t TCVTEditor::GetNextVLineScr(int32_t N) const {
  if (!IsValidLine(N)) return 0;
  int32_t next = FLines[static_cast<std::size_t>(N)].NextV;
  return next ? next : N;
}

int32_t TCVTEditor::GetPrevVLineScr(int32_t N) const {
  if (!IsValidLine(N)) return 0;
  int32_t prev = FLines[static_cast<std::size_t>(N)].PrevV;
  return prev ? prev : N;
}

// K counts visible lines from 1; the result is a real line number, or 0 when K lies outside the
// chain. If the top line is number 100, finding 120 takes 20 steps instead of 119.
int32_t TCVTEditor::GetVLine(int32_t K) const {
  if (K < 1 || FDataV == 0) return 0;
  int32_t L = FDataV;
  int32_t i = 1;
  // Lines at or below the top of the view (every pointer position) are counted from there.
  if (LineIsVisible(FPage) && FLines[static_cast<std::size_t>(FPage)].VLineNo <= K) {
    L = FPage;
    i = FLines[static_cast<std::size_t>(FPage)].VLineNo;
  }
  for (; i < K && L != 0; ++i) {
    ++Work.ChainSteps;
    L = GetNextVLine(L);
  }
  return L;
}

// FCurr, Row and VRow must change together. UpdateView numbers visible lines only, so VRow is
// meaningful only if N is visible.
void TCVTEditor::SetCurrLine(int32_t N) {
  if (!IsValidLine(N)) return;
  if (N != FCurr) Invalidate();
  FCurr = N;
  FView.Row = N;
  FView.VRow = FLines[static_cast<std::size_t>(N)].VLineNo;
}

void TCVTEditor::SetFirstSLine(int32_t N) {
  if (!IsValidLine(N)) return;
  FPage = N;
  FView.Top = N;
  FView.VTop = FLines[static_cast<std::size_t>(N)].VLineNo;
}

void TCVTEditor::SetNestLevel(int32_t L) {
  FNestLvl = L;
  // Regions opened one by one lose their flag, so the new level alone decides what is folded.
  for (int32_t i = 1; i <= FnLines; ++i) FLines[static_cast<std::size_t>(i)].Flags &= static_cast<uint8_t>(~kLineExpanded);
  UpdateView();
  Invalidate();
}

// Appends L to the chain and makes it the new Last. Lines must come in ascending order; a Last of
// 0 means the chain is still empty and L becomes its head.
void TCVTEditor::LinkVisible(int32_t L, int32_t& Last) {
  TLine& line = FLines[static_cast<std::size_t>(L)];
  line.NextV = 0;
  if (Last == 0) {
    FDataV = L;
    line.PrevV = 0;
  } else {
    FLines[static_cast<std::size_t>(Last)].NextV = L;
    line.PrevV = Last;
  }
  Last = L;
}

// Rebuilds everything derived from the lines in one pass from top to bottom: carried depths,
// visibility, numbering, links, and the top and cursor lines. Nothing happens until
// HadPaintMessageF is set.
void TCVTEditor::UpdateView() {
  if (!HadPaintMessageF) return;
  SetMargin(LayoutMarginFields(FVisibleFields));
  // Zero doubles as "not found yet" in the loop below, which relies on line numbers starting at 1.
  FDataV = FPage = FCurr = FnVisible = 0;
  int prevComLo = 0;
  int prevNesto = 0;
  int32_t last = 0;
  for (int32_t L = 1; L <= FnLines; ++L) {
    ++Work.ViewLines;
    TLine& line = FLines[static_cast<std::size_t>(L)];
    LineSelection(L, line.bSel, line.eSel);
    line.Flags &= static_cast<uint8_t>(~kLineVisible);
    // A line is scanned again only if its starting comment depth changed. The scan may change its
    // ComLo, which then reaches the next line, so an opened comment spreads down just as far as it
    // has an effect.
    if (line.ComLi != prevComLo) {
      line.ComLi = Int8(prevComLo);
      Compress(L, true);
    }
    if (line.Nesti != prevNesto) {
      // The line keeps its own change of depth.
      line.Nesto = Int8(prevNesto + (line.Nesto - line.Nesti));
      // Nesti is replaced last because the line above subtracts its old value. A line that went
      // from 1 to 2 and now starts at 3 ends at 4.
      line.Nesti = Int8(prevNesto);
    }
    // Both depths must exceed the level. At level 0 the line going 0 to 1 and the one going 1 to 0
    // stay visible, while a line at 1 throughout is hidden unless it was expanded.
    const bool hidden = line.Nesto > FNestLvl && line.Nesti > FNestLvl && !(line.Flags & kLineExpanded);
    if (hidden) {
      line.NextV = line.PrevV = 0;
    } else {
      ++FnVisible;
      line.VLineNo = FnVisible;
      line.Flags |= kLineVisible;
      // If the wanted top is hidden, the next visible line takes its place; the cursor row below
      // follows the same rule.
      if (L >= FView.Top && FPage == 0) {
        FPage = L;
        FView.Top = L;
        FView.VTop = FnVisible;
      }
      if (L >= FView.Row && FCurr == 0) {
        FCurr = L;
        FView.Row = L;
        FView.VRow = FnVisible;
      }
      LinkVisible(L, last);
    }
    // Hidden lines pass their state on too, or the depths after a folded region would be wrong.
    prevComLo = line.ComLo;
    prevNesto = line.Nesto;
  }
  if (last != 0) {
    const int32_t lastNo = FLines[static_cast<std::size_t>(last)].VLineNo;
    if (FCurr == 0) {
      FCurr = FView.Row = last;
      FView.VRow = lastNo;
    }
    // A top that lay after the last visible line would leave nothing to show.
    if (FPage == 0) {
      FPage = FView.Top = last;
      FView.VTop = lastNo;
    }
  }
  CheckCursor();
}

void TCVTEditor::GuaranteeLineIsVisible(int32_t N) {
  if (FOnFindFound) FOnFindFound(this);
  if (!IsValidLine(N) || (FLines[static_cast<std::size_t>(N)].Flags & kLineVisible)) return;
  const int depth = MinDepth(FLines[static_cast<std::size_t>(N)]);
  FLines[static_cast<std::size_t>(N)].Flags |= kLineExpanded;
  // Only the hidden run around N opens; deeper regions inside it stay folded.
  for (int32_t k = N - 1; k >= 1 && !(FLines[static_cast<std::size_t>(k)].Flags & kLineVisible); --k) {
    // Among hidden lines of depth 2, 3 and 2, asking for the first opens the last as well but
    // leaves the one at 3 folded. The walk ends at the first visible line.
    if (MinDepth(FLines[static_cast<std::size_t>(k)]) <= depth) FLines[static_cast<std::size_t>(k)].Flags |= kLineExpanded;
  }
  for (int32_t k = N + 1; k <= FnLines && !(FLines[static_cast<std::size_t>(k)].Flags & kLineVisible); ++k) {
    if (MinDepth(FLines[static_cast<std::size_t>(k)]) <= depth) FLines[static_cast<std::size_t>(k)].Flags |= kLineExpanded;
  }
  // The flags alone change nothing on screen; the chain has to be rebuilt from them.
  UpdateView();
}

// Stops early at the head of the chain, where the previous line is the line itself.
int32_t TCVTEditor::StepBackVisible(int32_t From, int32_t Count) const {
  for (int32_t i = 0; i < Count; ++i) {
    ++Work.ChainSteps;
    int32_t prev = GetPrevVLineScr(From);
    if (prev == From) break;
    From = prev;
  }
  return From;
}

void TCVTEditor::CheckCursor() {
  if (FOnFindFound) FOnFindFound(this);
  const int32_t T = FScrollThresh;
  // Half the window is the most the threshold may take, or the two edges would overlap: a
  // threshold of 5 in 6 columns becomes 3. A negative threshold counts as 0.
  const int32_t TX = T >= 0 ? std::min(T, CountX / 2) : 0;
  const int32_t TY = T >= 0 ? std::min(T, CountY / 2) : 0;
  bool changed = false;
  if (IsValidLine(FCurr)) {
    if (FView.Column < FView.Left + TX) {
      FView.Left = FView.Column - TX;
      changed = true;
    } else if (FView.Column - FView.Left >= CountX - TX) {
      // With Column 100, Left 1, 80 columns and TX 5, the distance 99 reaches 75, so Left becomes
      // 26. The cursor then stands 74 columns in, the last place allowed.
      FView.Left = TX + FView.Column - CountX + 1;
      changed = true;
    }
    if (FView.Left < 1) FView.Left = 1;

    int32_t reached = FCurr;
    if (FView.VRow < FView.VTop + TY) {
      reached = StepBackVisible(FCurr, TY);
      SetFirstSLine(reached);
      changed = true;
    } else if (FView.VRow - FView.VTop >= CountY - TY) {
      reached = StepBackVisible(FCurr, CountY - 1 - TY);
      SetFirstSLine(reached);
      changed = true;
    }
    // A hidden cursor line has no neighbours in the chain, so it is the line reached here.
    if (!(FLines[static_cast<std::size_t>(reached)].Flags & kLineVisible)) {
      GuaranteeLineIsVisible(reached);
      changed = true;
    }
  }
  if (changed) Invalidate();
}

void TCVTEditor::InsertChar(char C) {
  if (ReadOnly()) return;
  DeleteBlock();
  if (FnLines == 0) CreateNewLineBefore(1);
  // The clamp needs at least one line, which is why an empty text gets its first line above.
  if (!IsValidLine(FCurr)) SetCurrLine(std::clamp(FView.Row, 1, FnLines));
  std::string text = GetLineText(FCurr);
  PutText(std::string(1, C), text, FView.Column, InsertMode());
  FView.Column += 1;
  SetLineText(FCurr, text);
  // Measured against the next line's start state, so that closing a comment the line opened
  // also reaches the lines below.
  FinishLineEdit(FCurr);
}

// An invalid line leaves the row alone, but the column still moves.
void TCVTEditor::MoveToXY(int32_t X, int32_t Line) {
  FView.Column = std::clamp(X, 1, 1024);
  SetCurrLine(Line);
  CheckCursor();
}

void TCVTEditor::MoveToVXY(int32_t X, int32_t VLine) { MoveToXY(X, GetVLine(VLine)); }

void TCVTEditor::CharToScreenXY(int32_t Col, int32_t Line, int32_t& X, int32_t& Y) const {
  if (FSizeX == 0 || FCombinedSizeY == 0) {
    X = Y = 0;
    return;
  }
  X = Col * FSizeX + LMarg;
  Y = (Line - FView.Top) * FCombinedSizeY;
}

void TCVTEditor::ScreenToFieldXY(int32_t X, int32_t Y, TVisibleField& Field, int32_t& VLine, int32_t& Col) const {
  Field = TVisibleField::vfVoid;
  VLine = 0;
  Col = 0;
  if (FCombinedSizeY <= 0) return;
  auto cells = [this](int32_t px) { return FSizeX > 0 ? px / FSizeX : 0; };
  // Margin fields are tried in order and the first visible one whose right edge lies beyond X
  // wins. Margin space outside them counts as text, column 1.
  if (X < LMarg) {
    Field = TVisibleField::vfChars;
    Col = 1;
    for (int f = 0; f < kMarginFieldCount; ++f) {
      const TFieldColumn& column = FieldColumns[static_cast<std::size_t>(f)];
      if (FVisibleFields.Contains(kMarginFieldKinds[f]) && X < column.Right) {
        Field = kMarginFieldKinds[f];
        Col = cells(X - column.Left);
        break;
      }
    }
  } else {
    Field = TVisibleField::vfChars;
    Col = cells(X - LMarg) + FView.Left;
  }
  // The pixel row is added to the top's visible number, so folded lines are skipped. Below the
  // last line VLine stays 0 and the text area reports vfNone, while a margin field keeps its kind.
  const int32_t line = GetVLine(Y / FCombinedSizeY + FView.VTop);
  if (IsValidLine(line)) {
    VLine = FLines[static_cast<std::size_t>(line)].VLineNo;
  } else if (Field == TVisibleField::vfChars) {
    Field = TVisibleField::vfNone;
  }
}

bool TCVTEditor::Selected(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const {
  // A column block with no width is empty however many rows it spans.
  if (FSelectMode == TSelectType::stColumn) return X1 != X2;
  return X1 != X2 || Y1 != Y2;
}

// Walks the chain from the current top, so a small scroll is cheap in a long text. A position
// outside the chain stops at its first or last line. The cursor is not pulled along and may leave
// the view.
void TCVTEditor::VScrollEvent(int32_t ScrollPos) {
  int32_t L = IsValidLine(FPage) ? FPage : FDataV;
  if (!IsValidLine(L)) return;
  int32_t v = FLines[static_cast<std::size_t>(L)].VLineNo;
  while (v > ScrollPos && GetPrevVLine(L)) {
    ++Work.ChainSteps;
    L = GetPrevVLine(L);
    --v;
  }
  while (v < ScrollPos && GetNextVLine(L)) {
    ++Work.ChainSteps;
    L = GetNextVLine(L);
    ++v;
  }
  SetFirstSLine(L);
  Invalidate();
}

void TCVTEditor::HScrollEvent(int32_t ScrollPos) {
  FView.Left = ScrollPos;
  Invalidate();
}

}  // namespace editor
