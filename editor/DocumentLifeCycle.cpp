// The document life cycle shared by every format: open, unload with the save request, clear
// the change flag, the frame of every loader (undo off while lines are read, on again after,
// also when the load fails) and of every save (the overwrite question, a temporary file that
// only a complete save renames over the old one).
#include <algorithm>

#include "editor/CVTEditor.h"
#include "platform/AtomicFile.h"
#include "platform/Path.h"

namespace editor {
namespace {

// The cursor's column bound, as moves to a screen position keep it.
constexpr int32_t kColumnMax = 1024;

}  // namespace

void TCVTEditor::OpenDocument(const std::string& FileName) {
  FFileName = FileName;
  FAlias = FileName;
  FUser = nullptr;
  FStamp = TimeDate;
  FSession = FSessionNo;
  FReadOnly = FEditOptions.Contains(TEditOption::eoReadOnly);
}

// A document the host keeps (its save request leaves the change flag set) is not unloaded, and
// undo recording goes back to what it was, so the kept document stays undoable.
void TCVTEditor::UnLoadDocument() {
  const bool undo = UndoEnabled;
  UndoEnabled = false;
  EditChangedF = true;
  if (FDocChanged) {
    if (FRequestSaveFile) {
      FRequestSaveFile(this);
    } else {
      FDocChanged = false;
    }
  }
  if (FDocChanged) {
    UndoEnabled = undo;
    return;
  }
  for (int32_t L = 1; L <= FnLines; ++L) FLines[static_cast<std::size_t>(L)] = TLine{};
  FnLines = 0;
  FPage = 0;
  FCurr = 0;
  FDataV = 0;
  FnVisible = 0;
  FUser = nullptr;
  UndoFreeAll();
}

void TCVTEditor::ClearChanges() {
  FDocChanged = false;
  EditChangedF = true;
}

// Unloads and switches undo recording off for the lines to come; false when the host kept its
// changes (undo recording is then as it was).
bool TCVTEditor::StartLoad() {
  UnLoadDocument();
  if (FDocChanged) {
    LoadStatus = TDocResult{TDocStatus::dsKept, "The document has unsaved changes", -1};
    return false;
  }
  UndoEnabled = false;
  LoadStatus = TDocResult{};
  return true;
}

// Runs after every load, also a failed one: a document always has a line, and emptying the
// undo history switches recording on again.
void TCVTEditor::FinishLoad() {
  EnsureFirstLine();
  ClampLoadedView();
  UpdateView();
  FDocChanged = false;
  EditChangedF = true;
  Invalidate();
  UndoFreeAll();
}

void TCVTEditor::EnsureFirstLine() {
  if (FnLines > 0) return;
  const bool undo = UndoEnabled;
  CreateNewLineAfter(0);
  FLines[1].Flags = 0;
  UndoEnabled = undo;
}

// The view a file or an older state gives is kept within the document, so a stored cursor
// column or tab far beyond any line can't make the next keystroke pad a line to gigabytes.
void TCVTEditor::ClampLoadedView() {
  const auto line = [this](int32_t& v) { v = std::clamp(v, 1, FnLines); };
  for (int32_t* v : {&FView.Row, &FView.Top, &FView.SelY1, &FView.SelY2}) line(*v);
  FView.Column = std::clamp(FView.Column, 1, kColumnMax);
  FView.Left = std::clamp(FView.Left, 1, kColumnMax);
  FView.SelX1 = std::clamp(FView.SelX1, 1, kEndOfLine);
  FView.SelX2 = std::clamp(FView.SelX2, 1, kEndOfLine);
  FCurr = FView.Row;
  FPage = FView.Top;
}

// A loaded line: created after `After` (before line 1 when After is 0 in a document that has
// lines), its text stored as SetLineText stores it, its fold closed, its comment and nesting
// state carried on from the line before it, and then coloured once. Creating the first line of an empty document
// would switch undo recording on; it stays as the loader set it.
int32_t TCVTEditor::InsertLoadedLine(int32_t After, const std::string& Text) {
  const bool undo = UndoEnabled;
  const int32_t L = (After == 0 && FnLines > 0) ? CreateNewLineBefore(1) : CreateNewLineAfter(After);
  UndoEnabled = undo;
  if (L == 0) return 0;
  StoreLineText(L, Text);
  TLine& line = FLines[static_cast<std::size_t>(L)];
  line.Flags = 0;
  const TLine* prev = L > 1 ? &FLines[static_cast<std::size_t>(L - 1)] : nullptr;
  line.ComLi = prev ? prev->ComLo : 0;
  line.Nesti = prev ? prev->Nesto : 0;
  Compress(L, true);
  return L;
}

// The overwrite question: false when the host answered SaveAbort. A SaveRename answer asks
// again about the name the host gave.
bool TCVTEditor::AskOverwrite(std::string& FileName) {
  while (FRequestOverwrite && platform::FileExists(FileName)) {
    TSaveAction action = TSaveAction::SaveOverwrite;
    FRequestOverwrite(this, FileName, action);
    if (action == TSaveAction::SaveAbort) return false;
    if (action == TSaveAction::SaveOverwrite) return true;
  }
  return true;
}

// Writes through a temporary file beside FileName that replaces it only when every byte was
// written; a failed save leaves the old file as it was and says why.
TDocResult TCVTEditor::SaveThroughFile(const std::string& FileName,
                                       const std::function<TDocResult(TByteSink&)>& Write) {
  platform::AtomicFile file;
  std::string error;
  TDocResult r;
  if (!file.Create(FileName, &error)) {
    r = TDocResult{TDocStatus::dsFileError, error, -1};
  } else {
    TFileSink sink(file);
    r = Write(sink);
    if (r.Ok() && !file.Commit(&error)) r = TDocResult{TDocStatus::dsFileError, error, -1};
  }
  if (!r.Ok()) r.Message = "Cannot save " + FileName + ": " + r.Message;
  return r;
}

}  // namespace editor
