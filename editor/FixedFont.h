#pragma once
// The editor's two fonts: a named font with a size, a text colour, selection colours and twelve
// colour slots, one for each kind of thing the editor colours.
#include <string>

#include "editor/Canvas.h"
#include "editor/EditorTypes.h"

namespace editor {

class TFixedFont;

// One colour slot of a font: its own colour or the font's, bold and underline.
class TColorOverride : public TObject {
 public:
  explicit TColorOverride(TFixedFont* AOwner);
  TColorOverride(const TColorOverride&) = delete;
  TColorOverride& operator=(const TColorOverride&) = delete;

  TColor OColor = colors::clBlack;
  bool OBold = false;
  bool OUnderline = false;
  bool OParentClr = true;
  TFixedFont* Owner = nullptr;
  TFontStyles FStyle;
  TNotifyEvent FOnChange;

  TColor Color() const;
  void SetColor(TColor Value);
  bool Bold() const { return OBold; }
  void SetBold(bool Value);
  bool Underline() const { return OUnderline; }
  void SetUnderline(bool Value);
  bool ParentColor() const { return OParentClr; }
  void SetParentColor(bool Value);
  TFontStyles Style() const { return FStyle; }

  // 0 plain, 1 bold, 2 underline, 3 both.
  uint8_t Attr() const;
  void Changed();
};

class TFixedFont : public TObject {
 public:
  explicit TFixedFont(TObject* AOwner = nullptr);
  TFixedFont(const TFixedFont&) = delete;
  TFixedFont& operator=(const TFixedFont&) = delete;

  TFontSpec FFont;
  std::string FName = "Courier New";
  int32_t FSize = 12;
  TColor FColor = colors::clBlack;
  TObject* Owner = nullptr;
  TColor FSelColor = colors::clHighlightText;
  TColor FSelBkGnd = colors::clHighlight;
  TColorOverride OvIdent{this};
  TColorOverride OvToken{this};
  TColorOverride OvError{this};
  TColorOverride OvConstant{this};
  TColorOverride OvComment{this};
  TColorOverride OvMarker{this};
  TColorOverride OvTime{this};
  TColorOverride OvSession{this};
  TColorOverride OvLineNo{this};
  TColorOverride OvUser{this};
  TColorOverride OvUser2{this};
  TColorOverride OvOverlay{this};
  TNotifyEvent FOnChange;

  const TFontSpec& GetFont() const { return FFont; }
  // Copies name, size and colour only.
  void Assign(const TFixedFont& Value);

  const std::string& Name() const { return FName; }
  void SetName(const std::string& Value);
  int32_t Size() const { return FSize; }
  void SetSize(int32_t Value);
  TColor Color() const { return FColor; }
  void SetColor(TColor Value);
  TColor SelColor() const { return FSelColor; }
  void SetSelColor(TColor Value);
  TColor SelBkGnd() const { return FSelBkGnd; }
  void SetSelBkGnd(TColor Value);

  TColorOverride& IdentColor() { return OvIdent; }
  TColorOverride& CommentColor() { return OvComment; }
  TColorOverride& ConstantColor() { return OvConstant; }
  TColorOverride& TokenColor() { return OvToken; }
  TColorOverride& ErrorColor() { return OvError; }
  TColorOverride& MarkerColor() { return OvMarker; }
  TColorOverride& TimeColor() { return OvTime; }
  TColorOverride& SessionColor() { return OvSession; }
  TColorOverride& LineNoColor() { return OvLineNo; }
  TColorOverride& UserColor() { return OvUser; }
  TColorOverride& User2Color() { return OvUser2; }
  TColorOverride& OverlayColor() { return OvOverlay; }

  void Changed();

 private:
  void BindSlots();
  void SlotChanged(TObject* Slot);
};

// 1 bold, 2 underline, 3 both, anything else plain.
TFontStyles FontAttr(uint8_t Attr);

}  // namespace editor
