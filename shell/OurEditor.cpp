/*
 * Gives the editor control its fonts, colours and options, and carries whole texts between the
 * control's own line store and a vector of strings. The control counts lines from 1 and the vector
 * from 0, so line n is element n - 1.
 */
#include "shell/OurEditor.h"

namespace shell {

using namespace editor;

namespace {

void SetOverride(TColorOverride& o, bool bold, TColor color) {
  o.SetParentColor(false);
  o.SetUnderline(false);
  o.SetBold(bold);
  o.SetColor(color);
}

}  // namespace

TOurEditor::TOurEditor(bool* insertMode, bool* zoomedMode, const std::string& keyMapFile) {
  FTextFont.SetName("Courier New");
  FTextFont.SetSize(12);
  FZoomFont.SetName("Courier New");
  FZoomFont.SetSize(5);
  VSBSize = 18;
  HSBSize = 18;
  SetMarginColor(colors::clBtnFace);
  SetMarginLineColor(0xD8D8D8);
  SetMarginLine2Color(0xF8F8F8);
  FColor = 0xFFFFFF;
  SetRunColor(0xFFFF00);
  SetEditLineColor(0xF8F8F8);
  SetOverride(FTextFont.TokenColor(), true, 0);
  SetOverride(FTextFont.IdentColor(), false, 0);
  SetOverride(FTextFont.CommentColor(), false, 0x800000);
  SetOverride(FTextFont.ConstantColor(), false, 0);
  SetOverride(FTextFont.LineNoColor(), true, 0);
  SetOverride(FTextFont.MarkerColor(), true, 0);
  SetOverride(FTextFont.ErrorColor(), true, 0x0000FF);
  SetOverride(FTextFont.TimeColor(), false, 0);
  SetOverride(FTextFont.SessionColor(), false, 0x800000);
  // Comes after the overrides above so that what it copies already includes them.
  CopyTextAttributesToZoom();
  FSaveOptions = {TSaveOption::DocumentStatus, TSaveOption::DocumentTabs, TSaveOption::DocumentSelection,
                  TSaveOption::DocumentUser,   TSaveOption::LineTimeDate, TSaveOption::LineSession,
                  TSaveOption::LineFlags,      TSaveOption::LineMarks,    TSaveOption::LineUser,
                  TSaveOption::LineErrors};
  SetVisibleFields({TVisibleField::vfMarkers, TVisibleField::vfLine, TVisibleField::vfError, TVisibleField::vfChars,
                    TVisibleField::vfVoid});
  SetScrollPos(0);
  FEditOptions = {TEditOption::eoShowCollapsed, TEditOption::eoInsertMode, TEditOption::eoErrorLine,
                  TEditOption::eoErrorOverwrite};
  // The addresses are kept, not the values, so both flags must live as long as the editor uses
  // them.
  pInsertModeF = insertMode;
  pZoomedModeF = zoomedMode;
  // Emptied first, so that whatever the base class put there is gone and "$" is the one prefix
  // left.
  FHexPfx.reset();
  FHexPfx.set('$');
  FStrPfx.reset();
  FStrPfx.set('"');
  FStrPfx.set('\'');
  FChrPfx = '\0';
  FbFormattedStrings = false;
  // A key map that can't be read leaves the editor's own.
  LoadDefKeys(keyMapFile);
}

std::vector<std::string> TOurEditor::Text() const {
  std::vector<std::string> out;
  // A negative count cast to size_t would ask for a huge reservation.
  out.reserve(static_cast<size_t>(FnLines > 0 ? FnLines : 0));
  for (int32_t n = 1; n <= FnLines; ++n) out.push_back(GetLineText(n));
  return out;
}

void TOurEditor::SetText(const std::vector<std::string>& lines) {
  const bool undo = UndoEnabled;
  // Keeps the line changes below from being recorded for undo; the caller's setting comes back
  // once the text is in.
  UndoEnabled = false;
  while (FnLines > 1) DelLine(FnLines);
  if (FnLines == 0) AddLine("", true);
  SetLineText(1, lines.empty() ? std::string() : lines[0]);
  for (size_t i = 1; i < lines.size(); ++i) AddLine(lines[i], true);
  UndoEnabled = undo;
  UndoHistory.clear();
  // Goes with the clear above: an older index would point into entries that are gone.
  UndopTop = -1;
  FView.Top = FView.Row = FView.Left = FView.Column = 1;
  UpdateView();
  Invalidate();
  // Both flags are reset last, since the editing calls above may set them.
  EditChangedF = false;
  FDocChanged = false;
}

}  // namespace shell
