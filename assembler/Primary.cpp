// The innermost level of the evaluator: one operand read from the lexer.
#include <cmath>
#include <string>
#include <string_view>

#include "assembler/AsmContext.h"
#include "assembler/Common.h"
#include "assembler/Diagnostics.h"
#include "assembler/EncodeID.h"
#include "assembler/Evaluator.h"
#include "assembler/ExprFunctions.h"
#include "assembler/MT19937.h"
#include "assembler/SymbolTable.h"
#include "assembler/Wrap32.h"

namespace assembler {
namespace {

// Only Sort and Str are set; Int and Float keep what they held, so a reader has to look at Sort
// first.
void SetString(TExpRes& res, std::string text) {
  res.Sort = erString;
  res.Str = std::move(text);
}

// Takes the expected punctuation, or reports 201.
bool Require(AsmContext& A, std::string_view text) {
  // On a mismatch the item is not accepted here, only reported.
  PeekToken(A);
  if (IsCharItem(A.Lex, text)) {
    AcceptToken(A);
    return true;
  }
  ReportError(A, errSyntax);
  return false;
}

// Symbols -------------------------------------------------------------------------------

void Undefined(AsmContext& A, const std::string& name, TExpRes& res) {
  // Counts uses, not distinct names. Passes before the third stay silent because a label may be
  // defined further down; the 0 returned is told from a real zero by bExprUndefined.
  A.Eval.bExprUndefined = true;
  A.Run.nUndef = WrapAdd(A.Run.nUndef, 1);
  if (A.Run.Pass >= 3) ReportErrorWithText(A, errLabelNotFound, " : \"" + name + "\"");
  SetInt(res, 0);
}

// Inlined into the name operands: most names are numbers.
[[gnu::always_inline]] inline void SymbolValue(AsmContext& A, const TRec& sym, TExpRes& res) {
  // A record in mode T_Undef is treated like a missing name. Macros, segments and registers have
  // no value in an expression and fall out to the syntax error.
  switch (sym.Mode) {
    case T_Addr:
    case T_Var:
    case T_Integer: SetInt(res, sym.IntValue); return;
    case T_String: SetString(res, sym.StrValue); return;
    case T_Float: SetFloat(res, sym.FltValue); return;
    case T_Undef: Undefined(A, sym.Name, res); return;
    case T_Macro:
    case T_Segment:
    case T_Register: break;
  }
  ReportError(A, errSyntax);
}

// Reads "name" or "name.member". The joined form is looked up as one name by FindSymbol, while a
// plain name goes through the scoped lookup.
void NamedOperand(AsmContext& A, TExpRes& res) {
  LexerState& L = A.Lex;
  // Name and hint are copied before the item is accepted, because the next PeekToken replaces the
  // current item they belong to.
  std::string name = L.ITxt;
  const KeptItem* hint = L.KeptIdent;
  AcceptToken(A);
  PeekToken(A);
  bool dotted = false;
  if (IsCharItem(L, ".")) {
    AcceptToken(A);
    PeekToken(A);
    if (L.CurItem != I_Ident) {
      ReportError(A, errSyntax);
      return;
    }
    name += "." + std::string(L.ITxt);
    AcceptToken(A);
    dotted = true;
  }
  // The hint was kept for the first identifier alone, so it must not be used for a dotted name.
  TRec* sym = dotted ? FindSymbol(A, name, true) : FindScopedSymbol(A, name, true, hint);
  A.Eval.bExprUsedSymbol = true;
  if (!sym) {
    // An unknown name is entered in the table as well as counted as undefined. GlobalOperand makes
    // no such entry.
    FindOrCreateSymbol(A, {}, name, dotted ? nullptr : hint);
    Undefined(A, name, res);
    return;
  }
  SymbolValue(A, *sym, res);
}

// "::name" bypasses the scoped lookup. Only a single identifier is taken; a dot after it is not
// joined to the name.
void GlobalOperand(AsmContext& A, TExpRes& res) {
  LexerState& L = A.Lex;
  AcceptToken(A);
  PeekToken(A);
  if (L.CurItem != I_Ident) {
    ReportError(A, errSyntax);
    return;
  }
  const std::string name = L.ITxt;
  AcceptToken(A);
  TRec* sym = FindSymbol(A, name, true);
  A.Eval.bExprUsedSymbol = true;
  if (sym)
    SymbolValue(A, *sym, res);
  else
    Undefined(A, name, res);
}

// DEF, ENABLED and REFERENCED: a bare name after the keyword, looked up as written.
void SymbolTest(AsmContext& A, TToken token, TExpRes& res) {
  LexerState& L = A.Lex;
  AcceptToken(A);
  PeekToken(A);
  if (L.CurItem != I_Ident) {
    ReportError(A, errSyntax);
    return;
  }
  // Looked up before AcceptToken, while ITxt still holds the name. A missing name is an ordinary
  // answer here: it is neither counted as undefined nor reported.
  const TRec* sym = FindSymbol(A, L.ITxt, true);
  AcceptToken(A);
  A.Eval.bExprUsedSymbol = true;
  // REFERENCED is satisfied by any record, so one in mode T_Undef gives REFERENCED 1 but DEF 0.
  // ENABLED accepts only a non-zero address or integer.
  bool yes = sym != nullptr;
  if (sym && token == tDEF) yes = sym->Mode != T_Undef;
  if (sym && token == tENABLED) yes = (sym->Mode == T_Addr || sym->Mode == T_Integer) && sym->IntValue != 0;
  SetInt(res, yes ? 1 : 0);
}

// Functions of one numeric argument -----------------------------------------------------

bool ReadNumericArgument(AsmContext& A, long double& arg) {
  // Integers are widened to long double, which holds every 32-bit value exactly. A string argument
  // returns false, and the caller reports it.
  AcceptToken(A);
  PeekToken(A);
  if (!IsCharItem(A.Lex, "(")) return false;
  AcceptToken(A);
  TExpRes value;
  Expression(A, value);
  if (!Require(A, ")")) return false;
  if (value.Sort == erInteger) arg = value.Int;
  else if (value.Sort == erFloat) arg = value.Float;
  else return false;
  return true;
}

// Keep this list in step with NumericFunction. A token listed here without a case there returns
// its argument unchanged, as FLT does; tROUND is handled before that call.
bool IsNumericFunction(TToken t) {
  switch (t) {
    case tROUND: case tFLT: case tSIN: case tCOS: case tTAN: case tASIN: case tACOS:
    case tATAN: case tLOG: case tLN: case tEXP: case tSQRT: case tINT: case tFRAC:
      return true;
    default:
      return false;
  }
}

// Angles are in radians, LOG is base 10 and LN is natural. INT cuts towards zero and its result is
// still stored as a float: INT(-2.5) is -2.0 and FRAC(-2.5) is -0.5.
long double NumericFunction(TToken t, long double x) {
  switch (t) {
    case tSIN: return std::sin(x);
    case tCOS: return std::cos(x);
    case tTAN: return std::tan(x);
    case tASIN: return std::asin(x);
    case tACOS: return std::acos(x);
    case tATAN: return std::atan(x);
    case tLOG: return std::log10(x);
    case tLN: return std::log(x);
    case tEXP: return std::exp(x);
    case tSQRT: return std::sqrt(x);
    case tINT: return std::trunc(x);
    case tFRAC: return x - std::trunc(x);
    default: return x;  // FLT
  }
}

// A domain error or an overflow (a result that is no finite number) gives the integer 0.
void NumericFunctionOperand(AsmContext& A, TToken token, TExpRes& res) {
  long double x = 0.0L;
  if (!ReadNumericArgument(A, x)) {
    ReportError(A, errSyntax);
    return;
  }
  // ROUND is split off because its result is an integer; a value that RoundToInt64 refuses becomes
  // 0.
  if (token == tROUND) {
    int64_t rounded = 0;
    SetInt(res, RoundToInt64(x, rounded) ? WrapFrom64(rounded) : 0);
    return;
  }
  const long double y = NumericFunction(token, x);
  // SQRT(-1) is not a number and LN(0) is minus infinity, so both end as the integer 0, and the
  // sort of the result changes from float to integer.
  if (std::isfinite(y))
    SetFloat(res, y);
  else
    SetInt(res, 0);
}

// Functions with parentheses ------------------------------------------------------------

// Takes the keyword and "("; false (the primary stays the integer 0, no error) without "(".
bool OpenArguments(AsmContext& A) {
  AcceptToken(A);
  PeekToken(A);
  if (!IsCharItem(A.Lex, "(")) return false;
  AcceptToken(A);
  return true;
}

// "(" expression ")"; false when there is no "(" or the ")" is missing (reported).
bool ParenArgument(AsmContext& A, TExpRes& value) {
  if (!OpenArguments(A)) return false;
  Expression(A, value);
  return Require(A, ")");
}

// A case that accepts the argument's sort returns at once; a wrong sort breaks out to the shared
// syntax error at the end. If the parentheses fail, nothing more is reported and the result stays
// as it was.
void OneArgumentFunction(AsmContext& A, TToken token, TExpRes& res) {
  TExpRes v;
  if (!ParenArgument(A, v)) return;
  uint32_t id = 0;
  switch (token) {
    case tABS:
      // Plain negation of -2147483648 would overflow int32_t, which is undefined behaviour, hence
      // WrapNeg.
      if (v.Sort == erInteger) return SetInt(res, v.Int < 0 ? WrapNeg(v.Int) : v.Int);
      if (v.Sort == erFloat) return SetFloat(res, std::fabs(v.Float));
      break;
    case tLENGTH:
      if (v.Sort == erString) return SetInt(res, static_cast<int32_t>(v.Str.size()));
      break;
    // The length is tested before any text is built. An integer is first spelled in decimal, so
    // -12 is converted as the three characters "-12".
    case tMORSE:
      // A character's code takes up to eight characters.
      if (v.Sort == erString && v.Str.size() > kMaxStringLength / 8) return ReportError(A, errOutOfResources);
      if (v.Sort == erString) return SetString(res, MorseText(v.Str));
      if (v.Sort == erInteger) return SetString(res, MorseText(std::to_string(v.Int)));
      break;
    case tINTTOPMID:
      if (v.Sort == erInteger) return SetString(res, IntToPMID(U32(v.Int)));
      break;
    case tPMIDTOINT:
      if (v.Sort == erString && PMIDToInt(v.Str, id)) return SetInt(res, Wrap(id));
      break;
    case tROMAN:
      if (v.Sort == erInteger) return SetString(res, IntToRoman(v.Int));
      break;
    default:
      break;
  }
  ReportError(A, errSyntax);
}

// LOW, HIGH and WORD take everything up to the end of the expression as their operand.
void ByteOfOperand(AsmContext& A, TToken token, TExpRes& res) {
  // No parentheses are asked for, so LOW(511)+1 reads (511)+1 as its operand and gives the low
  // byte of 512, which is 0.
  AcceptToken(A);
  TExpRes v;
  Expression(A, v);
  if (v.Sort != erInteger) {
    ReportError(A, errSyntax);
    return;
  }
  // Working on the unsigned pattern gives negative numbers their two's complement bytes: for -2,
  // LOW is 254, HIGH is 255 and WORD is 65534.
  const uint32_t u = U32(v.Int);
  SetInt(res, Wrap(token == tLOW ? (u & 0xFF) : token == tHIGH ? ((u >> 8) & 0xFF) : (u & 0xFFFF)));
}

// The images hold bytes only in the closing pass: a pass's notes can't stand for what it reads.
void FlashFunction(AsmContext& A, TToken token, TExpRes& res) {
  // Comes before the first return, so the pass is marked even when the arguments turn out
  // malformed.
  Spoil(A.Rehearsal);
  if (!OpenArguments(A)) return;
  const int32_t start = IntExpression(A);
  if (!Require(A, ",")) return;
  const int32_t count = IntExpression(A);
  if (!Require(A, ")")) return;
  SetInt(res, token == tSUM_FLASH ? Wrap(FlashSum(A.Images, start, count)) : FlashXor(A.Images, start, count));
}

// The arguments are a pattern string and a number. BITMAP and INVBITMAP share the reading and
// differ in the flag given to BitmapValue and in the error reported when it fails.
void BitmapFunction(AsmContext& A, TToken token, TExpRes& res) {
  if (!OpenArguments(A)) return;
  std::string pattern;
  StringExpression(A, pattern);
  if (!Require(A, ",")) return;
  const int32_t n = IntExpression(A);
  if (!Require(A, ")")) return;
  const bool positive = token == tBITMAP;
  uint64_t bits = 0;
  if (!BitmapValue(pattern, n, positive, bits)) {
    ReportError(A, positive ? errBitMapping : errRange);
    return;
  }
  // Only the low 32 of the 64 bits are kept.
  SetInt(res, Wrap(static_cast<uint32_t>(bits)));
}

// The keyword is still the current item when a handler is called; each handler accepts it itself.
void KeywordOperand(AsmContext& A, TExpRes& res) {
  const TToken token = A.Lex.ITokVal;
  if (IsNumericFunction(token)) return NumericFunctionOperand(A, token, res);
  switch (token) {
    case tDEF:
    case tENABLED:
    case tREFERENCED:
      return SymbolTest(A, token, res);
    case tABS:
    case tLENGTH:
    case tMORSE:
    case tINTTOPMID:
    case tPMIDTOINT:
    case tROMAN:
      return OneArgumentFunction(A, token, res);
    case tLOW:
    case tHIGH:
    case tWORD:
      return ByteOfOperand(A, token, res);
    case tSUM_FLASH:
    case tXOR_FLASH:
      return FlashFunction(A, token, res);
    case tBITMAP:
    case tINVBITMAP:
      return BitmapFunction(A, token, res);
    case tRAND:
      // RAND takes no argument list. Each evaluation draws from A.MT, so the values depend on how
      // many draws came before.
      AcceptToken(A);
      return SetInt(res, Wrap(MTNext(A.MT)));
    default:
      break;
  }
  // Reached only by keywords without a case above, so ABS remains a function inside a macro too.
  if (A.Lex.MacroDepth > 0) {
    // Inside a macro expansion a keyword is its own text, so arguments can carry mnemonics.
    SetString(res, A.Lex.ITxt);
    AcceptToken(A);
    return;
  }
  ReportError(A, errSyntax);
}

void CharOperand(AsmContext& A, TExpRes& res) {
  LexerState& L = A.Lex;
  if (IsCharItem(L, "(")) {
    AcceptToken(A);
    // Raised before the inner expression is read, so that line ends within the parentheses are
    // stepped over. It is lowered again before ")" is accepted, so the item after it is read at
    // the outer depth.
    ++L.BracketDepth;
    Expression(A, res);
    // An error inside has already forgotten the parentheses.
    if (L.BracketDepth > 0) --L.BracketDepth;
    Require(A, ")");
  } else if (IsCharItem(L, "$")) {
    AcceptToken(A);
    SetInt(res, CurrentSegment(A.Seg).StatementPC);
  } else if (IsCharItem(L, ".") || IsCharItem(L, "*")) {
    // These are location operands only where an operand begins. A dot after an identifier has
    // already been taken by NamedOperand.
    AcceptToken(A);
    SetInt(res, CurrentSegment(A.Seg).ItemPC);
  } else if (IsCharItem(L, "::")) {
    GlobalOperand(A, res);
  } else {
    ReportError(A, errSyntax);
  }
}

}  // namespace

// For callers that have not yet looked at the next item.
void PrimaryExpression(AsmContext& A, TExpRes& res) {
  PeekToken(A);
  PeekedPrimaryExpression(A, res);
}

// The operand's first item must already have been read by PeekToken. The result is reset first
// because callers may pass a used one, and because paths that return early rely on it being the
// integer 0.
void PeekedPrimaryExpression(AsmContext& A, TExpRes& res) {
  LexerState& L = A.Lex;
  // The integer 0; the text keeps its buffer for the next string.
  res.Sort = erInteger;
  res.Int = 0;
  res.Float = 0.0L;
  res.Str.clear();
  switch (L.CurItem) {
    case I_Ident:
      NamedOperand(A, res);
      return;
    case I_Integer:
      SetInt(res, L.INumVal);
      // Accepted only after the value has been copied out of the lexer state; the float and string
      // cases keep the same order.
      AcceptToken(A);
      return;
    case I_Float:
      SetFloat(res, L.IFltVal);
      AcceptToken(A);
      return;
    case I_String:
      SetString(res, L.ITxt);
      AcceptToken(A);
      return;
    case I_Char:
      CharOperand(A, res);
      return;
    case I_TokenN:
      KeywordOperand(A, res);
      return;
    // The end of a line or of the source and a malformed number arrive here; the item is not
    // accepted by this function.
    default:
      ReportError(A, errSyntax);
      return;
  }
}

}  // namespace assembler
