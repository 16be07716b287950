#pragma once
// The expression evaluator: the value of an expression read from the lexer, and the entry
// points that hand statement handlers a value already checked against the range they need.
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

struct EvaluatorState {
  bool bExprUndefined = false;  // the expression used an undefined name
  bool bExprUsedSymbol = false; // the expression looked a name up
};

void Expression(AsmContext& A, TExpRes& res);

}  // namespace assembler
