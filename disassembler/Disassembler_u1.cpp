/*
 * Turns a definition text into assembler source by running its lines twice over one shared state.
 * DisassembleDefinition clears the run, lets RunPass feed the lines to InterpretDefinitionLine,
 * and ends with WriteClosingEqus unless the run was stopped. The command letter picks a handler,
 * which reads its operands from a cursor and then moves the position or changes labels, tables or
 * image. Failure travels through bDisassemblyStop, which the loops test, so a handler that gives
 * up must set it.
 */
#include "disassembler/Disassembler_u1.h"

#include <algorithm>

#include "disassembler/AvrDecoder.h"
#include "disassembler/DataWriters.h"
#include "disassembler/DefinitionNumbers.h"
#include "disassembler/LineWriter.h"
#include "disassembler/OpenRiscDecoder.h"

namespace disassembler {
namespace {

void Stop(DisassemblerContext& ctx) { ctx.State.bDisassemblyStop = true; }

void NotUnderstood(DisassemblerContext& ctx, const std::string& line) {
  // EmitDisassemblyLine drops text in pass 1, so the pass is forced to 2 to get this message out;
  // the stop that follows ends the run before another line sees the change.
  ctx.State.DisassemblyPass = 2;
  EmitDisassemblyLine(ctx, "Didn't understand this : " + line);
  Stop(ctx);
}

// A data command ends where its count says; otherwise an ORG line puts the position there.
void SizeCheck(DisassemblerContext& ctx, std::int32_t before, std::int32_t count) {
  // The sum is 64-bit so that a large count cannot wrap. With the OpenRISC decoder, i6 at 0
  // decodes words at 0 and 4 and ends at 8, so an ORG back to 6 follows.
  std::int64_t expected = std::int64_t{before} + count;
  if (ctx.State.DisassemblyPos != expected) WriteOrg(ctx, expected, "Data size error!");
}

bool ReadCountOperand(DisassemblerContext& ctx, OperandCursor& c, std::int32_t& count) {
  std::int64_t value = 0;
  if (!ReadCount(c, ctx.State.DisassemblyPos, value)) {
    Stop(ctx);
    return false;
  }
  count = static_cast<std::int32_t>(value);
  return true;
}

void RunInstructions(DisassemblerContext& ctx, std::int32_t count) {
  auto& s = ctx.State;
  // The end is capped at the image size: 0x100 bytes from 0x3FFF0 stop at 0x40000, not at 0x400F0.
  const std::int64_t end = std::min<std::int64_t>(std::int64_t{s.DisassemblyPos} + count, kImageSize);
  while (!s.bDisassemblyStop && s.DisassemblyPos < end) DisassembleInstruction(ctx);
}

// a, b, w, s and i: a count, the writer, then the size check.
void DataCommand(DisassemblerContext& ctx, char command, OperandCursor& c) {
  auto& s = ctx.State;
  std::int32_t count = 0;
  if (!ReadCountOperand(ctx, c, count)) return;
  const std::int32_t before = s.DisassemblyPos;
  switch (command) {
    case 'a': WriteDefbText(ctx, count, 48); break;
    case 'b': WriteDefb(ctx, count, 8); break;
    case 'w': WriteDefw(ctx, count, 8); break;
    case 'i': RunInstructions(ctx, count); break;
    case 's': {
      std::int64_t fill = 0;
      if (!ReadHexNumber(c, fill)) return Stop(ctx);
      WriteDefs(ctx, count, static_cast<std::int32_t>(fill));
      break;
    }
  }
  if (!s.bDisassemblyStop) SizeCheck(ctx, before, count);
}

void LabelCommand(DisassemblerContext& ctx, char command, OperandCursor& c) {
  // Pass 2 reads the same lines again, and adding a name twice would stop the run as a duplicate,
  // so labels are taken in pass 1 only.
  if (ctx.State.DisassemblyPass != 1) return;
  std::int32_t address = 0;
  if (!ReadCountOperand(ctx, c, address)) return;
  if (command == 'd') {
    if (FindLabelAt(ctx, address, kDataLabel)) return;
  } else {
    // Marked before the name is looked at, so an l line without a usable name still gets a label,
    // such as L0100 for address 100.
    MarkWanted(ctx.State, address);
  }
  std::string name = FilterLabelName(c.Rest());
  if (!name.empty()) AddDisassemblyLabel(ctx, name, address, command == 'd' ? kDataLabel : kCodeLabel);
}

// t, y and z: a decimal table or offset number that must lie within the tables.
bool ReadTableIndex(DisassemblerContext& ctx, OperandCursor& c, const std::string& line, int limit,
                    int& index) {
  std::int64_t value = 0;
  if (!ReadDecNumber(c, value)) {
    Stop(ctx);
    return false;
  }
  // Tested on the 64-bit value, before narrowing: 4294967297 would otherwise become 1 and pass.
  if (value < 0 || value >= limit) {
    NotUnderstood(ctx, line);
    return false;
  }
  index = static_cast<int>(value);
  return true;
}

void TableCommand(DisassemblerContext& ctx, OperandCursor& c, const std::string& line) {
  auto& s = ctx.State;
  int table = 0;
  if (!ReadTableIndex(ctx, c, line, kDisplacementTables, table)) return;
  s.CurrentDisplacementTable = table;
  SkipBlanks(c);
  if (c.Rest() != "clear") return;
  for (int yz = 0; yz < kDisplacementSets; ++yz)
    for (int offset = 0; offset < kDisplacementOffsets; ++offset) DisplacementName(s, yz, table, offset).clear();
}

void OffsetNameCommand(DisassemblerContext& ctx, int yz, OperandCursor& c, const std::string& line) {
  int offset = 0;
  if (!ReadTableIndex(ctx, c, line, kDisplacementOffsets, offset)) return;
  SkipBlanks(c);
  DisplacementName(ctx.State, yz, ctx.State.CurrentDisplacementTable, offset) = std::string(c.Rest());
}

void ClearRun(DisassemblerContext& ctx) {
  auto& s = ctx.State;
  std::fill(s.DisassemblyImage.begin(), s.DisassemblyImage.end(), TDisassemblyEntry{});
  ClearDisassemblyLabels(ctx);
  s.DisassemblyPass = 1;
  if (ctx.OnClearOutput) ctx.OnClearOutput();
  for (auto& name : s.DisplacementNames) name.clear();
  s.CurrentDisplacementTable = 0;
}

void RunPass(DisassemblerContext& ctx, const std::vector<std::string>& definition) {
  auto& s = ctx.State;
  s.DisassemblyPos = 0;
  s.DefinitionLineIndex = 0;
  s.bDisassemblyStop = false;
  // Pass 1 has run the whole definition by now, so these EQUs cover the names as its last line
  // left them.
  if (s.DisassemblyPass == 2 && ctx.Options.PlantOffsets) WriteDisplacementEqus(ctx);
  while (!s.bDisassemblyStop && s.DefinitionLineIndex < static_cast<int>(definition.size())) {
    InterpretDefinitionLine(ctx, definition[static_cast<std::size_t>(s.DefinitionLineIndex)]);
    ++s.DefinitionLineIndex;
    ctx.Pump();
  }
}

void WriteClosingEqus(DisassemblerContext& ctx) {
  auto& s = ctx.State;
  // The pass loop leaves the counter at 3, where EmitDisassemblyLine writes nothing, so it is set
  // back to 2.
  s.DisassemblyPass = 2;
  // Marking address 0 placed keeps a code label there from getting a second EQU below.
  if (IsWanted(s, 0) && !IsPlaced(s, 0)) {
    MarkPlaced(s, 0);
    WriteCodeLabelEqu(ctx, 0);
  }
  for (int i = 0; i < s.DisassemblyLabelCount; ++i) {
    const TDisassemblyLabel label = s.DisassemblyLabels[static_cast<std::size_t>(i)];
    if (label.Kind == kDataLabel) {
      WriteDataLabelEqu(ctx, label);
    } else if (!IsPlaced(s, label.Address)) {
      // With this mark, several code labels at one image address share a single EQU, under the
      // first label's name.
      MarkPlaced(s, label.Address);
      WriteCodeLabelEqu(ctx, label.Address);
    }
  }
  for (std::int32_t addr = 0; addr < kDataAddressCount; ++addr)
    if (IsDataReferenced(s, addr)) WriteDataReferenceEqu(ctx, addr);
}

}  // namespace

// Replaces the whole state, and with it the data reference flags that ClearRun leaves alone.
void ResetDisassembler(DisassemblerContext& ctx) { ctx.State = DisassemblerState{}; }

std::int32_t CurrentIOBase(const DisassemblerContext& ctx) {
  return ctx.Assembler.IOBase ? ctx.Assembler.IOBase() : kGenericIOBase;
}

void DisassembleDefinition(DisassemblerContext& ctx, const std::vector<std::string>& definition) {
  auto& s = ctx.State;
  ClearRun(ctx);
  do {
    RunPass(ctx, definition);
    // A stop in pass 1 leaves the loop after this step, so pass 2 and the closing EQUs are both
    // skipped.
    ++s.DisassemblyPass;
  } while (!s.bDisassemblyStop && s.DisassemblyPass <= 2);
  if (!s.bDisassemblyStop) WriteClosingEqus(ctx);
}

void InterpretDefinitionLine(DisassemblerContext& ctx, const std::string& line) {
  if (line.empty() || line[0] == ';') return;
  OperandCursor c{line, 1};
  const char command = line[0];
  switch (command) {
    case '_': EmitDisassemblyLine(ctx, ""); break;
    case 'c': EmitDisassemblyLine(ctx, line.substr(1)); break;
    case 'o': {
      std::int64_t addr = 0;
      if (!ReadHexNumber(c, addr)) return Stop(ctx);
      WriteOrg(ctx, static_cast<std::int32_t>(addr), "");
      break;
    }
    case 'l':
    case 'L':
    case 'd': LabelCommand(ctx, command, c); break;
    case 'a':
    case 'b':
    case 'w':
    case 's':
    case 'i': DataCommand(ctx, command, c); break;
    case 'f':
      // The image keeps its bytes for pass 2, so one load is enough. The name is not trimmed: a
      // blank after f becomes part of it.
      if (ctx.State.DisassemblyPass == 1) LoadBinaryFile(ctx, line.substr(1));
      break;
    case 'Z': CopyFlashImage(ctx); break;
    case 't': TableCommand(ctx, c, line); break;
    case 'y': OffsetNameCommand(ctx, kY, c, line); break;
    case 'z': OffsetNameCommand(ctx, kZ, c, line); break;
    default: NotUnderstood(ctx, line); break;
  }
}

void DisassembleInstruction(DisassemblerContext& ctx) {
  if (ctx.Options.OpenRisc) return DecodeOpenRiscInstruction(ctx);
  auto& s = ctx.State;
  s.InstructionStart = s.DisassemblyPos;
  s.CurrentWord = ReadImageWord(ctx);
  // Set before decoding, so a false value afterwards means that the decoder has refused the word.
  s.bDecoded = true;
  DecodeAvrWord(ctx);
  if (!s.bDecoded) {
    // Back to the first byte, so that the two bytes of the refused word come out as data.
    s.DisassemblyPos = s.InstructionStart;
    WriteDefb(ctx, 2, 8);
  }
}

}  // namespace disassembler
