#pragma once
// Searching the sources. Formatted editors search themselves; the workbench gives them the find
// dialog's text and options and continues a search, an error walk or a marker walk in the next
// or previous source tab when an editor runs off the end of its document. A plain memo is
// searched here, text against text.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "editor/EditorTypes.h"
#include "editor/FindOptions.h"

namespace editor {
class TCVTEditor;
}

namespace shell {

// The find dialog's settings and its history of find texts.
struct FindDialogSettings {
  enum class TOrigin { EntireScope, FromCursor, SelectedText };
  enum class TScope { ProjectFiles, OpenFiles, CurrentFile };

  std::string Text;
  std::vector<std::string> History;  // most recent first, never trimmed
  bool CaseSensitive = false;
  bool WholeWordsOnly = false;
  bool VisibleLinesOnly = false;
  bool LineStartOnly = false;
  TOrigin Origin = TOrigin::FromCursor;
  TScope Scope = TScope::OpenFiles;

  // The dialog was accepted: a new, non-empty text goes to the top of the history.
  void Accept();
};

// The dialog's text and options into one editor (every editor shares them).
void ApplyFindOptions(const FindDialogSettings& settings, editor::TCVTEditor& ed);

// One source tab's editor as the cross-tab step uses it.
class FindTarget {
 public:
  virtual ~FindTarget() = default;
  virtual void SetFindStart(editor::TFindScope scope, editor::TFindDirection direction) = 0;
  virtual void FindFirst() = 0;
  virtual void MoveDownToNextErrorFromStart() = 0;
  virtual void MoveUpToNextErrorFromEnd() = 0;
  virtual void MoveDownToNextMarkerFromStart() = 0;
  virtual void MoveUpToNextMarkerFromEnd() = 0;
};

// The source table as the cross-tab step walks it: records 0 to 32, an editor or none each.
class FindTargets {
 public:
  virtual ~FindTargets() = default;
  virtual FindTarget* EditorAt(int index) = 0;
};

// The continuation of searches and walks across the source tabs, and whether a find that lands in
// an editor may bring its tab to the front.
class CrossTabFind {
 public:
  CrossTabFind(FindTargets& targets, const FindDialogSettings& settings) : targets_(targets), settings_(settings) {}

  // The editor of record `sender` ran off its end (next) or its start (previous).
  void EditorFindNextDoc(int sender, editor::TFindNextReason reason);
  void EditorFindPrevDoc(int sender, editor::TFindNextReason reason);

  // The next (previous) record after (before) `index` that has an editor, else -1; an editor not
  // in the table (-1) starts the upward search at record 0.
  int FindNextEditorsIndex(int index);
  int FindPrevEditorsIndex(int index);

  // An editor found something: true when its tab should come to the front (the page is not
  // locked by a cross-tab step and no assembly is running).
  bool MayBringForward(bool assembling) const { return !bLockFindPage && !assembling; }

  // A click on a report line unlocks the page again.
  void Unlock() { bLockFindPage = false; }
  bool bLockFindPage = false;

 private:
  // The search or walk starts over from the near end of the next editor in that direction.
  void ContinueInNextTab(int sender, editor::TFindNextReason reason, bool forward);

  FindTargets& targets_;
  const FindDialogSettings& settings_;
};

// The plain-mode search of a memo: exact and case-sensitive, from the top or, with find-next,
// just behind the last match.
class PlainMemoFind {
 public:
  struct Result {
    bool Found = false;
    std::int32_t SelStart = 0;  // 0-based, for the memo's selection
    std::int32_t SelLength = 0;
    std::string Message;  // the error box's text when nothing was found
  };
  Result FindFind(const std::string& memoText, const std::string& findText, bool findNext);
  std::int32_t FSelPos = 0;  // 1-based position of the last match, 0 for none
};

}  // namespace shell
