#pragma once
// The editor control's shared types: the line record, the enumerations and their sets, colours
// and rectangles, and the event signatures the host binds.
#include <bitset>
#include <cstdint>
#include <functional>
#include <string>

namespace editor {

// Root of the objects that are passed as the sender of an event.
class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

// A colour as the system keeps it: $00BBGGRR, or a system colour with the top byte $FF.
using TColor = uint32_t;

namespace colors {
constexpr TColor clBlack = 0x000000;
constexpr TColor clWhite = 0xFFFFFF;
constexpr TColor clRed = 0x0000FF;
constexpr TColor clAqua = 0xFFFF00;
constexpr TColor clHighlight = 0xFF00000D;
constexpr TColor clHighlightText = 0xFF00000E;
constexpr TColor clBtnFace = 0xFF00000F;
constexpr TColor clBtnShadow = 0xFF000010;
constexpr TColor clBtnHighlight = 0xFF000014;
constexpr TColor cl3DLight = 0xFF000016;
}  // namespace colors

struct TPoint {
  int32_t X = 0;
  int32_t Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct TRect {
  int32_t Left = 0;
  int32_t Top = 0;
  int32_t Right = 0;
  int32_t Bottom = 0;
  int32_t Width() const { return Right - Left; }
  int32_t Height() const { return Bottom - Top; }
  bool operator==(const TRect&) const = default;
};

// A set over an enumeration whose values run from 0.
template <typename E, std::size_t N = 32>
class TSet {
 public:
  TSet() = default;
  TSet(std::initializer_list<E> items) {
    for (E e : items) Include(e);
  }
  bool Contains(E e) const { return bits_.test(static_cast<std::size_t>(e)); }
  void Include(E e) { bits_.set(static_cast<std::size_t>(e)); }
  void Exclude(E e) { bits_.reset(static_cast<std::size_t>(e)); }
  bool Empty() const { return bits_.none(); }
  bool operator==(const TSet&) const = default;

 private:
  std::bitset<N> bits_;
};

// A set of 8-bit characters (the tokenizer's character classes).
using Ident = std::bitset<256>;

inline bool InIdent(const Ident& set, char c) { return set.test(static_cast<unsigned char>(c)); }

enum class TEditOption { eoShowCollapsed, eoInsertMode, eoReadOnly, eoErrorLine, eoErrorOverwrite };
using TEditOptions = TSet<TEditOption>;

enum class TVisibleField {
  vfMarkers,
  vfTime,
  vfDate,
  vfLine,
  vfError,
  vfChars,
  vfVoid,
  vfSession,
  vfAuthor,
  vfUser,
  vfDebug,
  vfUser2,
  vfNone
};
using TVisibleFields = TSet<TVisibleField, 16>;

enum class TSaveOption {
  DocumentStatus,
  DocumentTabs,
  DocumentSelection,
  DocumentUser,
  LineTimeDate,
  LineSession,
  LineFlags,
  LineMarks,
  LineUser,
  LineErrors,
  LineAuthor
};
using TSaveOptions = TSet<TSaveOption>;

enum class TSelectType { stStandard, stColumn, stLine };
enum class TTabMode { Default, Fixed, Variable, Auto };
enum class TUndoFragType { uftVoid, uftInsertLine, uftOverwriteLine, uftDeleteLine };
enum class TUserEvent { ueDblClk, ueMouseDown, ueMouseMove };
enum class TFindNextReason { fnrFind, fnrError, fnrMarker, fnrUserMsg, fnrUser2 };
enum class TSaveAction { SaveOverwrite, SaveRename, SaveAbort };
enum class TMouseSelState { mssNull, mssInChars, mssInMargin };
enum class TAutoMode { amNone, amWord, amLine, amBlock, amAll };

// The modifier keys and mouse buttons of an input event.
enum class TShiftKey { ssShift, ssAlt, ssCtrl, ssLeft, ssRight, ssMiddle, ssDouble };
using TShiftState = TSet<TShiftKey, 8>;

// A short string of at most 9 characters.
constexpr std::size_t kAuthorMax = 9;
using TAuthorString = std::string;

// Flags of a line.
constexpr uint8_t kLineExpanded = 1;
constexpr uint8_t kLineVisible = 2;

// Column that stands for the end of a line in selections.
constexpr int32_t kEndOfLine = 65535;

struct TLine {
  int8_t ComLi = 0;
  int8_t ComLo = 0;
  int8_t Nesti = 0;
  int8_t Nesto = 0;
  uint16_t bSel = 0;
  uint16_t eSel = 0;
  uint16_t UserFlags = 0;
  int32_t VLineNo = 0;
  uint8_t Flags = kLineExpanded;
  uint8_t Mark = 0;
  uint8_t SMark = 0;
  int32_t Stamp = 0;
  int32_t Session = 0;
  std::string ErrorMsg;
  std::string ErrorMsgIgnore;
  std::string UserMsg;
  std::string UserMsg2;
  bool Changed = false;
  std::string Text;
  std::string Data;
  void* User = nullptr;
  TAuthorString Author;
  int32_t NextV = 0;
  int32_t PrevV = 0;
};

// The view: top line, cursor line, their visible numbers, scroll column, cursor column and the
// two selection corners.
struct TUndoViewRec {
  int32_t Top = 0;
  int32_t Row = 0;
  int32_t VTop = 0;
  int32_t VRow = 0;
  int32_t Left = 0;
  int32_t Column = 0;
  int32_t SelX1 = 0;
  int32_t SelY1 = 0;
  int32_t SelX2 = 0;
  int32_t SelY2 = 0;
  bool operator==(const TUndoViewRec&) const = default;
};

struct TMouseState {
  TShiftState Shift;
  bool Left = false;
  bool Middle = false;
  bool Right = false;
  TVisibleField Field = TVisibleField::vfVoid;
  int32_t MouseCharX = 0;
  int32_t MouseCharY = 0;
};

class TCanvas;
class TCVTEditor;

// Event signatures; the sender comes first.
using TPaintLineEvent =
    std::function<void(TObject* Sender, TCanvas& Canvas, int32_t Line, const TRect& Area, bool& Handled)>;
using TToolEvent = std::function<void(TObject* Sender, int32_t Event)>;
using TEditEvent = std::function<void(TCVTEditor& Sender)>;
using TRequestOverwrite =
    std::function<void(TObject* Sender, std::string& Filename, TSaveAction& Action)>;
using TRequestSaveFile = TNotifyEvent;
using TSaveDocEvent = TNotifyEvent;
using TFindFound = TNotifyEvent;
using TSaveLineEvent = std::function<void(TObject* Sender, int32_t Line)>;
using TLoadDocEvent = std::function<void(TObject* Sender, int32_t N)>;
using TLoadLineEvent = std::function<void(TObject* Sender, int32_t Line, int32_t N)>;
using TFindProcEvent = std::function<void(TObject* Sender, int32_t Line, int32_t Count, bool& Done)>;
using TFindEvent = std::function<void(TObject* Sender, int32_t Line, int32_t Posn, bool& Done)>;
using TFindNextDoc = std::function<void(TObject* Sender, TFindNextReason Reason)>;
using TReportEvent = std::function<void(const std::string& S)>;
using TShowProgress = std::function<void(int32_t pos)>;
// The host's classifier: claims Size characters of S from SPosn on and returns their Code.
using TSymbolSearch =
    std::function<void(const std::string& S, int32_t SPosn, int32_t Length, int32_t& Size, uint32_t& Code)>;
using TShowDebug = std::function<std::string(TObject* Sender, int32_t Line)>;
using TShowUser = std::function<void(TObject* Sender, int32_t Line, TCanvas& Canvas, const TRect& MarginR,
                                     bool& bShowText)>;
using TOnUserEvent = std::function<void(TObject* Sender, int32_t Line, TShiftState Shift, TUserEvent Event)>;
using TKeyEvent = std::function<void(TObject* Sender, uint16_t& Key, TShiftState Shift)>;
using TKeyPressEvent = std::function<void(TObject* Sender, char32_t& Key)>;
using TMouseEvent = std::function<void(TObject* Sender, int Button, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseMoveEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t X, int32_t Y)>;
using TMouseWheelEvent = std::function<void(TObject* Sender, TShiftState Shift, int32_t WheelDelta,
                                            TPoint MousePos, bool& Handled)>;

}  // namespace editor
