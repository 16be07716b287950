#pragma once
// The disassembler: runs a definition text, one command a line, twice over its own image. Pass 1
// collects labels, loads files and notes every address an operand refers to; pass 2 writes the
// source, with a label on every line whose address is referred to, and the run closes with EQU
// lines for the labels that no line placed.
#include <string>
#include <vector>

#include "disassembler/DisassemblerContext.h"
#include "disassembler/DisassemblyLabels.h"

namespace disassembler {

// Runs the whole definition into the output sink.
void DisassembleDefinition(DisassemblerContext& ctx, const std::vector<std::string>& definition);

// Runs one definition line.
void InterpretDefinitionLine(DisassemblerContext& ctx, const std::string& line);

// Decodes one instruction at the position and writes its line (AVR, or OpenRISC when that
// option is set).
void DisassembleInstruction(DisassemblerContext& ctx);

}  // namespace disassembler
