// Copying the selection to the clipboard and pasting its text, with the line ends each
// selection mode gives.
#include <algorithm>

#include "editor/CVTEditor.h"
#include "editor/EditorUtils.h"

namespace editor {

// Collects the text in an ordered copy of the corners, so the view's own SelX and SelY fields are
// not written here. LineSelection reports for each line the columns the current mode covers, and
// the clipboard is set once, after the last line.
void TCVTEditor::CopyToClip() {
  if (!HasSelection()) return;
  int32_t x1 = FView.SelX1, y1 = FView.SelY1, x2 = FView.SelX2, y2 = FView.SelY2;
  OrderSelection(FSelectMode, x1, y1, x2, y2);
  ProgressStart(y2 - y1 + 1);
  std::string result;
  int32_t step = 0;
  for (int32_t L = std::max(y1, 1); L <= std::min(y2, FnLines); ++L) {
    uint16_t b = 0, e = 0;
    LineSelection(L, b, e);
    // A line with an empty range adds neither text nor a line end, and does not count as a
    // progress step.
    if (b == e) continue;
    ProgressStep(++step);
    const std::string text = GetLineText(L);
    // b and e are 1-based columns and e is exclusive, so "abcdef" with b 3 and e 6 gives offsets 2
    // to 5, "cde". Both are clamped to the text, so a range lying past the end of a short line
    // adds no characters.
    const std::size_t from = std::min<std::size_t>(b > 0 ? b - 1u : 0u, text.size());
    const std::size_t to = std::min<std::size_t>(e > 0 ? e - 1u : 0u, text.size());
    if (to > from) result += text.substr(from, to - from);
    // Only a standard selection that ends inside a line leaves that line without its end.
    if (!(FSelectMode == TSelectType::stStandard && e < kEndOfLine)) result += "\r\n";
  }
  if (Clipboard) Clipboard->SetText(result);
  ProgressEnd();
}

void TCVTEditor::CutToClip() {
  // The copy comes first because DeleteBlock removes the text it reads.
  CopyToClip();
  DeleteBlock();
}

void TCVTEditor::CopyFromClip() {
  if (!Clipboard || !Clipboard->HasText() || ReadOnly()) return;
  const std::string clip = Clipboard->GetText();
  DeleteBlock();
  EnsureCursorLine();
  const int32_t start = FCurr;
  ProgressStart(static_cast<int32_t>(std::min<std::size_t>(clip.size(), INT32_MAX)));
  // The loop moves FView.Column, so the column the paste started at is kept for the padding and
  // for column mode.
  const int32_t column = FView.Column;
  int32_t current = start;  // the line the last piece went into
  int32_t posn = 1;
  bool first = true;
  std::string piece;
  bool ended = false;
  while (posn <= static_cast<int32_t>(clip.size())) {
    NextTextLine(clip, posn, piece, ended);
    piece = ExpandTabs(piece, EffectiveTabWidth());
    ProgressStep(posn);
    const bool more = posn <= static_cast<int32_t>(clip.size());
    switch (FSelectMode) {
      case TSelectType::stStandard:
        if (first) {
          const std::string text = GetLineText(current);
          std::string head = text.substr(0, std::min<std::size_t>(text.size(), static_cast<std::size_t>(column - 1)));
          // A cursor past the end of the line is reached with spaces: "ab" with column 5 gives the
          // head "ab  " and an empty rest.
          head.append(static_cast<std::size_t>(column - 1) - head.size(), ' ');
          const std::string rest = text.substr(std::min(text.size(), static_cast<std::size_t>(column - 1)));
          if (ended) {
            // The rest stays in the old line and the head goes into a new line above it, so later
            // pieces fall between the two. Pasting "X", a line end and "Y" at column 3 of "abcd"
            // gives "abX" and "Ycd".
            SetLineText(current, rest);
            current = CreateNewLineBefore(current);
            SetLineText(current, head + piece);
            FView.Column = 1;
          } else {
            SetLineText(current, head + piece + rest);
            FView.Column = static_cast<int32_t>(head.size() + piece.size()) + 1;
          }
        } else if (more || ended || !IsValidLine(current + 1)) {
          current = CreateNewLineAfter(current);
          SetLineText(current, piece);
          FView.Column = 1;
        } else {
          // The last piece, without a line end, goes in front of the rest of the first line.
          SetLineText(current + 1, piece + GetLineText(current + 1));
          FView.Column = static_cast<int32_t>(piece.size()) + 1;
        }
        break;
      case TSelectType::stColumn:
        if (first) {
          std::string text = GetLineText(current);
          PutText(piece, text, column, true);
          SetLineText(current, text);
        } else if (IsValidLine(current + 1)) {
          ++current;
          std::string text = GetLineText(current);
          PutText(piece, text, column, true);
          SetLineText(current, text);
        } else {
          current = CreateNewLineAfter(current);
          // Below the last line there is no text to put the piece into, so column - 1 spaces bring
          // it to the same column as the pieces above.
          SetLineText(current, RepeatChar(' ', column - 1) + piece);
        }
        break;
      case TSelectType::stLine:
        // The first piece goes above the cursor line and each later one below the piece before it,
        // which keeps the clipboard's order.
        current = first ? CreateNewLineBefore(current) : CreateNewLineAfter(current);
        SetLineText(current, piece);
        break;
    }
    first = false;
  }
  UpdateView();
  SetCurrLine(start);
  CheckCursor();
  Invalidate();
  ProgressEnd();
}

}  // namespace editor
