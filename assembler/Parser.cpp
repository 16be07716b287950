#include "assembler/Parser.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "assembler/AsmContext.h"
#include "assembler/Common.h"
#include "assembler/Diagnostics.h"
#include "assembler/Evaluator.h"
#include "assembler/LexChars.h"
#include "assembler/Wrap32.h"
#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace assembler {
namespace {

bool IsLetter(int c) { return HasClass(c, kLetter); }
bool IsDigit(int c) { return HasClass(c, kDigit); }
bool IsRomanLetter(int c) {
  switch (c) {
    case 'C': case 'D': case 'I': case 'L': case 'M': case 'V': case 'X':
    case 'c': case 'd': case 'i': case 'l': case 'm': case 'v': case 'x':
      return true;
    default:
      return false;
  }
}

// The character at 1-based `pos` of the current line, or -1 past its end.
int At(const LexerState& L, int32_t pos) {
  if (pos < 1 || pos > L.LEnd) return -1;
  return static_cast<unsigned char>(TextOf(L.lTxt)[static_cast<size_t>(pos - 1)]);
}

// The position of the first character from `pos` on that is of none of the classes `cls` (or one
// past the end). Every character of every pass goes through here, so the line is looked up once
// and its bytes are walked by pointer.
int32_t ScanWhile(const LexerState& L, int32_t pos, uint8_t cls) {
  const std::string_view text = TextOf(L.lTxt);
  const int32_t end = std::min(L.LEnd, static_cast<int32_t>(text.size()));
  if (pos < 1 || pos > end) return pos;
  const auto* first = reinterpret_cast<const unsigned char*>(text.data()) + (pos - 1);
  const auto* last = reinterpret_cast<const unsigned char*>(text.data()) + end;
  return pos + static_cast<int32_t>(ClassRun(first, last, cls));
}

void SetChar(LexerState& L, std::string_view text) {
  L.CurItem = I_Char;
  L.ITxt.assign(text);
  L.LPos += static_cast<int32_t>(text.size());
}

void SetSingleChar(LexerState& L, int c) {
  const char ch = static_cast<char>(c);
  SetChar(L, std::string_view(&ch, 1));
}

// Digits 0-9 and A-F of either case from LPos on; value x 16 + digit each.
bool ScanHexDigits(LexerState& L) {
  L.CurItem = I_Integer;
  uint32_t value = 0;
  bool any = false;
  for (int c = At(L, L.LPos); c >= 0 && platform::HexDigitValue(static_cast<char>(c)) >= 0; c = At(L, L.LPos)) {
    value = value * 16u + static_cast<uint32_t>(platform::HexDigitValue(static_cast<char>(c)));
    L.ITxt += static_cast<char>(c);
    ++L.LPos;
    any = true;
  }
  L.INumVal = Wrap(value);
  if (!any) L.CurItem = I_Char;
  return any;
}

void SetNumber(LexerState& L, bool valid, uint32_t value) {
  L.CurItem = valid ? I_Integer : I_Unknown;
  L.INumVal = valid ? Wrap(value) : 0;
}

void ScanBinaryLiteral(LexerState& L) {
  L.ITxt = "%";
  ++L.LPos;
  uint32_t value = 0;
  for (;;) {
    const int c = At(L, L.LPos);
    if (c == '0' || c == '1') {
      value = value * 2u + static_cast<uint32_t>(c - '0');
      L.ITxt += static_cast<char>(c);
    } else if (c != ' ') {
      break;
    }
    ++L.LPos;
  }
  L.CurItem = I_Integer;
  L.INumVal = Wrap(value);
}

void ScanRoman(AsmContext& A) {
  LexerState& L = A.Lex;
  L.LPos += 2;
  std::string letters;
  while (IsRomanLetter(At(L, L.LPos))) letters += static_cast<char>(At(L, L.LPos++));
  if (letters.empty()) {
    L.CurItem = I_Char;
    L.ITxt.clear();
    return;
  }
  L.CurItem = I_Integer;
  L.ITxt = "0R" + letters;
  L.INumVal = RomanToInt(letters);
}

void WarnOctal(AsmContext& A, const std::string& literal) {
  ReportWarning(A, A.Lex.StatementLine,
                "The leading-zero in \"" + literal + "\" means it's an octal number...");
  ReportWarning(A, 0,
                "To avoid this warning add an O (oh) or \"Q\" so I know it's deliberate -> " +
                    literal.substr(1) + "Q for example");
}

void ScanFraction(LexerState& L) {
  L.ITxt += '.';
  ++L.LPos;
  while (IsDigit(At(L, L.LPos))) L.ITxt += static_cast<char>(At(L, L.LPos++));
  long double value = 0.0L;
  const char* first = L.ITxt.data();
  const char* last = first + L.ITxt.size();
  const auto result = std::from_chars(first, last, value);
  if (result.ec == std::errc::result_out_of_range) value = HUGE_VALL;
  L.CurItem = I_Float;
  L.IFltVal = value;
}

bool ScanPlainDecimal(LexerState& L) {
  uint32_t value = 0;
  if (!PlainDecimalValue(L.ITxt, At(L, L.LPos), value)) return false;
  SetNumber(L, true, value);
  return true;
}

// The candidates are copied from the line in one step and capitalised in place: every number of
// every pass is read here.
void ScanNumber(AsmContext& A) {
  LexerState& L = A.Lex;
  const int32_t start = L.LPos;
  L.LPos = ScanWhile(L, L.LPos, kHexDigit);
  L.ITxt.assign(TextOf(L.lTxt).substr(static_cast<size_t>(start - 1), static_cast<size_t>(L.LPos - start)));
  if (ScanPlainDecimal(L)) return;
  for (char& c : L.ITxt)
    if (c >= 'a') c = static_cast<char>(c - 32);
  const size_t count = L.ITxt.size();
  const int next = At(L, L.LPos);
  uint32_t value = 0;
  if (next == 'H' || next == 'h') {
    const bool valid = DigitsValue(L.ITxt, 16, value);
    L.ITxt += static_cast<char>(next);
    ++L.LPos;
    SetNumber(L, valid, value);
  } else if (next == 'Q' || next == 'q' || next == 'O' || next == 'o') {
    const bool valid = DigitsValue(L.ITxt, 8, value);
    L.ITxt += static_cast<char>(next);
    ++L.LPos;
    SetNumber(L, valid, value);
  } else if (L.ITxt.back() == 'B') {
    const bool valid = DigitsValue(std::string_view(L.ITxt).substr(0, count - 1), 2, value);
    SetNumber(L, valid, value);
  } else if (count >= 2 && L.ITxt[0] == '0') {
    const bool valid = DigitsValue(L.ITxt, 8, value);
    SetNumber(L, valid, value);
    const size_t firstSignificant = L.ITxt.find_first_not_of('0');
    const bool eightOrMore = firstSignificant != std::string::npos && firstSignificant + 1 < count;
    if (valid && eightOrMore && !A.Options.bSilentOctal && !L.bLexSkip) WarnOctal(A, std::string(L.ITxt));
  } else {
    const bool valid = DigitsValue(L.ITxt, 10, value);
    SetNumber(L, valid, value);
    if (valid && At(L, L.LPos) == '.' && At(L, L.LPos + 1) != '.') ScanFraction(L);
  }
}

void ScanDigitItem(AsmContext& A, int c) {
  LexerState& L = A.Lex;
  const int next = At(L, L.LPos + 1);
  if (c == '0' && (next == 'x' || next == 'X')) {
    const int32_t xPos = L.LPos + 1;
    L.LPos += 2;
    if (!ScanHexDigits(L)) {
      L.CurItem = I_Integer;
      L.INumVal = 0;
      L.ITxt = "0";
      L.LPos = xPos;
    }
  } else if (c == '0' && (next == 'r' || next == 'R')) {
    ScanRoman(A);
  } else {
    ScanNumber(A);
  }
}

// Characters up to the next single `quote`; a doubled quote stands for one. False when the
// line ends first.
bool ScanQuoted(LexerState& L, char quote, std::string& content) {
  ++L.LPos;
  for (int c = At(L, L.LPos); c >= 0; c = At(L, L.LPos)) {
    ++L.LPos;
    if (c != quote) {
      content += static_cast<char>(c);
    } else if (At(L, L.LPos) == quote) {
      content += quote;
      ++L.LPos;
    } else {
      return true;
    }
  }
  return false;
}

// The item is complete before 203 is reported: the report skips the rest of the statement and
// leaves the end of the line current, which is then the item this call yields.
void ScanCharLiteral(AsmContext& A) {
  LexerState& L = A.Lex;
  std::string content;
  const bool closed = ScanQuoted(L, '\'', content);
  L.ITxt = content;
  if (closed && content.size() == 1) {
    L.CurItem = I_Integer;
    L.INumVal = static_cast<unsigned char>(content[0]);
    return;
  }
  L.CurItem = I_Unknown;
  L.INumVal = 0;
  ReportError(A, errIllegalString);
}

void ScanStringLiteral(AsmContext& A) {
  LexerState& L = A.Lex;
  std::string content;
  const bool closed = ScanQuoted(L, '"', content);
  L.CurItem = I_String;
  L.ITxt = content;
  if (!closed) ReportError(A, errIllegalString);
}

void SubstituteParameter(AsmContext& A, const TMacroParam& param) {
  LexerState& L = A.Lex;
  if (L.pParserParamStack >= kLexStackLimit) {
    ReportFatal(A, errOutOfResources);
    return;
  }
  ++L.pParserParamStack;
  TParserParamPtr& top = L.ParserParamStack[static_cast<size_t>(L.pParserParamStack)];
  SaveLexPos(A, top.ReturnPos);
  top.LexTermLine = param.LexTermLine;
  top.LexTermPos = param.LexTermPos;
  top.LexTermSrc = param.LexTermSrc;
  RestoreLexPosNoSegment(A, param.Pos);
  L.SValid = false;
  PeekToken(A);
}

const TMacroParam* FindActiveParameter(const LexerState& L, std::string_view name) {
  if (L.bLexSkip || L.pActiveMacro <= 0 || L.pActiveMacro > kLexStackLimit) return nullptr;
  const auto& entry = L.MacroStack[static_cast<size_t>(L.pActiveMacro)];
  for (const TMacroParam* p = entry.LocalParameterList.get(); p; p = p->pNext.get())
    if (p->Name == name) return p;
  return nullptr;
}

void ScanIdentifier(AsmContext& A) {
  LexerState& L = A.Lex;
  const int32_t start = L.LPos;
  L.LPos = ScanWhile(L, L.LPos, kIdentChar);
  L.ITxt.assign(TextOf(L.lTxt).substr(static_cast<size_t>(start - 1), static_cast<size_t>(L.LPos - start)));
  const TToken token = LookupKeyword(A.Keywords, L.ITxt);
  if (token != tNil) {
    L.CurItem = I_TokenN;
    L.ITokVal = token;
    return;
  }
  L.CurItem = I_Ident;
  L.KeptIdent = nullptr;
  if (const TMacroParam* param = FindActiveParameter(L, L.ITxt)) SubstituteParameter(A, *param);
}

// "," or ")": remembered as the latest argument end; at the end of a substituted argument the
// reading returns to just after the parameter name.
void ScanArgumentEnd(AsmContext& A, int c) {
  LexerState& L = A.Lex;
  SetSingleChar(L, c);
  L.ArgEndLine = L.Line;
  L.ArgEndPos = L.LPos;
  L.ArgEndSrc = L.SourceIndex;
  if (L.pParserParamStack <= 0) return;
  const TParserParamPtr& top = L.ParserParamStack[static_cast<size_t>(L.pParserParamStack)];
  if (L.Line != top.LexTermLine || L.LPos != top.LexTermPos || L.SourceIndex != top.LexTermSrc) return;
  RestoreLexPosNoSegment(A, top.ReturnPos);
  --L.pParserParamStack;
  AcceptToken(A);
}

// "[" expression inside a macro body: the expression's string result names a keyword.
void ScanKeywordExpression(AsmContext& A) {
  LexerState& L = A.Lex;
  const int32_t itemLine = L.ILine;
  ++L.LPos;
  TExpRes res;
  Expression(A, res);
  L.LPos = L.LastLPos;
  if (L.Line != L.LastLine) {
    L.Line = L.LastLine;
    L.lTxt = L.LastLTxt;
    L.LEnd = static_cast<int32_t>(TextOf(L.lTxt).size());
  }
  L.ILine = itemLine;
  const TToken token = res.Sort == erString ? LookupKeyword(A.Keywords, res.Str) : tNil;
  if (token != tNil) {
    L.CurItem = I_TokenN;
    L.ITokVal = token;
    L.ITxt = res.Str;
    return;
  }
  ReportError(A, errSyntax);
  L.CurItem = I_Null;
}

void ScanPunctuation(LexerState& L, int c) {
  const std::string_view pair = PunctuationPair(c, At(L, L.LPos + 1));
  if (!pair.empty())
    SetChar(L, pair);
  else
    SetSingleChar(L, c);
}

void ScanComment(LexerState& L) {
  L.LPos = L.LEnd + 1;
  L.ITxt.clear();
  L.CurItem = I_EOL;
}

void ScanItem(AsmContext& A, int c) {
  LexerState& L = A.Lex;
  if (IsLetter(c) || c == '_') {
    ScanIdentifier(A);
    return;
  }
  if (IsDigit(c)) {
    ScanDigitItem(A, c);
    return;
  }
  const int next = At(L, L.LPos + 1);
  switch (c) {
    case ';':
      ScanComment(L);
      return;
    case '/':
      if (next == '/')
        ScanComment(L);
      else
        SetChar(L, next == '*' ? "/*" : "/");
      return;
    case ',':
    case ')':
      ScanArgumentEnd(A, c);
      return;
    case '%':
      if (next == '0' || next == '1')
        ScanBinaryLiteral(L);
      else
        SetChar(L, "%");
      return;
    case '$':
      L.ITxt = "$";
      ++L.LPos;
      ScanHexDigits(L);
      return;
    case '[':
      if (!L.bLexSkip && L.pActiveMacro > 0)
        ScanKeywordExpression(A);
      else
        ScanPunctuation(L, c);
      return;
    case '\'':
      ScanCharLiteral(A);
      return;
    case '"':
      ScanStringLiteral(A);
      return;
    default:
      ScanPunctuation(L, c);
      return;
  }
}

// One block for all the text: a string per line would cost an allocation for every line longer
// than a string holds in place, and scatter the lines that every pass reads in order.
// The text is followed by room enough that an item's text is copied from it in one fixed-size step.
std::unique_ptr<const TLineCopy> CopyLines(const std::string* first, size_t count) {
  size_t total = 0;
  for (size_t i = 0; i < count; ++i) total += first[i].size();
  auto copy = std::make_unique<TLineCopy>();
  copy->Text = std::make_unique_for_overwrite<char[]>(total + LexText::kLocalText);
  std::memset(copy->Text.get() + total, 0, LexText::kLocalText);
  copy->Lines.reserve(count);
  char* at = copy->Text.get();
  for (size_t i = 0; i < count; ++i) {
    const std::string& line = first[i];
    std::memcpy(at, line.data(), line.size());
    copy->Lines.push_back(TCopiedLine{std::string_view(at, line.size())});
    at += line.size();
  }
  return copy;
}

// The lines of a text that never changes, as views in it: reading an item's text may go past its
// line's end by a fixed-size step, which the lines after it leave room for. The last lines, too
// near the text's end for that, are copied into a block of their own with the room after them.
std::unique_ptr<const TLineCopy> SplitText(std::string_view text) {
  auto copy = std::make_unique<TLineCopy>();
  std::vector<TCopiedLine>& lines = copy->Lines;
  lines.reserve(platform::CountLineFeeds(text.data(), text.data() + text.size()) + 1);
  platform::ForEachLine(text, [&lines](std::string_view line) { lines.push_back(TCopiedLine{line}); });
  if (lines.empty()) lines.push_back(TCopiedLine{std::string_view(text.data(), 0)});
  const char* const end = text.data() + text.size();
  size_t tail = lines.size();
  while (tail > 0 && lines[tail - 1].Text.data() + lines[tail - 1].Text.size() + LexText::kLocalText > end) --tail;
  if (tail == lines.size()) return copy;
  const char* const from = lines[tail].Text.data();
  const size_t size = static_cast<size_t>(end - from);
  copy->Text = std::make_unique_for_overwrite<char[]>(size + LexText::kLocalText);
  std::memcpy(copy->Text.get(), from, size);
  std::memset(copy->Text.get() + size, 0, LexText::kLocalText);
  for (size_t i = tail; i < lines.size(); ++i)
    lines[i].Text = std::string_view(copy->Text.get() + (lines[i].Text.data() - from), lines[i].Text.size());
  return copy;
}

const void* CopyOrigin(const TSource& source) {
  return source.SourceText ? static_cast<const void*>(source.SourceText) : source.SourceLines;
}

// `source` is the one being read: its copy, and the value of the table's version at the copy. A
// large copy's items are kept on several threads while the reader goes on; nothing in a run
// changes the keyword table they are kept with.
void TakeLineCopy(TSource& source, const KeywordTable& keywords) {
  source.Kept.FinishKeeping();
  if (source.LineCopy) source.Retired.push_back(std::move(source.LineCopy));
  for (auto& changed : source.ChangedLines) source.Retired.push_back(std::move(changed.second));
  source.ChangedLines.clear();
  if (source.SourceText) {
    source.LineCopy = SplitText(*source.SourceText);
  } else {
    const std::vector<std::string>& lines = *source.SourceLines;
    source.LineCopy = CopyLines(lines.data(), lines.size());
  }
  const std::vector<TCopiedLine>& copied = source.LineCopy->Lines;
  if (copied.size() >= kLinesKeptAtOnce) source.Kept.StartKeepingAll(copied, keywords, KeepingThreads());
  source.CopiedFrom = CopyOrigin(source);
  source.CopiedVersion = source.Version ? *source.Version : 0;
}

// The source's copy, taken anew when the source is no longer the one copied.
const TLineCopy& CopyOf(TSource& source, const KeywordTable& keywords) {
  if (source.CopiedFrom != CopyOrigin(source)) TakeLineCopy(source, keywords);
  return *source.LineCopy;
}

// The lines the source has now: a text's are its copy's.
size_t LineCount(TSource& source, const KeywordTable& keywords) {
  if (!source.SourceText) return source.SourceLines ? source.SourceLines->size() : 0;
  return CopyOf(source, keywords).Lines.size();
}

// Comparing every line read with its copy would read both texts, each pass, long after they were
// last touched: while the shell's version says that no line has changed, its lines are not read.
bool Unchanged(const TSource& source) { return source.Version && *source.Version == source.CopiedVersion; }

// Line `index` of the source as the shell holds it now: the source's copy of it while the line
// is as it was copied, else a copy of its own (its items are kept there).
const TCopiedLine& SharedLine(TSource& source, size_t index, const KeywordTable& keywords) {
  const std::vector<TCopiedLine>& copy = CopyOf(source, keywords).Lines;
  if (source.SourceText || (index < copy.size() && Unchanged(source))) return copy[index];
  const std::string& line = (*source.SourceLines)[index];
  if (index < copy.size() && copy[index].Text == line) return copy[index];
  std::unique_ptr<const TLineCopy>& alone = source.ChangedLines[index];
  if (alone && alone->Lines[0].Text == line) return alone->Lines[0];
  if (alone) source.Retired.push_back(std::move(alone));
  alone = CopyLines(&line, 1);
  return alone->Lines[0];
}

// The kept item that the next item is, when only blanks come before it: the list's place is
// moved up to it. None when the line's items are not kept or the next one is not.
const KeptItem* KeptItemAhead(LexerState& L) {
  const KeptItem* item = L.KeptNext;
  if (!item || L.KeptLine != L.lTxt) return nullptr;
  while (item->Start < L.LPos) ++item;
  L.KeptNext = item;
  return item->Start != kEndOfKeptItems && L.LPos + item->Gap >= item->Start ? item : nullptr;
}

// `item`, the next one, taken as the scan would take it; LPos is at its start.
[[gnu::always_inline]] inline void ReplayItem(AsmContext& A, const KeptItem& item) {
  LexerState& L = A.Lex;
  L.KeptNext = &item + 1;
  switch (item.Kind()) {
    case kKeptComment:
      ScanComment(L);
      return;
    case kKeptArgEnd:
      ScanArgumentEnd(A, At(L, L.LPos));
      return;
    default:
      break;
  }
  L.ITxt.AssignPadded(TextOf(L.lTxt).data() + (L.LPos - 1), item.Len);
  L.LPos += item.Len;
  switch (item.Kind()) {
    case kKeptToken:
      L.CurItem = I_TokenN;
      L.ITokVal = static_cast<TToken>(item.Value());
      return;
    case kKeptInteger:
      SetNumber(L, true, item.Value());
      return;
    case kKeptIdent:
      L.CurItem = I_Ident;
      if (const TMacroParam* param = FindActiveParameter(L, L.ITxt))
        SubstituteParameter(A, *param);
      else
        L.KeptIdent = &item;
      return;
    default:
      L.CurItem = I_Char;
      return;
  }
}

// The next item taken from the kept ones; false (nothing changed but the place in the list)
// when it is not kept.
bool ReplayKeptItem(AsmContext& A) {
  LexerState& L = A.Lex;
  const KeptItem* item = KeptItemAhead(L);
  if (!item) return false;
  L.LPos = item->Start;
  ReplayItem(A, *item);
  return true;
}

// What GetToken notes before it reads an item.
void StartItem(LexerState& L) {
  L.ILine = L.Line;
  L.cItem = WrapAdd(L.cItem, 1);
  ++L.ItemsRead;
  L.ITxt.clear();
  L.LastLPos = L.LPos;
  L.LastLine = L.Line;
  L.LastLTxt = L.lTxt;
}

// SkipBlanks and GetToken, as PeekToken reads an item; in one step when a kept item is next.
void ReadAhead(AsmContext& A) {
  LexerState& L = A.Lex;
  if (const KeptItem* item = KeptItemAhead(L)) {
    L.LPos = item->Start;
    StartItem(L);
    ReplayItem(A, *item);
    return;
  }
  SkipBlanks(A);
  GetToken(A);
}

// The text, the items and the line records a few lines on, asked for ahead of the reader. Each
// lies in memory in the order it is read, but the processor's own prefetching does not follow
// them here, and the reader would wait for every new cache line of the three as it reached it.
// The address is formed as a number and nothing is read from it: one past the end of the text or
// of a block does no harm.
void PrefetchBytesOn(const void* from, size_t bytes) {
  __builtin_prefetch(reinterpret_cast<const void*>(reinterpret_cast<std::uintptr_t>(from) + bytes));
}

void PrefetchAhead(const TCopiedLine& line) {
  constexpr size_t kTextAhead = 512, kItemsAhead = 1024, kLinesAhead = 32 * sizeof(TCopiedLine);
  PrefetchBytesOn(line.Text.data(), kTextAhead);
  if (line.Items) PrefetchBytesOn(line.Items, kItemsAhead);
  PrefetchBytesOn(&line, kLinesAhead);
}

// The position part of the lexer state.
TLexPos& Position(LexerState& L) { return L; }

}  // namespace

TMacroParam::~TMacroParam() {
  std::unique_ptr<TMacroParam> rest = std::move(pNext);
  while (rest) rest = std::move(rest->pNext);
}

bool NextSourceLine(AsmContext& A) {
  LexerState& L = A.Lex;
  TSource* source = L.SourceIndex >= 0 && L.SourceIndex < 256 ? &L.SourceFiles[static_cast<size_t>(L.SourceIndex)]
                                                               : nullptr;
  while (source && L.Line >= 0 && static_cast<size_t>(L.Line) < LineCount(*source, A.Keywords)) {
    const TCopiedLine& line = SharedLine(*source, static_cast<size_t>(L.Line), A.Keywords);
    ++L.Line;
    if (!line.Text.empty()) {
      L.LEnd = static_cast<int32_t>(line.Text.size());
      L.lTxt = &line.Text;
      L.LPos = 1;
      source->Kept.AwaitLine(line);
      if (!line.Items) line.Items = source->Kept.Keep(line.Text, A.Keywords);
      L.KeptLine = L.lTxt;
      L.KeptNext = line.Items;
      PrefetchAhead(line);
      return true;
    }
  }
  L.KeptNext = nullptr;
  L.lTxt = nullptr;
  L.LPos = 1;
  L.LEnd = 0;
  return false;
}

void GetToken(AsmContext& A) {
  LexerState& L = A.Lex;
  StartItem(L);
  for (;;) {
    if (L.LPos > L.LEnd) {
      if (NextSourceLine(A))
        L.CurItem = I_EOL;
      else
        L.CurItem = L.CurItem == I_EOL ? I_Null : I_EOL;
      return;
    }
    if (ReplayKeptItem(A)) return;
    L.LPos = ScanWhile(L, L.LPos, kBlank);
    if (L.LPos <= L.LEnd) {
      ScanItem(A, At(L, L.LPos));
      return;
    }
  }
}

void SkipBlanks(AsmContext& A) {
  LexerState& L = A.Lex;
  L.ITxt.clear();
  L.LPos = ScanWhile(L, L.LPos, kBlank);
  if (L.LPos > L.LEnd) L.CurItem = I_EOL;
}

void PeekNextItem(AsmContext& A) {
  LexerState& L = A.Lex;
  if (L.BracketDepth < 1) {
    if (!L.SValid) {
      ReadAhead(A);
      L.SValid = true;
    }
    return;
  }
  do {
    if (!L.SValid) {
      ReadAhead(A);
      L.SValid = true;
    }
    if (L.CurItem == I_EOL) L.SValid = false;
  } while (L.CurItem == I_EOL);
}

void LexReset(AsmContext& A) {
  LexerState& L = A.Lex;
  L.Line = 0;
  L.LPos = 1;
  L.LEnd = 0;
  L.SValid = false;
  L.bLexSkip = false;
  AcceptToken(A);
}

void SkipStatement(AsmContext& A) {
  LexerState& L = A.Lex;
  L.BracketDepth = 0;
  if (L.CurItem == I_EOL) return;
  do {
    PeekToken(A);
    if (L.CurItem != I_EOL) AcceptToken(A);
  } while (L.CurItem != I_EOL && L.CurItem != I_Null);
}

void SaveLexPos(AsmContext& A, TLexPos& pos) {
  pos = A.Lex;
  pos.pCurrSegment = A.Seg.CurrSegment;
}

void RestoreLexPos(AsmContext& A, const TLexPos& pos, bool RestoreDepth) {
  RestoreLexPosNoSegment(A, pos);
  A.Seg.CurrSegment = pos.pCurrSegment;
  if (RestoreDepth) A.Lex.pParserParamStack = pos.pParserParamStack;
}

void RestoreLexPosNoSegment(AsmContext& A, const TLexPos& pos) {
  LexerState& L = A.Lex;
  const int32_t depth = L.pParserParamStack;
  Position(L) = pos;
  L.pParserParamStack = depth;
}

void RestoreLexPosNoPrefix(AsmContext& A, const TLexPos& pos) {
  LexerState& L = A.Lex;
  std::string prefix = std::move(L.ProcPrefix);
  RestoreLexPosNoSegment(A, pos);
  L.ProcPrefix = std::move(prefix);
}

// Field by field, the texts emptied in place: a position is released for every macro return and
// every stack slot at each reset, and assigning an empty position costs three times as much.
void ReleaseLexPos(TLexPos& pos) {
  pos.Line = pos.ILine = pos.SourceIndex = 0;
  pos.lTxt = nullptr;
  pos.LPos = 1;
  pos.LEnd = 0;
  pos.CurItem = I_Null;
  pos.ITxt.clear();
  pos.INumVal = 0;
  pos.ITokVal = tNil;
  pos.SValid = false;
  pos.cItem = 0;
  pos.ProcPrefix.clear();
  pos.pCurrSegment = pos.pActiveMacro = 0;
  pos.LastLPos = 1;
  pos.LastLine = 0;
  pos.LastLTxt = nullptr;
  pos.pParserParamStack = 0;
  pos.KeptLine = nullptr;
  pos.KeptNext = nullptr;
}

bool SamePosition(const TLexPos& a, const TLexPos& b) {
  // A number's value and a keyword's token stay from the last such item; they are read only while
  // the current item is one.
  const bool sameValue = a.CurItem != I_Integer || a.INumVal == b.INumVal;
  const bool sameToken = a.CurItem != I_TokenN || a.ITokVal == b.ITokVal;
  return a.Line == b.Line && a.ILine == b.ILine && a.SourceIndex == b.SourceIndex && a.lTxt == b.lTxt &&
         a.LPos == b.LPos && a.LEnd == b.LEnd && a.CurItem == b.CurItem && a.ITxt.view() == b.ITxt.view() &&
         sameValue && sameToken && a.SValid == b.SValid && a.cItem == b.cItem &&
         a.ProcPrefix.view() == b.ProcPrefix.view() && a.pCurrSegment == b.pCurrSegment &&
         a.pActiveMacro == b.pActiveMacro && a.LastLPos == b.LastLPos && a.LastLine == b.LastLine &&
         a.LastLTxt == b.LastLTxt && a.pParserParamStack == b.pParserParamStack && a.KeptLine == b.KeptLine &&
         a.KeptNext == b.KeptNext && a.KeptIdent == b.KeptIdent;
}

void FreeMacroLevel(AsmContext& A, int32_t level) {
  if (level <= 0 || level > kLexStackLimit) return;
  TMacroStackEntry& entry = A.Lex.MacroStack[static_cast<size_t>(level)];
  ReleaseLexPos(entry.ReturnPos);
  entry.LocalParameterList.reset();
}

void FreeMacroLevels(AsmContext& A) {
  for (; A.Lex.MacroDepth > 0; --A.Lex.MacroDepth) FreeMacroLevel(A, A.Lex.MacroDepth);
  A.Lex.MacroDepth = 0;
}

void ResetLexerAtPassStart(AsmContext& A) {
  LexerState& L = A.Lex;
  L.pParserParamStack = 0;
  L.pActiveMacro = 0;
  L.MacroDepth = 0;
  L.ITxt.clear();
  L.SourceIndex = 0;
  L.IncludeDepth = 0;
  for (size_t i = 1; i <= static_cast<size_t>(kLexStackLimit); ++i) {
    ReleaseLexPos(L.ParserParamStack[i].ReturnPos);
    ReleaseLexPos(L.MacroStack[i].ReturnPos);
    L.MacroStack[i].LocalParameterList.reset();
  }
}

// The threads keeping a large source's items end with the pass that read it first.
void ResetLexerAtPassEnd(AsmContext& A) {
  FreeMacroLevels(A);
  ResetLexerAtPassStart(A);
  for (TSource& source : A.Lex.SourceFiles) source.Kept.FinishKeeping();
}

void ResetLexerAtRunEnd(AsmContext& A) {
  LexerState& L = A.Lex;
  ResetLexerAtPassEnd(A);
  L.lTxt = nullptr;
  L.LastLTxt = nullptr;
  L.KeptLine = nullptr;
  L.KeptNext = nullptr;
  for (TSource& source : L.SourceFiles) {
    source.Kept.Clear();  // first: threads may still be keeping the copy's lines
    source.SourceLines = nullptr;
    source.SourceText = nullptr;
    source.CopiedFrom = nullptr;
    source.LineCopy.reset();
    source.ChangedLines.clear();
    source.Retired.clear();
    source.Version = nullptr;
  }
  for (TSourceRef& ref : L.IncludeStack) ReleaseLexPos(ref.ReturnLexPos);
}

}  // namespace assembler
