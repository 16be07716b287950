/*
 * Lays out source lines by passing each character through a small state machine that drops blanks
 * before fields and pads them to columns. The loop and conditional depths and the block-comment
 * flag carry over from line to line, so a source must be fed in order, from its first line, after
 * TidyInit. TidyLines and TidyEditor each use a fresh formatter for that.
 */
#include "shell/TextTidy.h"

#include <initializer_list>

#include "editor/CVTEditor.h"
#include "platform/Strings.h"

namespace shell {
namespace {

// These count the characters before a field: 24 puts an instruction in column 25.
constexpr std::int32_t kCodeColumn = 24;
constexpr std::int32_t kCommentColumn = 56;
constexpr std::int32_t kKeywordColumn = 8;
constexpr std::int32_t kCommentLineIndent = 8;  // a comment line indented by this much stays

enum : std::uint8_t { kLineStart = 1, kLeadingBlanks, kLabel, kAfterLabel, kInstruction, kCopyRest, kComment };

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsLabelChar(char c) {
  return IsLetter(c) || (c >= '0' && c <= '9') || c == '$' || c == '%' || c == '_';
}

bool Contains(const std::string& text, const char* sub) { return text.find(sub) != std::string::npos; }

bool OneOf(const std::string& word, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (word == w) return true;
  return false;
}

}  // namespace

// Text in column 1 is taken as a label, even a keyword: "main ldi r16" and " ldi r16" both give
// "ldi", but "if x" gives "x".
std::string TidyFirstWord(const std::string& line) {
  size_t i = 0;
  while (i < line.size() && IsLabelChar(line[i])) ++i;
  while (i < line.size() && line[i] == ' ') ++i;
  size_t start = i;
  while (i < line.size() && IsLetter(line[i])) ++i;
  return line.substr(start, i - start);
}

void TextTidy::TidyInit() {
  TidyCodeColumn = kCodeColumn;
  TidyCommentColumn = kCommentColumn;
  TidyLoopNest = 0;
  TidyIfNest = 0;
  TidyInComment = false;
}

void TextTidy::TidyStartLine() {
  TidyOut.clear();
  TidySpaceCount = 0;
  TidyState = kLineStart;
  // A quote left open ends with its line.
  TidyQuote = 0;
  TidyCodeColumn = TidyLoopNest * 2 + kCodeColumn;
}

void TextTidy::TidyPadTo(std::int32_t width) {
  // Only ever lengthens; text already past the column stays where it is.
  if (static_cast<std::int64_t>(TidyOut.size()) < width) TidyOut.resize(static_cast<size_t>(width), ' ');
}

void TextTidy::TidyChar(char c) {
  switch (TidyState) {
    case kLineStart:
      if (c == ' ') {
        ++TidySpaceCount;
        TidyState = kLeadingBlanks;
        return;
      }
      TidyState = c == ';' ? kCopyRest : kLabel;
      break;
    case kLeadingBlanks:
      if (c == ' ') {
        ++TidySpaceCount;
        return;
      }
      if (c == ';' && TidySpaceCount == kCommentLineIndent) {
        TidyOut.append(kCommentLineIndent, ' ');
      } else {
        // The blank comes before the padding, so an instruction can't slip into column 1 and
        // become a label.
        TidyOut += ' ';
        TidyPadTo(TidyCodeColumn);
      }
      TidyState = c == ';' ? kComment : kInstruction;
      break;
    case kLabel:
      if (c == ' ') {
        TidyOut += ' ';
        TidyPadTo(TidyCodeColumn);
        TidyState = kAfterLabel;
        return;
      }
      break;
    case kAfterLabel:
      if (c == ' ') return;
      ++TidySpaceCount;
      TidyState = kInstruction;
      break;
    case kInstruction:
      // A semicolon inside a string starts no comment, and only the quote that opened the string
      // closes it.
      if (TidyQuote != 0) {
        if (c == TidyQuote) TidyQuote = 0;
      } else if (c == '\'' || c == '"') {
        TidyQuote = c;
      } else if (c == ';') {
        TidyPadTo(TidyCommentColumn);
        TidyState = kComment;
      }
      break;
    default:
      TidyState = kCopyRest;
      break;
  }
  TidyOut += c;
}

void TextTidy::NestBefore(const std::string& word) {
  if (OneOf(word, {"STRUCT", "SEND"})) TidyCodeColumn = kKeywordColumn;
  // Stepping back before the line is placed aligns ELSE and ENDIF with their IF: an outer IF
  // stands after 8 blanks, a nested one after 10, and the outer ENDIF after 8 again.
  if (OneOf(word, {"ELSE", "ELIF", "ELSEIF", "ENDIF"})) --TidyIfNest;
  if (OneOf(word, {"IF", "ELSE", "ELIF", "ELSEIF", "ENDIF", "SWITCH", "CASE", "DEFAULT", "ENDCASE", "ENDSWITCH"}))
    TidyCodeColumn = TidyIfNest * 2 + kKeywordColumn;
}

void TextTidy::NestAfter(const std::string& word) {
  if (OneOf(word, {"MACRO", "LOOP", "REPEAT", "WHILE"})) ++TidyLoopNest;
  // Lowered after the line is placed, so LEND keeps the column of the loop's body.
  if (OneOf(word, {"MEND", "LEND", "UNTIL", "WEND"})) --TidyLoopNest;
  if (OneOf(word, {"IF", "ELSE", "ELIF", "ELSEIF", "SWITCH", "CASE"})) ++TidyIfNest;
  if (OneOf(word, {"ENDCASE", "ENDSWITCH"})) --TidyIfNest;
}

std::string TextTidy::TidySourceLine(const std::string& line) {
  TidyStartLine();
  if (Contains(line, "(*") || Contains(line, "/*")) TidyInComment = true;
  // Tested after the opening marks, so a line holding both, or only the closing one, is tidied.
  if (Contains(line, "*/") || Contains(line, "*)")) TidyInComment = false;
  // Returning here also keeps keywords inside a comment from changing the depths.
  if (TidyInComment) return line;
  const std::string word = platform::UpperCase(TidyFirstWord(line));
  NestBefore(word);
  for (char c : line) TidyChar(c);
  NestAfter(word);
  return TidyOut;
}

std::vector<std::string> TidyLines(const std::vector<std::string>& lines) {
  TextTidy tidy;
  tidy.TidyInit();
  std::vector<std::string> out;
  out.reserve(lines.size());
  for (const std::string& line : lines) out.push_back(tidy.TidySourceLine(line));
  return out;
}

bool TidyEditor(editor::TCVTEditor& ed) {
  TextTidy tidy;
  tidy.TidyInit();
  bool changed = false;
  ed.EditBegin();
  for (int32_t n = 1; n <= ed.FnLines; ++n) {
    const std::string text = ed.GetLineText(n);
    const std::string tidied = tidy.TidySourceLine(text);
    if (platform::TrimRight(tidied) == text) continue;
    ed.SetLineText(n, tidied);
    changed = true;
  }
  // Closes the edit begun above even when no line changed.
  ed.EditCommit();
  if (changed) {
    ed.UpdateView();
    ed.Invalidate();
  }
  return changed;
}

}  // namespace shell
