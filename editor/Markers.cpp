// Markers on lines, the walks between lines by their metadata, and the view shift every jump
// ends with.
#include <algorithm>
#include <cctype>

#include "editor/CVTEditor.h"

namespace editor {
namespace {

// Unlike a numbered marker, this one may stand on many lines at once.
constexpr uint8_t kGeneralMarker = 255;

TFindNextReason ReasonOf(TCVTEditor::TWalkFamily family) {
  switch (family) {
    case TCVTEditor::TWalkFamily::Marker: return TFindNextReason::fnrMarker;
    case TCVTEditor::TWalkFamily::UserMsg: return TFindNextReason::fnrUserMsg;
    case TCVTEditor::TWalkFamily::Error: return TFindNextReason::fnrError;
    case TCVTEditor::TWalkFamily::User2: return TFindNextReason::fnrUser2;
  }
  return TFindNextReason::fnrMarker;
}

bool SameAuthor(const std::string& a, const std::string& b) {
  // Comparing the sizes first keeps std::equal within b. The cast to unsigned char is needed
  // because toupper is undefined for negative char values.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

}  // namespace

// ---- Markers ------------------------------------------------------------------------------------

void TCVTEditor::SetMarker(int32_t N) {
  if (IsValidLine(FCurr)) {
    for (int32_t L = 1; L <= FnLines; ++L) {
      TLine& line = FLines[static_cast<std::size_t>(L)];
      if (N != kGeneralMarker && line.Mark == N) {
        line.Mark = 0;
      } else if (L == FCurr) {
        // The general marker goes only onto an unmarked line; on a marked one it clears the mark,
        // a numbered one included.
        line.Mark = N == kGeneralMarker ? (line.Mark == 0 ? kGeneralMarker : 0) : static_cast<uint8_t>(N);
      }
    }
  }
  Invalidate();
}

void TCVTEditor::GotoMarker(int32_t N) {
  int32_t found = 0;
  for (int32_t L = 1; L <= FnLines && !found; ++L) {
    if (FLines[static_cast<std::size_t>(L)].Mark == N) found = L;
  }
  // SMark is compared with the marker number plus one, and is tried only when no line's Mark
  // matches.
  for (int32_t L = 1; L <= FnLines && !found; ++L) {
    if (FLines[static_cast<std::size_t>(L)].SMark == N + 1) found = L;
  }
  if (!found) return;
  SetCurrLine(found);
  FView.Column = 1;
  ShiftViewToFixedPos();
}

void TCVTEditor::ShiftViewToFixedPos() {
  if (FScrollPos != 0) {
    // Every edit keeps the visible chain current, so it is rebuilt only for a cursor line that
    // is folded away (a rebuild per jump would make a run of finds quadratic).
    if (!LineIsVisible(FCurr)) UpdateView();
    int32_t top = FCurr;
    for (int32_t i = 0; i < FScrollPos && IsValidLine(top); ++i) top = GetPrevVLine(top);
    if (IsValidLine(top)) SetFirstSLine(top);
  }
  CheckCursor();
  // WalkTo looks at this flag to decide whether to update and repaint the view.
  UpdateFlag = true;
}

void TCVTEditor::SetVisibleFieldLetters(const std::string& S) {
  using F = TVisibleField;
  // Starts from an empty set, so the letters replace the fields shown before, and an empty string
  // hides them all. Letters are case-sensitive and unknown ones are skipped.
  TVisibleFields fields;
  for (char c : S) {
    switch (c) {
      case 'M': fields.Include(F::vfMarkers); break;
      case 'T': fields.Include(F::vfTime); break;
      case 'D': fields.Include(F::vfDate); break;
      case 'L': fields.Include(F::vfLine); break;
      case 'E': fields.Include(F::vfError); break;
      case 'S': fields.Include(F::vfSession); break;
      case 'A': fields.Include(F::vfAuthor); break;
      case 'U': fields.Include(F::vfUser); break;
      case 'Z': fields.Include(F::vfDebug); break;
      case '2': fields.Include(F::vfUser2); break;
      default: break;
    }
  }
  SetVisibleFields(fields);
}

// ---- Walks --------------------------------------------------------------------------------------

bool TCVTEditor::WalkQualifies(TWalkFamily Family, const TLine& Line) const {
  switch (Family) {
    case TWalkFamily::Marker: return Line.Mark != 0;
    // This family looks at UserMsg2, not UserMsg.
    case TWalkFamily::UserMsg: return !Line.UserMsg2.empty();
    case TWalkFamily::Error: return !Line.ErrorMsg.empty() && Line.ErrorMsg != Line.ErrorMsgIgnore;
    case TWalkFamily::User2: return Line.UserFlags != 0;
  }
  return false;
}

// The frame of every walk: Shift extends the selection to the line reached, otherwise it is
// cleared; a walk that finds nothing may hand on to the next or previous document.
void TCVTEditor::WalkTo(int32_t Target, bool Found, bool Across, TWalkFamily Family, bool Down) {
  // ProcessKey sets KeyShift before it runs a command, so one walk bound with x for Shift serves
  // both as a plain jump and as a selecting one.
  const bool shift = KeyShift.Contains(TShiftKey::ssShift);
  if (shift) {
    // The selection has to start while the cursor is still on the old line; UpdateSelect extends
    // it after the move.
    StartSelect();
  } else {
    ClearSelect();
  }
  if (Found) {
    if (FOnFindFound) FOnFindFound(this);
    SetCurrLine(Target);
    GuaranteeLineIsVisible(Target);
    ShiftViewToFixedPos();
    if (shift) UpdateSelect();
  } else if (Across) {
    SetSelect(1, 1, 1, 1);
    const TFindNextDoc& next = Down ? FOnFindNextDoc : FOnFindPrevDoc;
    if (next) next(this, ReasonOf(Family));
  }
  if (UpdateFlag) {
    // The flag is lowered as it is used, so one jump gives one update and the next walk does not
    // repaint on its account.
    UpdateFlag = false;
    UpdateView();
    Invalidate();
  }
}

void TCVTEditor::MoveDownToNextFrom(TWalkFamily Family, bool Across, int32_t Line) {
  if (!IsValidLine(FCurr)) return;
  // The search starts below Line, so a match on Line itself is passed over. With an invalid Line,
  // L is 0, the loop does not run and the walk counts as not found.
  int32_t L = IsValidLine(Line) ? Line + 1 : 0;
  while (IsValidLine(L) && !WalkQualifies(Family, FLines[static_cast<std::size_t>(L)])) ++L;
  WalkTo(L, IsValidLine(L), Across, Family, true);
}

void TCVTEditor::MoveUpToNextFrom(TWalkFamily Family, bool Across, int32_t Line) {
  if (!IsValidLine(FCurr)) return;
  int32_t L = IsValidLine(Line) ? Line - 1 : 0;
  while (IsValidLine(L) && !WalkQualifies(Family, FLines[static_cast<std::size_t>(L)])) --L;
  WalkTo(L, IsValidLine(L), Across, Family, false);
}

void TCVTEditor::MoveDownToNextFromStart(TWalkFamily Family, bool Across) {
  if (!IsValidLine(FCurr)) return;
  int32_t L = 1;
  while (IsValidLine(L) && !WalkQualifies(Family, FLines[static_cast<std::size_t>(L)])) ++L;
  WalkTo(L, IsValidLine(L), Across, Family, true);
}

void TCVTEditor::MoveUpToNextFromEnd(TWalkFamily Family, bool Across) {
  if (!IsValidLine(FCurr)) return;
  int32_t L = FnLines;
  while (IsValidLine(L) && !WalkQualifies(Family, FLines[static_cast<std::size_t>(L)])) --L;
  WalkTo(L, IsValidLine(L), Across, Family, false);
}

// ---- Session, time and author walks ------------------------------------------------------------

namespace {

// The first line whose value is V, else the one with the nearest value beyond V in the given
// direction (values below 0 never count going down); 0 when none.
template <typename Value>
int32_t Nearest(const std::vector<TLine>& lines, int32_t count, int32_t V, bool up, Value value) {
  int32_t best = 0;
  for (int32_t L = 1; L <= count; ++L) {
    const int32_t v = value(lines[static_cast<std::size_t>(L)]);
    if (v == V) return L;
    const bool beyond = up ? v > V : (v < V && v >= 0);
    if (!beyond) continue;
    const int32_t b = best ? value(lines[static_cast<std::size_t>(best)]) : 0;
    if (!best || (up ? v < b : v > b)) best = L;
  }
  return best;
}

int32_t SessionOf(const TLine& line) { return line.Session; }
int32_t StampOf(const TLine& line) { return line.Stamp; }

}  // namespace

int32_t TCVTEditor::SessionAtLeast(int32_t V) const { return Nearest(FLines, FnLines, V, true, SessionOf); }
int32_t TCVTEditor::SessionAtMost(int32_t V) const { return Nearest(FLines, FnLines, V, false, SessionOf); }
int32_t TCVTEditor::StampAtLeast(int32_t V) const { return Nearest(FLines, FnLines, V, true, StampOf); }
int32_t TCVTEditor::StampAtMost(int32_t V) const { return Nearest(FLines, FnLines, V, false, StampOf); }

void TCVTEditor::MoveUpToSameSession() {
  if (!IsValidLine(FCurr)) return;
  const int32_t s = FLines[static_cast<std::size_t>(FCurr)].Session;
  int32_t L = FCurr - 1;
  while (IsValidLine(L) && FLines[static_cast<std::size_t>(L)].Session != s) --L;
  // With Across false WalkTo does not use the family, so Marker merely fills the argument.
  WalkTo(L, IsValidLine(L), false, TWalkFamily::Marker, false);
}

void TCVTEditor::MoveDownToSameSession() {
  if (!IsValidLine(FCurr)) return;
  const int32_t s = FLines[static_cast<std::size_t>(FCurr)].Session;
  int32_t L = FCurr + 1;
  while (IsValidLine(L) && FLines[static_cast<std::size_t>(L)].Session != s) ++L;
  WalkTo(L, IsValidLine(L), false, TWalkFamily::Marker, true);
}

void TCVTEditor::MoveUpToNextSession() {
  if (!IsValidLine(FCurr)) return;
  const int32_t L = SessionAtMost(FLines[static_cast<std::size_t>(FCurr)].Session - 1);
  WalkTo(L, IsValidLine(L), false, TWalkFamily::Marker, false);
}

void TCVTEditor::MoveDownToNextSession() {
  if (!IsValidLine(FCurr)) return;
  const int32_t L = SessionAtLeast(FLines[static_cast<std::size_t>(FCurr)].Session + 1);
  WalkTo(L, IsValidLine(L), false, TWalkFamily::Marker, true);
}

namespace {

// Past the run of lines stamped T from Start on, the next line stamped T; 0 when none.
int32_t NextRunOfStamp(const std::vector<TLine>& lines, int32_t count, int32_t Start, int32_t T) {
  int32_t L = Start;
  while (L <= count && lines[static_cast<std::size_t>(L)].Stamp == T) ++L;
  while (L <= count && lines[static_cast<std::size_t>(L)].Stamp != T) ++L;
  return L <= count ? L : 0;
}

}  // namespace

void TCVTEditor::MoveUpToNextTime() {
  if (!IsValidLine(FCurr)) return;
  const int32_t t = FLines[static_cast<std::size_t>(FCurr)].Stamp;
  int32_t L = NextRunOfStamp(FLines, FnLines, FCurr, t);
  if (!L) L = StampAtMost(t - 1);
  WalkTo(L, IsValidLine(L), false, TWalkFamily::Marker, false);
}

void TCVTEditor::MoveDownToNextTime() {
  if (!IsValidLine(FCurr)) return;
  const int32_t t = FLines[static_cast<std::size_t>(FCurr)].Stamp;
  int32_t L = NextRunOfStamp(FLines, FnLines, FCurr, t);
  // Only when no later run has the same stamp does the walk go on to a newer one, at t + 1 or the
  // nearest above it.
  if (!L) L = StampAtLeast(t + 1);
  WalkTo(L, IsValidLine(L), false, TWalkFamily::Marker, true);
}

void TCVTEditor::MoveUpToNextAuthor() {
  if (!IsValidLine(FCurr)) return;
  const std::string a = FLines[static_cast<std::size_t>(FCurr)].Author;
  int32_t L = FCurr;
  while (L >= 1 && SameAuthor(FLines[static_cast<std::size_t>(L)].Author, a)) --L;
  // With no other author above, the target is the cursor line itself: the walk still handles the
  // selection and shifts the view.
  int32_t target = FCurr;
  if (L >= 1) {
    const std::string b = FLines[static_cast<std::size_t>(L)].Author;
    while (L > 1 && SameAuthor(FLines[static_cast<std::size_t>(L - 1)].Author, b)) --L;
    target = L;
  }
  WalkTo(target, true, false, TWalkFamily::Marker, false);
}

void TCVTEditor::MoveDownToNextAuthor() {
  if (!IsValidLine(FCurr)) return;
  const std::string a = FLines[static_cast<std::size_t>(FCurr)].Author;
  int32_t L = FCurr + 1;
  while (IsValidLine(L) && SameAuthor(FLines[static_cast<std::size_t>(L)].Author, a)) ++L;
  // With no other author below, WalkTo is not called, so the selection and the view stay as they
  // are.
  if (IsValidLine(L)) WalkTo(L, true, false, TWalkFamily::Marker, true);
}

}  // namespace editor
