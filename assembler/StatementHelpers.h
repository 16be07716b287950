#pragma once
// The small pieces every statement handler uses: tests and expectations for the punctuation and
// keywords that separate operands, the two warnings about data where code could run, and the
// bracket statement. The tests peek at the next item; only the Expect and Accept forms take it.
#include <string_view>

namespace assembler {

struct AsmContext;

bool IsComma(AsmContext& A);
bool ExpectComma(AsmContext& A);  // always takes the next item; 201 and false when not ","
bool AcceptComma(AsmContext& A);
bool IsColon(AsmContext& A);
bool IsRange(AsmContext& A);
bool ExpectRange(AsmContext& A);
bool IsHash(AsmContext& A);
bool ExpectHash(AsmContext& A);
bool IsPlus(AsmContext& A);
bool IsMinus(AsmContext& A);
bool IsZ(AsmContext& A);
// An end of line or ":"; the end of all text is not a statement end.
bool IsStatementEnd(AsmContext& A);
bool AcceptEquals(AsmContext& A);
bool AcceptTo(AsmContext& A);
bool IsStep(AsmContext& A);
void SkipStep(AsmContext& A);
// The current item, without peeking, is the end of all text.
bool IsEndOfSource(AsmContext& A);

// The current item (already read) is the punctuation `text`.
bool CurrentIsChar(const AsmContext& A, std::string_view text);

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
