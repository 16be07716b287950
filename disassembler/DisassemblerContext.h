#pragma once
// What one disassembler needs around it: its state, the page's check boxes, the assembler's flash
// image and I/O base, the output memo as a line sink, the code-view refresh and the pump.
#include <cstdint>
#include <functional>
#include <span>
#include <string>

#include "disassembler/DisassemblyState.h"
#include "platform/Pump.h"

namespace disassembler {

// The check boxes of the disassembler page, with their defaults.
struct DisassemblerOptions {
  bool CommentAddr = false;       // "CommentAddr": every line gets its address as a comment
  bool PlantOffsets = true;       // "PlantOffsets": pass 2 begins with the displacement EQUs
  bool UseRegisterNames = true;   // "UseRegisterNames": r16 to r25 get their names
  bool OpenRisc = false;          // "Open Risc": instructions are decoded as OpenRISC
};

// What the disassembler reads of the assembler. Unset, it stands for no assembly yet: an erased
// flash image and the generic part's I/O base.
struct AssemblerLink {
  std::function<std::span<const std::uint8_t>()> FlashImage;  // only the first 64 KB are copied
  std::function<std::int32_t()> IOBase;
};

struct DisassemblerContext {
  DisassemblerState State;
  DisassemblerOptions Options;
  AssemblerLink Assembler;
  // Folder against which relative file names of the definition are resolved.
  std::string DefinitionDir;
  std::function<void()> OnClearOutput;
  std::function<void(const std::string&)> OnOutputLine;
  // The image changed (a file load or a copy of the flash image): the code view is rebuilt.
  std::function<void()> OnImageChanged;
  platform::Pump Pump;
};

// Back to the state of a fresh process: image, labels, data references, displacement names.
void ResetDisassembler(DisassemblerContext& ctx);

std::int32_t CurrentIOBase(const DisassemblerContext& ctx);

}  // namespace disassembler
