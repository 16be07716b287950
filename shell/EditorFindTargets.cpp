#include "shell/EditorFindTargets.h"

namespace shell {

void EditorFindTarget::SetFindStart(editor::TFindScope scope, editor::TFindDirection direction) {
  ed_.FFindOptions.fs = scope;
  ed_.FFindOptions.fd = direction;
}

// A record's target follows its editor: a tab closed and opened again has a new one.
FindTarget* SourceTabsFindTargets::EditorAt(int index) {
  if (index < 0 || index >= kSourceTabCount) return nullptr;
  TOurEditor* editor = tabs_.OurEditor(index);
  const size_t i = static_cast<size_t>(index);
  if (editor == nullptr) {
    targets_[i].reset();
    editors_[i] = nullptr;
    return nullptr;
  }
  if (editors_[i] != editor) {
    targets_[i] = std::make_unique<EditorFindTarget>(*editor);
    editors_[i] = editor;
  }
  return targets_[i].get();
}

}  // namespace shell
