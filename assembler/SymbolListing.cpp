#include "assembler/SymbolListing.h"

#include <algorithm>

#include "assembler/AsmContext.h"
#include "assembler/PrintDirectives.h"
#include "assembler/Wrap32.h"
#include "platform/Strings.h"

namespace assembler {
namespace {

const std::string kUnknown = "unknown symbol";

std::string Padded(std::string text, size_t width) {
  if (text.size() < width) text.append(width - text.size(), ' ');
  return text;
}

std::string Hex(uint32_t value, int digits) { return platform::IntToHex(value, digits); }

bool HasDot(const std::string& name) { return name.find('.') != std::string::npos; }

bool IsNumbered(const TRec& s) { return s.Mode == T_Addr || s.Mode == T_Var || s.Mode == T_Integer; }

// Four digits at least, and every digit the value needs: a label at $12345 or an integer of -1
// must come back with the same value when the listing is included by another source.
std::string NumberText(int32_t value, uint32_t options) {
  switch (options & kSymNumberForm) {
    case 0: return "EQU $" + Hex(U32(value), 4);
    case 1: return "$" + Hex(U32(value), 4);
    case 2: return "EQU " + std::to_string(value);
    default: return std::to_string(value);
  }
}

std::string MacroText(const TRec& s) {
  std::string text = "MACRO (";
  const TMacroParam* first = s.Macro ? s.Macro->pMacroParams.get() : nullptr;
  for (const TMacroParam* p = first; p; p = p->pNext.get()) {
    if (p != first) text += ",";
    text += p->Name + "[]";
  }
  return text + ")";
}

std::string SegmentText(const AsmContext& A, const TRec& s) {
  if (s.IntValue < 0 || s.IntValue >= static_cast<int32_t>(A.Seg.Segments.size())) return kUnknown;
  const TSegmentRec& seg = A.Seg.Segments[static_cast<size_t>(s.IntValue)];
  const uint32_t pc = U32(seg.PC);
  return "EQU $" + Hex(seg.Start, 5) + "; Length = $" + Hex(seg.Size, 5) + ", Final PC = $" + Hex(pc, 5) +
         ", Est. size = $" + Hex(pc - seg.Start, 5);
}

std::string ValueText(const TRec& s, uint32_t options) {
  switch (s.Mode) {
    case T_Addr: return options & kSymHideLabels ? kUnknown : NumberText(s.IntValue, options);
    case T_Var: return NumberText(s.IntValue, options);
    case T_Integer: return options & kSymIntegers ? NumberText(s.IntValue, options) : kUnknown;
    case T_Float: return options & kSymFloats ? "EQU " + GeneralFloatText(s.FltValue) : kUnknown;
    case T_String: return options & kSymStrings ? "EQU \"" + s.StrValue + "\"" : kUnknown;
    case T_Macro: return MacroText(s);
    default: return kUnknown;
  }
}

std::string DefaultLine(const AsmContext& A, const TRec& s, uint32_t options) {
  if (s.bInternal && !(options & kSymInternal)) return {};
  const std::string head = Padded(s.Name + " ", kSymNameWidth);
  if (s.Mode == T_Segment && (options & kSymSegments)) return head + SegmentText(A, s);
  if (HasDot(s.Name) && !(options & kSymDotted)) return {};
  return head + ValueText(s, options);
}

// The forms below list only the source's own names without "."
bool Plain(const TRec& s) { return !s.bInternal && !HasDot(s.Name); }

std::string AddressLine(const TRec& s) {
  if (!Plain(s) || !IsNumbered(s) || s.IntValue < 0) return {};
  return "L" + Hex(U32(s.IntValue), 4) + " " + s.Name;
}

std::string VariableLine(const TRec& s) {
  if (!Plain(s) || s.Mode != T_Var) return {};
  return Hex(s.AddressSpace, 2) + "," + s.Name + "," + Hex(U32(s.IntValue), 8) + "," + Hex(U32(s.VarSize), 8);
}

std::string AssignmentLine(const TRec& s, uint32_t options) {
  if (!Plain(s) || s.AddressSpace != (options & 0xFF)) return {};
  return "  " + Padded(s.Name, kSymNameWidth) + "= $" + Hex(U32(s.IntValue), 8) + ";";
}

std::string SymbolLine(const AsmContext& A, const TRec& s, uint32_t options) {
  if (options & kSymAddressList) return AddressLine(s);
  if (options & kSymVariableTable) return VariableLine(s);
  if (options & kSymAssignments) return AssignmentLine(s, options);
  return DefaultLine(A, s, options);
}

// Without regard to case; lines that differ only in case keep a fixed order.
// The order of the lines' lower-case forms (without making them: a listing of a large source
// sorts many thousands of lines), and of the lines themselves where those are equal.
bool LineBefore(const std::string& a, const std::string& b) {
  const size_t n = std::min(a.size(), b.size());
  for (size_t i = 0; i < n; ++i) {
    const auto la = static_cast<unsigned char>(platform::LowerChar(a[i]));
    const auto lb = static_cast<unsigned char>(platform::LowerChar(b[i]));
    if (la != lb) return la < lb;
  }
  return a.size() != b.size() ? a.size() < b.size() : a < b;
}

// The address field of an address-list line: "L" and every hex digit, up to the blank.
std::string AddressField(const std::string& line) { return line.substr(0, line.find(' ')); }

// One name per address: of neighbouring lines for the same address only the first stays.
void KeepFirstPerAddress(std::vector<std::string>& lines) {
  const auto same = [](const std::string& a, const std::string& b) { return AddressField(a) == AddressField(b); };
  lines.erase(std::unique(lines.begin(), lines.end(), same), lines.end());
}

}  // namespace

void ListSymbols(AsmContext& A, std::vector<std::string>& lines, uint32_t options) {
  lines.clear();
  for (const TRec* s = A.Syms.AllSymbolsHead; s; s = s->AllSymbolsNext) {
    std::string line = SymbolLine(A, *s, options);
    if (!line.empty()) lines.push_back(std::move(line));
  }
  if (!(options & kSymUnsorted)) std::sort(lines.begin(), lines.end(), LineBefore);
  if (options & kSymAddressList) KeepFirstPerAddress(lines);
}

}  // namespace assembler
