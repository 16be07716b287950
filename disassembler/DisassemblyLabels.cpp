/*
 * Keeps the labels in one vector with a separate count, which the loops here use as their bound,
 * so the two must change together. Adding a code label also marks its address in the image, which
 * lets the line writer put the name there.
 */
#include "disassembler/DisassemblyLabels.h"

#include "disassembler/LineWriter.h"

namespace disassembler {
namespace {

bool IsNameChar(char ch) {
  return (ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9') || ch == '_';
}

}  // namespace

void ClearDisassemblyLabels(DisassemblerContext& ctx) {
  ctx.State.DisassemblyLabels.clear();
  ctx.State.DisassemblyLabelCount = 0;
}

void AddDisassemblyLabel(DisassemblerContext& ctx, const std::string& name, std::int32_t address,
                         std::uint8_t kind) {
  auto& s = ctx.State;
  for (int i = 0; i < s.DisassemblyLabelCount; ++i) {
    // Names are compared across both kinds, and case counts, so a data label cannot reuse a code
    // label's name.
    if (s.DisassemblyLabels[static_cast<std::size_t>(i)].Name == name) {
      ShowDisassemblyMessage(ctx, "Duplicate symbol " + name);
      s.bDisassemblyStop = true;
      return;
    }
  }
  if (s.DisassemblyLabelCount >= kLabelRoom) {
    s.bDisassemblyStop = true;
    return;
  }
  s.DisassemblyLabels.push_back(TDisassemblyLabel{name, address, kind});
  ++s.DisassemblyLabelCount;
  // Label 65991 is stored and then stops the run, before the hard bound of 66000 above is reached.
  if (s.DisassemblyLabelCount > kLabelLimit) s.bDisassemblyStop = true;
  if (kind == kCodeLabel) MarkWanted(s, address);
}

const TDisassemblyLabel* FindLabelAt(const DisassemblerContext& ctx, std::int64_t address, std::uint8_t kind) {
  const auto& s = ctx.State;
  for (int i = 0; i < s.DisassemblyLabelCount; ++i) {
    const auto& label = s.DisassemblyLabels[static_cast<std::size_t>(i)];
    // The pointer goes into the vector, so adding another label may invalidate it.
    if (label.Kind == kind && label.Address == address) return &label;
  }
  return nullptr;
}

std::string FilterLabelName(std::string_view text) {
  // For example, "my-loop 1" becomes "myloop1".
  std::string out;
  for (char ch : text)
    if (IsNameChar(ch)) out += ch;
  return out;
}

bool IsPlainLabelName(std::string_view name) {
  for (char ch : name)
    if (!IsNameChar(ch)) return false;
  return true;
}

}  // namespace disassembler
