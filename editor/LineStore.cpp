// The line array: creating, deleting, reading and storing lines.
#include <algorithm>

#include "editor/CVTEditor.h"
#include "platform/Strings.h"

namespace editor {

void TCVTEditor::GrowLines() {
  // Fewer than four spare entries: grow in one step, so loading does not reallocate per line.
  if (static_cast<int64_t>(FLines.size()) - 4 < FnLines) FLines.resize(FLines.size() + 499);
}

void TCVTEditor::InitLine(int32_t N) {
  if (N < 1 || static_cast<std::size_t>(N) >= FLines.size()) return;
  TLine& line = FLines[static_cast<std::size_t>(N)];
  line = TLine{};
  line.Flags = kLineExpanded;
  line.Stamp = TimeDate;
  line.Session = FSession;
  line.Author = FAuthor;
  FStamp = line.Stamp;
}

// The first line of an empty document starts a new undo history.
int32_t TCVTEditor::CreateFirstLine() {
  InitLine(1);
  FnLines = 1;
  UndoFreeAll();
  UndoSaveInserted(1);
  return 1;
}

int32_t TCVTEditor::CreateNewLineBefore(int32_t N) {
  GrowLines();
  if (FnLines == 0) return CreateFirstLine();
  int32_t created = 0;
  if (IsValidLine(N)) {
    MoveLinesDown(FnLines, FnLines + 1, FnLines - N + 1);
    created = N;
  } else if (N == FnLines + 1) {
    created = N;
  }
  if (created) {
    InitLine(created);
    ++FnLines;
    NoteLineCountChange();
  }
  UndoSaveInserted(created);
  return created;
}

int32_t TCVTEditor::CreateNewLineAfter(int32_t N) {
  GrowLines();
  if (FnLines == 0) return CreateFirstLine();
  int32_t created = 0;
  if (IsValidLine(N)) {
    if (N < FnLines) MoveLinesDown(FnLines, FnLines + 1, FnLines - N);
    created = N + 1;
    InitLine(created);
    ++FnLines;
    NoteLineCountChange();
  }
  UndoSaveInserted(created);
  return created;
}

// A line added to the document is a change like a deleted one, also when no text is stored in
// it afterwards (Enter in overwrite mode), so the host sees it and offers to save.
void TCVTEditor::NoteLineCountChange() {
  FDocChanged = true;
  EditChangedF = true;
}

void TCVTEditor::FreeLine(int32_t N) {
  if (!IsValidLine(N)) return;
  TLine& line = FLines[static_cast<std::size_t>(N)];
  for (std::string* s : {&line.Text, &line.Data, &line.ErrorMsg, &line.ErrorMsgIgnore, &line.UserMsg, &line.UserMsg2}) {
    std::string().swap(*s);
  }
  line.Author.clear();
}

void TCVTEditor::DelLine(int32_t N) {
  if (!IsValidLine(N)) return;
  if (FnLines == 1) {
    if (!FLines[1].Text.empty()) SetLineText(1, "");
    return;
  }
  UndoSaveDeleted(N);
  FStamp = TimeDate;
  FDocChanged = true;
  EditChangedF = true;
  FreeLine(N);
  MoveLinesUp(N + 1, N, FnLines - N);
  FLines[static_cast<std::size_t>(FnLines)] = TLine{};
  --FnLines;
}

// Records are moved whole: their strings change owner and are never shared between entries.
void TCVTEditor::MoveLinesDown(int32_t From, int32_t To, int32_t Count) {
  if (Count <= 0) return;
  Work.RecordMoves += static_cast<uint64_t>(Count);
  auto first = FLines.begin() + (From - Count + 1);
  auto last = FLines.begin() + (From + 1);
  std::move_backward(first, last, FLines.begin() + (To + 1));
}

void TCVTEditor::MoveLinesUp(int32_t From, int32_t To, int32_t Count) {
  if (Count <= 0) return;
  Work.RecordMoves += static_cast<uint64_t>(Count);
  std::move(FLines.begin() + From, FLines.begin() + (From + Count), FLines.begin() + To);
}

std::string TCVTEditor::GetLineText(int32_t N) const {
  return IsValidLine(N) ? FLines[static_cast<std::size_t>(N)].Text : std::string();
}

std::string TCVTEditor::GetLineData(int32_t N) const {
  return IsValidLine(N) ? FLines[static_cast<std::size_t>(N)].Data : std::string();
}

void* TCVTEditor::GetLineUser(int32_t N) const {
  return IsValidLine(N) ? FLines[static_cast<std::size_t>(N)].User : nullptr;
}

void TCVTEditor::SetLineUser(int32_t N, void* P) {
  if (IsValidLine(N)) FLines[static_cast<std::size_t>(N)].User = P;
}

void TCVTEditor::SetLineText(int32_t N, const std::string& S) {
  if (!IsValidLine(N)) return;
  StoreLineText(N, S);
  Compress(N, true);
}

// SetLineText without the colouring, for loaders that set the line's comment and nesting state
// first and colour it once.
void TCVTEditor::StoreLineText(int32_t N, const std::string& S) {
  if (!IsValidLine(N)) return;
  std::string text = platform::TrimRight(S);
  UndoSaveOverwritten(N);
  TLine& line = FLines[static_cast<std::size_t>(N)];
  line.Text = std::move(text);
  line.Stamp = TimeDate;
  line.Changed = true;
  line.Session = FSession;
  FStamp = line.Stamp;
  FDocChanged = true;
  line.Author = FAuthor;
  EditChangedF = true;
}

int32_t TCVTEditor::GetNextLine(int32_t N) const { return (IsValidLine(N) && IsValidLine(N + 1)) ? N + 1 : 0; }

int32_t TCVTEditor::GetPrevLine(int32_t N) const { return (IsValidLine(N) && IsValidLine(N - 1)) ? N - 1 : 0; }

}  // namespace editor
