#pragma once
// TCVTEditor, the source editor control's window-free core: the line store, the visible-line
// chain and folding, the view and cursor, fonts and colours, the colouring tokenizer, undo and
// redo, the editing commands, the key map and the services the host calls. The host supplies
// the canvas it paints on, the clipboard, the clock and the repaint request; it calls
// PrepareForPaint at every paint and TimerEvent every 100 ms while Timer.Enabled is set.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/Canvas.h"
#include "editor/DosDateTime.h"
#include "editor/EditorTypes.h"
#include "editor/FindOptions.h"
#include "editor/FixedFont.h"
#include "editor/Tokenizer.h"
#include "editor/UndoRecords.h"

namespace editor {

// The editor's 100 ms timer; the host runs TimerEvent at each tick while it is enabled.
struct TEditorTimer {
  bool Enabled = false;
  int32_t Interval = 100;
};

// Work done by the line store and the view, counted so that tests can show how work grows with
// the size of a document.
struct TWorkCount {
  uint64_t ViewLines = 0;    // lines visited by UpdateView
  uint64_t ChainSteps = 0;   // steps along the visible chain
  uint64_t RecordMoves = 0;  // line records moved to open or close a gap
  uint64_t Scans = 0;        // Compress calls
};

class TCVTEditor : public TObject {
 public:
  explicit TCVTEditor(TLocalClock LocalClock = {});
  ~TCVTEditor() override;
  TCVTEditor(const TCVTEditor&) = delete;
  TCVTEditor& operator=(const TCVTEditor&) = delete;

  // ---- Host environment -------------------------------------------------------------------
  TCanvas* Canvas = nullptr;           // where the editor measures text (set by the host)
  std::function<void()> OnInvalidate;  // asks the host for a repaint
  TLocalClock LocalClock;
  mutable TWorkCount Work;
  TColor FColor = colors::clBtnFace;   // the control's Color

  // ---- Fields ------------------------------------------------------------------------------
  TMouseState FMouseState;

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
  int32_t rhsAuthor = 0, delxAuthor = 0;
  int32_t lhsMarker = 0, rhsMarker = 0, delxMarker = 0;
  int32_t lhsTime = 0, rhsTime = 0;
  int32_t lhsDate = 0, rhsDate = 0, delxDate = 0;
  int32_t lhsSession = 0, rhsSession = 0, delxSession = 0;
  int32_t lhsLine = 0, rhsLine = 0, delxLine = 0;
  int32_t lhsError = 0, rhsError = 0, delxError = 0;
  int32_t lhsUser = 0, rhsUser = 0, delxUser = 0;
  int32_t lhsDebug = 0, rhsDebug = 0;
  int32_t lhsUser2 = 0, rhsUser2 = 0;
  int32_t delxDebug = 0;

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

 private:
  void NoteLineState(TUndoFragType Type, int32_t N);
  void ApplyFragments(const TUndoFragList& List);
  void RestoreView(const TUndoViewRec& View);
  void SetCursorRow(int32_t Row);
  void GrowLines();
  void LinkVisible(int32_t L, int32_t& Last);
  int32_t StepBackVisible(int32_t From, int32_t Count) const;
};

}  // namespace editor
