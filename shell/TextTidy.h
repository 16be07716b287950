#pragma once
// The house layout of a source: labels in column 1, instructions in one column that moves right
// inside macros and loops, comments after instructions in a fixed column, and the conditional and
// structure keywords in columns of their own. Only blanks are ever changed; every other character
// of a line stays, in order.
#include <cstdint>
#include <string>
#include <vector>

namespace editor {
class TCVTEditor;
}

namespace shell {

// The formatter's state, carried from line to line of one run.
struct TextTidy {
  std::string TidyOut;
  std::uint8_t TidyState = 1;
  std::int32_t TidySpaceCount = 0;
  std::int32_t TidyCodeColumn = 24;     // characters before the instruction field
  std::int32_t TidyCommentColumn = 56;  // characters before an end-of-line comment
  char TidyQuote = 0;                   // the quote of the string being copied, 0 for none
  std::int32_t TidyLoopNest = 0;
  std::int32_t TidyIfNest = 0;
  bool TidyInComment = false;

  // Back to the start of a run.
  void TidyInit();
  std::string TidySourceLine(const std::string& line);

 private:
  void TidyStartLine();
  void TidyChar(char c);
  void TidyPadTo(std::int32_t width);
  void NestBefore(const std::string& word);
  void NestAfter(const std::string& word);
};

// The keyword a line's nesting is decided by: after a leading label-like word and blanks, the
// following run of letters.
std::string TidyFirstWord(const std::string& line);

// Tidies the lines of one source, as one run.
std::vector<std::string> TidyLines(const std::vector<std::string>& lines);

// Tidies a formatted editor's text through its editing path: one undo step, and the source
// counts as changed when a line changed. True when any line changed.
bool TidyEditor(editor::TCVTEditor& ed);

}  // namespace shell
