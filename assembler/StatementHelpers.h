#pragma once
// The small pieces every statement handler uses: tests and expectations for the punctuation and
// keywords that separate operands, the two warnings about data where code could run, and the
// bracket statement. The tests peek at the next item; only the Expect and Accept forms take it.
// The punctuation tests are inline: every operand separator comes through them, and a test of
// a known one- or two-character text is then a compare or two instead of a call.
#include <string_view>

#include "assembler/AsmContext.h"

namespace assembler {

// 201 without a further item taken.
void ReportSyntaxError(AsmContext& A);

inline bool PeekChar(AsmContext& A, std::string_view text) {
  PeekToken(A);
  return IsCharItem(A.Lex, text);
}

// Always takes the next item; 201 and false when it is not `text`.
inline bool ExpectChar(AsmContext& A, std::string_view text) {
  const bool found = PeekChar(A, text);
  AcceptToken(A);
  if (!found) ReportSyntaxError(A);
  return found;
}

inline bool AcceptChar(AsmContext& A, std::string_view text) {
  if (!PeekChar(A, text)) return false;
  AcceptToken(A);
  return true;
}

inline bool IsComma(AsmContext& A) { return PeekChar(A, ","); }
inline bool ExpectComma(AsmContext& A) { return ExpectChar(A, ","); }
inline bool AcceptComma(AsmContext& A) { return AcceptChar(A, ","); }
inline bool IsColon(AsmContext& A) { return PeekChar(A, ":"); }
inline bool IsRange(AsmContext& A) { return PeekChar(A, ".."); }
inline bool ExpectRange(AsmContext& A) { return ExpectChar(A, ".."); }
inline bool IsHash(AsmContext& A) { return PeekChar(A, "#"); }
inline bool ExpectHash(AsmContext& A) { return ExpectChar(A, "#"); }
inline bool IsPlus(AsmContext& A) { return PeekChar(A, "+"); }
inline bool IsMinus(AsmContext& A) { return PeekChar(A, "-"); }
bool IsZ(AsmContext& A);
// An end of line or ":"; the end of all text is not a statement end.
inline bool IsStatementEnd(AsmContext& A) {
  PeekToken(A);
  return A.Lex.CurItem == I_EOL || IsCharItem(A.Lex, ":");
}
inline bool AcceptEquals(AsmContext& A) { return AcceptChar(A, "="); }
bool AcceptTo(AsmContext& A);
bool IsStep(AsmContext& A);
void SkipStep(AsmContext& A);
// The current item, without peeking, is the end of all text.
inline bool IsEndOfSource(AsmContext& A) { return A.Lex.CurItem == I_Null; }

// The current item (already read) is the punctuation `text`.
inline bool CurrentIsChar(const AsmContext& A, std::string_view text) { return IsCharItem(A.Lex, text); }

inline constexpr std::string_view kDataInFlowWarning =
    " - this creates data or space that could be executed. (Use noflow?)";
inline constexpr std::string_view kSkippedDataWarning =
    " - this is potentially skipped and that could cause problems";

// Each gives its warning when the current segment's flag is set and bExecutingChecks is clear.
void WarnDataInFlow(AsmContext& A);
void WarnSkippedData(AsmContext& A);

// The start of a data or space statement: both warnings, then the flow stops.
void DataStatementStart(AsmContext& A);

// "[" integer expression "]"; the value is not used.
void BracketStatement(AsmContext& A);

}  // namespace assembler
