/*
 * Turns text into Morse code and bit-pattern strings into 64-bit masks, two independent
 * conversions driven by constant tables and character ranges. Neither keeps state between calls.
 */
#include "assembler/ExprFunctions.h"

namespace assembler {
namespace {

constexpr const char* kLetters[26] = {".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",
                                      "....", "..",   ".---", "-.-",  ".-..", "--",  "-.",
                                      "---",  ".--.", "--.-", ".-.",  "...",  "-",   "..-",
                                      "...-", ".--",  "-..-", "-.--", "--.."};

constexpr const char* kDigits[10] = {"-----", ".----", "..---", "...--", "....-",
                                     ".....", "-....", "--...", "---..", "----."};

struct MorsePunctuation {
  char c;
  const char* code;
};

constexpr MorsePunctuation kPunctuation[] = {
    {'!', "-.-.--"}, {'"', ".-..-."}, {'$', "...-..-"}, {'&', ".-..."}, {'\'', ".----."},
    {'(', "-.--."},  {')', "-.--.-"}, {'+', ".-.-."},   {',', "--..--"}, {'-', "-....-"},
    {'.', ".-.-.-"}, {'/', "-..-."},  {':', "---..."},  {';', "-.-.-."}, {'=', "-...-"},
    {'?', "..--.."}, {'_', "..--.-"}};

// 0-9 and A-Z (either case) as 0..35, anything else -1.
int PatternDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'Z') return c - 'A' + 10;
  if (c >= 'a' && c <= 'z') return c - 'a' + 10;
  return -1;
}

}  // namespace

std::string MorseChar(char c) {
  // Coded characters end in one space, so two more make a word gap of three: "E E" gives ".   . ".
  if (c == ' ') return "  ";
  if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  if (c >= 'A' && c <= 'Z') return std::string(kLetters[c - 'A']) + ' ';
  if (c >= '0' && c <= '9') return std::string(kDigits[c - '0']) + ' ';
  for (const MorsePunctuation& p : kPunctuation)
    if (p.c == c) return std::string(p.code) + ' ';
  // A character without a code adds nothing to the text.
  return "";
}

std::string MorseText(std::string_view text) {
  std::string out;
  for (char c : text) out += MorseChar(c);
  return out;
}

bool BitmapValue(std::string_view text, int32_t n, bool positive, uint64_t& result) {
  // The background for unmatched positions; with `positive` false, bits above a short pattern stay
  // 1.
  result = positive ? 0 : ~uint64_t{0};
  const size_t len = text.size();
  // Also keeps the shift below within 0 to 63; `result` already holds the background here.
  if (len == 0 || len > 64 || len % 8 != 0) return false;
  bool ok = true;
  uint64_t mask = uint64_t{1} << (len - 1);
  for (char ch : text) {
    const char c = ch >= 'a' && ch <= 'z' ? static_cast<char>(ch - 32) : ch;
    // H, L and Z are fixed levels tested before the digits, so an `n` of 17, 21 or 35 matches
    // nothing.
    if (c == 'H') {
      result |= mask;
    } else if (c == 'L' || c == 'Z') {
      result &= ~mask;
    } else if (c == '.' || c == ' ') {
      // unchanged
    } else if (const int digit = PatternDigit(c); digit >= 0) {
      // For "H1100000" and n = 1, positive gives $E0; negative gives a low byte of $9F.
      if (digit == n) result = positive ? (result | mask) : (result & ~mask);
    } else {
      // The scan goes on, so later characters still shape `result`.
      ok = false;
    }
    mask >>= 1;
  }
  return ok;
}

}  // namespace assembler
