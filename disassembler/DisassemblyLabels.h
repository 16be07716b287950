#pragma once
// The label table: named code and data addresses, kept in the order of definition and found by
// linear search, the first match winning.
#include <cstdint>
#include <string>
#include <string_view>

#include "disassembler/DisassemblerContext.h"

namespace disassembler {

void ClearDisassemblyLabels(DisassemblerContext& ctx);

// Adds a label; a duplicate name shows "Duplicate symbol " and stops the run, and so does (silently)
// a label beyond the table's limit, which is still stored. A code label marks its address wanted.
void AddDisassemblyLabel(DisassemblerContext& ctx, const std::string& name, std::int32_t address,
                         std::uint8_t kind);

// The first label of `kind` at `address`, or nullptr.
const TDisassemblyLabel* FindLabelAt(const DisassemblerContext& ctx, std::int64_t address, std::uint8_t kind);

// `text` without every character that is not a letter, digit or "_".
std::string FilterLabelName(std::string_view text);

// True when `name` holds only letters, digits and "_".
bool IsPlainLabelName(std::string_view name);

}  // namespace disassembler
