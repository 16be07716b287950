// Drawing the margin fields of a line, and the separators between the fields.
#include "editor/MarginFields.h"

#include <cstdio>

#include "editor/CVTEditor.h"

namespace editor {
namespace {

// snprintf cuts the result to 63 characters, and arguments the format does not use are ignored, so
// one to three numbers work.
std::string Format(const char* format, int a, int b = 0, int c = 0) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, format, a, b, c);
  return buffer;
}

// Marker 0 is kept as 16 and so shown as "0". The general marker, 255, comes out as "M", and 10 to
// 15 as A to F.
std::string MarkerText(uint8_t mark) {
  if (mark == 16) return "0";
  if (mark > 16) return "M";
  return std::string(1, "0123456789ABCDEF"[mark]);
}

// Right and Bottom lie just outside the rectangle, so the frame is drawn one pixel inside them.
void Frame(TCanvas& C, const TRect& r, TColor colour) {
  C.SetPen(colour, TPenStyle::psSolid, 1);
  C.Line(r.Left, r.Top, r.Right - 1, r.Top);
  C.Line(r.Right - 1, r.Top, r.Right - 1, r.Bottom - 1);
  C.Line(r.Right - 1, r.Bottom - 1, r.Left, r.Bottom - 1);
  C.Line(r.Left, r.Bottom - 1, r.Left, r.Top);
}

}  // namespace

void TCVTEditor::DrawMarginFields(TCanvas& C, int32_t L, int32_t Y) {
  TLine& line = FLines[static_cast<std::size_t>(L)];
  TFixedFont& font = CurrentFont();
  // A stamp that holds no real date or time shows the placeholders from now on.
  std::tm stamp{};
  // The zero is written into the stored line, so drawing can change the line's data here. The
  // cases below test line.Stamp before they use stamp, which is not unpacked for a zero stamp.
  if (line.Stamp != 0 && !UnpackDosDateTime(line.Stamp, stamp)) line.Stamp = 0;

  auto rectOf = [&](TMarginField f, int32_t top, int32_t bottom) {
    const TFieldColumn& column = FieldColumns[static_cast<std::size_t>(f)];
    return TRect{f == mfAuthor ? 0 : column.Left, top, column.Right, bottom};
  };
  // Writes a field's text in its slot's colour and style, clipped to its filled rectangle;
  // with Framed, a frame in the slot's colour follows when the slot is underlined.
  auto write = [&](const TRect& r, TColorOverride& slot, const std::string& text, bool framed = false,
                   TColor colour = 0, bool ownColour = false) {
    TFontSpec spec = font.GetFont();
    spec.Color = ownColour ? colour : slot.Color();
    spec.Style = slot.Style();
    // Underline in a framed slot asks for a frame, so it is taken out of the text style; otherwise
    // the text would be underlined as well.
    if (framed) spec.Style.Exclude(TFontStyle::fsUnderline);
    C.SetFont(spec);
    C.SetBrush(FMarginColor, TBrushStyle::bsSolid);
    C.TextRect(r, r.Left + 2, r.Top, text, true);
    if (framed && slot.Underline()) Frame(C, r, slot.Color());
  };
  auto userText = [&](TMarginField f, const TShowUser& event, TColorOverride& slot, const std::string& text) {
    const TRect r = rectOf(f, Y, Y + FSizeY);
    bool showText = true;
    // The handler may draw in r itself and clear showText. The false returned then also keeps the
    // second user line from being drawn.
    if (event) event(this, L, C, r, showText);
    if (!showText) return false;
    write(r, slot, text);
    return true;
  };

  for (int f = 0; f < kMarginFieldCount; ++f) {
    const TMarginField field = static_cast<TMarginField>(f);
    if (!FVisibleFields.Contains(kMarginFieldKinds[f])) continue;
    const TRect r = rectOf(field, Y, Y + FSizeY);
    switch (field) {
      case mfAuthor:
        // The name is padded to eight characters: "Bob" gets five blanks.
        write(r, font.LineNoColor(), line.Author + std::string(line.Author.size() < 8 ? 8 - line.Author.size() : 0, ' '));
        break;
      case mfMarker:
        if (line.Mark != 0) write(r, font.MarkerColor(), MarkerText(line.Mark), true);
        break;
      case mfDate:
        // tm counts months from 0 and years from 1900, hence the + 1 and + 1900.
        write(r, font.TimeColor(),
              line.Stamp == 0 ? "xx-xx-xxxx" : Format("%02d/%02d/%04d", stamp.tm_mday, stamp.tm_mon + 1, stamp.tm_year + 1900));
        break;
      case mfTime:
        write(r, font.TimeColor(),
              line.Stamp == 0 ? "xx-xx-xx" : Format("%02d:%02d:%02d", stamp.tm_hour, stamp.tm_min, stamp.tm_sec));
        break;
      case mfSession:
        write(r, font.SessionColor(), Format("%3d", line.Session));
        break;
      case mfLine:
        write(r, font.LineNoColor(), Format("%5d", L));
        break;
      case mfError:
        if (!line.ErrorMsg.empty()) {
          // An error equal to ErrorMsgIgnore shows "I", any other its first character. The error
          // walks pass over the ignored ones by the same comparison.
          write(r, font.ErrorColor(), line.ErrorMsg == line.ErrorMsgIgnore ? "I" : line.ErrorMsg.substr(0, 1), true);
        }
        break;
      case mfUser:
        if (userText(mfUser, FOnShowUser, font.UserColor(), line.UserMsg) && FbShowDualLine) {
          write(rectOf(mfUser, Y + FSizeY, Y + FCombinedSizeY), font.UserColor(), line.UserMsg2, false, colors::clRed, true);
        }
        break;
      case mfDebug:
        if (FOnShowDebug) write(r, font.LineNoColor(), FOnShowDebug(this, L));
        break;
      case mfUser2:
        userText(mfUser2, FOnShowUser2, font.User2Color(), line.UserMsg2);
        break;
      default:
        break;
    }
  }
}

void TCVTEditor::DrawMarginSeparators(TCanvas& C) {
  for (const TFieldColumn& column : FieldColumns) {
    if (column.Separator <= 0) continue;
    C.SetPen(FMarginLine2Color, TPenStyle::psSolid, 1);
    // A separator is two adjacent lines in two colours: with Separator 40 they stand at x 39 and
    // 40.
    C.Line(column.Separator - 1, 0, column.Separator - 1, EditArea.Bottom);
    C.SetPen(FMarginLineColor, TPenStyle::psSolid, 1);
    C.Line(column.Separator, 0, column.Separator, EditArea.Bottom);
  }
}

}  // namespace editor
