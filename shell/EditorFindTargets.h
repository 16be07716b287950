#pragma once
// The cross-tab find over the source tabs' formatted editors: each editor as a find target.
#include <array>
#include <memory>

#include "shell/FindAcrossSources.h"
#include "shell/SourceTabs.h"

namespace shell {

class EditorFindTarget : public FindTarget {
 public:
  explicit EditorFindTarget(editor::TCVTEditor& ed) : ed_(ed) {}
  void SetFindStart(editor::TFindScope scope, editor::TFindDirection direction) override;
  void FindFirst() override { ed_.FindFirst(); }
  // The walks go on into further tabs, as the key that started them does.
  void MoveDownToNextErrorFromStart() override { ed_.MoveDownToNextFromStart(Family::Error, true); }
  void MoveUpToNextErrorFromEnd() override { ed_.MoveUpToNextFromEnd(Family::Error, true); }
  void MoveDownToNextMarkerFromStart() override { ed_.MoveDownToNextFromStart(Family::Marker, true); }
  void MoveUpToNextMarkerFromEnd() override { ed_.MoveUpToNextFromEnd(Family::Marker, true); }

 private:
  using Family = editor::TCVTEditor::TWalkFamily;
  editor::TCVTEditor& ed_;
};

class SourceTabsFindTargets : public FindTargets {
 public:
  explicit SourceTabsFindTargets(SourceTabs& tabs) : tabs_(tabs) {}
  FindTarget* EditorAt(int index) override;

 private:
  SourceTabs& tabs_;
  std::array<std::unique_ptr<EditorFindTarget>, kSourceTabCount> targets_;
  std::array<const editor::TCVTEditor*, kSourceTabCount> editors_{};
};

}  // namespace shell
