#pragma once
// Small routines of the editor that several of its units share.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "editor/EditorTypes.h"

namespace editor {

std::string RepeatChar(char C, int32_t N);
std::string IntToAnsiStr(int64_t N);
inline int32_t IntMin(int32_t A, int32_t B) { return A < B ? A : B; }
inline int32_t IntMax(int32_t A, int32_t B) { return A > B ? A : B; }

// Words[0..High] are cleared, then filled with the blank- or tab-separated words of S.
void SplitWords(std::string_view S, std::vector<std::string>& Words, int32_t High);

// Standard mode orders the corners as text positions; the other modes order X and Y apart.
void OrderSelection(TSelectType Mode, int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2);

// Puts S into L at the 1-based column Posn, padding L with blanks up to it first.
void PutText(std::string_view S, std::string& L, int32_t Posn, bool Insert);

// Copies S from the 1-based Posn up to the next line end into Line and moves Posn past that
// end (CR LF, CR or LF); Ended tells whether a line end was met.
void NextTextLine(std::string_view S, int32_t& Posn, std::string& Line, bool& Ended);

bool CompareLeading(std::string_view S1, std::string_view S2, int32_t N);

// Tabs become spaces up to the next multiple of TabWidth (at least one); a width below 1 counts
// as 1.
std::string ExpandTabs(std::string_view S, int32_t TabWidth);

// Decimal and upper-case hexadecimal right-aligned in Width characters ("%5d", "%4x").
std::string FormatInt(int64_t Value, int Width);
std::string FormatHex(uint64_t Value, int Width);
// Left-aligned and padded to Width ("%-8s").
std::string PadRight(std::string_view S, std::size_t Width);

}  // namespace editor
