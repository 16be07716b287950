#pragma once
// Shared helpers of the editor tests: a host classifier in the style of the workbench's, and an
// editor filled with lines and laid out as after its first paint.
#include <set>
#include <string>
#include <vector>

#include "editor/CVTEditor.h"

namespace editor_test {

using editor::TCVTEditor;

// Classifies like the workbench: keywords from a set (token colour), ";" and "//" comments to
// the end of the line, "/*" "*/" block comments, "{{" "}}" fold marks, "!" a line mark 15, and
// the operators ">>", "=".
struct AvrHost {
  std::set<std::string> Keywords{"ldi", "r16", "af"};
  int IdentCalls = 0;
  int SymbolCalls = 0;

  void Ident(const std::string& S, int32_t SPosn, int32_t Length, int32_t& Size, uint32_t& Code) {
    ++IdentCalls;
    if (Keywords.count(S.substr(static_cast<std::size_t>(SPosn - 1), static_cast<std::size_t>(Length)))) {
      Size = Length;
      Code = 0x80000000u;
    }
  }

  void Symbol(const std::string& S, int32_t SPosn, int32_t Length, int32_t& Size, uint32_t& Code) {
    ++SymbolCalls;
    const char c1 = S[static_cast<std::size_t>(SPosn - 1)];
    const char c2 = S[static_cast<std::size_t>(SPosn)];
    struct Pair {
      char a, b;
      uint32_t code;
    };
    static constexpr Pair kPairs[] = {{'>', '>', 1},        {'/', '/', 0x140000}, {'/', '*', 0x240001},
                                      {'*', '/', 0x340002}, {'{', '{', 0x440003}, {'}', '}', 0x540004}};
    if (Length >= 2) {
      for (const Pair& p : kPairs) {
        if (c1 == p.a && c2 == p.b) {
          Size = 2;
          Code = p.code;
          return;
        }
      }
    }
    if (c1 == ';') {
      Size = 1;
      Code = 0x140000;
    } else if (c1 == '=') {
      Size = 1;
      Code = 2;
    } else if (c1 == '!') {
      Size = 1;
      Code = 0x60000F;
    }
  }

  void Attach(TCVTEditor& e) {
    e.FIdentSearch = [this](const std::string& S, int32_t P, int32_t L, int32_t& Size, uint32_t& Code) {
      Ident(S, P, L, Size, Code);
    };
    e.FSymbolSearch = [this](const std::string& S, int32_t P, int32_t L, int32_t& Size, uint32_t& Code) {
      Symbol(S, P, L, Size, Code);
    };
  }
};

// Replaces the document with the given lines (outside any undo step).
inline void SetLines(TCVTEditor& e, const std::vector<std::string>& lines) {
  e.SetLineText(1, lines.empty() ? "" : lines[0]);
  while (e.FnLines > 1) e.DelLine(e.FnLines);
  for (std::size_t i = 1; i < lines.size(); ++i) e.SetLineText(e.CreateNewLineAfter(e.FnLines), lines[i]);
}

// Loads lines as the document loaders do: each line starts from the state the previous one ends
// in, and its fold is closed.
inline void LoadLines(TCVTEditor& e, const std::vector<std::string>& lines) {
  SetLines(e, {});
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const int32_t L = i == 0 ? 1 : e.CreateNewLineAfter(e.FnLines);
    e.SetLineText(L, lines[i]);
    editor::TLine& line = e.FLines[static_cast<std::size_t>(L)];
    line.Flags = 0;
    if (L > 1) {
      line.ComLi = e.FLines[static_cast<std::size_t>(L - 1)].ComLo;
      line.Nesti = e.FLines[static_cast<std::size_t>(L - 1)].Nesto;
    }
    e.Compress(L, true);
  }
}

// The fixed-cell canvas gives 8-pixel columns and 17-pixel rows; it also measures for the editor
// between paints, so it must live as long as the editor.
inline void Paint(TCVTEditor& e, editor::TRecordingCanvas& canvas, int32_t width = 800, int32_t height = 357) {
  if (!e.Metrics) e.Metrics = &canvas;
  e.Paint(canvas, width, height);
}

inline std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

inline std::vector<std::string> Texts(const TCVTEditor& e) {
  std::vector<std::string> out;
  for (int32_t i = 1; i <= e.FnLines; ++i) out.push_back(e.GetLineText(i));
  return out;
}

namespace vk {
constexpr uint16_t BKSP = 8, TAB = 9, RET = 13, PAGEUP = 33, PAGEDN = 34, END = 35, HOME = 36, LEFT = 37, UP = 38,
                   RIGHT = 39, DOWN = 40, INS = 45, DEL = 46, F1 = 112, F11 = 122;
}  // namespace vk

inline editor::TShiftState Shift() { return {editor::TShiftKey::ssShift}; }
inline editor::TShiftState Ctrl() { return {editor::TShiftKey::ssCtrl}; }
inline editor::TShiftState ShiftCtrl() { return {editor::TShiftKey::ssShift, editor::TShiftKey::ssCtrl}; }

// Drives an editor as the host does: a key-down for every key, a key-press for typed characters.
struct Keyboard {
  TCVTEditor& e;

  void Press(uint16_t key, editor::TShiftState shift = {}) {
    uint16_t k = key;
    e.KeyDown(k, shift);
  }
  void Press(uint16_t key, editor::TShiftState shift, int times) {
    for (int i = 0; i < times; ++i) Press(key, shift);
  }
  void Type(const std::string& text) {
    for (char c : text) {
      const bool upper = c >= 'A' && c <= 'Z';
      if (upper || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' ') {
        Press(static_cast<uint16_t>(upper || !(c >= 'a' && c <= 'z') ? c : c - 32),
              upper ? Shift() : editor::TShiftState{});
      }
      char32_t key = static_cast<unsigned char>(c);
      e.KeyPress(key);
    }
  }
};

}  // namespace editor_test
