/*
 * Chooses the text for operands: a label or set name where there is one, else a made-up name or a
 * number. Asking for a made-up address name also marks that address in the state. Pass 1 needs
 * those marks so that pass 2 can label lines that come before the reference.
 */
#include "disassembler/OperandNames.h"

#include "disassembler/DisassemblyLabels.h"
#include "platform/Strings.h"

namespace disassembler {

std::string AddressHex(std::int64_t addr) {
  return platform::IntToHex(static_cast<std::uint32_t>(addr), 4);
}

std::string CodeLabelName(DisassemblerContext& ctx, std::int64_t addr) {
  if (const auto* label = FindLabelAt(ctx, addr, kCodeLabel)) return label->Name;
  MarkWanted(ctx.State, addr);
  return "L" + AddressHex(addr);
}

std::string DataLabelName(DisassemblerContext& ctx, std::int64_t addr) {
  if (const auto* label = FindLabelAt(ctx, addr, kDataLabel)) return label->Name;
  // Flagged only when unnamed, as a data label gets its closing EQU from the label table.
  FlagDataReference(ctx.State, addr);
  return "LD" + AddressHex(addr);
}

std::string DataByteText(const DisassemblerContext& ctx, std::uint8_t value) {
  // A value equal to a data label's address takes that name; otherwise no flag is set, since a
  // plain hex number needs no EQU.
  if (const auto* label = FindLabelAt(ctx, value, kDataLabel)) return label->Name;
  return "$" + platform::IntToHex(value, 2);
}

std::string DisplacementText(DisassemblerContext& ctx, int yz, int offset) {
  std::string base = yz == kY ? "y" : "z";
  const std::string& name = DisplacementName(ctx.State, yz, ctx.State.CurrentDisplacementTable, offset);
  // A name is used even at offset 0, where an unnamed displacement leaves just y or z.
  if (!name.empty()) return base + "+" + name;
  if (offset != 0) return base + "+" + std::to_string(offset);
  return base;
}

std::string RegisterName(const DisassemblerContext& ctx, int r) {
  static constexpr const char* kNamed[] = {"al", "ah", "bl", "bh", "cl", "ch", "rll", "rlh", "rhl", "rhh"};
  static constexpr const char* kPointerHalves[] = {"xl", "xh", "yl", "yh", "zl", "zh"};
  r &= 31;
  // Registers 26 to 31 get these names whatever the option says, while 24 is rhl with it and r24
  // without.
  if (r >= 26) return kPointerHalves[r - 26];
  if (r >= 16 && ctx.Options.UseRegisterNames) return kNamed[r - 16];
  return "r" + std::to_string(r);
}

std::string PairRegisterName(const DisassemblerContext& ctx, int r) {
  switch (r & 31) {
    case 26: return "x";
    case 28: return "y";
    case 30: return "z";
    default: return RegisterName(ctx, r);
  }
}

std::string WordPairName(int dd) {
  static constexpr const char* kPairs[] = {"r25:r24", "x", "y", "z"};
  return kPairs[dd & 3];
}

}  // namespace disassembler
