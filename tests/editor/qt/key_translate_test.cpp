// Qt keys to the key map's virtual-key codes and shift states.
#include <gtest/gtest.h>

#include <QKeyEvent>

#include "editor/qt/KeyTranslate.h"

namespace {

// Shifted characters map back to the key that types them on a US keyboard: Key_Ampersand gives '7'
// and Key_Colon gives 186, the semicolon key. The keypad modifier chooses between two codes for
// one Qt key, so Key_Plus is 107 with it and 187 without it. Key_Eacute has no code and gives 0.
TEST(KeyTranslate, QtKeysBecomeVirtualKeyCodes) {
  const struct {
    int key;
    Qt::KeyboardModifiers mods;
    uint16_t vk;
  } cases[] = {
      {Qt::Key_A, Qt::NoModifier, 'A'},       {Qt::Key_Z, Qt::ShiftModifier, 'Z'},
      {Qt::Key_7, Qt::NoModifier, '7'},       {Qt::Key_Ampersand, Qt::ShiftModifier, '7'},
      {Qt::Key_F1, Qt::NoModifier, 112},      {Qt::Key_F11, Qt::NoModifier, 122},
      {Qt::Key_Backspace, Qt::NoModifier, 8}, {Qt::Key_Backtab, Qt::ShiftModifier, 9},
      {Qt::Key_Return, Qt::NoModifier, 13},   {Qt::Key_Enter, Qt::KeypadModifier, 13},
      {Qt::Key_PageUp, Qt::NoModifier, 33},   {Qt::Key_Down, Qt::NoModifier, 40},
      {Qt::Key_Insert, Qt::NoModifier, 45},   {Qt::Key_Delete, Qt::NoModifier, 46},
      {Qt::Key_5, Qt::KeypadModifier, 101},   {Qt::Key_Plus, Qt::KeypadModifier, 107},
      {Qt::Key_Plus, Qt::ShiftModifier, 187}, {Qt::Key_Minus, Qt::NoModifier, 189},
      {Qt::Key_Colon, Qt::ShiftModifier, 186}, {Qt::Key_Eacute, Qt::NoModifier, 0},
  };
  for (const auto& c : cases) {
    const QKeyEvent event(QEvent::KeyPress, c.key, c.mods);
    EXPECT_EQ(editor::VirtualKey(event), c.vk) << "Qt key " << std::hex << c.key;
  }
}

TEST(KeyTranslate, ModifiersAndButtonsBecomeTheShiftState) {
  using K = editor::TShiftKey;
  // The braced sets stand in parentheses because the macro would otherwise split them at their
  // commas.
  EXPECT_EQ(editor::ShiftStateOf(Qt::ShiftModifier | Qt::ControlModifier), (editor::TShiftState{K::ssShift, K::ssCtrl}));
  EXPECT_EQ(editor::ShiftStateOf(Qt::AltModifier, Qt::LeftButton | Qt::RightButton),
            (editor::TShiftState{K::ssAlt, K::ssLeft, K::ssRight}));
  // The keypad modifier affects the key code but puts no member into the shift state.
  EXPECT_EQ(editor::ShiftStateOf(Qt::KeypadModifier), editor::TShiftState{});
}

}  // namespace
