/*
 * Gives source labels the values of option controls. Each control statement reads its operands,
 * builds an identity key, finds or creates the control with that key and defines the label from
 * its value. The controls stay in A.OptionControls between passes and runs, which is how a value
 * changed in the window reaches the next pass. MarkOptionsUnseen and SweepUnseenOptions bracket a
 * run: lookup and creation mark a control as referenced, and the sweep removes the unmarked ones.
 * OPTIONSIZE has to precede the statements it affects, because its flag and height enter both key
 * and placement.
 */
#include "assembler/OptionComponents.h"

#include <algorithm>

#include "assembler/AsmContext.h"
#include "assembler/Common.h"
#include "assembler/Diagnostics.h"
#include "assembler/Evaluator.h"
#include "assembler/StatementHelpers.h"
#include "assembler/SymbolTable.h"
#include "assembler/Wrap32.h"
#include "platform/Strings.h"

namespace assembler {
namespace {

// The word ends the identity key, so a NUM and a FLOAT control with the same label, place and
// caption remain two controls.
const char* KindWord(TOptionKind kind) {
  switch (kind) {
    case TOptionKind::Bool: return "BOOLEAN";
    case TOptionKind::Num: return "NUM";
    case TOptionKind::Float: return "FLOAT";
    case TOptionKind::List: return "LIST";
  }
  return "";
}

// The operands of one option statement, as read.
struct OptionOperands {
  int32_t Left = 0, Top = 0;
  std::string Caption;
  long double Default = 0;
  std::vector<std::string> Items;
};

// left, top, caption, then the default or the items. False after a missing operand or comma,
// which has been reported.
bool ReadOperands(AsmContext& A, TOptionKind kind, OptionOperands& op) {
  op.Left = IntExpression(A);
  if (!ExpectComma(A)) return false;
  op.Top = IntExpression(A);
  if (!ExpectComma(A)) return false;
  StringExpression(A, op.Caption);
  if (!ExpectComma(A)) return false;
  switch (kind) {
    // Reduced to 0 or 1 so that the default equals what a box gives: 5 starts as 1.
    case TOptionKind::Bool: op.Default = IntExpression(A) != 0 ? 1 : 0; break;
    case TOptionKind::Num: op.Default = IntExpression(A); break;
    case TOptionKind::Float: op.Default = FloatExpression(A); break;
    case TOptionKind::List:
      // Reads at least one item, so entry 0, where a list starts, exists.
      do {
        op.Items.emplace_back();
        StringExpression(A, op.Items.back());
      } while (AcceptComma(A));
      break;
  }
  return true;
}

int32_t Width(OptionHost* host, const std::string& text) { return host ? host->TextWidth(text) : 0; }

TOptionPlacement Place(const OptionComponentsState& s, TOptionKind kind, const OptionOperands& op) {
  TOptionPlacement p;
  p.Kind = kind;
  p.Caption = op.Caption;
  p.Items = op.Items;
  p.Default = op.Default;
  p.bInGroupBox = s.bOptionsInGroupBox;
  p.Left = op.Left;
  p.Top = op.Top;
  if (p.bInGroupBox) {
    // In the group box, 0, 0 asks for the standard place. Any other Top is moved down by the basic
    // group height: 10 becomes 61.
    if (op.Left == 0 && op.Top == 0) {
      p.Left = 544;
      p.Top = kind == TOptionKind::List ? 14 : 16;
    } else {
      p.Top = WrapAdd(op.Top, kAssembleGroupHeight);
    }
  }
  switch (kind) {
    case TOptionKind::Bool: p.Width = Width(s.Host, op.Caption) + 20; break;
    case TOptionKind::Num:
    case TOptionKind::Float:
      p.Width = 100;
      p.LabelLeft = p.Left + 114;
      break;
    case TOptionKind::List: {
      int32_t widest = 0;
      for (const std::string& item : op.Items) widest = std::max(widest, Width(s.Host, item));
      // Multiplies before dividing, as the arithmetic is integral: a widest entry of 200 gives 210
      // + 25 = 235, and with Left at 10 the label goes to 259.
      p.Width = widest * 105 / 100 + 25;
      p.LabelLeft = p.Left + p.Width + 14;
      break;
    }
  }
  p.LabelTop = p.Top + 2;
  return p;
}

TMyOptionComp& CreateOption(OptionComponentsState& s, const std::string& key, TOptionKind kind,
                            const OptionOperands& op) {
  // List nodes don't move, so the returned reference holds while other controls are added or
  // removed.
  TMyOptionComp& c = s.OptionComponentList.emplace_front();
  c.Name = key;
  // Without this mark the sweep after the same run would remove the new control.
  c.bReferenced = true;
  c.Kind = kind;
  c.Default = op.Default;  // a list starts at its first entry, 0
  if (s.Host) {
    c.Widget = s.Host->CreateOptionWidget(Place(s, kind, op));
    if (!s.bOptionsInGroupBox) s.Host->ShowOptionsPage(true);
  }
  return c;
}

void GiveLabel(AsmContext& A, TRec* label, TOptionKind kind, long double value) {
  if (kind == TOptionKind::Float) {
    DefineFloat(A, label, value);
    return;
  }
  // A numeric edit may hold a fraction, so 2.5 becomes 3; a box or a list gives whole numbers,
  // which the cast keeps. WrapFrom64 then brings the result to 32 bits.
  const int64_t whole = kind == TOptionKind::Num ? RoundHalfUp(value) : static_cast<int64_t>(value);
  DefineLabel(A, label, WrapFrom64(whole));
}

// The controls' values, places and keys outlive the passes (and the window's may be changed by
// the user at any pump): the closing pass of a source with option controls reads the source.
void OptionStatement(AsmContext& A, TOptionKind kind) {
  Spoil(A.Rehearsal);
  TRec* label = A.Driver.PendingLabel;
  // The statement takes the label over from the driver at once; from here GiveLabel defines it,
  // and only after all operands were read.
  A.Driver.PendingLabel = nullptr;
  if (!label) {
    ReportError(A, errSyntax);
    return;
  }
  OptionOperands op;
  if (!ReadOperands(A, kind, op)) return;
  OptionComponentsState& s = A.OptionControls;
  // The default and the items are not in the key, so a source that changes only those finds the
  // existing control with its present value.
  const std::string key = OptionKey(s, label->Name, op.Left, op.Top, op.Caption, kind);
  const TMyOptionComp* c = FindOption(s, key);
  if (!c) {
    // The limit applies to new controls only: with 256 in the list, a statement whose key is found
    // still works.
    if (s.OptionComponentList.size() >= kMaxOptionControls) {
      ReportError(A, errOutOfResources);
      return;
    }
    c = &CreateOption(s, key, kind, op);
  }
  GiveLabel(A, label, kind, c->Value());
}

}  // namespace

std::string OptionKey(const OptionComponentsState& s, const std::string& label, int32_t left, int32_t top,
                      const std::string& caption, TOptionKind kind) {
  // The prefix keeps a control in the group box apart from one with the same operands on the
  // options page.
  std::string key = s.bOptionsInGroupBox ? "[UAP]" : "";
  key += label;
  platform::AppendHex(key, static_cast<uint32_t>(s.AssembleGroupHeight), 8);
  // The cast gives negative places a plain hexadecimal form: -1 is written as eight F digits.
  platform::AppendHex(key, static_cast<uint32_t>(left), 8);
  platform::AppendHex(key, static_cast<uint32_t>(top), 8);
  key += caption;
  key += KindWord(kind);
  return key;
}

// Statements with equal keys share one control, and so one value.
TMyOptionComp* FindOption(OptionComponentsState& s, const std::string& key) {
  for (TMyOptionComp& c : s.OptionComponentList)
    if (c.Name == key) {
      c.bReferenced = true;
      return &c;
    }
  return nullptr;
}

void SetAssembleGroupHeight(OptionComponentsState& s, int32_t height) {
  // Kept before the assignment because the host moves the pages by the difference of the two
  // heights.
  const int32_t old = s.AssembleGroupHeight;
  s.AssembleGroupHeight = height;
  if (s.Host) s.Host->SetAssembleGroupHeight(old, height);
}

void FreeOptionComponents(OptionComponentsState& s) {
  s.OptionComponentList.clear();
  s.bOptionsInGroupBox = false;
  if (s.Host) s.Host->ShowOptionsPage(false);
  // Goes through the setter so that the window moves back too: after OPTIONSIZE 100 the host is
  // told 151 and 51.
  SetAssembleGroupHeight(s, kAssembleGroupHeight);
}

void OptionBoolStatement(AsmContext& A) { OptionStatement(A, TOptionKind::Bool); }
void OptionIntStatement(AsmContext& A) { OptionStatement(A, TOptionKind::Num); }
void OptionFloatStatement(AsmContext& A) { OptionStatement(A, TOptionKind::Float); }
void OptionListStatement(AsmContext& A) { OptionStatement(A, TOptionKind::List); }

void OptionSizeStatement(AsmContext& A) {
  Spoil(A.Rehearsal);
  const int32_t n = IntExpression(A);
  // Checked before any state changes, so a refused size leaves flag and height as they were. Zero
  // is accepted and gives the basic height of 51.
  if (n < 0 || n > kMaxOptionSize) {
    ReportError(A, errRange);
    return;
  }
  A.OptionControls.bOptionsInGroupBox = true;
  SetAssembleGroupHeight(A.OptionControls, n + kAssembleGroupHeight);
}

// Only clears marks, so after a run that isn't swept every control is still there with its value.
void MarkOptionsUnseen(AsmContext& A) {
  for (TMyOptionComp& c : A.OptionControls.OptionComponentList) c.bReferenced = false;
}

void SweepUnseenOptions(AsmContext& A) {
  OptionComponentsState& s = A.OptionControls;
  // The next run starts on the options page again until it meets an OPTIONSIZE.
  s.bOptionsInGroupBox = false;
  s.OptionComponentList.remove_if([](const TMyOptionComp& c) { return !c.bReferenced; });
}

}  // namespace assembler
