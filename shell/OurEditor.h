#pragma once
// The workbench's source editor: the editor control with the settings every source tab uses, its
// own copy of the text for the assembler (Lines), and the insert and zoom modes shared by all.
#include <string>
#include <vector>

#include "editor/CVTEditor.h"

namespace shell {

class TOurEditor : public editor::TCVTEditor {
 public:
  // `insertMode` and `zoomedMode` are the window-wide flags every editor points at.
  TOurEditor(bool* insertMode, bool* zoomedMode, const std::string& keyMapFile);

  std::vector<std::string> Lines;  // the text as the assembler last took it (CopyEditorLines)

  // The editor's text, line 1 to the last.
  std::vector<std::string> Text() const;
  // Replaces the whole text, outside the undo history; the editor is then unchanged.
  void SetText(const std::vector<std::string>& lines);
};

}  // namespace shell
