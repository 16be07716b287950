#pragma once
// Option controls that a source places on the main window: check boxes, numeric edits and lists
// whose values come back into the source as symbols. The list of controls, their identity keys,
// placement and values live here, window-free; the window draws them through OptionHost. Without
// a host (vesk-asm) every control is kept all the same and gives the value it would start with,
// so a headless run assembles exactly as the window does before the user changes anything.
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <vector>

namespace assembler {

struct AsmContext;

enum class TOptionKind { Bool, Num, Float, List };

// What the window needs to create one control.
struct TOptionPlacement {
  TOptionKind Kind = TOptionKind::Bool;
  std::string Caption;
  std::vector<std::string> Items;  // a list's entries, the first one selected
  long double Default = 0;         // a box's check (0 or 1), an edit's value
  bool bInGroupBox = false;        // on gbAssemble, else on tsOptions
  int32_t Left = 0, Top = 0, Width = 0;
  int32_t LabelLeft = 0, LabelTop = 0;  // the caption label of an edit or a list
};

// One control the window shows; destroying it removes it from the window.
class TOptionWidget {
 public:
  virtual ~TOptionWidget() = default;
  // A box gives 1 when checked, an edit its value, a list the index of its selected entry.
  virtual long double Value() const = 0;
};

class OptionHost {
 public:
  virtual ~OptionHost() = default;
  virtual int32_t TextWidth(const std::string& text) = 0;  // in the font of the code view
  virtual std::unique_ptr<TOptionWidget> CreateOptionWidget(const TOptionPlacement& placement) = 0;
  virtual void ShowOptionsPage(bool visible) = 0;
  // The source page control and the splitter move by the old height minus the new one.
  virtual void SetAssembleGroupHeight(int32_t oldHeight, int32_t height) = 0;
};

inline constexpr int32_t kAssembleGroupHeight = 51;
inline constexpr int32_t kMaxOptionSize = 1000;      // OPTIONSIZE beyond this is error 206
inline constexpr size_t kMaxOptionControls = 256;    // one more is error 212

struct TMyOptionComp {
  std::string Name;  // the identity key
  bool bReferenced = false;
  TOptionKind Kind = TOptionKind::Bool;
  long double Default = 0;                 // the value without a window
  std::unique_ptr<TOptionWidget> Widget;   // none without a host
  long double Value() const { return Widget ? Widget->Value() : Default; }
};

struct OptionComponentsState {
  std::list<TMyOptionComp> OptionComponentList;  // newest first
  bool bOptionsInGroupBox = false;
  int32_t AssembleGroupHeight = kAssembleGroupHeight;
  OptionHost* Host = nullptr;  // not owned; none headless
};

// The identity key: a statement whose label, place, caption, kind or group height changes makes
// a new control.
std::string OptionKey(const OptionComponentsState& s, const std::string& label, int32_t left, int32_t top,
                      const std::string& caption, TOptionKind kind);
// The control with that key, marked referenced; or none.
TMyOptionComp* FindOption(OptionComponentsState& s, const std::string& key);
// The group box beside the Assemble button takes `height`; the window moves the pages with it.
void SetAssembleGroupHeight(OptionComponentsState& s, int32_t height);
// Every control freed, the options page hidden and the group box back to its own height.
void FreeOptionComponents(OptionComponentsState& s);

// The statements: OPTIONBOOL, OPTIONINT, OPTIONFLOAT and OPTIONLIST each begin with the label
// that takes the control's value; OPTIONSIZE n puts the controls that follow on gbAssemble.
void OptionBoolStatement(AsmContext& A);
void OptionIntStatement(AsmContext& A);
void OptionFloatStatement(AsmContext& A);
void OptionListStatement(AsmContext& A);
void OptionSizeStatement(AsmContext& A);

// The pass driver's hooks: every control unseen when a run starts; after a successful run the
// ones it did not declare are removed.
void MarkOptionsUnseen(AsmContext& A);
void SweepUnseenOptions(AsmContext& A);

}  // namespace assembler
