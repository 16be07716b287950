// Mouse input: clicks and drags by margin field and text, the double-click cycle, the wheel and
// the word under the pointer.
#include "editor/CVTEditor.h"
#include "editor/ColourRuns.h"

namespace editor {
namespace {

using F = TVisibleField;

// These margin fields act on whole lines: a press puts the cursor at column 1 and starts a drag,
// and a drag may pass through them. The marker, author, error and user fields are left out because
// ProcessMouseDown gives each its own action.
bool IsLineField(F f) { return f == F::vfTime || f == F::vfDate || f == F::vfLine || f == F::vfSession || f == F::vfDebug; }

// What a press or a release records: position, shift state, the button's flag and the state
// under the pointer.
void RecordButton(TCVTEditor& e, int Button, bool Down, TShiftState Shift, int32_t X, int32_t Y) {
  // This runs before any handler, so handlers and the built-in processing both see the new state.
  // A button number other than 0, 1 or 2 changes no flag.
  e.MouseX = X;
  e.MouseY = Y;
  e.KeyShift = Shift;
  if (Button == 0) e.MouseLeft = Down;
  if (Button == 1) e.MouseRight = Down;
  if (Button == 2) e.MouseMiddle = Down;
  // The snapshot is what ProcessMouseMove compares against, so a first move that stays in the
  // pressed cell counts as no change.
  TMouseState& s = e.FMouseState;
  s.Shift = Shift;
  s.Left = e.MouseLeft;
  s.Middle = e.MouseMiddle;
  s.Right = e.MouseRight;
  e.ScreenToFieldXY(X, Y, s.Field, s.MouseCharY, s.MouseCharX);
}

}  // namespace

// A handler replaces ProcessMouseDown rather than running ahead of it.
void TCVTEditor::MouseDown(int Button, TShiftState Shift, int32_t X, int32_t Y) {
  RecordButton(*this, Button, true, Shift, X, Y);
  if (FonMouseDown) {
    FonMouseDown(this, Button, Shift, X, Y);
  } else {
    ProcessMouseDown(Button, Shift, X, Y);
  }
}

// A release has no built-in action. Clearing MouseLeft is what ends a drag, since ProcessMouseMove
// selects only while it is set.
void TCVTEditor::MouseUp(int Button, TShiftState Shift, int32_t X, int32_t Y) {
  RecordButton(*this, Button, false, Shift, X, Y);
  if (FonMouseUp) FonMouseUp(this, Button, Shift, X, Y);
}

void TCVTEditor::MouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  MouseX = X;
  MouseY = Y;
  KeyShift = Shift;
  if (FOnMouseMove) {
    FOnMouseMove(this, Shift, X, Y);
  } else {
    ProcessMouseMove(Shift, X, Y);
  }
  // The hover state follows the pointer even when a handler has taken over the move.
  UpdateHover(X, Y);
}

void TCVTEditor::Click() {
  if (FOnClick) FOnClick(this);
}

// The event brings no position, so the shift state and coordinates left by the last mouse event
// are used.
void TCVTEditor::DblClick() {
  if (FOnDblClick) {
    FOnDblClick(this);
  } else {
    ProcessDblClick(KeyShift, MouseX, MouseY);
  }
}

// The cursor to the clicked line, at the clicked column in the text or at column 1 in the
// margin.
void TCVTEditor::MouseToLine(TVisibleField Field, int32_t VLine, int32_t Col) {
  MoveToVXY(Field == F::vfChars ? Col : 1, VLine);
}

// Repaints once per mouse step, and only if something in the step raised UpdateFlag. The flag is
// cleared first, so a request raised during UpdateView is kept for the next step.
void TCVTEditor::FinishMouseStep() {
  if (!UpdateFlag) return;
  UpdateFlag = false;
  UpdateView();
  Invalidate();
}

void TCVTEditor::ProcessMouseDown(int Button, TShiftState Shift, int32_t X, int32_t Y) {
  if (!FFocused && OnTakeFocus) OnTakeFocus();
  TVisibleField field;
  int32_t vline = 0, col = 0;
  ScreenToFieldXY(X, Y, field, vline, col);
  const int32_t line = GetVLine(vline);
  // A margin row below the last line holds no line to act on.
  if (!IsValidLine(line)) field = F::vfNone;
  const bool shift = Shift.Contains(TShiftKey::ssShift);
  // Call this after MouseToLine: with Shift the selection is updated for the new cursor position,
  // without it the selection is dropped.
  auto shiftRule = [&] {
    if (shift) {
      UpdateSelect();
    } else {
      ClearSelect();
    }
  };
  // While zoomed, a left press only leaves the zoom at the clicked place. The state stays mssNull,
  // so moving on with the button held selects nothing.
  if (Button == 0 && bZoomed()) {
    SetbZoomed(false);
    FbPostPaintCheckCursor = true;
    MouseSelState = TMouseSelState::mssNull;
    MouseToLine(field, vline, col);
    ShiftViewToFixedPos();
    ClearSelect();
    Invalidate();
  } else if (Button == 0 && !DblClickF) {
    MouseSelState = TMouseSelState::mssNull;
    switch (field) {
      case F::vfMarkers:
      case F::vfAuthor:
        ClearSelect();
        // Dropping the flag while the button is still down keeps later moves from being taken as a
        // drag.
        MouseLeft = false;
        // SetGeneralMarker takes no line, so the clicked line has to be made current first.
        SetCurrLine(line);
        SetGeneralMarker();
        break;
      case F::vfError:
        ClearSelect();
        MouseLeft = false;
        SetCurrLine(line);
        if (IsValidLine(line)) {
          TLine& l = FLines[static_cast<std::size_t>(line)];
          // Clicks toggle a message that does not start with 'E': "W12" is copied to
          // ErrorMsgIgnore by the first click and the copy is cleared by the second, with ErrorMsg
          // kept throughout. A message starting with 'E' is removed by one click and cannot be
          // brought back here.
          if (!l.ErrorMsgIgnore.empty()) {
            l.ErrorMsgIgnore.clear();
          } else if (!l.ErrorMsg.empty()) {
            if (l.ErrorMsg[0] == 'E') {
              l.ErrorMsg.clear();
            } else {
              l.ErrorMsgIgnore = l.ErrorMsg;
            }
          }
        }
        Invalidate();
        break;
      case F::vfChars:
        // Any state but mssNull lets ProcessMouseMove extend the selection.
        MouseSelState = TMouseSelState::mssInChars;
        MouseToLine(field, vline, col);
        shiftRule();
        break;
      case F::vfUser:
      case F::vfUser2: {
        ClearSelect();
        MouseLeft = false;
        const TOnUserEvent& event = field == F::vfUser ? FOnUserEvent : FOnUser2Event;
        if (event) event(this, line, Shift, TUserEvent::ueMouseDown);
        Invalidate();
        break;
      }
      default:
        if (IsLineField(field)) {
          MouseSelState = TMouseSelState::mssInMargin;
          MouseToLine(field, vline, col);
          shiftRule();
        }
        break;
    }
  }
  FinishMouseStep();
  // Reset on every press, so a double click suppresses one press at most.
  DblClickF = false;
}

void TCVTEditor::ProcessMouseMove(TShiftState Shift, int32_t X, int32_t Y) {
  TVisibleField field;
  int32_t vline = 0, col = 0;
  ScreenToFieldXY(X, Y, field, vline, col);
  const TMouseState& s = FMouseState;
  // Moves arrive per pixel, but work is done only when the cell, field, buttons or shift state
  // differ from the last snapshot.
  if (s.MouseCharX == col && s.MouseCharY == vline && s.Left == MouseLeft && s.Middle == MouseMiddle &&
      s.Right == MouseRight && s.Shift == Shift && s.Field == field) {
    return;
  }
  // The initialiser is positional: column comes before row here, the reverse of ScreenToFieldXY's
  // output order.
  FMouseState = TMouseState{Shift, MouseLeft, MouseMiddle, MouseRight, field, col, vline};
  if (!MouseLeft || MouseSelState == TMouseSelState::mssNull) {
    MouseSelState = TMouseSelState::mssNull;
    return;
  }
  // A press in a user field drops MouseLeft, so a drag that gets here began in the text or a line
  // field. Without a handler the user field selects whole rows like the other margins.
  if (field == F::vfUser || field == F::vfUser2) {
    const TOnUserEvent& event = field == F::vfUser ? FOnUserEvent : FOnUser2Event;
    if (event) {
      event(this, GetVLine(vline), Shift, TUserEvent::ueMouseMove);
    } else {
      MouseToLine(field, vline, col);
      UpdateSelect();
    }
  } else if (field == F::vfChars || IsLineField(field)) {
    // Below the last line the row holds none; the selection stays where it is.
    if (vline != 0) {
      MouseToLine(field, vline, col);
      UpdateSelect();
    }
  }
  FinishMouseStep();
}

void TCVTEditor::ProcessDblClick(TShiftState Shift, int32_t X, int32_t Y) {
  TVisibleField field;
  int32_t vline = 0, col = 0;
  ScreenToFieldXY(X, Y, field, vline, col);
  if (field == F::vfUser || field == F::vfUser2) {
    const TOnUserEvent& event = field == F::vfUser ? FOnUserEvent : FOnUser2Event;
    if (event) event(this, FCurr, Shift, TUserEvent::ueDblClk);
  } else if (field == F::vfChars && !Selected(FView.SelX1, FView.SelY1, FView.SelX2, FView.SelY2)) {
    MouseSelState = TMouseSelState::mssNull;
    int mode = 0;
    // The cycle goes on only if the cursor is still where the last double click left it; anywhere
    // else it starts again with the word.
    if (FView.Column == AutoSelX && FView.Row == AutoSelY) {
      // AutoMode holds 1 to 4 and mode 0 to 3. From the line step (2), a plain double click gives
      // (1 + 1) % 4 = 2, the block, and Ctrl gives (1 + 3) % 4 = 0, back to the word. Adding 3
      // instead of subtracting 1 keeps the remainder from going negative.
      mode = (static_cast<int>(AutoMode) - 1 + (Shift.Contains(TShiftKey::ssCtrl) ? 3 : 1)) % 4;
    }
    AutoMode = static_cast<TAutoMode>(mode + 1);
    switch (mode) {
      case 0: SelectWord(); break;
      case 1: SelectLine(); break;
      case 2: SelectBlock(); break;
      default: SelectAll(); break;
    }
    // Taken after the selection call, which may itself have moved the cursor.
    AutoSelX = FView.Column;
    AutoSelY = FView.Row;
  }
  FinishMouseStep();
  DblClickF = true;
}

// Finds the run that covers the 1-based column Col. StartCol receives the column before the run,
// and may be set even when the result is empty. Whole returns the text from the token to the end
// of the line.
std::string TCVTEditor::GetTokenAt(int32_t Line, int32_t Col, bool Whole, int32_t& StartCol) const {
  StartCol = 0;
  if (!IsValidLine(Line)) return {};
  const TLine& line = FLines[static_cast<std::size_t>(Line)];
  const std::string& text = line.Text;
  auto fromLine = [&](int64_t p, uint32_t length) -> std::string {
    // The runs may reach past the text, where substr would throw.
    if (p - 1 >= static_cast<int64_t>(text.size())) return {};
    const std::size_t at = static_cast<std::size_t>(p - 1);
    return Whole ? text.substr(at) : text.substr(at, length);
  };
  int64_t p = 1;
  char lastPlain = 0;
  TColourRun run;
  // Two counters advance together: pos by the stored bytes of a run, p by the columns it covers.
  for (std::size_t pos = 0; ReadColourRun(line.Data, pos, run); pos += run.Size) {
    const uint32_t length = run.Code == 0 ? 1 : run.Length;
    if (Col >= p && Col < p + length) {
      StartCol = static_cast<int32_t>(p - 1);
      // An identifier after a dot gives nothing: in "a.b" the plain '.' is remembered when b is
      // reached. Space runs leave lastPlain alone, so a gap after the dot makes no difference,
      // while any other coded run resets it.
      if (run.Code == rcIdent) return lastPlain == '.' ? std::string() : (Whole ? fromLine(p, length) : run.Text);
      if (run.Code == rcToken) return fromLine(p, length);
      return {};
    }
    if (run.Code == 0) {
      lastPlain = run.Char;
    } else if (run.Code != rcSpaces) {
      lastPlain = 0;
    }
    p += length;
  }
  return {};
}

void TCVTEditor::UpdateHover(int32_t X, int32_t Y) {
  TVisibleField field;
  int32_t vline = 0, col = 0;
  ScreenToFieldXY(X, Y, field, vline, col);
  const int32_t line = GetVLine(vline);
  if (!IsValidLine(line) || vline == 0) return;
  MouseCol = col;
  MouseLine = line;
  // Cleared before the field is checked, so moving from the text into the margin also removes the
  // old overlay.
  SetOverlayStr("");
  if (field != F::vfChars) return;
  MouseStrLine = GetLineText(line);
  int32_t start = 0;
  MouseStr = GetTokenAt(line, col, false, start);
  if (MouseStr.empty()) return;
  // start is one less than the token's column, so a token at column 5 is placed from column 4 and
  // then moved right by 4 * FSizeX.
  CharToScreenXY(start, vline, OverlayX, OverlayY);
  OverlayX += 4 * FSizeX;
}

bool TCVTEditor::DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos) {
  MouseX = MousePos.X;
  MouseY = MousePos.Y;
  MouseWheel = WheelDelta;
  KeyShift = Shift;
  if (FOnMouseWheel) {
    // If the handler leaves handled false, false is returned and the built-in scrolling still does
    // not run.
    bool handled = false;
    FOnMouseWheel(this, Shift, WheelDelta, MousePos, handled);
    return handled;
  }
  ProcessWheel(Shift, WheelDelta, MousePos.X, MousePos.Y);
  return true;
}

void TCVTEditor::ProcessWheel(TShiftState Shift, int32_t WheelDelta, int32_t X, int32_t Y) {
  int32_t lines = WheelScrollLines;
  // Fine-grained wheels send parts of a notch, so the rest is carried over: two deltas of 80 give
  // no notch, then one with 40 left. Division truncates towards zero, so downward movement adds up
  // the same way.
  MouseDelta += WheelDelta;
  const int32_t notches = MouseDelta / 120;
  MouseDelta %= 120;
  if (FPage == 0) return;
  if (bZoomed()) lines *= 3;
  TVisibleField field;
  int32_t vline = 0, col = 0;
  ScreenToFieldXY(X, Y, field, vline, col);
  const bool ctrl = Shift.Contains(TShiftKey::ssCtrl);
  const bool up = notches > 0;
  const int32_t count = notches < 0 ? -notches : notches;
  // Per notch a walk of the field's family (with Ctrl across documents).
  auto walk = [&](TWalkFamily family) {
    // FCurr is read again for each notch, so a step starts from the line that is current by then.
    for (int32_t i = 0; i < count; ++i) {
      if (up) {
        MoveUpToNextFrom(family, ctrl, FCurr);
      } else {
        MoveDownToNextFrom(family, ctrl, FCurr);
      }
    }
  };
  switch (field) {
    case F::vfMarkers: walk(TWalkFamily::Marker); break;
    case F::vfError: walk(TWalkFamily::Error); break;
    case F::vfUser: walk(TWalkFamily::UserMsg); break;
    case F::vfUser2: walk(TWalkFamily::User2); break;
    case F::vfAuthor:
      for (int32_t i = 0; i < count; ++i) up ? MoveUpToNextAuthor() : MoveDownToNextAuthor();
      break;
    case F::vfTime:
    case F::vfDate:
      notches >= 0 ? MoveUpToNextTime() : MoveDownToNextTime();
      break;
    case F::vfSession:
      if (ctrl) {
        notches >= 0 ? MoveUpToNextSession() : MoveDownToNextSession();
      } else {
        const int32_t times = Shift.Contains(TShiftKey::ssShift) ? lines : 1;
        for (int32_t i = 0; i < times; ++i) notches >= 0 ? MoveUpToSameSession() : MoveDownToSameSession();
      }
      break;
    case F::vfLine:
    case F::vfChars:
    case F::vfDebug:
    case F::vfNone: {
      // Here the view scrolls instead of walking between lines. With lines at 3, two notches make
      // 6 button actions, or 18 when zoomed; with Ctrl they make 2 track actions.
      const int32_t action = up ? (ctrl ? saTopTrack : saTopButton) : (ctrl ? saBottomTrack : saBottomButton);
      const int32_t steps = count * (ctrl ? 1 : lines);
      for (int32_t i = 0; i < steps; ++i) VScroll.ScrollAction(action);
      VScroll.Invalidate();
      break;
    }
    default:
      break;
  }
}

}  // namespace editor
