// The pixel columns of the margin fields and the separators between them.
#include "editor/CVTEditor.h"

namespace editor {

int32_t TCVTEditor::LayoutMarginFields(TVisibleFields Fields) {
  if (!HadPaintMessageF) return 0;
  TTextMetrics* metrics = Measurer();
  if (metrics) metrics->SetFont(CurrentFont().GetFont());
  auto W = [metrics](const std::string& text) { return metrics ? metrics->TextWidth(text) : 0; };
  for (TFieldColumn& column : FieldColumns) column.Separator = 0;

  bool shown[kMarginFieldCount];
  for (int f = 0; f < kMarginFieldCount; ++f) shown[f] = Fields.Contains(kMarginFieldKinds[f]);
  shown[mfDebug] = shown[mfDebug] && static_cast<bool>(FOnShowDebug);
  // Whether a field after f is shown, so f gets a separator.
  bool later[kMarginFieldCount];
  bool any = false;
  for (int f = kMarginFieldCount - 1; f >= 0; --f) {
    later[f] = any;
    any = any || shown[f];
  }

  const int32_t w = W("W");
  const std::string debugText = shown[mfDebug] ? FOnShowDebug(this, 0) : std::string();
  // The width each field takes, and whether a separator follows it (date and time share one
  // after the gap that follows them).
  const struct {
    int32_t width;
    bool separator;
  } steps[kMarginFieldCount] = {
      {W("WWWWW") + 6, true}, {W("M") + 6, true},   {W("WWWWW") + 3, false},      {W("WWWW") + 5, false},
      {W("WWWW") + 6, true},  {W("WWWWWW") + 3, true}, {w + 5, true},             {w * FUserWidthChars, true},
      {W(debugText) + 5, true}, {FUser2Width, false},
  };

  int32_t x = 0;
  for (int f = 0; f < kMarginFieldCount; ++f) {
    if (f == mfTime && shown[mfDate] && shown[mfTime]) x += 5;
    if (f == mfSession && (shown[mfDate] || shown[mfTime])) {
      x += 5;
      if (later[mfTime]) FieldColumns[mfDate].Separator = x - 1;
    }
    if (!shown[f]) continue;
    TFieldColumn& column = FieldColumns[static_cast<std::size_t>(f)];
    column.Left = x;
    x += steps[f].width;
    column.Right = x - 1;
    if (steps[f].separator && later[f]) column.Separator = column.Right - 1;
  }
  if (x > 0) x += 2;
  return x;
}

}  // namespace editor
