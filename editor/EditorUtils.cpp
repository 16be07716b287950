/*
 * Stateless helpers that split text into lines and words, overlay text, expand tabs and pad
 * numbers, and put selection corners in order. Text positions are 1-based for the caller and
 * become 0-based offsets inside, with values below 1 taken as 1. To walk a text, a caller passes
 * the position NextTextLine leaves back into it until Ended is false.
 */
#include "editor/EditorUtils.h"

#include <algorithm>
#include <charconv>
#include <utility>

namespace editor {

std::string RepeatChar(char C, int32_t N) { return N < 1 ? std::string() : std::string(static_cast<std::size_t>(N), C); }

std::string IntToAnsiStr(int64_t N) { return FormatInt(N, 0); }

void SplitWords(std::string_view S, std::vector<std::string>& Words, int32_t High) {
  if (High < 0) return;
  // The vector only grows; entries past High keep their old contents.
  if (Words.size() < static_cast<std::size_t>(High) + 1) Words.resize(static_cast<std::size_t>(High) + 1);
  for (int32_t i = 0; i <= High; ++i) Words[static_cast<std::size_t>(i)].clear();
  std::size_t p = 0;
  for (int32_t w = 0; w <= High; ++w) {
    while (p < S.size() && (S[p] == ' ' || S[p] == '\t')) ++p;
    if (p >= S.size()) return;
    std::size_t start = p;
    while (p < S.size() && S[p] != ' ' && S[p] != '\t') ++p;
    Words[static_cast<std::size_t>(w)] = std::string(S.substr(start, p - start));
  }
}

void OrderSelection(TSelectType Mode, int32_t& X1, int32_t& Y1, int32_t& X2, int32_t& Y2) {
  if (Mode == TSelectType::stStandard) {
    if (Y1 > Y2 || (Y1 == Y2 && X1 > X2)) {
      std::swap(X1, X2);
      std::swap(Y1, Y2);
    }
    return;
  }
  // Corners (5,2) and (3,4) become (3,2) and (5,4) here, while standard mode leaves them as they
  // are.
  if (X1 > X2) std::swap(X1, X2);
  if (Y1 > Y2) std::swap(Y1, Y2);
}

void PutText(std::string_view S, std::string& L, int32_t Posn, bool Insert) {
  std::size_t at = Posn < 1 ? 0 : static_cast<std::size_t>(Posn) - 1;
  if (L.size() < at) L.append(at - L.size(), ' ');
  if (Insert) {
    L.insert(at, S);
  } else {
    // The cut is limited to what is left of L: overwriting "abc" at column 3 with "XY" gives
    // "abXY".
    L.replace(at, std::min(S.size(), L.size() - at), S);
  }
}

void NextTextLine(std::string_view S, int32_t& Posn, std::string& Line, bool& Ended) {
  std::size_t p = Posn < 1 ? 0 : static_cast<std::size_t>(Posn) - 1;
  std::size_t start = std::min(p, S.size());
  p = start;
  while (p < S.size() && S[p] != '\r' && S[p] != '\n') ++p;
  Line = std::string(S.substr(start, p - start));
  Ended = p < S.size();
  if (Ended) {
    // CR LF counts as one line end: from position 1 of "ab", CR, LF, "cd" the next position is 5.
    if (S[p] == '\r' && p + 1 < S.size() && S[p + 1] == '\n') ++p;
    ++p;
  }
  Posn = static_cast<int32_t>(p) + 1;
}

bool CompareLeading(std::string_view S1, std::string_view S2, int32_t N) {
  if (N < 1) return true;
  std::size_t n = static_cast<std::size_t>(N);
  if (S1.size() < n || S2.size() < n) return false;
  return S1.substr(0, n) == S2.substr(0, n);
}

std::string ExpandTabs(std::string_view S, int32_t TabWidth) {
  std::size_t w = TabWidth < 1 ? 1 : static_cast<std::size_t>(TabWidth);
  std::string out;
  out.reserve(S.size());
  for (char c : S) {
    if (c != '\t') {
      out += c;
      continue;
    }
    // The first blank is unconditional, so a tab already on a stop moves to the next one. At width
    // 4, "ab" and a tab fill 4 columns.
    out += ' ';
    while (out.size() % w != 0) out += ' ';
  }
  return out;
}

std::string FormatInt(int64_t Value, int Width) {
  // The longest int64_t takes 20 characters with its sign, so to_chars cannot run out of room.
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, Value);
  std::string s(buf, r.ptr);
  if (static_cast<int>(s.size()) < Width) s.insert(0, static_cast<std::size_t>(Width) - s.size(), ' ');
  return s;
}

std::string FormatHex(uint64_t Value, int Width) {
  char buf[24];
  auto r = std::to_chars(buf, buf + sizeof buf, Value, 16);
  std::string s(buf, r.ptr);
  for (char& c : s) {
    if (c >= 'a' && c <= 'f') c = static_cast<char>(c - 'a' + 'A');
  }
  if (static_cast<int>(s.size()) < Width) s.insert(0, static_cast<std::size_t>(Width) - s.size(), ' ');
  return s;
}

std::string PadRight(std::string_view S, std::size_t Width) {
  std::string s(S);
  if (s.size() < Width) s.append(Width - s.size(), ' ');
  return s;
}

}  // namespace editor
