#pragma once
// The colouring tokenizer: one scan of a line's text that yields its coded colour runs and carries
// the block-comment depth and the fold nesting depth from the start of the line to its end.
// The editor classifies numbers, character constants and strings itself and asks the host for
// everything else through two callbacks.
#include <cstdint>
#include <string>
#include <string_view>

#include "editor/EditorTypes.h"

namespace editor {

// The character classes of the scan (the editor's FIdent1 ... FStrPfx and bFormattedStrings).
struct TCharClasses {
  Ident FIdent1;
  Ident FIdentN;
  char FBinPfx = '%';
  Ident FHexPfx;
  char FChrPfx = '\'';
  Ident FStrPfx;
  bool FbFormattedStrings = false;

  // A-Z a-z start an identifier; 0-9 A-Z _ a-z continue it; "$" hex, "%" binary, "'" and """.
  static TCharClasses Defaults();
};

// Bits of the Code word a host match returns.
constexpr uint32_t kCodeKindShift = 20;
constexpr uint32_t kCodeKindMask = 0xF;
constexpr uint32_t kCodePlain = 0x40000;
constexpr uint32_t kCodeTokenColour = 0x80000000u;

enum TTokenKind : uint32_t {
  tkOrdinary = 0,
  tkLineComment = 1,
  tkCommentOpen = 2,
  tkCommentClose = 3,
  tkFoldOpen = 4,
  tkFoldClose = 5,
  tkLineMark = 6,
};

struct TCompressResult {
  int8_t ComLo = 0;
  int8_t Nesto = 0;
  uint8_t SMark = 0;
  std::string Data;  // left empty in quick mode
};

// Scans Text with the incoming comment depth ComLi and nesting depth Nesti. Quick mode computes
// only the carried state and the mark. Callbacks that are not set count as no match.
TCompressResult CompressText(std::string_view Text, int8_t ComLi, int8_t Nesti, bool Quick,
                             const TCharClasses& Classes, const TSymbolSearch& IdentSearch,
                             const TSymbolSearch& SymbolSearch);

// The three literal conversions, over S[Start] to S[Stop - 1] with 1-based positions.
void StringToInt(const TCharClasses& Classes, std::string_view S, int32_t Start, int32_t Stop, int64_t& Value,
                 bool& Error);
void StringToFloat(std::string_view S, int32_t Start, int32_t Stop, double& Value, bool& Error);
void StringToStr(const TCharClasses& Classes, std::string_view S, int32_t Start, int32_t Stop,
                 std::string& Value, bool& Error);

}  // namespace editor
