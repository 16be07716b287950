#pragma once
// The output memo's lines: plain lines, messages, fixed-column source lines and EQU lines.
// Columns: a label field up to 16, the operand up to 48, then the comment.
#include <cstdint>
#include <string>

#include "disassembler/DisassemblerContext.h"

namespace disassembler {

inline constexpr std::size_t kOperandColumn = 16;
inline constexpr std::size_t kCommentColumn = 48;

// Appends a line in pass 2; nothing in pass 1.
void EmitDisassemblyLine(DisassemblerContext& ctx, const std::string& s);

// Appends a line in either pass.
void ShowDisassemblyMessage(DisassemblerContext& ctx, const std::string& s);

// One labelled source line covering `byteCount` bytes from `addr` (nothing in pass 1), followed by
// an "EQU *-n" line for every wanted address inside it.
void EmitCodeLine(DisassemblerContext& ctx, std::int64_t addr, int byteCount, const std::string& operand,
                  std::string comment);

void ReportUnknownInstruction(DisassemblerContext& ctx);
void ReportIllegalInstruction(DisassemblerContext& ctx, const std::string& reason);

// `name EQU $hhhh` lines for a code label, a data label and a data reference.
void WriteCodeLabelEqu(DisassemblerContext& ctx, std::int64_t addr);
void WriteDataLabelEqu(DisassemblerContext& ctx, const TDisassemblyLabel& label);
void WriteDataReferenceEqu(DisassemblerContext& ctx, std::int64_t addr);

// The EQU of every named displacement, then one empty line.
void WriteDisplacementEqus(DisassemblerContext& ctx);

// `s` filled with blanks to `length` (unchanged when already as long).
void PadTo(std::string& s, std::size_t length);

}  // namespace disassembler
