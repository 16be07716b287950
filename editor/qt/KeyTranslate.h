#pragma once
// Qt keys to the virtual-key codes and shift states the editor's key map speaks.
#include <QKeyEvent>
#include <cstdint>

#include "editor/EditorTypes.h"

namespace editor {

// 0 for a key the key map has no code for.
uint16_t VirtualKey(const QKeyEvent& Event);
TShiftState ShiftStateOf(Qt::KeyboardModifiers Modifiers, Qt::MouseButtons Buttons = Qt::NoButton);

}  // namespace editor
