#pragma once
// The undo history's records: line-level fragments and the steps that hold them.
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorTypes.h"

namespace editor {

struct TUndoFragRec {
  TUndoFragType UndoFragType = TUndoFragType::uftVoid;
  int32_t LineNo = 0;
  std::string Text;
  uint8_t Flags = 0;
  uint8_t Mark = 0;
  uint8_t SMark = 0;
  int32_t Stamp = 0;
  int32_t Session = 0;
  std::string ErrorMsg;
  std::string ErrorMsgIgnore;
  std::string UserMsg;
  std::string UserMsg2;
  bool Changed = false;
  TAuthorString Author;
};

// Fragments in the order they were noted; the newest is the last and is applied first.
using TUndoFragList = std::vector<TUndoFragRec>;

struct TUndoRec {
  TUndoFragList UndoFragList;
  std::optional<TUndoFragList> RedoFragList;  // none until the step is first undone
  TUndoViewRec UndoView;
  TUndoViewRec RedoView;
};

}  // namespace editor
