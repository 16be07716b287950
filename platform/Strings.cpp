/*
 * Case mapping, trimming, comparison, hex output and number parsing over string views, with no
 * shared state. Results are new strings, except that the two appending hex writers add to the
 * caller's. Both number parsers run the same digit loop and differ only in its base.
 */
#include "platform/Strings.h"

namespace platform {
namespace {
// Control characters count as blanks too. The cast keeps bytes from 0x80 up above the space where
// char is signed, so they are not trimmed.
bool IsBlank(char c) { return static_cast<unsigned char>(c) <= ' '; }
}  // namespace


std::string UpperCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = UpperChar(c);
  return out;
}

std::string LowerCase(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = LowerChar(c);
  return out;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (UpperChar(a[i]) != UpperChar(b[i])) return false;
  return true;
}

std::string TrimLeft(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size() && IsBlank(s[i])) ++i;
  return std::string(s.substr(i));
}

std::string TrimRight(std::string_view s) {
  std::size_t n = s.size();
  while (n > 0 && IsBlank(s[n - 1])) --n;
  return std::string(s.substr(0, n));
}

std::string Trim(std::string_view s) { return TrimLeft(TrimRight(s)); }

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

void AppendHex(std::string& out, unsigned long long value, int digits) {
  // Filled from the end of a buffer wide enough for 16 digits, so no digit is ever moved.
  char buf[16];
  char* first = buf + sizeof buf;
  // The body runs at least once, so 0 still gives one digit.
  do {
    *--first = detail::kHexDigits[value & 15];
    value >>= 4;
  } while (value != 0);
  const std::size_t used = static_cast<std::size_t>(buf + sizeof buf - first);
  const std::size_t width = digits > 0 ? static_cast<std::size_t>(digits) : 0;
  // Pads but never cuts: 0xA with 4 digits becomes 000A, while 0x1A5 with 2 stays 1A5.
  if (width > used) out.append(width - used, '0');
  out.append(first, used);
}

void AppendFixedHex(std::string& out, unsigned long long value, int digits) {
  char buf[16];
  // The clamp keeps the write inside buf. Higher digits are dropped, so 0x1A5 with 2 gives A5, and
  // a width of 0 or less appends nothing.
  out.append(buf, static_cast<size_t>(PutFixedHex(buf, value, digits > 16 ? 16 : digits) - buf));
}

std::string IntToHex(unsigned long long value, int digits) {
  std::string out;
  AppendHex(out, value, digits);
  return out;
}

namespace {

int DigitValue(char c, int base) {
  const int v = HexDigitValue(c);
  return v < base ? v : -1;
}

int64_t LeadingDigits(std::string_view text, int64_t def, int base) {
  if (text.empty() || DigitValue(text[0], base) < 0) return def;
  uint64_t value = 0;
  for (char c : text) {
    const int d = DigitValue(c, base);
    if (d < 0) break;
    // Unsigned arithmetic makes overflow wrap instead of being undefined: sixteen F digits come
    // back as -1.
    value = value * static_cast<uint64_t>(base) + static_cast<uint64_t>(d);
  }
  return static_cast<int64_t>(value);
}

}  // namespace

int64_t DecStrToInt64Def(std::string_view text, int64_t def) { return LeadingDigits(text, def, 10); }

int64_t HexStrToInt64Def(std::string_view text, int64_t def) { return LeadingDigits(text, def, 16); }

}  // namespace platform
