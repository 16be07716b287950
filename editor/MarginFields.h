#pragma once
// The margin's field columns: every field the margin can show, in the order it is laid out and
// drawn, with its pixel columns and the separator after it.
#include <array>
#include <cstdint>

#include "editor/EditorTypes.h"

namespace editor {

enum TMarginField : int {
  mfAuthor,
  mfMarker,
  mfDate,
  mfTime,
  mfSession,
  mfLine,
  mfError,
  mfUser,
  mfDebug,
  mfUser2,
  kMarginFieldCount
};

// Pixel columns from the control's left edge: the field's left and right edge, and the x of the
// separator after it (0: none). Date and time share the separator kept with the date; the time
// and the second user field keep none.
struct TFieldColumn {
  int32_t Left = 0;
  int32_t Right = 0;
  int32_t Separator = 0;
};

using TFieldColumns = std::array<TFieldColumn, kMarginFieldCount>;

// The visible-field member that shows each margin field.
constexpr TVisibleField kMarginFieldKinds[kMarginFieldCount] = {
    TVisibleField::vfAuthor, TVisibleField::vfMarkers, TVisibleField::vfDate,  TVisibleField::vfTime,
    TVisibleField::vfSession, TVisibleField::vfLine,   TVisibleField::vfError, TVisibleField::vfUser,
    TVisibleField::vfDebug,  TVisibleField::vfUser2};

}  // namespace editor
