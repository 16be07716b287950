#pragma once
// Runs the lexer over lines held by the test and describes items compactly:
// "I:5" integer, "F:1.5" float, "S:text" string, "N:name" identifier, "T:text" keyword,
// "C:x" punctuation, "U" malformed number, "EOL" and "NULL".
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include "RecordingReport.h"
#include "assembler/AsmContext.h"

namespace asmtest {

inline std::string Describe(const assembler::LexerState& L) {
  using namespace assembler;
  switch (L.CurItem) {
    case I_Null: return "NULL";
    case I_EOL: return "EOL";
    case I_TokenN: return "T:" + std::string(L.ITxt);
    case I_Ident: return "N:" + std::string(L.ITxt);
    case I_Char: return "C:" + std::string(L.ITxt);
    case I_Integer: return "I:" + std::to_string(L.INumVal);
    case I_String: return "S:" + std::string(L.ITxt);
    case I_Unknown: return "U";
    case I_Float: {
      char buf[64];
      const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<double>(L.IFltVal)).ptr;
      return "F:" + std::string(buf, end);
    }
  }
  return "?";
}

class LexHarness {
 public:
  LexHarness() : ctx(std::make_unique<assembler::AsmContext>()), A(*ctx), report(A) {}

  void Load(std::vector<std::string> text) {
    lines = std::move(text);
    A.Lex.SourceFiles[0].SourceLines = &lines;
    A.Lex.SourceFiles[0].Version = version;
    A.Lex.SourceFiles[0].ShortName = "TEST.ASM";
    if (A.Run.Pass == 0) A.Run.Pass = 1;
    A.Lex.LastErrorLine = -1;
    assembler::LexReset(A);
  }

  // Every item from the current one to the end of the source, read as the statement loop does
  // (the statement line follows the items).
  std::vector<std::string> Rest() {
    std::vector<std::string> items;
    while (A.Lex.CurItem != assembler::I_Null) {
      A.Lex.StatementLine = A.Lex.ILine;
      items.push_back(Describe(A.Lex));
      assembler::AcceptToken(A);
    }
    return items;
  }

  // The items of a one-line source between the opening end of line 0 and the line's own end,
  // joined by blanks.
  std::string LexLine(const std::string& line) {
    Load({line});
    std::string joined;
    for (const std::string& item : Rest()) {
      if (item == "EOL") continue;
      if (!joined.empty()) joined += ' ';
      joined += item;
    }
    return joined;
  }

  std::string Next() {
    A.Lex.StatementLine = A.Lex.ILine;
    assembler::AcceptToken(A);
    return Describe(A.Lex);
  }

  std::unique_ptr<assembler::AsmContext> ctx;
  assembler::AsmContext& A;
  RecordingReport report;
  std::vector<std::string> lines;
  const uint64_t* version = nullptr;  // the table's version of the lines, if a test keeps one
};

}  // namespace asmtest
