#pragma once
// TCVTEditor, the source editor control's window-free core: the line store, the visible-line
// chain and folding, the view and cursor, fonts and colours, the colouring tokenizer, undo and
// redo, the editing commands, the key map, painting, and the services the host calls. The host
// supplies the text metrics, the canvas of each paint, the clipboard, the clock and the repaint
// request; it calls Paint at every paint, TimerEvent every 100 ms while Timer.Enabled is set,
// places the two scroll bars where their bounds say and draws the caret where CaretPlace says.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "editor/CVTScrollBar.h"
#include "editor/Canvas.h"
#include "editor/Clipboard.h"
#include "editor/DocumentStream.h"
#include "editor/DosDateTime.h"
#include "editor/EditorTypes.h"
#include "editor/FindOptions.h"
#include "editor/FixedFont.h"
#include "editor/Hash.h"
#include "editor/MarginFields.h"
#include "editor/HostTimer.h"
#include "editor/Tokenizer.h"
#include "editor/UndoRecords.h"

namespace editor {

// The editor's 100 ms timer; the host runs TimerEvent at each tick while it is enabled.
using TEditorTimer = THostTimer;

// Work done by the line store and the view, counted so that tests can show how work grows with
// the size of a document.
struct TWorkCount {
  uint64_t ViewLines = 0;    // lines visited by UpdateView
  uint64_t ChainSteps = 0;   // steps along the visible chain
  uint64_t RecordMoves = 0;  // line records moved to open or close a gap
  uint64_t Scans = 0;        // Compress calls
};

class TCVTEditor;

// One bound command: an editor command, or a handler of another object that receives the editor
// as its sender.
struct Event {
  bool Valid = false;
  std::function<void(TCVTEditor&)> Command;
};

// Entries of a key table: 8 modifier combinations (Shift 1, Alt 2, Ctrl 4) by 256 key codes.
using TKeyTable = std::vector<Event>;
constexpr std::size_t kKeyTableSize = 8 * 256;

class TCVTEditor : public TObject {
 public:
  explicit TCVTEditor(TLocalClock LocalClock = {});
  ~TCVTEditor() override;
  TCVTEditor(const TCVTEditor&) = delete;
  TCVTEditor& operator=(const TCVTEditor&) = delete;

  // ---- Host environment -------------------------------------------------------------------
  // Where the editor measures text. Without it the editor measures with the canvas of a paint
  // while the paint lasts, and between paints measures nothing.
  TTextMetrics* Metrics = nullptr;
  TTextMetrics* Measurer() const { return Metrics ? Metrics : FPaintCanvas; }
  std::function<void()> OnInvalidate;  // asks the host for a repaint
  TLocalClock LocalClock;
  mutable TWorkCount Work;
  TColor FColor = colors::clBtnFace;   // the control's Color
  TClipboard* Clipboard = nullptr;     // the clipboard commands' clipboard (set by the host)

  // ---- Fields ------------------------------------------------------------------------------
  TMouseState FMouseState;
  std::vector<std::string> fKeyMapping;

  // undo
  std::vector<TUndoRec> UndoHistory;   // oldest first; the steps after UndopTop are the redo side
  int32_t UndopTop = -1;               // index into UndoHistory, -1 when nothing can be undone
  TUndoFragList Undo_pChanges;
  bool UndoEnabled = false;
  bool bInUndoCommand = false;
  TUndoViewRec UndoView;
  int32_t FUndoTicks = 0;
  int32_t FUndoProgress = 0;

  // host callbacks
  TSymbolSearch FSymbolSearch;
  TSymbolSearch FIdentSearch;
  TShowProgress FShowProgress;
  bool FSlowProgress = false;
  bool Finding = false;
  TPaintLineEvent FPaintLine;
  TPaintLineEvent FPaintMarg;
  TShowDebug FOnShowDebug;
  TShowUser FOnShowUser2;
  TKeyEvent FOnKeyDown;
  TKeyPressEvent FOnKeyPress;
  TKeyEvent FOnKeyUp;
  TNotifyEvent FOnClick;
  TNotifyEvent FOnDblClick;
  TMouseWheelEvent FOnMouseWheel;
  TMouseEvent FonMouseDown;
  TMouseEvent FonMouseUp;
  TMouseMoveEvent FOnMouseMove;

  TSelectType FSelectMode = TSelectType::stStandard;

  // document events
  TLoadDocEvent FLoadDocEvent;
  TLoadLineEvent FLoadLineEvent;
  TSaveDocEvent FSaveDocEvent;
  TSaveLineEvent FSaveLineEvent;
  TRequestOverwrite FRequestOverwrite;
  TRequestSaveFile FRequestSaveFile;
  TEditEvent FOnFindReq;
  TEditEvent FOnReplaceReq;
  TEditEvent FOnNextReq;
  TEditEvent FOnFindNextUpReq;
  TEditEvent FOnFindNextDownReq;
  TFindEvent FOnFound;
  TFindProcEvent FOnProcess;
  TFindNextDoc FOnFindPrevDoc;
  TFindNextDoc FOnFindNextDoc;
  TReportEvent FReportEvent;

  // margin layout
  TVisibleFields FVisibleFields;
  int32_t FUserWidthChars = 16;
  int32_t FUser2Width = 9;
  TFieldColumns FieldColumns{};  // the edges of hidden fields keep their last values

  // tools and colours
  TToolEvent FOnToolEvent;
  int32_t FRunLine = 0;
  TColor FRunColor = colors::clAqua;
  TColor FEditLineColor = 0;
  TColor FOverlayColor = colors::clBtnHighlight;
  int32_t FSessionNo = 0;
  TColor FMarginColor = colors::clBtnFace;
  TColor FMarginLineColor = colors::clBtnHighlight;
  TColor FMarginLine2Color = colors::clBtnShadow;
  int32_t FOverlayW = 0;
  int32_t FOverlayH = 0;
  std::string FOverlayStr;

  // state flags
  bool FFocused = false;
  bool FbFormattedStrings = false;
  bool FbShowDualLine = false;
  bool FbPostPaintCheckCursor = false;
  bool FbPaintZoomed = false;
  bool FbZoomed = false;

  // name tables and key tables
  std::unique_ptr<SymTab> Keycodes;
  std::unique_ptr<SymTab> Fnccodes;
  std::vector<Event> FncEvents;  // the commands Fnccodes names, by the index its symbols hold
  TKeyTable DefKeyMap;
  std::unique_ptr<TKeyTable> KeyMap;

  bool UpdateFlag = false;

  // lines: entry 0 holds no line
  std::vector<TLine> FLines;

  // settings
  int32_t* FpTabWidth = nullptr;
  int32_t FProgMax = 0, FProgOld = 0, FProgNew = 0;
  Ident FIdent1;
  Ident FIdentN;
  char FBinPfx = '%';
  Ident FHexPfx;
  char FChrPfx = '\'';
  Ident FStrPfx;

  // shared modes
  bool* pInsertModeF = nullptr;
  bool* pZoomedModeF = nullptr;

  // paint
  bool HadPaintMessageF = false;
  bool HadNewPaintMessageF = false;
  int32_t FWidth = 0;
  int32_t FHeight = 0;

  // fonts
  TFixedFont FTextFont{this};
  TFixedFont FZoomFont{this};
  bool* pZoomedF = nullptr;

  TEditorTimer Timer;

  // document
  std::string FFileName;
  std::string FAlias;
  std::string FComment;
  int32_t FnLines = 0;
  int32_t FnVisible = 0;
  uint32_t FUserFlags = 0;
  bool FReadOnly = false;
  int32_t FStamp = 0;
  int32_t FSession = 0;
  bool FDocChanged = false;
  int32_t FNestLvl = 0;

  // view
  TUndoViewRec FView;
  int32_t FDataV = 0;
  int32_t FPage = 1;
  int32_t FCurr = 1;

  TAuthorString FAuthor;
  void* FUser = nullptr;
  int32_t TimeDate = 0;

  std::string FindStg;
  std::string ReplaceStg;

  // layout
  bool EraseFlag = false;
  int32_t LMarg = 0;
  int32_t VSBSize = 16;
  int32_t HSBSize = 16;
  int32_t FBlinkTime = 500;

  // tabs
  std::string FTabLine;
  TTabMode FTabMode = TTabMode::Fixed;
  int32_t FTabWidth = 8;

  // scrolling
  int32_t FScrollThresh = 0;
  int32_t FScrollPos = 0;
  bool FFixedScrollPos = false;

  // options
  TEditOptions FEditOptions;
  TSaveOptions FSaveOptions;
  TFindOptions FFindOptions;

  // more events
  TShowUser FOnShowUser;
  TOnUserEvent FOnUserEvent;
  TOnUserEvent FOnUser2Event;
  TFindFound FOnFindFound;

  // geometry
  TRect LMargin;
  TRect EditArea;
  int32_t CaretX = 0, CaretY = 0;
  int32_t FSizeX = 0, FSizeY = 0, FCombinedSizeY = 0;
  int32_t CountX = 0, CountY = 0;

  // input
  TShiftState KeyShift;
  int32_t KeyValue = 0;
  int32_t MouseX = 0, MouseY = 0, MouseDelta = 0, MouseWheel = 0;
  bool MouseLeft = false, MouseMiddle = false, MouseRight = false;
  TMouseSelState MouseSelState = TMouseSelState::mssNull;
  bool DblClickF = false;
  int32_t AutoSelX = 0, AutoSelY = 0;
  TAutoMode AutoMode = TAutoMode::amNone;

  // search positions
  int32_t FindLine = 0, FindPosn = 1, EndLine = 0, EndPosn = 1;

  bool EditChangedF = true;

  // hover
  std::string MouseStr;
  std::string MouseStrLine;
  int32_t MouseCol = 0, MouseLine = 0, OverlayX = 0, OverlayY = 0;

  // ---- Painting, the scroll bars and the caret --------------------------------------------
  TCVTScrollBar VScroll;
  TCVTScrollBar HScroll;
  std::function<void()> OnTakeFocus;  // the first paint takes the input focus
  // Where the host draws the caret, in client pixels; moved by every paint.
  struct TCaretPlace {
    int32_t X = 0;
    int32_t Y = 0;
  };
  TCaretPlace CaretPlace;
  TCanvas* FPaintCanvas = nullptr;  // the canvas of the paint under way

  // The mouse wheel: the system's wheel scroll lines, and a turn of WheelDelta (120 a notch) at
  // a client position; false when the host's OnMouseWheel did not handle it.
  int32_t WheelScrollLines = 3;
  bool DoMouseWheel(TShiftState Shift, int32_t WheelDelta, TPoint MousePos);
  void ProcessWheel(TShiftState Shift, int32_t WheelDelta, int32_t X, int32_t Y);

  // Draws the whole client area of the given size, then moves the caret.
  void Paint(TCanvas& PaintCanvas, int32_t ClientWidth, int32_t ClientHeight);
  // Places the two scroll bars along the right and bottom edges of a client of the given size.
  void PlaceScrollBars(int32_t ClientWidth, int32_t ClientHeight);
  void UpdateCaret();
  // The text of line L in its text rectangle Bounds, column 1 at X, the line's top at Y.
  void EditTextRect(TCanvas& C, const TRect& Bounds, int32_t X, int32_t Y, int32_t L);
  // The shown margin fields of line L, whose top is at Y, and the separators after all lines.
  void DrawMarginFields(TCanvas& C, int32_t L, int32_t Y);
  void DrawMarginSeparators(TCanvas& C);

  // ---- Mouse input ----------------------------------------------------------------------------
  // Buttons: 0 left, 1 right, 2 middle. Positions are client pixels.
  void MouseDown(int Button, TShiftState Shift, int32_t X, int32_t Y);
  void MouseUp(int Button, TShiftState Shift, int32_t X, int32_t Y);
  void MouseMove(TShiftState Shift, int32_t X, int32_t Y);
  void Click();
  void DblClick();
  void ProcessMouseDown(int Button, TShiftState Shift, int32_t X, int32_t Y);
  void ProcessMouseMove(TShiftState Shift, int32_t X, int32_t Y);
  void ProcessDblClick(TShiftState Shift, int32_t X, int32_t Y);
  // The word of line Line covering column Col (with Whole: from its start to the end of the
  // line), and the column before it; empty when no identifier or host token covers Col.
  std::string GetTokenAt(int32_t Line, int32_t Col, bool Whole, int32_t& StartCol) const;

  // ---- Find and replace -------------------------------------------------------------------------
  void MoveFindToCursor();
  void FindFirst();
  void ReplFirst();
  void FindNext();
  void ReplNext();
  void Replace(const std::string& Stg);
  void Replace() { Replace(ReplaceStg); }
  void Find();

  // ---- Markers, walks and tool events -------------------------------------------------------------
  // The four families of walks by line metadata.
  enum class TWalkFamily { Marker, UserMsg, Error, User2 };
  void SetMarker(int32_t N);
  void EraseMarker() { SetMarker(0); }
  void SetGeneralMarker() { SetMarker(255); }
  void GotoMarker(int32_t N);
  // The walk from Line (not included) downwards or upwards; Across raises the next- or
  // previous-document event when nothing is found.
  void MoveDownToNextFrom(TWalkFamily Family, bool Across, int32_t Line);
  void MoveUpToNextFrom(TWalkFamily Family, bool Across, int32_t Line);
  void MoveDownToNextFromStart(TWalkFamily Family, bool Across);
  void MoveUpToNextFromEnd(TWalkFamily Family, bool Across);
  void MoveDownToNextMarker() { MoveDownToNextFrom(TWalkFamily::Marker, false, FCurr); }
  void MoveUpToNextMarker() { MoveUpToNextFrom(TWalkFamily::Marker, false, FCurr); }
  void MoveDownToNextMarkerCtrl() { MoveDownToNextFrom(TWalkFamily::Marker, true, FCurr); }
  void MoveUpToNextMarkerCtrl() { MoveUpToNextFrom(TWalkFamily::Marker, true, FCurr); }
  void MoveDownToNextError() { MoveDownToNextFrom(TWalkFamily::Error, false, FCurr); }
  void MoveUpToNextError() { MoveUpToNextFrom(TWalkFamily::Error, false, FCurr); }
  void MoveDownToNextErrorCtrl() { MoveDownToNextFrom(TWalkFamily::Error, true, FCurr); }
  void MoveUpToNextErrorCtrl() { MoveUpToNextFrom(TWalkFamily::Error, true, FCurr); }
  void MoveDownToNextUserMsg() { MoveDownToNextFrom(TWalkFamily::UserMsg, false, FCurr); }
  void MoveUpToNextUserMsg() { MoveUpToNextFrom(TWalkFamily::UserMsg, false, FCurr); }
  void MoveDownToNextUserMsgCtrl() { MoveDownToNextFrom(TWalkFamily::UserMsg, true, FCurr); }
  void MoveUpToNextUserMsgCtrl() { MoveUpToNextFrom(TWalkFamily::UserMsg, true, FCurr); }
  void MoveDownToNextUser2() { MoveDownToNextFrom(TWalkFamily::User2, false, FCurr); }
  void MoveUpToNextUser2() { MoveUpToNextFrom(TWalkFamily::User2, false, FCurr); }
  void MoveDownToNextUser2Ctrl() { MoveDownToNextFrom(TWalkFamily::User2, true, FCurr); }
  void MoveUpToNextUser2Ctrl() { MoveUpToNextFrom(TWalkFamily::User2, true, FCurr); }
  void MoveUpToSameSession();
  void MoveDownToSameSession();
  void MoveUpToNextSession();
  void MoveDownToNextSession();
  void MoveUpToNextTime();
  void MoveDownToNextTime();
  void MoveUpToNextAuthor();
  void MoveDownToNextAuthor();
  int32_t SessionAtLeast(int32_t V) const;
  int32_t SessionAtMost(int32_t V) const;
  int32_t StampAtLeast(int32_t V) const;
  int32_t StampAtMost(int32_t V) const;
  void ShiftViewToFixedPos();
  void SetVisibleFieldLetters(const std::string& S);

  // ---- Construction, paint preparation and the timer ---------------------------------------
  // The window-free part of every paint: first-paint handling, zoom changes, the character cell
  // and the text area for a client of the given size.
  void PrepareForPaint(TCanvas& PaintCanvas, int32_t ClientWidth, int32_t ClientHeight);
  void TimerEvent();
  void UpdateTimeDate();
  void SetCaretSize(int32_t X, int32_t Y);
  void Invalidate();
  // The margin field layout for Fields; returns the margin width (0 before the first paint).
  int32_t LayoutMarginFields(TVisibleFields Fields);

  // ---- Line store --------------------------------------------------------------------------
  bool IsValidLine(int32_t N) const { return FnLines > 0 && N >= 1 && N <= FnLines; }
  void InitLine(int32_t N);
  int32_t CreateNewLineBefore(int32_t N);
  int32_t CreateNewLineAfter(int32_t N);
  void FreeLine(int32_t N);
  void DelLine(int32_t N);
  void MoveLinesDown(int32_t From, int32_t To, int32_t Count);
  void MoveLinesUp(int32_t From, int32_t To, int32_t Count);
  std::string GetLineText(int32_t N) const;
  std::string GetLineData(int32_t N) const;
  void* GetLineUser(int32_t N) const;
  void SetLineUser(int32_t N, void* P);
  void SetLineText(int32_t N, const std::string& S);
  void StoreLineText(int32_t N, const std::string& S);
  int32_t GetNextLine(int32_t N) const;
  int32_t GetPrevLine(int32_t N) const;
  int32_t GetNextVLine(int32_t N) const;
  int32_t GetPrevVLine(int32_t N) const;
  int32_t GetNextVLineScr(int32_t N) const;
  int32_t GetPrevVLineScr(int32_t N) const;
  int32_t GetVLine(int32_t K) const;
  void SetCurrLine(int32_t N);
  void SetFirstSLine(int32_t N);
  void SetNestLevel(int32_t L);

  // ---- View and cursor ---------------------------------------------------------------------
  void UpdateView();
  void GuaranteeLineIsVisible(int32_t N);
  void CheckCursor();
  void InsertChar(char C);
  void MoveToXY(int32_t X, int32_t Line);
  void MoveToVXY(int32_t X, int32_t VLine);
  void CharToScreenXY(int32_t Col, int32_t Line, int32_t& X, int32_t& Y) const;
  void ScreenToFieldXY(int32_t X, int32_t Y, TVisibleField& Field, int32_t& VLine, int32_t& Col) const;
  bool Selected(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2) const;
  // Scroll-bar positions: the visible line number shown at the top, the first column shown.
  void VScrollEvent(int32_t ScrollPos);
  void HScrollEvent(int32_t ScrollPos);
  bool LineIsVisible(int32_t N) const { return IsValidLine(N) && (FLines[N].Flags & kLineVisible); }

  // ---- Selection ---------------------------------------------------------------------------
  // The selected columns [bSel, eSel) of line L for the current corners and mode; both 0 when
  // nothing on it is selected.
  void LineSelection(int32_t L, uint16_t& bSel, uint16_t& eSel) const;
  bool HasSelection() const;
  void SetSelect(int32_t X1, int32_t Y1, int32_t X2, int32_t Y2);
  void ClearSelect();
  bool DeleteBlock();
  void StartSelect();
  void UpdateSelect();
  void SelectWord();
  void SelectLine();
  void SelectBlock();
  void SelectAll();

  // ---- Commands (each bindable by name in the key map) ----------------------------------------
  void DoNothing() {}
  void CursorUp();
  void CursorDown();
  void CursorLeft();
  void CursorRight();
  void PageUp();
  void PageDown();
  void WordLeft();
  void WordRight();
  void MoveToSOL();
  void MoveToEOL();
  void MoveToSOF();
  void MoveToEOF();
  void InsertOn();
  void InsertOff();
  void InsertFlip();
  void TabForward();
  void TabBackward();
  void SetVariTabs();
  void SplitLine();
  void CombineLine();
  void DeleteLine();
  void DupLine();
  void Carret();
  void Backspace();
  void DeleteCmd();
  void DeleteChar();
  void DeleteBlockProc() { DeleteBlock(); }
  void CopyToClip();
  void CutToClip();
  void CopyFromClip();
  void ExpandAll();
  void Expand();
  void Collapse();
  void SelectModeStandard() { SetSelectMode(TSelectType::stStandard); }
  void SelectModeColumn() { SetSelectMode(TSelectType::stColumn); }
  void SelectModeLine() { SetSelectMode(TSelectType::stLine); }
  void SelectModeNext();
  void FindStart();
  void ReplaceStart();
  void FindNextUp();
  void FindNextDown();
  void ToolEvent(int32_t N);

  // ---- Key map and dispatch ------------------------------------------------------------------
  void StoreMethod(Symbol* Sym, const Event& Method);
  Event LoadMethod(const Symbol* Sym) const;
  uint16_t LookUpKey(const std::string& Name) const;
  void ClearDefKeys();
  // Builds the default table from the file; a missing or unreadable file leaves the table as
  // it is (false), so the keys keep working.
  bool LoadDefKeys(const std::string& FileName);
  bool AddDefKeys(const std::string& FileName);
  void AddDefKey(int Shift, int Alt, const Event& E, int Key, int Ctrl);
  void AddDefKey(int Shift, int Alt, const TNotifyEvent& Handler, int Key, int Ctrl);
  void ClearKeys();
  bool LoadKeys(const std::string& FileName);
  bool AddKeys(const std::string& FileName);
  void AddKey(int Shift, int Alt, const Event& E, int Key, int Ctrl);
  void AddKey(int Shift, int Alt, const TNotifyEvent& Handler, int Key, int Ctrl);
  const std::vector<std::string>& KeyMapping() const { return fKeyMapping; }
  void SetKeyMapping(const std::vector<std::string>& Lines);
  // Applies one key-map line to the default table, or to the second table when ToKeyMap is set.
  void ApplyKeyMapLine(const std::string& Line, bool ToKeyMap);
  void ProcessKey(uint16_t Key, TShiftState Shift);
  void KeyDown(uint16_t& Key, TShiftState Shift);
  // A typed character as a Unicode code point; one that Windows-1252 cannot hold types "?".
  void KeyPress(char32_t& Key);
  void KeyUp(uint16_t& Key, TShiftState Shift);

  // ---- Services for the host -----------------------------------------------------------------
  void AddLine(const std::string& S, bool NoUpdate = false);
  void SetErrorStr(int32_t N, const std::string& S);
  void SetErrorIgnoreStr(int32_t N, const std::string& S);
  std::string GetErrorStr(int32_t N) const;
  std::string GetErrorIgnoreStr(int32_t N) const;
  void ClearErrorStr(int32_t N);
  void ClearErrorIgnoreStr(int32_t N);
  void ClearUserStr(int32_t N);
  void ClearErrors();
  void ClearErrorIgnores();
  void ClearUser();
  bool IsBlankLine(int32_t N) const;
  void ShowLine(int32_t N);
  void SetRunLine(int32_t Value);
  void SetOverlayStr(const std::string& S);
  void SetOverlayBox(int32_t W, int32_t H);
  void SetbFormattedStrings(bool Value);
  void SetbShowDualLine(bool Value);
  void InsertText(const std::string& S);
  void GetSectionEntries(const std::string& Section, std::vector<std::string>& Strings) const;
  void ClearSection(const std::string& Section);
  void SetSectionEntry(const std::string& Section, const std::string& Key, const std::string& Value);
  void AddLineToSection(const std::string& Section, const std::string& S);
  void FocusGained() { FFocused = true; }
  void FocusLost() { FFocused = false; }

  // ---- Colouring tokenizer -----------------------------------------------------------------
  void Compress(int32_t Line, bool Quick);
  TCharClasses CharClasses() const;
  void StringToInt(const std::string& S, int32_t Start, int32_t Stop, int64_t& Value, bool& Error) const;
  void StringToFloat(const std::string& S, int32_t Start, int32_t Stop, double& Value, bool& Error) const;
  void StringToStr(const std::string& S, int32_t Start, int32_t Stop, std::string& Value, bool& Error) const;

  // ---- Fonts, colours and zoom -------------------------------------------------------------
  TFixedFont& CurrentFont() { return bZoomed() ? FZoomFont : FTextFont; }
  void SetTextFont(const TFixedFont& Value);
  void SetZoomFont(const TFixedFont& Value);
  void FontChanged(TObject* Sender);
  void SetMarginColor(TColor Value);
  void SetMarginLineColor(TColor Value);
  void SetMarginLine2Color(TColor Value);
  void SetEditLineColor(TColor Val);
  void SetRunColor(TColor Val);
  void SetOverlayColor(TColor C);
  void SetTextColour(TColor Colour);
  void SetCommentColour(TColor Colour);
  void SetBackgroundColour(TColor Colour);
  TColor CalcEditLineColor() const;
  bool bZoomed() const;
  void SetbZoomed(bool Value);
  void ZoomOn();
  void ZoomOff();
  void ZoomToggle();
  void CopyTextAttributesToZoom();
  void Report(const std::string& S);
  bool CanTerminate();

  // ---- Properties --------------------------------------------------------------------------
  void SetEditOptions(TEditOptions Value);
  void SetSelectMode(TSelectType Value);
  void SetVisibleFields(TVisibleFields Value);
  void SetUserWidthChars(int32_t Value);
  void SetUser2Width(int32_t Value);
  void SetMargin(int32_t Value);
  void SetBlinkTime(int32_t Value);
  void SetHorzSize(int32_t Value);
  void SetVertSize(int32_t Value);
  void SetScrollPos(int32_t Value);
  void SetAuthor(const std::string& Value);
  int32_t TabWidth() const { return FpTabWidth ? *FpTabWidth : FTabWidth; }
  void SetTabWidth(int32_t Value);
  // The tab width wherever it is used: a width below 1 counts as 1.
  int32_t EffectiveTabWidth() const { return TabWidth() < 1 ? 1 : TabWidth(); }
  bool InsertMode() const;
  bool ReadOnly() const { return FReadOnly || FEditOptions.Contains(TEditOption::eoReadOnly); }

  // ---- Progress ----------------------------------------------------------------------------
  void ProgressStart(int32_t Max);
  void ProgressStep(int32_t N);
  void ProgressEnd();

  // ---- Undo notes (called by the line store) -----------------------------------------------
  void UndoSaveDeleted(int32_t N);
  void UndoSaveOverwritten(int32_t N);
  void UndoSaveInserted(int32_t N);
  void UndoFreeAll();
  void EditBegin();
  void EditCommit();
  void Undo();
  void Redo();
  void UndoFreeFromEntry(int32_t R);
  void UndoDump();
  const TUndoRec* UndopAll() const { return UndoHistory.empty() ? nullptr : &UndoHistory.front(); }
  const TUndoRec* UndopLast() const { return UndoHistory.empty() ? nullptr : &UndoHistory.back(); }

  // ---- Documents: plain text, the older editor's block files, the formatted format ------------
  // The byte writer and reader of the formatted format (the host's user-block handlers use
  // them too). A load reads the whole file; `LoadFile` views its bytes while the load runs.
  TByteSink* SaveFile = nullptr;  // where the writer's flushes go while a save runs
  std::string_view LoadFile;
  std::vector<uint8_t> Buffer;  // the writer's bytes since the last flush (at most 1 MiB)
  int64_t BufStart = 0;         // file offset of Buffer's first byte
  int64_t BufPtr = 0;           // file offset of the next byte to read or write
  int64_t BufEnd = 0;           // writer: one past the last byte; reader: end of the block
  int64_t BufLen = 0;           // reader: one past the last byte of the file
  uint16_t CheckSum = 0;
  TDocResult SaveStatus;        // the first failure of the running save
  // How the last load went; a damaged formatted document stays reported here until the next
  // load, so the host can warn before it saves over the file.
  TDocResult LoadStatus;

  void SaveByte(uint8_t B);
  void SaveWord(uint16_t W);
  void SaveLong(uint32_t L);
  void SaveString(std::string_view S);
  void SaveBlock(const void* Buf, int32_t Count);
  void SaveWordAt(int64_t Pos, uint16_t W);
  void SaveFlush();
  // Records a failure of the running save; the first one is what the save reports.
  void SaveFailed(TDocStatus Status, const std::string& Message);
  uint32_t ReadByte();
  uint32_t ReadWord();
  uint32_t ReadLong();
  void ReadString(std::string& S);
  void ReadBlock(void* Buf, int32_t Count);

  // Life cycle.
  void OpenDocument(const std::string& FileName);
  void UnLoadDocument();
  void CloseDocument() { UnLoadDocument(); }
  void* FindDocument(const std::string&) const { return nullptr; }
  void* FindDocumentAlias(const std::string&) const { return nullptr; }
  void ShowDocument() { Invalidate(); }
  void ClearChanges();

  // Plain text. The loaders answer dsKept when the host kept unsaved changes.
  TDocResult LoadTextDocument(const std::string& FileName);
  TDocResult InsertTextDocument(const std::string& FileName);
  TDocResult LoadTextStrings(const std::vector<std::string>& Strings);
  void InsertTextStrings(const std::vector<std::string>& Strings);
  TDocResult SaveTextDocument(const std::string& FileName, bool Overwrite);

  // The older editor's block files; CPU names the keyword table's family ("AVR", "Z80" ...).
  TDocResult LoadOrtaSysDocument(const std::string& FileName, const std::string& CPU);
  TDocResult LoadOrtaSysBytes(const std::string& FileName, std::string_view Bytes, const std::string& CPU);
  TDocResult InsertOrtasysDocument(const std::string& FileName, const std::string& CPU);
  void InsertOrtasysBytes(std::string_view Bytes, const std::string& CPU);
  TDocResult ExportDocumentToOldOrtaSys(const std::string& FileName, bool Overwrite);
  TDocResult WriteOldOrtaSys(TByteSink& Sink);

  // The formatted document (extension "CVA").
  TDocResult SaveDocument(const std::string& FileName, bool Overwrite);
  TDocResult WriteDocument(TByteSink& Sink);
  TDocResult LoadDocument(const std::string& FileName);
  TDocResult LoadDocumentBytes(const std::string& FileName, std::string_view Bytes);

 private:
  // A page key's move: a screen of visible lines (less the scroll threshold) by `step`.
  void MovePage(int32_t (TCVTEditor::*step)(int32_t) const);
  void SetFindStart();
  bool FindMatchAt(const std::string& S, int32_t Posn) const;
  bool FindStep(int32_t& L, std::string& S, int32_t& Count, bool& Done);
  void WalkTo(int32_t Target, bool Found, bool Across, TWalkFamily Family, bool Down);
  bool WalkQualifies(TWalkFamily Family, const TLine& Line) const;
  void MouseToLine(TVisibleField Field, int32_t VLine, int32_t Col);
  void FinishMouseStep();
  void UpdateHover(int32_t X, int32_t Y);
  void PaintLine(TCanvas& C, int32_t L, int32_t X, int32_t Y);
  void DrawErrorText(TCanvas& C, const TRect& TextRect, int32_t L, int32_t Y);
  void DrawOverlay(TCanvas& C);
  void FinishFirstPaint();
  void BuildNameTables();
  void BindKey(TKeyTable& Table, int Shift, int Alt, const Event& E, int Key, int Ctrl);
  bool ReadKeyFile(const std::string& FileName, std::vector<std::string>& Lines) const;
  void EnsureCursorLine();
  void MoveCursor(int32_t Line, int32_t Column);
  void FinishLineEdit(int32_t L);
  void FinishStructureEdit();
  void SetInsertMode(bool Value);
  bool IsIdentAt(const std::string& Text, int32_t Col) const;
  void NoteLineState(TUndoFragType Type, int32_t N);
  void ApplyFragments(const TUndoFragList& List);
  void RestoreView(const TUndoViewRec& View);
  void SetCursorRow(int32_t Row);
  void GrowLines();
  int32_t CreateFirstLine();
  void NoteLineCountChange();
  void LinkVisible(int32_t L, int32_t& Last);
  int32_t StepBackVisible(int32_t From, int32_t Count) const;

  // Documents.
  bool StartLoad();
  void FinishLoad();
  void EnsureFirstLine();
  void ClampLoadedView();
  int32_t InsertLoadedLine(int32_t After, const std::string& Text);
  void InsertLines(const std::vector<std::string>& Lines);
  bool AskOverwrite(std::string& FileName);
  TDocResult SaveThroughFile(const std::string& FileName, const std::function<TDocResult(TByteSink&)>& Write);
  void BeginSave(TByteSink& Sink);
  TDocResult EndSave();
  void BeginLoad(std::string_view Bytes);
  void EndLoad();
  int64_t BeginBlock();
  void EndBlock(int64_t Start, int32_t Block);
  void SaveUserBlock(const std::function<void()>& Handler);
  void SaveShortString(std::string_view S, std::size_t Max);
  void SaveLineBlock(int32_t L, uint16_t Flags);
  TDocResult ReadFormatted(std::string_view Bytes);
  bool LoadDocumentBlock(uint16_t& Flags, int64_t& End);
  int32_t LoadLineBlock(int32_t After, uint16_t Flags);
  void ReadShortString(std::string& S, std::size_t Max);
  void ReadUserBlock(const std::function<void(int32_t)>& Handler);
};

}  // namespace editor
