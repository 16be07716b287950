#pragma once
// The outputs a source registers (OUTPUT_BIN, OUTPUT_INTEL, OUTPUT_SREC/OUTPUT_MOTOROLA, OUTPUT_DB,
// OUTPUT_UNIT, EXPORT_SYM): kept in a list filled by the output pass and written by WriteOutputs
// after a successful assembly.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "assembler/OutputFiles.h"
#include "assembler/Tokens.h"

namespace assembler {

struct AsmContext;

inline constexpr int32_t kOutputSlots = 255;

struct OutputListState {
  // Registrations use slots 1 .. 253; slots 0 and 254 stay free.
  std::array<TFILE_Def, kOutputSlots> OutputFiles{};
  int32_t OutputCount = 1;
  bool bSymbolsListed = false;  // an EXPORT_SYM output has filled the symbol page in this write

  // Named in the comment of the generated unit.
  std::string WebAddress = TOutputSettings{}.WebAddress;

  // The main window's symbol page: receives the listing it is to show.
  std::function<void(const std::vector<std::string>& lines)> OnShowSymbols;
};

void ClearOutputList(AsmContext& A);

// The slot for `fileName`: the one already holding it (names compare with case) or a free one;
// -1 when every slot is taken.
int32_t FindOrAddOutput(AsmContext& A, const std::string& fileName);

// `def` in its file's slot; false (nothing changed) when every slot is taken.
bool StoreOutput(AsmContext& A, const TFILE_Def& def);

// OUTPUT_BIN, OUTPUT_INTEL, OUTPUT_SREC (OUTPUT_MOTOROLA), OUTPUT_DB and OUTPUT_UNIT.
void OutputStatement(AsmContext& A, TToken token);
void ExportSymStatement(AsmContext& A);

// Fills the symbol page with the listing of `def`'s options and, when it names a file, saves the
// listing there. False after a report line naming the file that could not be written.
bool WriteSymbolFile(AsmContext& A, const TFILE_Def& def);

// Writes every registered output in slot order, fills the symbol page with the default listing
// unless an EXPORT_SYM output did, and clears the list. A file that can't be written is a report
// line naming it and the others are still written; the result is false then.
bool WriteOutputs(AsmContext& A);

}  // namespace assembler
