/*
 * Splits one line of source text into colour runs, which EditTextRect later walks to draw the
 * line. CompressText builds a TColourScan and runs it once; the scan sorts characters by the
 * TCharClasses sets and asks the two search callbacks for token codes. Number and string literals
 * go through the StringTo converters, and one that fails becomes an error run of the same length.
 * Comment depth and fold nesting enter with the line and leave in the result. Positions are
 * 1-based and a stop position is exclusive.
 */
#include "editor/Tokenizer.h"

#include <algorithm>
#include <charconv>
#include <system_error>

#include "editor/ColourRuns.h"
#include "platform/Strings.h"

namespace editor {
namespace {

// The first value too large for 32 bits: 4294967295 is accepted and 4294967296 is an error.
constexpr int64_t kIntLimit = int64_t{1} << 32;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsHex(char c) { return platform::HexDigitValue(c) >= 0; }

// S at a 1-based position, NUL outside the string.
char At(std::string_view s, int64_t pos) {
  return (pos >= 1 && pos <= static_cast<int64_t>(s.size())) ? s[static_cast<std::size_t>(pos - 1)] : '\0';
}

// The byte a backslash escape letter stands for, or -1.
int SimpleEscape(char c) {
  switch (c) {
    case '\\': return 92;
    case 'R': case 'r': return 13;
    case 'N': case 'n': return 10;
    case 'T': case 't': return 9;
    case 'B': case 'b': return 8;
    case 'F': case 'f': return 12;
    default: return -1;
  }
}

int8_t ClampToInt8(int v) { return static_cast<int8_t>(std::clamp(v, -128, 127)); }

// Scans one line, once. Blanks and comment characters are not written at once but counted in
// spaces_ and comment_; these counts must be flushed before another run is written, or the runs
// would no longer match the columns. The classes and callbacks are held by reference and must
// outlive the object.
class TColourScan {
 public:
  TColourScan(std::string_view text, int8_t comLi, int8_t nesti, bool quick, const TCharClasses& classes,
              const TSymbolSearch& identSearch, const TSymbolSearch& symbolSearch)
      : c_(classes), ident_(identSearch), symbol_(symbolSearch), quick_(quick), nesti_(nesti),
        len_(static_cast<int32_t>(text.size())), depth_(comLi), nest_(nesti) {
    s_.reserve(text.size() + 1);
    s_.assign(text);
    // len_ does not count this NUL, so loops bounded by len_ never give it a column.
    s_ += '\0';
  }

  // Blanks are settled only when another character follows, so those at the end of a line get no
  // run of their own. EditTextRect draws columns beyond the data in the default colour.
  TCompressResult Run() {
    while (pos_ <= len_) {
      if (Ch(pos_) == ' ') {
        ++spaces_;
        ++pos_;
        continue;
      }
      SettleSpaces();
      if (!Step()) break;
    }
    FlushComment();
    TCompressResult r;
    r.ComLo = ClampToInt8(depth_);
    // One line changes the nesting it reports by at most one level: with 2 coming in and three
    // fold openers, nest_ reaches 5 but 3 is returned.
    r.Nesto = ClampToInt8(std::clamp(nest_, nesti_ - 1, nesti_ + 1));
    r.SMark = smark_;
    if (!quick_) r.Data = std::move(out_.Data());
    return r;
  }

 private:
  char Ch(int64_t pos) const { return At(s_, pos); }

  void SettleSpaces() {
    if (spaces_ == 0) return;
    uint32_t n = spaces_;
    spaces_ = 0;
    if (quick_) return;
    // Inside a comment the blanks join it, so the comment stays a single run. Outside, a pending
    // comment lies to the left of the blanks and has to be written first.
    if (depth_ > 0) {
      comment_ += n;
      return;
    }
    FlushComment();
    out_.Spaces(n);
  }

  void FlushComment() {
    if (comment_ == 0) return;
    if (!quick_) out_.Comment(comment_);
    comment_ = 0;
  }

  // Characters that are drawn as comment when a comment is open; otherwise `write` runs.
  template <typename Write>
  void Plain(uint32_t n, Write write) {
    // A quick scan returns only depth, nesting and mark, so it builds no runs and converts no
    // literals.
    if (quick_) return;
    if (depth_ > 0) {
      comment_ += n;
      return;
    }
    FlushComment();
    write();
  }

  void ErrorRun(int32_t start, int32_t stop) {
    uint32_t n = static_cast<uint32_t>(stop - start);
    Plain(n, [&] { out_.Error(n); });
  }

  enum class Literal { Integer, Float, String };

  void LiteralRun(Literal kind, int32_t start, int32_t stop) {
    uint32_t n = static_cast<uint32_t>(stop - start);
    // The conversion sits inside the callback, so a literal within an open comment is never
    // checked. Outside one, "$1FFFFFFFF" exceeds the integer limit and becomes an error run of 10
    // columns.
    Plain(n, [&] {
      bool error = false;
      switch (kind) {
        case Literal::Integer: {
          int64_t v = 0;
          StringToInt(c_, s_, start, stop, v, error);
          if (!error) out_.Integer(n, v);
          break;
        }
        case Literal::Float: {
          double v = 0;
          StringToFloat(s_, start, stop, v, error);
          if (!error) out_.Float(n, v);
          break;
        }
        case Literal::String: {
          std::string v;
          StringToStr(c_, s_, start, stop, v, error);
          if (!error) out_.String(n, v);
          break;
        }
      }
      if (error) out_.Error(n);
    });
  }

  // Classifies the character at pos_; false ends the scan.
  bool Step() {
    const int32_t start = pos_;
    const char c = Ch(start);
    // The order of the tests decides: a character in FIdent1 starts an identifier even if it is
    // also a prefix, and the symbol search sees only what no earlier test took.
    if (InIdent(c_.FIdent1, c)) return IdentifierAt(start);
    if (IsDigit(c)) {
      NumberAt(start);
      return true;
    }
    // Without a binary digit after it, the prefix falls through to the symbol search. Blanks and
    // points belong to the number, so "%1010 0101" is one literal of 10 columns with the value
    // 165.
    if (c == c_.FBinPfx && BinaryFollows(start + 1)) {
      int32_t e = start + 1;
      while (e <= len_ && IsBinaryChar(Ch(e))) ++e;
      LiteralRun(Literal::Integer, start, e);
      pos_ = e;
      return true;
    }
    // The prefix needs at least one hex digit behind it; otherwise it is tried as a symbol.
    if (InIdent(c_.FHexPfx, c) && start + 1 <= len_ && IsHex(Ch(start + 1))) {
      int32_t e = start + 1;
      while (e <= len_ && IsHex(Ch(e))) ++e;
      LiteralRun(Literal::Integer, start, e);
      pos_ = e;
      return true;
    }
    if (c == c_.FChrPfx) {
      QuotedAt(start, c, Literal::Integer);
      return true;
    }
    if (InIdent(c_.FStrPfx, c)) {
      QuotedAt(start, c, Literal::String);
      return true;
    }
    int32_t size = 0;
    uint32_t code = 0;
    if (symbol_) symbol_(s_, start, len_ - start + 1, size, code);
    if (size >= 1) return Token(start, size, code);
    // No match: the character is consumed alone, which guarantees that the scan moves on.
    pos_ = start + 1;
    if (quick_) return true;
    if (depth_ > 0) {
      ++comment_;
    } else {
      FlushComment();
      out_.Char(c);
    }
    return true;
  }

  bool IdentifierAt(int32_t start) {
    int32_t e = start + 1;
    while (e <= len_ && InIdent(c_.FIdentN, Ch(e))) ++e;
    int32_t size = 0;
    uint32_t code = 0;
    // The search may match fewer characters than the identifier has. Token then advances by the
    // matched size only, and the rest is scanned afresh.
    if (ident_) ident_(s_, start, e - start, size, code);
    if (size <= 0) {
      Plain(static_cast<uint32_t>(e - start), [&] { out_.Identifier(std::string_view(s_).substr(start - 1, e - start)); });
      pos_ = e;
      return true;
    }
    // The register pair AF' keeps its apostrophe.
    if (size == 2 && start + 2 <= len_ && Ch(start + 2) == '\'') {
      char a = Ch(start), f = Ch(start + 1);
      if ((a == 'a' && f == 'f') || (a == 'A' && f == 'F')) size = 3;
    }
    return Token(start, size, code);
  }

  void NumberAt(int32_t start) {
    int32_t e = start;
    while (e <= len_ && IsDigit(Ch(e))) ++e;
    const char next = e <= len_ ? Ch(e) : '\0';
    // Only a single 0 before the X, with a hex digit after it, makes a hex number; "0x" alone is
    // an error of 2 columns. In "12x" the error covers "12" and the scan continues at the x.
    if (next == 'X' || next == 'x') {
      if (e - start == 1 && Ch(start) == '0') {
        ++e;
        while (e <= len_ && IsHex(Ch(e))) ++e;
        if (e - start > 2) {
          LiteralRun(Literal::Integer, start, e);
        } else {
          ErrorRun(start, e);
        }
      } else {
        ErrorRun(start, e);
      }
      pos_ = e;
      return;
    }
    Literal kind = Literal::Integer;
    // A point and an exponent each make the number a float and each need a digit after them: "1."
    // is an error of 2 columns, and "1.5e+" one of 5.
    if (e <= len_ && Ch(e) == '.') {
      kind = Literal::Float;
      ++e;
      if (!(e <= len_ && IsDigit(Ch(e)))) return ErrorTo(start, e);
      while (e <= len_ && IsDigit(Ch(e))) ++e;
    }
    if (e <= len_ && (Ch(e) == 'E' || Ch(e) == 'e')) {
      kind = Literal::Float;
      ++e;
      if (e <= len_ && (Ch(e) == '-' || Ch(e) == '+')) ++e;
      if (!(e <= len_ && IsDigit(Ch(e)))) return ErrorTo(start, e);
      while (e <= len_ && IsDigit(Ch(e))) ++e;
    }
    LiteralRun(kind, start, e);
    pos_ = e;
  }

  void ErrorTo(int32_t start, int32_t stop) {
    ErrorRun(start, stop);
    pos_ = stop;
  }

  static bool IsBinaryChar(char c) { return c == ' ' || c == '.' || c == '0' || c == '1' || c == 'X' || c == 'x'; }

  // Looks past blanks and points for the first binary digit, so "% .1" counts as a number while a
  // prefix with nothing but blanks behind it does not.
  bool BinaryFollows(int32_t from) const {
    int32_t p = from;
    while (p <= len_ && (Ch(p) == ' ' || Ch(p) == '.')) ++p;
    if (p > len_) return false;
    char c = Ch(p);
    return c == '0' || c == '1' || c == 'X' || c == 'x';
  }

  // A character constant or string: a doubled quote belongs to it, a lone one closes it.
  void QuotedAt(int32_t start, char quote, Literal kind) {
    // For "a""b" in double quotes the doubled quote is stepped over and the run covers 6 columns.
    // A backslash does not protect a quote here. If no closing quote is found, the rest of the
    // line becomes one error run.
    int32_t e = start + 1;
    bool closed = false;
    while (e <= len_) {
      if (Ch(e) != quote) {
        ++e;
      } else if (e + 1 <= len_ && Ch(e + 1) == quote) {
        e += 2;
      } else {
        ++e;
        closed = true;
        break;
      }
    }
    if (closed) {
      LiteralRun(kind, start, e);
    } else {
      e = len_ + 1;
      ErrorRun(start, e);
    }
    pos_ = e;
  }

  void WriteToken(uint32_t n, uint32_t code) {
    if (quick_) return;
    // A token flagged kCodePlain is counted as comment and so merges with the comment text next to
    // it into one run.
    if (code & kCodePlain) {
      comment_ += n;
      return;
    }
    FlushComment();
    out_.Token(n, code);
  }

  void AsComment(uint32_t n) {
    if (!quick_) comment_ += n;
  }

  // A host match of `size` characters from `start`; false ends the scan.
  bool Token(int32_t start, int32_t size, uint32_t code) {
    // Limits a match reported by the callback to the end of the line. pos_ is moved before the
    // switch, so the cases work with the position after the token.
    size = std::min(size, len_ - start + 1);
    pos_ = start + size;
    const uint32_t n = static_cast<uint32_t>(size);
    const uint32_t kind = (code >> kCodeKindShift) & kCodeKindMask;
    const bool inComment = depth_ > 0;
    switch (kind) {
      case tkLineComment:
        if (inComment) {
          AsComment(n);
          return true;
        }
        WriteToken(n, code);
        // Everything after the marker becomes comment without being scanned: in a line of 10
        // columns with a one-column marker at 5, pos_ is 6 and 5 columns are added. Returning
        // false ends the loop in Run, which flushes them.
        AsComment(static_cast<uint32_t>(len_ - pos_ + 1));
        pos_ = len_ + 1;
        return false;
      case tkCommentOpen:
        if (inComment) {
          AsComment(n);
        } else {
          WriteToken(n, code);
        }
        // The depth also rises inside a comment, so comments nest and need as many closers as
        // openers. The cap of 127 matches the int8_t in which the depth is returned.
        depth_ = std::min(depth_ + 1, 127);
        return true;
      case tkCommentClose:
        // A closer without an open comment is an error. When comments are nested, only the closer
        // that brings the depth to 0 is written as a token; the inner ones stay comment text.
        if (!inComment) {
          ErrorRun(start, pos_);
          return true;
        }
        --depth_;
        if (depth_ > 0) {
          AsComment(n);
        } else {
          WriteToken(n, code);
        }
        return true;
      case tkFoldOpen:
        if (inComment) {
          AsComment(n);
          return true;
        }
        nest_ = std::min(nest_ + 1, 127);
        WriteToken(n, code);
        return true;
      case tkFoldClose:
        if (inComment) {
          AsComment(n);
          return true;
        }
        // Surplus closers leave the nesting at 0 and do not make it negative.
        if (nest_ > 0) --nest_;
        WriteToken(n, code);
        return true;
      case tkLineMark:
        if (inComment) {
          AsComment(n);
          return true;
        }
        // Adding 1 gives marks from 1 to 16 and leaves 0 for a line without one. If a line has
        // several, the last one wins.
        smark_ = static_cast<uint8_t>((code & 15) + 1);
        WriteToken(n, code);
        return true;
      default:
        if (inComment) {
          AsComment(n);
          return true;
        }
        WriteToken(n, code);
        return true;
    }
  }

  const TCharClasses& c_;
  const TSymbolSearch& ident_;
  const TSymbolSearch& symbol_;
  const bool quick_;
  const int nesti_;
  std::string s_;
  const int32_t len_;
  int32_t pos_ = 1;
  // A plain int, like nest_, so that the arithmetic happens outside the int8_t range and is
  // limited only on return.
  int depth_;
  int nest_;
  uint32_t comment_ = 0;
  uint32_t spaces_ = 0;
  uint8_t smark_ = 0;
  TRunWriter out_;
};

}  // namespace

TCharClasses TCharClasses::Defaults() {
  TCharClasses c;
  for (int ch = 'A'; ch <= 'Z'; ++ch) {
    c.FIdent1.set(static_cast<std::size_t>(ch));
    // In ASCII a lowercase letter lies 32 above its capital. Digits and the underscore are added
    // to FIdentN only, so they can continue an identifier but not start one.
    c.FIdent1.set(static_cast<std::size_t>(ch + 32));
    c.FIdentN.set(static_cast<std::size_t>(ch));
    c.FIdentN.set(static_cast<std::size_t>(ch + 32));
  }
  for (int ch = '0'; ch <= '9'; ++ch) c.FIdentN.set(static_cast<std::size_t>(ch));
  c.FIdentN.set('_');
  c.FHexPfx.set('$');
  c.FBinPfx = '%';
  c.FChrPfx = '\'';
  c.FStrPfx.set('"');
  return c;
}

// ComLi is the comment depth at the start of the line, and ComLo in the result is the depth at its
// end. With Quick set, Data stays empty.
TCompressResult CompressText(std::string_view Text, int8_t ComLi, int8_t Nesti, bool Quick,
                             const TCharClasses& Classes, const TSymbolSearch& IdentSearch,
                             const TSymbolSearch& SymbolSearch) {
  return TColourScan(Text, ComLi, Nesti, Quick, Classes, IdentSearch, SymbolSearch).Run();
}

// Converts the characters from Start up to but not including Stop, one state per notation. After
// an error Value holds a partial result and must not be used. A prefix without digits yields 0
// with no error, so the caller has to make sure that digits follow, as the scan does.
void StringToInt(const TCharClasses& Classes, std::string_view S, int32_t Start, int32_t Stop, int64_t& Value,
                 bool& Error) {
  enum class State { First, Decimal, Binary, Hex, Character };
  Value = 0;
  Error = false;
  State state = State::First;
  bool closed = false;
  const char q = Classes.FChrPfx;
  int64_t i = Start;
  while (i < Stop && !Error) {
    const char ch = At(S, i);
    switch (state) {
      case State::First:
        if (IsDigit(ch)) {
          Value = ch - '0';
          state = State::Decimal;
        } else if (ch == Classes.FBinPfx) {
          state = State::Binary;
        } else if (InIdent(Classes.FHexPfx, ch)) {
          state = State::Hex;
        } else if (ch == q) {
          state = State::Character;
        } else {
          Error = true;
        }
        ++i;
        break;
      case State::Decimal:
        if (IsDigit(ch)) {
          Value = Value * 10 + (ch - '0');
        } else if ((ch == 'X' || ch == 'x') && Value == 0 && i == Start + 1) {
          state = State::Hex;
        } else {
          Error = true;
        }
        ++i;
        break;
      case State::Binary:
        if (ch == '1') {
          Value = Value * 2 + 1;
        } else if (ch == '0' || ch == 'X' || ch == 'x') {
          Value = Value * 2;
        } else if (ch != ' ' && ch != '.') {
          Error = true;
        }
        ++i;
        break;
      case State::Hex:
        if (IsHex(ch)) {
          Value = Value * 16 + platform::HexDigitValue(ch);
        } else {
          Error = true;
        }
        ++i;
        break;
      case State::Character: {
        const int64_t last = Stop - 1;
        // A quote at the last position closes the constant; before that it must be doubled. Four
        // quotes in a row therefore give the code of one quote, 39. Characters combine in base
        // 256, so 'AB' is 65 * 256 + 66 = 16706.
        if (ch == q) {
          if (i == last) {
            closed = true;
            ++i;
          } else if (i + 1 < Stop && At(S, i + 1) == q) {
            Value = Value * 256 + static_cast<unsigned char>(q);
            i += 2;
          } else {
            Error = true;
          }
        } else if (ch == '\\') {
          const char nx = i + 1 < Stop ? At(S, i + 1) : '\0';
          const int simple = SimpleEscape(nx);
          if (simple >= 0) {
            Value = Value * 256 + simple;
            // The digits of an escape must lie before the closing quote, hence i + 3 < last. Hex
            // escapes take exactly two digits and decimal ones exactly three, up to 255.
            i += 2;
          } else if (InIdent(Classes.FHexPfx, nx) && i + 3 < last && IsHex(At(S, i + 2)) && IsHex(At(S, i + 3))) {
            Value = Value * 256 + platform::HexDigitValue(At(S, i + 2)) * 16 + platform::HexDigitValue(At(S, i + 3));
            i += 4;
          } else if (IsDigit(nx) && i + 3 < last && IsDigit(At(S, i + 2)) && IsDigit(At(S, i + 3))) {
            int v = (nx - '0') * 100 + (At(S, i + 2) - '0') * 10 + (At(S, i + 3) - '0');
            if (v > 255) {
              Error = true;
            } else {
              Value = Value * 256 + v;
            }
            i += 4;
          } else {
            Error = true;
          }
        } else {
          Value = Value * 256 + static_cast<unsigned char>(ch);
          ++i;
        }
        break;
      }
    }
    // Checked after every step, so Value stays below the limit before the next multiplication and
    // cannot overflow 64 bits.
    if (Value >= kIntLimit) Error = true;
  }
  if (state == State::Character && !closed) Error = true;
}

void StringToFloat(std::string_view S, int32_t Start, int32_t Stop, double& Value, bool& Error) {
  Value = 0;
  // Failure is the starting state, so each early return reports an error with Value 0.
  Error = true;
  if (Start < 1 || Stop <= Start || static_cast<std::size_t>(Stop - 1) > S.size()) return;
  const char* first = S.data() + (Start - 1);
  const char* last = S.data() + (Stop - 1);
  double v = 0;
  auto r = std::from_chars(first, last, v, std::chars_format::general);
  // The number must use the whole range and fit a double; leftover characters or a value such as
  // 1e999 are errors.
  if (r.ec != std::errc() || r.ptr != last) return;
  Value = v;
  Error = false;
}

void StringToStr(const TCharClasses& Classes, std::string_view S, int32_t Start, int32_t Stop, std::string& Value,
                 bool& Error) {
  Value.clear();
  Error = false;
  const char q = At(S, Start);
  if (!InIdent(Classes.FStrPfx, q) || Stop - Start < 2) {
    Error = true;
    return;
  }
  // The position of the last character before the closing quote: for "ab" in quotes at Start 1,
  // Stop is 5 and lastInner is 3.
  const int64_t lastInner = Stop - 2;
  auto add = [&](int v) {
    // At most 255 bytes are kept and one more is an error; EditTextRect reads the length of a
    // stored string from a single byte.
    if (Value.size() >= 255) {
      Error = true;
    } else {
      Value += static_cast<char>(v);
    }
  };
  int64_t i = Start + 1;
  while (i <= lastInner && !Error) {
    const char ch = At(S, i);
    if (ch == q) {
      if (i + 1 <= lastInner && At(S, i + 1) == q) {
        add(static_cast<unsigned char>(q));
        i += 2;
      } else {
        Error = true;
      }
      continue;
    }
    // Without FbFormattedStrings a backslash is an ordinary character and is copied as it is.
    if (ch == '\\' && Classes.FbFormattedStrings) {
      const char nx = i + 1 <= lastInner ? At(S, i + 1) : '\0';
      const int simple = SimpleEscape(nx);
      if (simple >= 0) {
        add(simple);
        i += 2;
      } else if (InIdent(Classes.FHexPfx, nx) && i + 3 <= lastInner && IsHex(At(S, i + 2)) &&
                 IsHex(At(S, i + 3))) {
        add(platform::HexDigitValue(At(S, i + 2)) * 16 + platform::HexDigitValue(At(S, i + 3)));
        i += 4;
      } else if (IsDigit(nx) && i + 3 <= lastInner && IsDigit(At(S, i + 2)) && IsDigit(At(S, i + 3))) {
        int v = (nx - '0') * 100 + (At(S, i + 2) - '0') * 10 + (At(S, i + 3) - '0');
        if (v > 255) {
          Error = true;
        } else {
          add(v);
        }
        i += 4;
      } else {
        Error = true;
      }
      continue;
    }
    add(static_cast<unsigned char>(ch));
    ++i;
  }
  // The loop stops before the last character, so the closing quote is checked here; it must be the
  // same character that opened the string.
  if (!Error && At(S, Stop - 1) != q) Error = true;
}

}  // namespace editor
