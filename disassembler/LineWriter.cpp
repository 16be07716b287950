/*
 * Lays out the output in fixed columns and passes it to the OnOutputLine callback. Source lines go
 * through EmitDisassemblyLine, which lets them out in pass 2 only, while messages call
 * ShowDisassemblyMessage directly and appear in either pass. EmitCodeLine also sets the placed
 * marks that decide which code labels still need an EQU at the end of the run.
 */
#include "disassembler/LineWriter.h"

#include "disassembler/DisassemblyLabels.h"
#include "disassembler/OperandNames.h"
#include "platform/Strings.h"

namespace disassembler {
namespace {

// The label field, one blank at least, then the operand from column 16.
std::string LabelledText(const std::string& label, const std::string& operand) {
  // The blank is added before padding, so a label of 16 characters or more still stands apart from
  // its operand, which then starts further right.
  std::string line = label + " ";
  PadTo(line, kOperandColumn);
  return line + operand;
}

void WriteEqu(DisassemblerContext& ctx, const std::string& name, std::int64_t addr) {
  if (!IsPlainLabelName(name)) return;
  std::string line = LabelledText(name, "EQU $" + AddressHex(addr));
  PadTo(line, kCommentColumn);
  EmitDisassemblyLine(ctx, line + ";");
}

}  // namespace

void PadTo(std::string& s, std::size_t length) {
  if (s.size() < length) s.append(length - s.size(), ' ');
}

void EmitDisassemblyLine(DisassemblerContext& ctx, const std::string& s) {
  if (ctx.State.DisassemblyPass == 2) ShowDisassemblyMessage(ctx, s);
}

void ShowDisassemblyMessage(DisassemblerContext& ctx, const std::string& s) {
  if (ctx.OnOutputLine) ctx.OnOutputLine(s);
}

void EmitCodeLine(DisassemblerContext& ctx, std::int64_t addr, int byteCount, const std::string& operand,
                  std::string comment) {
  auto& s = ctx.State;
  // Leaving before MarkPlaced keeps these marks to pass 2, so they stand for lines that were
  // written.
  if (s.DisassemblyPass != 2) return;
  if (ctx.Options.CommentAddr) comment = AddressHex(addr) + " " + comment;
  std::string label = byteCount >= 1 && IsWanted(s, addr) ? CodeLabelName(ctx, addr) : "";
  MarkPlaced(s, addr);
  std::string line = LabelledText(label, operand);
  if (!comment.empty()) {
    PadTo(line, kCommentColumn);
    line += "; " + comment;
  }
  EmitDisassemblyLine(ctx, line);
  for (int j = 1; j < byteCount; ++j) {
    if (!IsWanted(s, addr + j)) continue;
    // The star stands for the address after the line just written: with 4 bytes at 0x100 and 0x102
    // wanted, j is 2 and the text is EQU *-2, that is 0x104 - 2.
    std::string equ = LabelledText(CodeLabelName(ctx, addr + j), "EQU *" + std::to_string(j - byteCount));
    PadTo(equ, kCommentColumn);
    EmitDisassemblyLine(ctx, equ + ";");
    MarkPlaced(s, addr + j);
  }
}

void ReportUnknownInstruction(DisassemblerContext& ctx) {
  ShowDisassemblyMessage(ctx, "Unknown Instruction : $" + platform::IntToHex(ctx.State.CurrentWord, 4));
}

void ReportIllegalInstruction(DisassemblerContext& ctx, const std::string& reason) {
  ShowDisassemblyMessage(ctx,
                         "Illegal Instruction : $" + platform::IntToHex(ctx.State.CurrentWord, 4) + " " + reason);
}

void WriteCodeLabelEqu(DisassemblerContext& ctx, std::int64_t addr) {
  WriteEqu(ctx, CodeLabelName(ctx, addr), addr);
}

void WriteDataLabelEqu(DisassemblerContext& ctx, const TDisassemblyLabel& label) {
  WriteEqu(ctx, label.Name, label.Address);
}

void WriteDataReferenceEqu(DisassemblerContext& ctx, std::int64_t addr) {
  WriteEqu(ctx, DataLabelName(ctx, addr), addr);
}

void WriteDisplacementEqus(DisassemblerContext& ctx) {
  for (int yz = 0; yz < kDisplacementSets; ++yz)
    for (int table = 0; table < kDisplacementTables; ++table)
      for (int offset = 0; offset < kDisplacementOffsets; ++offset) {
        const std::string& name = DisplacementName(ctx.State, yz, table, offset);
        // An empty string means unnamed. A name used in two tables gives two lines, each with its
        // own offset in decimal.
        if (name.empty()) continue;
        std::string line = LabelledText(name, "EQU " + std::to_string(offset));
        PadTo(line, kCommentColumn);
        EmitDisassemblyLine(ctx, line + ";  ");
      }
  EmitDisassemblyLine(ctx, "");
}

}  // namespace disassembler
