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

bool ComparisonOperator(const LexerState& L, std::string_view& op) {
  if (L.CurItem != I_Char) return false;
  for (std::string_view o : {"=", "==", "<>", "!=", ">", "<", ">=", "<="}) {
    if (L.ITxt == o) {
      op = o;
      return true;
    }
  }
  return false;
}

bool Holds(std::string_view op, Rel rel) {
  if (op == "=" || op == "==") return rel == Rel::Equal;
  if (op == "<>" || op == "!=") return rel != Rel::Equal;
  if (op == ">") return rel == Rel::Greater;
  if (op == "<") return rel == Rel::Less;
  if (op == ">=") return rel == Rel::Greater || rel == Rel::Equal;
  return rel == Rel::Less || rel == Rel::Equal;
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

enum class MulOp { Times, Divide, Modulo };

bool MultiplicationOperator(const LexerState& L, MulOp& op) {
  if (IsCharItem(L, "*")) op = MulOp::Times;
  else if (IsCharItem(L, "/")) op = MulOp::Divide;
  else if (IsCharItem(L, "%") || IsTokenItem(L, tMOD)) op = MulOp::Modulo;
  else return false;
  return true;
}

// A string left takes only "*", a float left no "%".
bool TakesMultiplication(const TExpRes& l, MulOp op) {
  switch (l.Sort) {
    case erInteger: return true;
    case erString: return op == MulOp::Times;
    case erFloat: return op != MulOp::Modulo;
    case erError: return false;
  }
  return false;
}

Step MultiplyInt(AsmContext& A, TExpRes& l, const TExpRes& r, MulOp op) {
  int32_t rc = 0;
  if (IntOrChar(r, rc)) {
    if (op == MulOp::Times) {
      SetInt(l, WrapMul(l.Int, rc));
    } else if (rc == 0) {
      ReportError(A, errDivideByZero);
    } else {
      SetInt(l, op == MulOp::Divide ? WrapDiv(l.Int, rc) : WrapMod(l.Int, rc));
    }
    return Step::Done;
  }
  if (!IsFloat(r) || op == MulOp::Modulo) return Step::Mismatch;
  if (op == MulOp::Times) {
    SetFloat(l, l.Int * r.Float);
  } else if (r.Float == 0.0L) {
    ReportError(A, errDivideByZero);
    SetFloat(l, l.Int);
  } else {
    SetFloat(l, l.Int / r.Float);
  }
  return Step::Done;
}

Step MultiplyFloat(AsmContext& A, TExpRes& l, const TExpRes& r, MulOp op) {
  int32_t rc = 0;
  long double right = 0.0L;
  if (IntOrChar(r, rc)) right = rc;
  else if (IsFloat(r)) right = r.Float;
  else return Step::Mismatch;
  if (op == MulOp::Times) SetFloat(l, l.Float * right);
  else if (right == 0.0L) ReportError(A, errDivideByZero);
  else SetFloat(l, l.Float / right);
  return Step::Done;
}

Step Multiply(AsmContext& A, TExpRes& l, const TExpRes& r, MulOp op) {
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

enum class BitOp { And, Or, Xor };

bool BitwiseOperator(const LexerState& L, BitOp& op) {
  if (IsCharItem(L, "&") || IsTokenItem(L, tAND)) op = BitOp::And;
  else if (IsCharItem(L, "|") || IsTokenItem(L, tOR)) op = BitOp::Or;
  else if (IsCharItem(L, "^") || IsTokenItem(L, tXOR)) op = BitOp::Xor;
  else return false;
  return true;
}

// Prefix operators ----------------------------------------------------------------------

enum class Prefix { None, Minus, Plus, Inv, Not };

Prefix PrefixOperator(const LexerState& L) {
  if (IsCharItem(L, "-")) return Prefix::Minus;
  if (IsCharItem(L, "+")) return Prefix::Plus;
  if (IsCharItem(L, "!") || IsTokenItem(L, tNOT)) return Prefix::Not;
  if (IsTokenItem(L, tINV)) return Prefix::Inv;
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

void PostfixExpression(AsmContext& A, TExpRes& res) {
  LexerState& L = A.Lex;
  PrimaryExpression(A, res);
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

void UnaryExpression(AsmContext& A, TExpRes& res) {
  PeekToken(A);
  const Prefix op = PrefixOperator(A.Lex);
  if (op == Prefix::None) {
    PostfixExpression(A, res);
    return;
  }
  AcceptToken(A);
  NestingGuard nesting(A);
  if (!nesting.Entered()) {
    res = TExpRes{};
    return;
  }
  UnaryExpression(A, res);
  if (!ApplyPrefix(res, op)) ReportError(A, errTypeMismatch);
}

void BitwiseExpression(AsmContext& A, TExpRes& res) {
  UnaryExpression(A, res);
  for (;;) {
    int32_t left = 0, right = 0;
    BitOp op;
    if (!IntOrChar(res, left)) return;
    PeekToken(A);
    if (!BitwiseOperator(A.Lex, op)) return;
    AcceptToken(A);
    TExpRes r;
    UnaryExpression(A, r);
    if (!IntOrChar(r, right)) {
      ReportError(A, errTypeMismatch);
      return;
    }
    const uint32_t a = U32(left), b = U32(right);
    SetInt(res, Wrap(op == BitOp::And ? (a & b) : op == BitOp::Or ? (a | b) : (a ^ b)));
  }
}

void ShiftExpression(AsmContext& A, TExpRes& res) {
  LexerState& L = A.Lex;
  BitwiseExpression(A, res);
  for (;;) {
    if (!IsInt(res)) return;
    PeekToken(A);
    const bool left = IsCharItem(L, "<<") || IsTokenItem(L, tSHL);
    if (!left && !IsCharItem(L, ">>") && !IsTokenItem(L, tSHR)) return;
    AcceptToken(A);
    TExpRes r;
    BitwiseExpression(A, r);
    uint32_t count = 0;
    if (!ShiftCount(r, count)) {
      ReportError(A, errTypeMismatch);
      return;
    }
    SetInt(res, Wrap(left ? U32(res.Int) << count : U32(res.Int) >> count));
  }
}

void MulExpression(AsmContext& A, TExpRes& res) {
  ShiftExpression(A, res);
  for (;;) {
    MulOp op;
    PeekToken(A);
    if (!MultiplicationOperator(A.Lex, op) || !TakesMultiplication(res, op)) return;
    AcceptToken(A);
    TExpRes r;
    ShiftExpression(A, r);
    const Step step = Multiply(A, res, r, op);
    if (step == Step::Mismatch) ReportError(A, errTypeMismatch);
    if (step != Step::Done) return;
  }
}

void AddExpression(AsmContext& A, TExpRes& res) {
  MulExpression(A, res);
  for (;;) {
    PeekToken(A);
    const bool plus = IsCharItem(A.Lex, "+");
    if ((!plus && !IsCharItem(A.Lex, "-")) || res.Sort == erError) return;
    AcceptToken(A);
    TExpRes r;
    MulExpression(A, r);
    const Step step = Add(A, res, r, plus);
    if (step == Step::Mismatch) ReportError(A, errTypeMismatch);
    if (step != Step::Done) return;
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

void Expression(AsmContext& A, TExpRes& res) {
  NestingGuard nesting(A);
  if (!nesting.Entered()) {
    res = TExpRes{};
    return;
  }
  AddExpression(A, res);
  for (;;) {
    std::string_view op;
    PeekToken(A);
    if (!ComparisonOperator(A.Lex, op) || res.Sort == erError) return;
    AcceptToken(A);
    TExpRes r;
    AddExpression(A, r);
    Rel rel = Rel::Unordered;
    if (!CompareOperands(res, r, rel)) {
      ReportError(A, errTypeMismatch);
      return;
    }
    SetInt(res, Holds(op, rel) ? 1 : 0);
  }
}

int32_t IntExpression(AsmContext& A) {
  TExpRes res;
  Expression(A, res);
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
