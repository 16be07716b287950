/*
 * Puts the editor into its starting state and keeps the sizes and settings that painting depends
 * on. Setters store a value and mostly ask the host for a repaint instead of drawing.
 * PrepareForPaint later turns client size and font into margin, text area and character cell;
 * clearing HadPaintMessageF makes it repeat its first-paint work. Line scans and literal
 * conversions are handed to the free tokenizer functions.
 */
#include "editor/CVTEditor.h"

#include <algorithm>

#include "editor/KeyMapText.h"
#include "platform/LocalTime.h"

namespace editor {
namespace {

void ConfigureScrollBar(TCVTScrollBar& bar, TScrollKind kind, std::function<void(int32_t&)> scrolled) {
  bar.SetKind(kind);
  bar.OnScroll = [scrolled = std::move(scrolled)](TObject*, TScrollCode, int32_t& pos) { scrolled(pos); };
  bar.SetOptions({TScrollOption::soFixedThumb, TScrollOption::soEditor});
  bar.SetScroll(1, 1, 1, 1);
  bar.SetMinThumbSize(30);
  bar.SetBorder(true);
}

}  // namespace

TCVTEditor::TCVTEditor(TLocalClock localClock)
    : LocalClock(localClock ? std::move(localClock) : TLocalClock(platform::CurrentLocalTime)) {
  FLines.resize(100);
  FnLines = 0;

  FView.Top = FView.Row = FView.Left = FView.Column = 1;
  FVisibleFields = {TVisibleField::vfMarkers, TVisibleField::vfLine, TVisibleField::vfChars};
  FView.SelX1 = FView.SelY1 = FView.SelX2 = FView.SelY2 = 1;
  UndoView = FView;

  const TCharClasses classes = TCharClasses::Defaults();
  FIdent1 = classes.FIdent1;
  FIdentN = classes.FIdentN;
  FHexPfx = classes.FHexPfx;
  FBinPfx = classes.FBinPfx;
  FChrPfx = classes.FChrPfx;
  FStrPfx = classes.FStrPfx;

  // Switches on every option numbered from 0 to LineAuthor; one added after LineAuthor would start
  // off.
  for (int o = 0; o <= static_cast<int>(TSaveOption::LineAuthor); ++o) FSaveOptions.Include(static_cast<TSaveOption>(o));
  SetScrollPos(0);

  FTextFont.FOnChange = [this](TObject* sender) { FontChanged(sender); };
  FZoomFont.FOnChange = [this](TObject* sender) { FontChanged(sender); };
  FZoomFont.SetSize(FTextFont.Size() / 2);

  SetEditOptions({TEditOption::eoInsertMode, TEditOption::eoErrorLine, TEditOption::eoErrorOverwrite});
  SetSelectMode(TSelectType::stStandard);
  UpdateTimeDate();

  SetMarginColor(colors::clBtnFace);
  SetMarginLineColor(colors::clBtnHighlight);
  SetMarginLine2Color(colors::clBtnShadow);
  SetRunColor(colors::clAqua);
  SetEditLineColor(CalcEditLineColor());
  SetOverlayColor(colors::clBtnHighlight);

  // Key-map lines name their commands, so these tables must exist before SetKeyMapping runs at the
  // end.
  BuildNameTables();
  ClearDefKeys();
  UndoHistory.clear();
  UndopTop = -1;
  UndoEnabled = false;
  bInUndoCommand = false;
  FUndoTicks = 0;

  ConfigureScrollBar(HScroll, TScrollKind::sbHorz, [this](int32_t& pos) { HScrollEvent(pos); });
  ConfigureScrollBar(VScroll, TScrollKind::sbVert, [this](int32_t& pos) { VScrollEvent(pos); });

  CreateNewLineBefore(1);
  GuaranteeLineIsVisible(1);
  Invalidate();
  SetKeyMapping(BuiltInKeyMapping());
}

TCVTEditor::~TCVTEditor() = default;

void TCVTEditor::Invalidate() {
  if (OnInvalidate) OnInvalidate();
}

void TCVTEditor::UpdateTimeDate() { TimeDate = PackDosDateTime(LocalClock()); }

void TCVTEditor::TimerEvent() {
  UpdateTimeDate();
  FUndoTicks += 1;
}

void TCVTEditor::SetCaretSize(int32_t X, int32_t Y) {
  CaretX = X;
  CaretY = Y;
  Invalidate();
}

// The order matters: the margin fixes the left edge of EditArea, then area and cell size give the
// counts. The previous canvas is put back at the end, so a nested paint leaves the outer one
// intact.
void TCVTEditor::PrepareForPaint(TCanvas& PaintCanvas, int32_t ClientWidth, int32_t ClientHeight) {
  TCanvas* const outer = FPaintCanvas;
  FPaintCanvas = &PaintCanvas;
  TTextMetrics& metrics = *Measurer();
  const bool first = !HadPaintMessageF;
  if (first) {
    // Set before the layout call, because LayoutMarginFields returns 0 until a paint has happened.
    HadPaintMessageF = true;
    FontChanged(this);
    SetMargin(LayoutMarginFields(FVisibleFields));
  }
  HadNewPaintMessageF = true;
  if (bZoomed() != FbPaintZoomed) {
    FbPaintZoomed = bZoomed();
    metrics.SetFont(CurrentFont().GetFont());
    const int32_t h = metrics.TextHeight(" ");
    SetCaretSize(h / 6, h * 11 / 10);
    SetMargin(LayoutMarginFields(FVisibleFields));
  }
  LMargin = TRect{0, 0, LMarg, ClientHeight - HSBSize};
  // With a client of 800 by 600, a margin of 100 and bars of 16, the text area runs from x 100 to
  // 783 and from y 0 to 583.
  EditArea = TRect{LMarg, 0, ClientWidth - VSBSize - 1, ClientHeight - HSBSize - 1};
  PlaceScrollBars(ClientWidth, ClientHeight);
  Timer.SetEnabled(true);

  // The character cell: the width of "W" by its height plus a tenth.
  metrics.SetFont(CurrentFont().GetFont());
  FSizeX = metrics.TextWidth("W");
  FSizeY = metrics.TextHeight("W") * 11 / 10;
  FCombinedSizeY = FbShowDualLine ? 2 * FSizeY : FSizeY;
  // Only whole cells count: a width of 683 with 8-pixel cells gives 85 columns. An unmeasured font
  // or a client too small for margin and bars gives 0.
  CountX = FSizeX > 0 ? std::max(0, EditArea.Width()) / FSizeX : 0;
  CountY = FCombinedSizeY > 0 ? std::max(0, EditArea.Height()) / FCombinedSizeY : 0;
  if (!FFixedScrollPos) FScrollPos = CountY / 4;

  // The first paint builds the visible chain once the cell size is known, so the cursor check
  // sees the real text area.
  if (first) {
    UpdateView();
    CheckCursor();
  }
  FPaintCanvas = outer;
}

// ---- Properties -----------------------------------------------------------------------------

void TCVTEditor::SetEditOptions(TEditOptions Value) {
  if (Value == FEditOptions) return;
  FEditOptions = Value;
  Invalidate();
}

void TCVTEditor::SetSelectMode(TSelectType Value) {
  if (Value == FSelectMode) return;
  FSelectMode = Value;
  UpdateView();
  Invalidate();
}

void TCVTEditor::SetVisibleFields(TVisibleFields Value) {
  FVisibleFields = Value;
  UpdateView();
}

void TCVTEditor::SetUserWidthChars(int32_t Value) {
  Value = std::max(Value, 0);
  if (Value == FUserWidthChars) return;
  FUserWidthChars = Value;
  // Makes the next PrepareForPaint lay out the margin again with the new width; FontChanged,
  // UpdateView and CheckCursor run again with it.
  HadPaintMessageF = false;
  Invalidate();
}

void TCVTEditor::SetUser2Width(int32_t Value) {
  Value = std::max(Value, 0);
  if (Value == FUser2Width) return;
  FUser2Width = Value;
  HadPaintMessageF = false;
  Invalidate();
}

void TCVTEditor::SetMargin(int32_t Value) {
  if (Value == LMarg) return;
  LMarg = Value;
  Invalidate();
}

void TCVTEditor::SetBlinkTime(int32_t Value) {
  if (Value == FBlinkTime) return;
  FBlinkTime = Value;
  Invalidate();
}

void TCVTEditor::SetHorzSize(int32_t Value) {
  if (Value == HSBSize) return;
  HScroll.SetBounds(HScroll.Left, HScroll.Top, HScroll.Width, Value);
  HSBSize = Value;
  Invalidate();
}

void TCVTEditor::SetVertSize(int32_t Value) {
  if (Value == VSBSize) return;
  VScroll.SetBounds(VScroll.Left, VScroll.Top, Value, VScroll.Height);
  VSBSize = Value;
  Invalidate();
}

// Zero selects the automatic position: the old FScrollPos stays until the next PrepareForPaint
// sets it to a quarter of the rows, such as 10 of 40. Any other value is kept across paints.
void TCVTEditor::SetScrollPos(int32_t Value) {
  if (Value != 0) {
    FFixedScrollPos = true;
    FScrollPos = Value;
    return;
  }
  FFixedScrollPos = false;
  Invalidate();
}

void TCVTEditor::SetAuthor(const std::string& Value) { FAuthor = Value.substr(0, kAuthorMax); }

// TabWidth prefers the shared value, so both are written; the own copy counts when no shared one
// is attached.
void TCVTEditor::SetTabWidth(int32_t Value) {
  FTabWidth = Value;
  if (FpTabWidth) *FpTabWidth = Value;
}

bool TCVTEditor::InsertMode() const {
  return pInsertModeF ? *pInsertModeF : FEditOptions.Contains(TEditOption::eoInsertMode);
}

// ---- Progress -------------------------------------------------------------------------------

void TCVTEditor::ProgressStart(int32_t Max) {
  FProgMax = Max;
  // Differs from the 0 of a first step, so that step is reported and not taken for a repeat.
  FProgOld = 1;
  FProgNew = 0;
  FSlowProgress = Max > 200;
}

void TCVTEditor::ProgressStep(int32_t N) {
  if (!FSlowProgress || !FShowProgress || FProgMax <= 0) return;
  // Scales to 0..255 in 64 bits, since N * 255 overflows 32 bits above about 8.4 million. With
  // FProgMax 1000, steps 48 to 50 all give 12 and cause a single callback.
  FProgNew = static_cast<int32_t>(static_cast<int64_t>(N) * 255 / FProgMax);
  if (FProgNew == FProgOld) return;
  FProgOld = FProgNew;
  FShowProgress(FProgNew);
}

void TCVTEditor::ProgressEnd() {
  if (FShowProgress) FShowProgress(0);
}

// ---- Colouring tokenizer --------------------------------------------------------------------

TCharClasses TCVTEditor::CharClasses() const {
  TCharClasses c;
  c.FIdent1 = FIdent1;
  c.FIdentN = FIdentN;
  c.FBinPfx = FBinPfx;
  c.FHexPfx = FHexPfx;
  c.FChrPfx = FChrPfx;
  c.FStrPfx = FStrPfx;
  c.FbFormattedStrings = FbFormattedStrings;
  return c;
}

// ComLi and Nesti must be set beforehand: the scan starts from them and leaves its end state in
// ComLo and Nesto. A quick scan keeps the old Data; an invalid line changes nothing.
void TCVTEditor::Compress(int32_t Line, bool Quick) {
  if (!IsValidLine(Line)) return;
  ++Work.Scans;
  TLine& line = FLines[static_cast<std::size_t>(Line)];
  TCompressResult r = CompressText(line.Text, line.ComLi, line.Nesti, Quick, CharClasses(), FIdentSearch, FSymbolSearch);
  line.SMark = r.SMark;
  line.ComLo = r.ComLo;
  line.Nesto = r.Nesto;
  if (!Quick) line.Data = std::move(r.Data);
}

void TCVTEditor::StringToInt(const std::string& S, int32_t Start, int32_t Stop, int64_t& Value, bool& Error) const {
  // The namespace prefix is needed: the bare name would find this member, which hides the free
  // function.
  editor::StringToInt(CharClasses(), S, Start, Stop, Value, Error);
}

void TCVTEditor::StringToFloat(const std::string& S, int32_t Start, int32_t Stop, double& Value, bool& Error) const {
  editor::StringToFloat(S, Start, Stop, Value, Error);
}

void TCVTEditor::StringToStr(const std::string& S, int32_t Start, int32_t Stop, std::string& Value, bool& Error) const {
  editor::StringToStr(CharClasses(), S, Start, Stop, Value, Error);
}

}  // namespace editor
