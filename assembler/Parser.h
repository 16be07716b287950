#pragma once
// The source reader and lexer: turns the lines of the sources into items, keeps one item of
// look-ahead, substitutes macro arguments for parameter names and saves and restores its whole
// position for loops, macros and includes.
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "assembler/LexText.h"
#include "assembler/KeptItems.h"
#include "assembler/Tokens.h"

namespace assembler {

struct AsmContext;

enum TItem : uint8_t {
  I_Null,     // end of the source
  I_EOL,      // end of a line
  I_TokenN,   // a keyword, token in ITokVal
  I_Ident,    // an identifier in ITxt
  I_Char,     // punctuation: one or two characters in ITxt
  I_Integer,  // value in INumVal
  I_String,   // content in ITxt
  I_Float,    // value in IFltVal
  I_Unknown,  // a malformed number
};

// A line of source text: the view of it in a copy of lines that the run keeps until it ends, so
// remembering the line (at every item, and in every saved position) is remembering a pointer.
using LineText = const std::string_view*;

// Inline: the lexer reads every character through it.
inline std::string_view TextOf(LineText line) { return line ? *line : std::string_view(); }

// A position in the sources: everything the lexer reads on from, saved and restored whole by
// loops, macros and includes. The lexer state holds one, the position being read.
struct TLexPos {
  int32_t Line = 0;         // lines taken from the current source; after a reading, its number
  int32_t ILine = 0;        // the line of the current item
  int32_t SourceIndex = 0;  // the source being read
  LineText lTxt = nullptr;
  int32_t LPos = 1;  // 1-based place of the next character in lTxt
  int32_t LEnd = 0;
  TItem CurItem = I_Null;
  LexText ITxt;
  int32_t INumVal = 0;
  TToken ITokVal = tNil;
  bool SValid = false;  // read ahead by PeekToken and not yet taken
  int32_t cItem = 0;
  LexText ProcPrefix;
  // The segment in use when the position was saved. The segments keep the one in use; the
  // position being read does not, so this field of the lexer state is not read.
  int32_t pCurrSegment = 0;
  int32_t pActiveMacro = 0;
  int32_t LastLPos = 1;  // the position where the latest GetToken began
  int32_t LastLine = 0;
  LineText LastLTxt = nullptr;
  int32_t pParserParamStack = 0;
  // The kept items of lTxt, when it is the line they were kept for: the first one not yet passed.
  const std::string_view* KeptLine = nullptr;
  const KeptItem* KeptNext = nullptr;
  // While the current item is an identifier: the kept item it was replayed from as it stands
  // there, or none (scanned). The symbol table's lookups of it take and keep their hint in it.
  // Set only where an identifier is read, so it means nothing while the item is of another kind.
  const KeptItem* KeptIdent = nullptr;
};

// Lines copied into one block of text.
struct TLineCopy {
  std::unique_ptr<char[]> Text;
  std::vector<TCopiedLine> Lines;
};

struct TSource {
  const std::vector<std::string>* SourceLines = nullptr;  // the shell's lines; not owned
  const std::string_view* SourceText = nullptr;  // or its text, which never changes; not owned
  std::string ShortName;
  // One copy of all the lines, taken when the run first reads this source (from the SourceLines
  // or SourceText named by CopiedFrom): every line handed out is a view in it, so reading a line
  // allocates nothing, and every pass takes the same text again. A line the shell has changed
  // since is copied alone, and that copy is read again while the line stays as it is. A text's
  // lines are views in the text itself; only its last few are copied, to have room after them.
  std::unique_ptr<const TLineCopy> LineCopy;
  std::unordered_map<size_t, std::unique_ptr<const TLineCopy>> ChangedLines;
  // Copies no longer read, which saved positions may still point into: kept until the run ends.
  std::vector<std::unique_ptr<const TLineCopy>> Retired;
  const void* CopiedFrom = nullptr;
  // The shell's version of the lines (none when it keeps none) and its value at the copy: while
  // they agree no line has changed, and a line is not compared with its copy.
  const uint64_t* Version = nullptr;
  uint64_t CopiedVersion = 0;
  KeptItemStore Kept;  // the items of the copied lines
};

struct TSourceRef {
  int32_t RefListIndex = 0;
  TLexPos ReturnLexPos;
};

struct TMacroParam {
  std::string Name;
  TLexPos Pos;  // where the argument's text begins
  std::unique_ptr<TMacroParam> pNext;
  int32_t LexTermLine = 0;  // just after the "," or ")" that ends the argument
  int32_t LexTermPos = 0;
  int32_t LexTermSrc = 0;

  TMacroParam() = default;
  TMacroParam(const TMacroParam&) = delete;
  TMacroParam& operator=(const TMacroParam&) = delete;
  ~TMacroParam();  // frees the rest of the list without recursing
};

struct TMacroStackEntry {
  TLexPos ReturnPos;
  std::unique_ptr<TMacroParam> LocalParameterList;
};

struct TParserParamPtr {
  TLexPos ReturnPos;
  int32_t LexTermLine = 0;
  int32_t LexTermPos = 0;
  int32_t LexTermSrc = 0;
};

inline constexpr int32_t kLexStackLimit = 255;

// The position being read is the state's TLexPos part: saving and restoring it are assignments.
struct LexerState : TLexPos {
  // Not saved.
  long double IFltVal = 0.0L;
  int32_t StatementLine = 0;
  int32_t LastErrorLine = -1;
  int32_t LastErrorSource = 0;  // the source of LastErrorLine
  bool bLexSkip = false;
  int32_t BracketDepth = 0;
  int32_t ArgEndLine = 0;
  int32_t ArgEndPos = 0;
  int32_t ArgEndSrc = 0;
  int32_t IncludeDepth = 0;
  int32_t MacroDepth = 0;
  uint32_t ItemsRead = 0;  // every item read, wrapping; the pass driver pumps by it too

  std::array<TSource, 256> SourceFiles;
  std::array<TSourceRef, 256> IncludeStack;            // 0 .. IncludeDepth
  std::array<TMacroStackEntry, 256> MacroStack;        // 1 .. MacroDepth
  std::array<TParserParamPtr, 256> ParserParamStack;   // 1 .. pParserParamStack
};

bool NextSourceLine(AsmContext& A);
void GetToken(AsmContext& A);
void SkipBlanks(AsmContext& A);
// PeekToken and AcceptToken are inline, in AsmContext.h: most of their calls find the next item
// already read and cost a test. PeekToken reads it through this.
void PeekNextItem(AsmContext& A);
void LexReset(AsmContext& A);

// The rest of the statement after an error: items are read up to the end of the line, which is
// left current. Open parentheses are forgotten first, so line ends are not stepped over.
void SkipStatement(AsmContext& A);

// The current item is the char item `text` / the keyword `token`.
inline bool IsCharItem(const LexerState& L, std::string_view text) { return L.CurItem == I_Char && L.ITxt == text; }
inline bool IsTokenItem(const LexerState& L, TToken token) { return L.CurItem == I_TokenN && L.ITokVal == token; }

void SaveLexPos(AsmContext& A, TLexPos& pos);
void RestoreLexPos(AsmContext& A, const TLexPos& pos, bool RestoreDepth);
void RestoreLexPosNoSegment(AsmContext& A, const TLexPos& pos);
void RestoreLexPosNoPrefix(AsmContext& A, const TLexPos& pos);
void ReleaseLexPos(TLexPos& pos);
// Every field alike that reading on from the position can tell.
bool SamePosition(const TLexPos& a, const TLexPos& b);

void FreeMacroLevel(AsmContext& A, int32_t level);
void FreeMacroLevels(AsmContext& A);
// The three resets, named after when they run: the stacks are emptied at every pass start; at
// every pass end the macro levels are freed as well; at the end of a run the lines and the
// sources go too.
void ResetLexerAtPassStart(AsmContext& A);
void ResetLexerAtPassEnd(AsmContext& A);
void ResetLexerAtRunEnd(AsmContext& A);

}  // namespace assembler
