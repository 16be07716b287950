#pragma once
// Evaluates an expression text as a statement in a given pass would, and describes results
// compactly: "I:5", "F:1.5", "S:text", "E" (an error value).
#include <charconv>
#include <string>
#include <vector>

#include "LexHarness.h"
#include "assembler/Evaluator.h"
#include "assembler/SymbolTable.h"

namespace asmtest {

inline std::string Describe(const assembler::TExpRes& r) {
  using namespace assembler;
  switch (r.Sort) {
    case erInteger: return "I:" + std::to_string(r.Int);
    case erString: return "S:" + r.Str;
    case erFloat: {
      char buf[64];
      const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(r.Float)).ptr;
      return "F:" + std::string(buf, end);
    }
    case erError: return "E";
  }
  return "?";
}

class EvalHarness : public LexHarness {
 public:
  // The text as line 1 of the main source, read from its first item.
  void Start(const std::string& text, int pass = 1) { Start(std::vector<std::string>{text}, pass); }
  void Start(std::vector<std::string> text, int pass) {
    A.Run.Pass = pass;
    report.all.clear();
    A.Run.nErrors = 0;
    Load(std::move(text));
    A.Lex.StatementLine = 1;
  }

  std::string Eval(const std::string& text, int pass = 1) {
    Start(text, pass);
    assembler::TExpRes res;
    assembler::Expression(A, res);
    return Describe(res);
  }

  // What is left of the line after the expression.
  std::string Left() {
    assembler::PeekToken(A);
    std::string rest;
    while (A.Lex.CurItem != assembler::I_EOL && A.Lex.CurItem != assembler::I_Null) {
      if (!rest.empty()) rest += ' ';
      rest += asmtest::Describe(A.Lex);
      assembler::AcceptToken(A);
      assembler::PeekToken(A);
    }
    return rest;
  }

  std::vector<int> Errors() const { return report.ErrorCodes(); }
};

}  // namespace asmtest
