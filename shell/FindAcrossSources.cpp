/*
 * Copies the find dialog's settings into an editor, carries a search or walk from one source tab
 * to the next, and searches a plain memo. CrossTabFind is called when an editor runs off its
 * document, looks up the nearest record with an editor and restarts the same kind of step there.
 * PlainMemoFind is independent of it and remembers its last match in FSelPos.
 */
#include "shell/FindAcrossSources.h"

#include <algorithm>

#include "editor/CVTEditor.h"
#include "shell/ReportingServices.h"

namespace shell {

using editor::TFindDirection;
using editor::TFindNextReason;
using editor::TFindScope;

void FindDialogSettings::Accept() {
  // The comparison is exact, so "abc" and "ABC" are two entries; a text already listed keeps its
  // place.
  if (!Text.empty() && std::find(History.begin(), History.end(), Text) == History.end())
    History.insert(History.begin(), Text);
}

void ApplyFindOptions(const FindDialogSettings& settings, editor::TCVTEditor& ed) {
  ed.FindStg = settings.Text;
  ed.ReplaceStg = settings.Text;
  editor::TFindOptions& o = ed.FFindOptions;
  o.fd = TFindDirection::FindForward;
  o.fc = settings.CaseSensitive ? editor::TFindCase::MatchCase : editor::TFindCase::NoMatchCase;
  o.Whole = settings.WholeWordsOnly;
  o.Visible = settings.VisibleLinesOnly;
  o.fl = settings.LineStartOnly ? editor::TFindLine::AtStart : editor::TFindLine::AnyWhere;
  switch (settings.Origin) {
    case FindDialogSettings::TOrigin::FromCursor: o.fs = TFindScope::FromCursor; break;
    case FindDialogSettings::TOrigin::SelectedText: o.fs = TFindScope::Selection; break;
    default: o.fs = TFindScope::FromStart; break;
  }
}

int CrossTabFind::FindNextEditorsIndex(int index) {
  // The max turns any index below -1 into a start at record 0.
  for (int i = std::max(index + 1, 0); i < kSourceTabCount; ++i)
    if (targets_.EditorAt(i) != nullptr) return i;
  return -1;
}

int CrossTabFind::FindPrevEditorsIndex(int index) {
  for (int i = std::min(index, kSourceTabCount) - 1; i >= 0; --i)
    if (targets_.EditorAt(i) != nullptr) return i;
  return -1;
}

void CrossTabFind::EditorFindNextDoc(int sender, TFindNextReason reason) { ContinueInNextTab(sender, reason, true); }

void CrossTabFind::EditorFindPrevDoc(int sender, TFindNextReason reason) { ContinueInNextTab(sender, reason, false); }

void CrossTabFind::ContinueInNextTab(int sender, TFindNextReason reason, bool forward) {
  bLockFindPage = false;
  // The CurrentFile scope stops searches only; error and marker walks still move on to other tabs.
  // This return leaves the page unlocked.
  if (reason == TFindNextReason::fnrFind && settings_.Scope == FindDialogSettings::TScope::CurrentFile) return;
  const int index = forward ? FindNextEditorsIndex(sender) : FindPrevEditorsIndex(sender);
  FindTarget* ed = index >= 0 ? targets_.EditorAt(index) : nullptr;
  if (ed != nullptr) {
    switch (reason) {
      case TFindNextReason::fnrFind:
        ed->SetFindStart(TFindScope::FromStart, forward ? TFindDirection::FindForward : TFindDirection::FindReverse);
        ed->FindFirst();
        break;
      case TFindNextReason::fnrError:
        if (forward)
          ed->MoveDownToNextErrorFromStart();
        else
          ed->MoveUpToNextErrorFromEnd();
        break;
      case TFindNextReason::fnrMarker:
        if (forward)
          ed->MoveDownToNextMarkerFromStart();
        else
          ed->MoveUpToNextMarkerFromEnd();
        break;
      default: break;
    }
  }
  // Set after the step, so while the next editor searches its tab may still come forward. It is
  // set even when no editor was found in that direction.
  bLockFindPage = true;
}

PlainMemoFind::Result PlainMemoFind::FindFind(const std::string& memoText, const std::string& findText, bool findNext) {
  // With no last match, find-next becomes a search from the top, so it starts over after a failed
  // one. For "X" in "aXbX", FSelPos goes 2, 4, 0 and then 2 again.
  if (FSelPos == 0) findNext = false;
  // 1-based position at which the searched text starts.
  const size_t start = findNext ? static_cast<size_t>(FSelPos) + findText.size() : 1;
  size_t at = std::string::npos;
  // An empty text counts as not found, since std::string::find would match it at once.
  if (start - 1 <= memoText.size() && !findText.empty()) at = memoText.find(findText, start - 1);
  Result result;
  if (at == std::string::npos) {
    FSelPos = 0;
    result.Message = (findNext ? "There are no further occurences of \"" : "Could not find \"") + findText + "\" in Memo1.";
    return result;
  }
  FSelPos = static_cast<std::int32_t>(at + 1);
  result.Found = true;
  result.SelStart = FSelPos - 1;
  result.SelLength = static_cast<std::int32_t>(findText.size());
  return result;
}

}  // namespace shell
