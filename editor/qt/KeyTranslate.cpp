/*
 * Turns a Qt key event into a single numeric key code, and Qt's modifiers and mouse buttons into
 * one shift-state set. A key tries the keypad codes first when the event carries the keypad
 * modifier, then the letter, digit and function-key ranges, then a table, and the first hit is
 * returned. Both functions work from their arguments alone and keep nothing between calls.
 */
#include "editor/qt/KeyTranslate.h"

namespace editor {
namespace {

struct KeyPair {
  int qt;
  uint16_t vk;
};

// Searched only after the ranges in VirtualKey, so plain letters, digits and F-keys need no entry.
// Qt reports a shifted character as a key of its own, so both characters of a key must lead to one
// code: Key_Semicolon and Key_Colon both give 186.
constexpr KeyPair kKeys[] = {
    {Qt::Key_Backspace, 8},  {Qt::Key_Tab, 9},        {Qt::Key_Backtab, 9},     {Qt::Key_Clear, 12},
    {Qt::Key_Return, 13},    {Qt::Key_Enter, 13},     {Qt::Key_Shift, 16},      {Qt::Key_Control, 17},
    {Qt::Key_Alt, 18},       {Qt::Key_Pause, 19},     {Qt::Key_CapsLock, 20},   {Qt::Key_Escape, 27},
    {Qt::Key_Space, 32},     {Qt::Key_PageUp, 33},    {Qt::Key_PageDown, 34},   {Qt::Key_End, 35},
    {Qt::Key_Home, 36},      {Qt::Key_Left, 37},      {Qt::Key_Up, 38},         {Qt::Key_Right, 39},
    {Qt::Key_Down, 40},      {Qt::Key_Print, 44},     {Qt::Key_Insert, 45},     {Qt::Key_Delete, 46},
    {Qt::Key_Menu, 93},      {Qt::Key_NumLock, 144},  {Qt::Key_ScrollLock, 145},
    // Punctuation by the key it is on, shifted or not (US layout).
    {Qt::Key_Semicolon, 186}, {Qt::Key_Colon, 186},   {Qt::Key_Equal, 187},     {Qt::Key_Plus, 187},
    {Qt::Key_Comma, 188},    {Qt::Key_Less, 188},     {Qt::Key_Minus, 189},     {Qt::Key_Underscore, 189},
    {Qt::Key_Period, 190},   {Qt::Key_Greater, 190},  {Qt::Key_Slash, 191},     {Qt::Key_Question, 191},
    {Qt::Key_QuoteLeft, 192}, {Qt::Key_AsciiTilde, 192}, {Qt::Key_BracketLeft, 219}, {Qt::Key_BraceLeft, 219},
    {Qt::Key_Backslash, 220}, {Qt::Key_Bar, 220},     {Qt::Key_BracketRight, 221}, {Qt::Key_BraceRight, 221},
    {Qt::Key_Apostrophe, 222}, {Qt::Key_QuoteDbl, 222},
    // Shifted digits.
    {Qt::Key_Exclam, '1'},   {Qt::Key_At, '2'},       {Qt::Key_NumberSign, '3'}, {Qt::Key_Dollar, '4'},
    {Qt::Key_Percent, '5'},  {Qt::Key_AsciiCircum, '6'}, {Qt::Key_Ampersand, '7'}, {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'}, {Qt::Key_ParenRight, '0'},
};

constexpr KeyPair kKeypad[] = {
    {Qt::Key_Asterisk, 106}, {Qt::Key_Plus, 107}, {Qt::Key_Minus, 109}, {Qt::Key_Period, 110}, {Qt::Key_Slash, 111},
};

}  // namespace

uint16_t VirtualKey(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers().testFlag(Qt::KeypadModifier);
  // The keypad has to be tried before the general table: Key_Asterisk is 106 here but '8' there. A
  // keypad key with no entry here, such as Enter, falls through and gets its ordinary code, 13.
  if (keypad) {
    if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>(96 + key - Qt::Key_0);
    for (const KeyPair& k : kKeypad) {
      if (k.qt == key) return k.vk;
    }
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<uint16_t>('A' + key - Qt::Key_A);
  if (key >= Qt::Key_0 && key <= Qt::Key_9) return static_cast<uint16_t>('0' + key - Qt::Key_0);
  // F1 gives 112 and F24 gives 135, which relies on Qt numbering these keys consecutively.
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24) return static_cast<uint16_t>(112 + key - Qt::Key_F1);
  for (const KeyPair& k : kKeys) {
    if (k.qt == key) return k.vk;
  }
  return 0;
}

TShiftState ShiftStateOf(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons) {
  TShiftState s;
  if (modifiers.testFlag(Qt::ShiftModifier)) s.Include(TShiftKey::ssShift);
  if (modifiers.testFlag(Qt::AltModifier)) s.Include(TShiftKey::ssAlt);
  if (modifiers.testFlag(Qt::ControlModifier)) s.Include(TShiftKey::ssCtrl);
  if (buttons.testFlag(Qt::LeftButton)) s.Include(TShiftKey::ssLeft);
  if (buttons.testFlag(Qt::RightButton)) s.Include(TShiftKey::ssRight);
  if (buttons.testFlag(Qt::MiddleButton)) s.Include(TShiftKey::ssMiddle);
  return s;
}

}  // namespace editor
