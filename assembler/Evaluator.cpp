#include "assembler/Evaluator.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "assembler/AsmContext.h"
#include "assembler/Common.h"
#include "assembler/Diagnostics.h"
#include "assembler/Wrap32.h"
#include "platform/Strings.h"

namespace assembler {
namespace {

bool IsInt(const TExpRes& r) { return r.Sort == erInteger; }
bool IsFloat(const TExpRes& r) { return r.Sort == erFloat; }
bool IsString(const TExpRes& r) { return r.Sort == erString; }

// An integer, or a character as its code.
bool IntOrChar(const TExpRes& r, int32_t& value) {
  if (IsInt(r)) {
    value = r.Int;
    return true;
  }
  return CharCodeOf(r, value);
}

// Counts one level of nesting for as long as it lives; past the limit the fatal error 212 is
// reported once and the level reads nothing.
class NestingGuard {
 public:
  explicit NestingGuard(AsmContext& A) : A_(A), entered_(++A.Eval.Nesting <= kMaxExpressionNesting) {
    if (!entered_ && !A.Run.bAbort) ReportFatal(A, errOutOfResources);
  }
  ~NestingGuard() { --A_.Eval.Nesting; }
  NestingGuard(const NestingGuard&) = delete;
  NestingGuard& operator=(const NestingGuard&) = delete;
  bool Entered() const { return entered_; }

 private:
  AsmContext& A_;
  bool entered_;
};

// The outcome of combining two operands at one level.
enum class Step { Done, Mismatch, Stop };

// The binary levels from the loosest; an operand of a level is a prefix expression followed by
// the operators of every level from the tightest down to it.
enum Level : int { kNoLevel = -1, kCompare, kAdd, kMul, kShift, kBitwise };

enum class BinOp : uint8_t {
  None,
  Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual,
  Plus, Minus,
  Times, Divide, Modulo,
  ShiftLeft, ShiftRight,
  And, Or, Xor,
};

Level LevelOf(BinOp op) {
  switch (op) {
    case BinOp::Equal: case BinOp::NotEqual: case BinOp::Greater: case BinOp::Less:
    case BinOp::GreaterEqual: case BinOp::LessEqual:
      return kCompare;
    case BinOp::Plus: case BinOp::Minus:
      return kAdd;
    case BinOp::Times: case BinOp::Divide: case BinOp::Modulo:
      return kMul;
    case BinOp::ShiftLeft: case BinOp::ShiftRight:
      return kShift;
    case BinOp::And: case BinOp::Or: case BinOp::Xor:
      return kBitwise;
    case BinOp::None:
      break;
  }
  return kNoLevel;
}

BinOp OneCharOperator(char c) {
  switch (c) {
    case '=': return BinOp::Equal;
    case '>': return BinOp::Greater;
    case '<': return BinOp::Less;
    case '+': return BinOp::Plus;
    case '-': return BinOp::Minus;
    case '*': return BinOp::Times;
    case '/': return BinOp::Divide;
    case '%': return BinOp::Modulo;
    case '&': return BinOp::And;
    case '|': return BinOp::Or;
    case '^': return BinOp::Xor;
    default: return BinOp::None;
  }
}

BinOp TwoCharOperator(std::string_view t) {
  if (t == "==") return BinOp::Equal;
  if (t == "<>" || t == "!=") return BinOp::NotEqual;
  if (t == ">=") return BinOp::GreaterEqual;
  if (t == "<=") return BinOp::LessEqual;
  if (t == "<<") return BinOp::ShiftLeft;
  if (t == ">>") return BinOp::ShiftRight;
  return BinOp::None;
}

// The binary operator the current item is, of whichever level; classified once per item
// instead of by every level in turn, since most items after an operand are no operator at all.
BinOp InfixOperator(const LexerState& L) {
  if (L.CurItem == I_TokenN) {
    switch (L.ITokVal) {
      case tMOD: return BinOp::Modulo;
      case tSHL: return BinOp::ShiftLeft;
      case tSHR: return BinOp::ShiftRight;
      case tAND: return BinOp::And;
      case tOR: return BinOp::Or;
      case tXOR: return BinOp::Xor;
      default: return BinOp::None;
    }
  }
  if (L.CurItem != I_Char) return BinOp::None;
  if (L.ITxt.size() == 1) return OneCharOperator(L.ITxt[0]);
  if (L.ITxt.size() == 2) return TwoCharOperator(L.ITxt);
  return BinOp::None;
}

// Comparisons ---------------------------------------------------------------------------

enum class Rel { Less, Equal, Greater, Unordered };

template <typename T>
Rel Order(T a, T b) {
  if (a < b) return Rel::Less;
  if (b < a) return Rel::Greater;
  if (a == b) return Rel::Equal;
  return Rel::Unordered;
}

// The float is rounded to a 64-bit integer first; one too large for that lies beyond every
// 32-bit integer anyway.
Rel OrderIntFloat(int32_t i, long double f) {
  int64_t rounded = 0;
  if (RoundToInt64(f, rounded)) return Order<int64_t>(i, rounded);
  if (std::isnan(f)) return Rel::Unordered;
  return f > 0 ? Rel::Less : Rel::Greater;
}

Rel Reverse(Rel r) {
  if (r == Rel::Less) return Rel::Greater;
  if (r == Rel::Greater) return Rel::Less;
  return r;
}

Rel OrderText(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto ca = static_cast<unsigned char>(platform::UpperChar(a[i]));
    const auto cb = static_cast<unsigned char>(platform::UpperChar(b[i]));
    if (ca != cb) return ca < cb ? Rel::Less : Rel::Greater;
  }
  return Order(a.size(), b.size());
}

bool CompareOperands(const TExpRes& l, const TExpRes& r, Rel& rel) {
  if (IsInt(l) && IsInt(r)) rel = Order(l.Int, r.Int);
  else if (IsInt(l) && IsFloat(r)) rel = OrderIntFloat(l.Int, r.Float);
  else if (IsFloat(l) && IsInt(r)) rel = Reverse(OrderIntFloat(r.Int, l.Float));
  else if (IsFloat(l) && IsFloat(r)) rel = Order(l.Float, r.Float);
  else if (IsString(l) && IsString(r)) rel = OrderText(l.Str, r.Str);
  else return false;
  return true;
}

bool Holds(BinOp op, Rel rel) {
  switch (op) {
    case BinOp::Equal: return rel == Rel::Equal;
    case BinOp::NotEqual: return rel != Rel::Equal;
    case BinOp::Greater: return rel == Rel::Greater;
    case BinOp::Less: return rel == Rel::Less;
    case BinOp::GreaterEqual: return rel == Rel::Greater || rel == Rel::Equal;
    case BinOp::LessEqual: return rel == Rel::Less || rel == Rel::Equal;
    default: return false;
  }
}

// Addition ------------------------------------------------------------------------------

Step Add(AsmContext& A, TExpRes& l, const TExpRes& r, bool plus) {
  const int32_t sign = plus ? 1 : -1;
  int32_t lc = 0, rc = 0;
  switch (l.Sort) {
    case erInteger:
      if (IntOrChar(r, rc)) SetInt(l, plus ? WrapAdd(l.Int, rc) : WrapSub(l.Int, rc));
      else if (IsFloat(r)) SetFloat(l, l.Int + sign * r.Float);
      else return Step::Mismatch;
      return Step::Done;
    case erString:
      if (plus && IsString(r)) {
        if (l.Str.size() + r.Str.size() > kMaxStringLength) {
          ReportError(A, errOutOfResources);
          return Step::Stop;
        }
        l.Str += r.Str;
        return Step::Done;
      }
      if (IsInt(r) || IsFloat(r)) {
        if (!CharCodeOf(l, lc)) return Step::Mismatch;
        if (IsInt(r)) SetInt(l, plus ? WrapAdd(lc, r.Int) : WrapSub(lc, r.Int));
        else SetFloat(l, lc + sign * r.Float);
        return Step::Done;
      }
      if (!plus && IsString(r)) {
        if (!CharCodeOf(l, lc) || !CharCodeOf(r, rc)) {
          ReportError(A, errSyntax);
          return Step::Stop;
        }
        SetInt(l, lc - rc);
        return Step::Done;
      }
      return Step::Mismatch;
    case erFloat:
      if (IntOrChar(r, rc)) SetFloat(l, l.Float + sign * static_cast<long double>(rc));
      else if (IsFloat(r)) SetFloat(l, l.Float + sign * r.Float);
      else return Step::Mismatch;
      return Step::Done;
    case erError:
      break;
  }
  return Step::Mismatch;
}

// Multiplication ------------------------------------------------------------------------

// A string left takes only "*", a float left no "%".
bool TakesMultiplication(const TExpRes& l, BinOp op) {
  switch (l.Sort) {
    case erInteger: return true;
    case erString: return op == BinOp::Times;
    case erFloat: return op != BinOp::Modulo;
    case erError: return false;
  }
  return false;
}

Step MultiplyInt(AsmContext& A, TExpRes& l, const TExpRes& r, BinOp op) {
  int32_t rc = 0;
  if (IntOrChar(r, rc)) {
    if (op == BinOp::Times) {
      SetInt(l, WrapMul(l.Int, rc));
    } else if (rc == 0) {
      ReportError(A, errDivideByZero);
    } else {
      SetInt(l, op == BinOp::Divide ? WrapDiv(l.Int, rc) : WrapMod(l.Int, rc));
    }
    return Step::Done;
  }
  if (!IsFloat(r) || op == BinOp::Modulo) return Step::Mismatch;
  if (op == BinOp::Times) {
    SetFloat(l, l.Int * r.Float);
  } else if (r.Float == 0.0L) {
    ReportError(A, errDivideByZero);
    SetFloat(l, l.Int);
  } else {
    SetFloat(l, l.Int / r.Float);
  }
  return Step::Done;
}

Step MultiplyFloat(AsmContext& A, TExpRes& l, const TExpRes& r, BinOp op) {
  int32_t rc = 0;
  long double right = 0.0L;
  if (IntOrChar(r, rc)) right = rc;
  else if (IsFloat(r)) right = r.Float;
  else return Step::Mismatch;
  if (op == BinOp::Times) SetFloat(l, l.Float * right);
  else if (right == 0.0L) ReportError(A, errDivideByZero);
  else SetFloat(l, l.Float / right);
  return Step::Done;
}

Step Multiply(AsmContext& A, TExpRes& l, const TExpRes& r, BinOp op) {
  int32_t lc = 0;
  switch (l.Sort) {
    case erInteger: return MultiplyInt(A, l, r, op);
    case erFloat: return MultiplyFloat(A, l, r, op);
    case erString:
      if (!CharCodeOf(l, lc)) return Step::Mismatch;
      if (IsInt(r)) SetInt(l, WrapMul(lc, r.Int));
      else if (IsFloat(r)) SetFloat(l, lc * r.Float);
      else return Step::Mismatch;
      return Step::Done;
    case erError:
      break;
  }
  return Step::Mismatch;
}

// Shifts and bitwise operators ----------------------------------------------------------

bool ShiftCount(const TExpRes& r, uint32_t& count) {
  int32_t c = 0;
  int64_t rounded = 0;
  if (IntOrChar(r, c)) count = U32(c) & 31u;
  else if (IsFloat(r) && RoundToInt64(r.Float, rounded)) count = static_cast<uint32_t>(rounded) & 31u;
  else return false;
  return true;
}

// Prefix operators ----------------------------------------------------------------------

enum class Prefix { None, Minus, Plus, Inv, Not };

// Only a char item or a keyword can be one; a number or a name is decided by its kind alone.
Prefix PrefixOperator(const LexerState& L) {
  if (L.CurItem == I_Char) {
    if (L.ITxt.size() != 1) return Prefix::None;
    switch (L.ITxt[0]) {
      case '-': return Prefix::Minus;
      case '+': return Prefix::Plus;
      case '!': return Prefix::Not;
      default: return Prefix::None;
    }
  }
  if (L.CurItem == I_TokenN) {
    if (L.ITokVal == tNOT) return Prefix::Not;
    if (L.ITokVal == tINV) return Prefix::Inv;
  }
  return Prefix::None;
}

bool ApplyPrefix(TExpRes& res, Prefix op) {
  int32_t code = 0;
  switch (op) {
    case Prefix::Minus:
      if (IsInt(res)) SetInt(res, WrapNeg(res.Int));
      else if (IsFloat(res)) SetFloat(res, -res.Float);
      else if (CharCodeOf(res, code)) SetInt(res, -code);
      else return false;
      return true;
    case Prefix::Plus:
      if (IsInt(res) || IsFloat(res)) return true;
      if (!CharCodeOf(res, code)) return false;
      SetInt(res, code);
      return true;
    case Prefix::Inv:
      if (!IsInt(res)) return false;
      SetInt(res, Wrap(~U32(res.Int)));
      return true;
    case Prefix::Not:
      if (IsInt(res)) SetInt(res, res.Int == 0 ? 1 : 0);
      else if (IsFloat(res)) SetInt(res, res.Float == 0.0L ? 1 : 0);
      else return false;
      return true;
    case Prefix::None:
      break;
  }
  return true;
}

// Characters first .. last (1-based, both included) of `text`, as far as they exist.
std::string Substring(const std::string& text, int32_t first, int32_t last) {
  const int64_t from = std::max<int64_t>(first, 1);
  const int64_t to = std::min<int64_t>(last, static_cast<int64_t>(text.size()));
  if (to < from) return "";
  return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

// The levels ----------------------------------------------------------------------------

// "[first]" and "[first..last]" after a string, as many as follow.
void Substrings(AsmContext& A, TExpRes& res) {
  LexerState& L = A.Lex;
  for (;;) {
    if (!IsString(res)) return;
    PeekToken(A);
    if (!IsCharItem(L, "[")) return;
    AcceptToken(A);
    const int32_t first = IntExpression(A);
    int32_t last = first;
    PeekToken(A);
    if (IsCharItem(L, "..")) {
      AcceptToken(A);
      last = IntExpression(A);
      PeekToken(A);
    }
    if (!IsCharItem(L, "]")) {
      ReportError(A, errSyntax);
      return;
    }
    AcceptToken(A);
    res.Str = Substring(res.Str, first, last);
  }
}

inline void UnaryExpression(AsmContext& A, TExpRes& res);

// A prefix operator, already peeked, and its operand.
void PrefixedOperand(AsmContext& A, TExpRes& res, Prefix op) {
  AcceptToken(A);
  NestingGuard nesting(A);
  if (!nesting.Entered()) {
    res = TExpRes{};
    return;
  }
  UnaryExpression(A, res);
  if (!ApplyPrefix(res, op)) ReportError(A, errTypeMismatch);
}

// Inlined where operands are read: most operands are a number or a name with neither a prefix
// nor a substring, and they cost one call, to the primary.
[[gnu::always_inline]] inline void UnaryExpression(AsmContext& A, TExpRes& res) {
  const LexerState& L = A.Lex;
  PeekToken(A);
  if (L.CurItem == I_Integer) {
    // The commonest primary, taken here as the primary would take it.
    res.Sort = erInteger;
    res.Int = L.INumVal;
    res.Float = 0.0L;
    res.Str.clear();
    AcceptToken(A);
    return;
  }
  const Prefix op = PrefixOperator(L);
  if (op != Prefix::None) {
    PrefixedOperand(A, res, op);
    return;
  }
  PeekedPrimaryExpression(A, res);
  if (IsString(res)) Substrings(A, res);
}

// The binary levels ----------------------------------------------------------------------
//
// One loop stands for the descent of one function per level: a level takes only its own
// operators, and once a looser level has taken one, no tighter level takes another, so `level`
// only goes down. The loop looks at the next item exactly where those functions would: the
// bitwise level only after an integer or a character, the shift level only after an integer,
// the others always; and a level that stops (a left operand it does not take, an error) hands
// the item on to the looser levels.

// An operand of level `lowest`: a prefix expression, then the operators of every level from the
// bitwise level down to `lowest`.
void LevelOperand(AsmContext& A, TExpRes& res, Level lowest);

bool LooksAhead(const TExpRes& res, Level level) {
  int32_t code = 0;
  if (level == kBitwise) return IntOrChar(res, code);
  if (level == kShift) return IsInt(res);
  return true;
}

// The left operand's kind lets its level take `op`.
bool TakesLeft(const TExpRes& res, BinOp op) {
  switch (LevelOf(op)) {
    case kBitwise:
    case kShift: return LooksAhead(res, LevelOf(op));
    case kMul: return TakesMultiplication(res, op);
    default: return res.Sort != erError;
  }
}

bool CombineBitwise(AsmContext& A, TExpRes& res, BinOp op) {
  int32_t left = 0, right = 0;
  IntOrChar(res, left);
  TExpRes r;
  UnaryExpression(A, r);
  if (!IntOrChar(r, right)) {
    ReportError(A, errTypeMismatch);
    return false;
  }
  const uint32_t a = U32(left), b = U32(right);
  SetInt(res, Wrap(op == BinOp::And ? (a & b) : op == BinOp::Or ? (a | b) : (a ^ b)));
  return true;
}

bool CombineShift(AsmContext& A, TExpRes& res, BinOp op) {
  TExpRes r;
  LevelOperand(A, r, kBitwise);
  uint32_t count = 0;
  if (!ShiftCount(r, count)) {
    ReportError(A, errTypeMismatch);
    return false;
  }
  const uint32_t u = U32(res.Int);
  SetInt(res, Wrap(op == BinOp::ShiftLeft ? u << count : u >> count));
  return true;
}

// "*", "/", "%" with a right operand of the shift level; "+", "-" with one of the mul level.
bool CombineArithmetic(AsmContext& A, TExpRes& res, BinOp op, Level right) {
  TExpRes r;
  LevelOperand(A, r, right);
  const Step step = LevelOf(op) == kMul ? Multiply(A, res, r, op) : Add(A, res, r, op == BinOp::Plus);
  if (step == Step::Mismatch) ReportError(A, errTypeMismatch);
  return step == Step::Done;
}

bool CombineCompare(AsmContext& A, TExpRes& res, BinOp op) {
  TExpRes r;
  LevelOperand(A, r, kAdd);
  Rel rel = Rel::Unordered;
  if (!CompareOperands(res, r, rel)) {
    ReportError(A, errTypeMismatch);
    return false;
  }
  SetInt(res, Holds(op, rel) ? 1 : 0);
  return true;
}

// Takes the operator and its right operand (of the next tighter level) and combines; false when
// the level stops there.
bool Combine(AsmContext& A, TExpRes& res, BinOp op) {
  AcceptToken(A);
  switch (LevelOf(op)) {
    case kBitwise: return CombineBitwise(A, res, op);
    case kShift: return CombineShift(A, res, op);
    case kMul: return CombineArithmetic(A, res, op, kShift);
    case kAdd: return CombineArithmetic(A, res, op, kMul);
    default: return CombineCompare(A, res, op);
  }
}

void LevelOperand(AsmContext& A, TExpRes& res, Level lowest) {
  UnaryExpression(A, res);
  int level = kBitwise;
  while (level >= lowest) {
    if (!LooksAhead(res, static_cast<Level>(level))) {
      --level;
      continue;
    }
    PeekToken(A);
    const BinOp op = InfixOperator(A.Lex);
    const int opLevel = LevelOf(op);
    if (opLevel < lowest || opLevel > level) return;
    level = opLevel;
    if (!TakesLeft(res, op) || !Combine(A, res, op)) --level;
  }
}

// A value outside lo..hi is error 206 and gives 0.
int32_t InRange(AsmContext& A, int32_t value, int32_t lo, int32_t hi) {
  if (value >= lo && value <= hi) return value;
  ReportError(A, errRange);
  return 0;
}

}  // namespace

bool CharCodeOf(const TExpRes& res, int32_t& code) {
  if (res.Sort != erString || res.Str.size() != 1) return false;
  code = static_cast<unsigned char>(res.Str[0]);
  return true;
}

namespace {

void WholeExpression(AsmContext& A, TExpRes& res) {
  NestingGuard nesting(A);
  if (!nesting.Entered()) {
    res = TExpRes{};
    return;
  }
  LevelOperand(A, res, kCompare);
}

}  // namespace

void Expression(AsmContext& A, TExpRes& res) { WholeExpression(A, res); }

int32_t IntExpression(AsmContext& A) {
  TExpRes res;
  WholeExpression(A, res);
  int32_t code = 0;
  int64_t rounded = 0;
  switch (res.Sort) {
    case erInteger:
      return res.Int;
    case erString:
      if (CharCodeOf(res, code)) return code;
      ReportError(A, errSyntax);
      return 0;
    case erFloat:
      if (RoundToInt64(res.Float, rounded)) return WrapFrom64(rounded);
      ReportError(A, errRange);
      return 0;
    case erError:
      break;
  }
  ReportError(A, errIntegerExpected);
  return 0;
}

int32_t ByteExpression(AsmContext& A) {
  return InRange(A, IntExpression(A), A.Options.bLooseByteAndWordValues ? -256 : -128, 255);
}

int32_t SignedByteExpression(AsmContext& A) { return InRange(A, IntExpression(A), -128, 127); }

int32_t UnsignedByteExpression(AsmContext& A) { return InRange(A, IntExpression(A), 0, 255); }

int32_t SixBitExpression(AsmContext& A) { return InRange(A, IntExpression(A), 0, 63); }

int32_t WordExpression(AsmContext& A) {
  return InRange(A, IntExpression(A), A.Options.bLooseByteAndWordValues ? -65536 : -32768, 65535);
}

int32_t UnsignedWordExpression(AsmContext& A) { return InRange(A, IntExpression(A), 0, 65535); }

void StringExpression(AsmContext& A, std::string& text) {
  text.clear();
  TExpRes res;
  Expression(A, res);
  if (res.Sort == erString)
    text = res.Str;
  else
    ReportError(A, errSyntax);
}

long double FloatExpression(AsmContext& A) {
  TExpRes res;
  Expression(A, res);
  if (res.Sort == erFloat) return res.Float;
  ReportError(A, errSyntax);
  return 0.0L;
}

}  // namespace assembler
