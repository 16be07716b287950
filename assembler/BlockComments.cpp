#include "assembler/BlockComments.h"

#include <string_view>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"

namespace assembler {
namespace {

// The character at the 1-based position, or -1 past the line's end.
int CharAt(const LexerState& L, int32_t pos) {
  const std::string_view text = TextOf(L.lTxt);
  if (pos < 1 || static_cast<size_t>(pos) > text.size()) return -1;
  return static_cast<unsigned char>(text[static_cast<size_t>(pos) - 1]);
}

// Steps LPos over the comment's text up to just after the marker that closes it. False when the
// source ends first.
bool PassOverComment(AsmContext& A, char open0, char open1, char close0, char close1) {
  LexerState& L = A.Lex;
  int32_t depth = 1;
  for (;;) {
    while (L.LPos <= L.LEnd) {
      const int c = CharAt(L, L.LPos), next = CharAt(L, L.LPos + 1);
      if (c == open0 && next == open1) {
        ++depth;
        L.LPos += 2;
      } else if (c == close0 && next == close1) {
        L.LPos += 2;
        if (--depth == 0) return true;
      } else {
        ++L.LPos;
      }
    }
    if (!NextSourceLine(A)) return false;
  }
}

}  // namespace

void BlockComment(AsmContext& A) {
  LexerState& L = A.Lex;
  const bool pascalKind = L.ITxt == "(*";
  // The marker is the statement's first item, just taken: LPos is right after it.
  L.bLexSkip = true;
  const bool closed = pascalKind ? PassOverComment(A, '(', '*', '*', ')') : PassOverComment(A, '/', '*', '*', '/');
  L.bLexSkip = false;
  if (closed) return;
  // At the end of the source: the end-of-line item is current and taken, so the statement loop
  // reads the end of all text next.
  L.CurItem = I_EOL;
  L.ITxt.clear();
  L.SValid = false;
  ReportError(A, errMissingBlockComment);
}

}  // namespace assembler
