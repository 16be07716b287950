// Undo and redo: the line store notes every change, an edit bracket turns the notes into a step.
#include <algorithm>

#include "editor/CVTEditor.h"
#include "editor/EditorUtils.h"

namespace editor {
namespace {

// A commit joins the newest step only while FUndoTicks is below this value: at 19 it still merges,
// at 20 it starts a step of its own.
constexpr int32_t kMergeTicks = 20;

bool IsSingleOverwrite(const TUndoFragList& list) {
  return list.size() == 1 && list.front().UndoFragType == TUndoFragType::uftOverwriteLine;
}

std::string ViewText(const char* label, const TUndoViewRec& v) {
  return std::string(label) + " Top " + FormatInt(v.Top, 5) + " Row " + FormatInt(v.Row, 5) + " VTop " +
         FormatInt(v.VTop, 5) + " VRow " + FormatInt(v.VRow, 5) + " Left " + FormatInt(v.Left, 3) + " Column " +
         FormatInt(v.Column, 3) + " X1 " + FormatInt(v.SelX1, 3) + " Y1 " + FormatInt(v.SelY1, 5) + " X2 " +
         FormatInt(v.SelX2, 3) + " Y2 " + FormatInt(v.SelY2, 5);
}

}  // namespace

// Each fragment is named for the action that undoes the change, not for the change itself.
// Inserting or overwriting needs the old content, so the line's state is copied here, and callers
// must note it before they alter or remove the line. Undoing an insertion only needs the line
// number. An invalid N still adds a fragment, with the default empty fields.
void TCVTEditor::NoteLineState(TUndoFragType Type, int32_t N) {
  if (!UndoEnabled) return;
  TUndoFragRec frag;
  frag.UndoFragType = Type;
  frag.LineNo = N;
  if (Type != TUndoFragType::uftDeleteLine && IsValidLine(N)) {
    const TLine& line = FLines[static_cast<std::size_t>(N)];
    frag.Text = line.Text;
    frag.Flags = line.Flags;
    frag.Mark = line.Mark;
    frag.SMark = line.SMark;
    frag.Stamp = line.Stamp;
    frag.Session = line.Session;
    frag.ErrorMsg = line.ErrorMsg;
    frag.ErrorMsgIgnore = line.ErrorMsgIgnore;
    frag.UserMsg = line.UserMsg;
    frag.UserMsg2 = line.UserMsg2;
    frag.Changed = line.Changed;
    frag.Author = line.Author;
  }
  Undo_pChanges.push_back(std::move(frag));
}

void TCVTEditor::UndoSaveDeleted(int32_t N) { NoteLineState(TUndoFragType::uftInsertLine, N); }
void TCVTEditor::UndoSaveOverwritten(int32_t N) { NoteLineState(TUndoFragType::uftOverwriteLine, N); }
void TCVTEditor::UndoSaveInserted(int32_t N) { NoteLineState(TUndoFragType::uftDeleteLine, N); }

// This also drops the pending notes and turns recording back on. A caller that still needs the
// notes has to move them out first, as EditCommit does.
void TCVTEditor::UndoFreeAll() {
  UndoHistory.clear();
  Undo_pChanges.clear();
  UndopTop = -1;
  UndoEnabled = true;
}

// Keeps entries 0 to R - 1. With five steps and R = 3, a current step of 2 survives, but a current
// step of 3 or 4 would point past the end, so the whole history goes.
void TCVTEditor::UndoFreeFromEntry(int32_t R) {
  if (R < 0 || R >= static_cast<int32_t>(UndoHistory.size())) {
    Report("UndoFreeFromEntry Failed!");
    return;
  }
  UndoHistory.resize(static_cast<std::size_t>(R));
  if (UndopTop >= R) UndoFreeAll();
}

// The view is taken before the edit moves the cursor, so that Undo can return to it. Notes left
// over from changes outside a bracket are dropped.
void TCVTEditor::EditBegin() {
  if (UndoEnabled && Undo_pChanges.empty()) UndoView = FView;
  Undo_pChanges.clear();
}

void TCVTEditor::EditCommit() {
  // Undo and Redo raise this flag. The commit that follows only lowers it and discards the notes,
  // so that replaying a step is not recorded as a new one.
  if (bInUndoCommand) {
    bInUndoCommand = false;
    Undo_pChanges.clear();
    return;
  }
  if (Undo_pChanges.empty()) return;
  // Quick typing on one line joins the newest step, but only while that step has never been
  // undone: merging into a step with a redo side would let a later redo overwrite the new text.
  const bool topIsNewest = UndopTop >= 0 && UndopTop == static_cast<int32_t>(UndoHistory.size()) - 1;
  bool merge = false;
  if (topIsNewest && FUndoTicks < kMergeTicks && IsSingleOverwrite(Undo_pChanges)) {
    const TUndoRec& top = UndoHistory[static_cast<std::size_t>(UndopTop)];
    merge = !top.RedoFragList && IsSingleOverwrite(top.UndoFragList) &&
            top.UndoFragList.front().LineNo == Undo_pChanges.front().LineNo;
  }
  if (!merge) {
    TUndoRec rec;
    rec.UndoView = UndoView;
    rec.RedoView = FView;
    // The notes move into the record before the history is trimmed, since UndoFreeAll clears the
    // pending list.
    rec.UndoFragList = std::move(Undo_pChanges);
    if (UndopTop >= 0) {
      // A new edit ends the redo side. With five steps and UndopTop at 2, entries 3 and 4 go and
      // the new step becomes entry 3. At -1 nothing is left to undo, so all entries go.
      if (UndopTop + 1 < static_cast<int32_t>(UndoHistory.size())) UndoFreeFromEntry(UndopTop + 1);
    } else {
      UndoFreeAll();
    }
    UndoHistory.push_back(std::move(rec));
    UndopTop = static_cast<int32_t>(UndoHistory.size()) - 1;
  }
  // Reset after merged commits too, so the limit applies to the pause between two commits, not to
  // the length of the whole burst.
  FUndoTicks = 0;
  Undo_pChanges.clear();
}

void TCVTEditor::ApplyFragments(const TUndoFragList& List) {
  // Newest first; the line store notes the inverse of each change as it goes.
  for (auto it = List.rbegin(); it != List.rend(); ++it) {
    const TUndoFragRec& f = *it;
    // Zero means that there is no line to refill, as after a deletion or when an overwritten line
    // no longer exists.
    int32_t line = 0;
    switch (f.UndoFragType) {
      case TUndoFragType::uftInsertLine:
        line = CreateNewLineBefore(f.LineNo);
        break;
      case TUndoFragType::uftOverwriteLine:
        line = IsValidLine(f.LineNo) ? f.LineNo : 0;
        break;
      case TUndoFragType::uftDeleteLine:
        DelLine(f.LineNo);
        break;
      case TUndoFragType::uftVoid:
        break;
    }
    if (line) {
      SetLineText(line, f.Text);
      TLine& l = FLines[static_cast<std::size_t>(line)];
      l.Author = f.Author;
      l.Flags = f.Flags;
      l.Mark = f.Mark;
      l.SMark = f.SMark;
      l.Stamp = f.Stamp;
      l.Session = f.Session;
      l.ErrorMsg = f.ErrorMsg;
      l.ErrorMsgIgnore = f.ErrorMsgIgnore;
      l.UserMsg = f.UserMsg;
      l.UserMsg2 = f.UserMsg2;
      l.Changed = f.Changed;
    }
    ++FUndoProgress;
    ProgressStep(FUndoProgress);
  }
}

void TCVTEditor::RestoreView(const TUndoViewRec& View) {
  FView = View;
  if (FView.Left < 1) FView.Left = 1;
  FCurr = FView.Row;
}

void TCVTEditor::Undo() {
  if (UndopTop < 0) return;
  const int32_t index = UndopTop;
  bInUndoCommand = true;
  ProgressStart(static_cast<int32_t>(UndoHistory[static_cast<std::size_t>(index)].UndoFragList.size()));
  FUndoProgress = 0;
  // Stored at the time of undoing, so Redo returns to the view the user had just before, not the
  // one at commit.
  UndoHistory[static_cast<std::size_t>(index)].RedoView = FView;
  Undo_pChanges.clear();
  // A copy, because changing lines can reset the history and would free the list while it is being
  // walked.
  const TUndoFragList fragments = UndoHistory[static_cast<std::size_t>(index)].UndoFragList;
  ApplyFragments(fragments);
  if (index >= static_cast<int32_t>(UndoHistory.size())) return;  // the history was reset meanwhile
  TUndoRec& rec = UndoHistory[static_cast<std::size_t>(index)];
  RestoreView(rec.UndoView);
  // The notes gathered while undoing are the inverse of the inverse, which is what Redo needs.
  // They are kept from the first undo only; later rounds of undo and redo reuse them.
  if (!rec.RedoFragList) rec.RedoFragList = std::move(Undo_pChanges);
  Undo_pChanges.clear();
  CheckCursor();
  UpdateView();
  ProgressEnd();
  Invalidate();
  UndopTop = index - 1;
}

void TCVTEditor::Redo() {
  const int32_t index = UndopTop + 1;
  if (index >= static_cast<int32_t>(UndoHistory.size())) return;
  bInUndoCommand = true;
  const TUndoFragList fragments = UndoHistory[static_cast<std::size_t>(index)].RedoFragList.value_or(TUndoFragList{});
  ProgressStart(static_cast<int32_t>(fragments.size()));
  FUndoProgress = 0;
  ApplyFragments(fragments);
  if (index >= static_cast<int32_t>(UndoHistory.size())) return;
  RestoreView(UndoHistory[static_cast<std::size_t>(index)].RedoView);
  // The step still holds its original undo fragments, so the notes made while redoing are not
  // needed.
  Undo_pChanges.clear();
  CheckCursor();
  UpdateView();
  ProgressEnd();
  Invalidate();
  UndopTop = index;
}

void TCVTEditor::UndoDump() {
  if (UndopTop < 0) return;
  const TUndoRec& rec = UndoHistory[static_cast<std::size_t>(UndopTop)];
  Report(ViewText("Undo", rec.UndoView));
  Report(ViewText("Redo", rec.RedoView));
}

}  // namespace editor
