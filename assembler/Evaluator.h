#pragma once
// The expression evaluator: the value of an expression read from the lexer, and the entry
// points that hand statement handlers a value already checked against the range they need.
// Binding from the tightest: primary, substring, prefix operators, bitwise, shifts,
// multiplication, addition, comparison.
#include <cstdint>
#include <string>

namespace assembler {

struct AsmContext;

enum TExpSort : uint8_t { erError, erInteger, erString, erFloat };

struct TExpRes {
  TExpSort Sort = erInteger;
  std::string Str;
  int32_t Int = 0;
  long double Float = 0.0L;
};

inline void SetInt(TExpRes& res, int32_t value) {
  res.Sort = erInteger;
  res.Int = value;
}

inline void SetFloat(TExpRes& res, long double value) {
  res.Sort = erFloat;
  res.Float = value;
}

// Parentheses, prefix operators and keyword expressions nest no deeper than this; beyond it the
// expression ends with the fatal error 212 instead of exhausting the stack.
inline constexpr int32_t kMaxExpressionNesting = 255;

// No text grows beyond this: a source that keeps doubling a string in a loop gets error 212
// instead of taking all memory and ending the process. Small enough that a loop copying texts
// of this size still reaches its next pump (and the abort) in reasonable time.
inline constexpr size_t kMaxStringLength = size_t{1} << 16;

struct EvaluatorState {
  bool bExprUndefined = false;   // the expression used an undefined name
  bool bExprUsedSymbol = false;  // the expression looked a name up
  int32_t Nesting = 0;           // expressions and prefix operators open right now
};

// A string of exactly one character stands for its code.
bool CharCodeOf(const TExpRes& res, int32_t& code);

void Expression(AsmContext& A, TExpRes& res);

// Integers; out of range is error 206 and gives 0.
int32_t IntExpression(AsmContext& A);
int32_t ByteExpression(AsmContext& A);
int32_t SignedByteExpression(AsmContext& A);
int32_t UnsignedByteExpression(AsmContext& A);
int32_t SixBitExpression(AsmContext& A);
int32_t WordExpression(AsmContext& A);
int32_t UnsignedWordExpression(AsmContext& A);

void StringExpression(AsmContext& A, std::string& text);
long double FloatExpression(AsmContext& A);

// The innermost level: literals, symbols, positions, parentheses and built-in functions.
void PrimaryExpression(AsmContext& A, TExpRes& res);
// The same, its first item already peeked.
void PeekedPrimaryExpression(AsmContext& A, TExpRes& res);

}  // namespace assembler
