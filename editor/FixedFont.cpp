/*
 * Setters here store a new value and then call Changed, and a value equal to the present one ends
 * the call before any event. A slot's Changed rebuilds its style set and calls the handler that
 * BindSlots put there, which passes the slot on to the font's FOnChange; the font's own changes
 * arrive at the same handler with the font as sender. Each slot reads its font through Owner
 * whenever it shows the parent colour.
 */
#include "editor/FixedFont.h"

namespace editor {

TColorOverride::TColorOverride(TFixedFont* AOwner) : Owner(AOwner) {
  if (Owner) OColor = Owner->Color();
  Changed();
}

TColor TColorOverride::Color() const { return (OParentClr && Owner) ? Owner->Color() : OColor; }

void TColorOverride::SetColor(TColor Value) {
  if (Value == OColor) return;
  OColor = Value;
  // While the font's colour is shown, a new own colour changes nothing visible, so it is stored
  // without an event.
  if (!OParentClr) Changed();
}

void TColorOverride::SetBold(bool Value) {
  if (Value == OBold) return;
  OBold = Value;
  Changed();
}

void TColorOverride::SetUnderline(bool Value) {
  if (Value == OUnderline) return;
  OUnderline = Value;
  Changed();
}

void TColorOverride::SetParentColor(bool Value) {
  if (Value == OParentClr) return;
  OParentClr = Value;
  // Switching back to the font's colour shows only when that colour differs from the own one.
  if (Value && Owner && Owner->Color() != OColor) Changed();
}

uint8_t TColorOverride::Attr() const { return static_cast<uint8_t>((OUnderline ? 2 : 0) + (OBold ? 1 : 0)); }

void TColorOverride::Changed() {
  // Starting from an empty set drops a style that was just switched off.
  FStyle = TFontStyles{};
  if (OBold) FStyle.Include(TFontStyle::fsBold);
  if (OUnderline) FStyle.Include(TFontStyle::fsUnderline);
  if (FOnChange) FOnChange(this);
}

TFixedFont::TFixedFont(TObject* AOwner) : Owner(AOwner) {
  FFont.Name = FName;
  FFont.Size = FSize;
  FFont.Color = FColor;
  BindSlots();
}

void TFixedFont::BindSlots() {
  for (TColorOverride* slot : {&OvIdent, &OvToken, &OvError, &OvConstant, &OvComment, &OvMarker, &OvTime,
                               &OvSession, &OvLineNo, &OvUser, &OvUser2, &OvOverlay}) {
    slot->FOnChange = [this](TObject* sender) { SlotChanged(sender); };
  }
}

void TFixedFont::SlotChanged(TObject* Slot) {
  if (FOnChange) FOnChange(Slot);
}

void TFixedFont::Assign(const TFixedFont& Value) {
  // Each setter sends its own event, so one Assign can raise up to three.
  SetName(Value.Name());
  SetSize(Value.Size());
  SetColor(Value.Color());
}

void TFixedFont::SetName(const std::string& Value) {
  if (Value == FName) return;
  // GetFont hands out FFont while Name reads FName, so both are set before the event goes out.
  FFont.Name = Value;
  FName = Value;
  Changed();
}

void TFixedFont::SetSize(int32_t Value) {
  if (Value == FSize) return;
  FFont.Size = Value;
  FSize = Value;
  Changed();
}

void TFixedFont::SetColor(TColor Value) {
  if (Value == FColor) return;
  FFont.Color = Value;
  FColor = Value;
  Changed();
}

void TFixedFont::SetSelColor(TColor Value) {
  if (Value == FSelColor) return;
  FSelColor = Value;
  Changed();
}

void TFixedFont::SetSelBkGnd(TColor Value) {
  if (Value == FSelBkGnd) return;
  FSelBkGnd = Value;
  Changed();
}

void TFixedFont::Changed() {
  if (FOnChange) FOnChange(this);
}

TFontStyles FontAttr(uint8_t Attr) {
  switch (Attr) {
    case 1: return {TFontStyle::fsBold};
    case 2: return {TFontStyle::fsUnderline};
    case 3: return {TFontStyle::fsBold, TFontStyle::fsUnderline};
    default: return {};
  }
}

}  // namespace editor
