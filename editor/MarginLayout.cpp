// The pixel columns of the margin fields and the separators between them.
#include "editor/CVTEditor.h"

namespace editor {

int32_t TCVTEditor::LayoutMarginFields(TVisibleFields Fields) {
  if (!HadPaintMessageF) return 0;
  using F = TVisibleField;
  if (Canvas) Canvas->SetFont(CurrentFont().GetFont());
  auto W = [this](const char* text) { return Canvas ? Canvas->TextWidth(text) : 0; };
  delxAuthor = delxMarker = delxDate = delxSession = delxLine = delxError = delxUser = delxDebug = 0;

  const bool author = Fields.Contains(F::vfAuthor), marker = Fields.Contains(F::vfMarkers),
             date = Fields.Contains(F::vfDate), time = Fields.Contains(F::vfTime),
             session = Fields.Contains(F::vfSession), line = Fields.Contains(F::vfLine),
             error = Fields.Contains(F::vfError), user = Fields.Contains(F::vfUser),
             debug = Fields.Contains(F::vfDebug) && static_cast<bool>(FOnShowDebug),
             user2 = Fields.Contains(F::vfUser2);
  // Whether a field after the given step is shown, so the step gets a separator.
  const bool afterUser = debug || user2;
  const bool afterError = user || afterUser;
  const bool afterLine = error || afterError;
  const bool afterSession = line || afterLine;
  const bool afterDate = session || afterSession;
  const bool afterMarker = date || time || afterDate;
  const bool afterAuthor = marker || afterMarker;

  int32_t x = 0;
  if (author) {
    x += W("WWWWW") + 6;
    rhsAuthor = x - 1;
    if (afterAuthor) delxAuthor = rhsAuthor - 1;
  }
  if (marker) {
    lhsMarker = x;
    x += W("M") + 6;
    rhsMarker = x - 1;
    if (afterMarker) delxMarker = rhsMarker - 1;
  }
  if (date) {
    lhsDate = x;
    x += W("WWWWW") + 3;
    rhsDate = x - 1;
  }
  if (date && time) x += 5;
  if (time) {
    lhsTime = x;
    x += W("WWWW") + 5;
    rhsTime = x - 1;
  }
  if (date || time) {
    x += 5;
    if (afterDate) delxDate = x - 1;
  }
  if (session) {
    lhsSession = x;
    x += W("WWWW") + 6;
    rhsSession = x - 1;
    if (afterSession) delxSession = rhsSession - 1;
  }
  if (line) {
    lhsLine = x;
    x += W("WWWWWW") + 3;
    rhsLine = x - 1;
    if (afterLine) delxLine = rhsLine - 1;
  }
  if (error) {
    lhsError = x;
    x += W("W") + 5;
    rhsError = x - 1;
    if (afterError) delxError = rhsError - 1;
  }
  if (user) {
    lhsUser = x;
    x += W("W") * FUserWidthChars;
    rhsUser = x - 1;
    if (afterUser) delxUser = rhsUser - 1;
  }
  if (debug) {
    lhsDebug = x;
    const std::string text = FOnShowDebug(this, 0);
    x += (Canvas ? Canvas->TextWidth(text) : 0) + 5;
    rhsDebug = x - 1;
    if (user2) delxDebug = rhsDebug - 1;
  }
  if (user2) {
    lhsUser2 = x;
    x += FUser2Width;
    rhsUser2 = x - 1;
  }
  if (x > 0) x += 2;
  return x;
}

}  // namespace editor
