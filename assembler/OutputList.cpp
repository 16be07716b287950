/*
 * Turns output statements into files. OutputStatement and ExportSymStatement parse their operands
 * into a TFILE_Def and hand it to Register, which stores it in A.Outputs only during the output
 * pass. WriteOutputs later walks that list, sends symbol listings to WriteSymbolFile and the other
 * entries to WriteImageFile, then empties it. Statements therefore have to be processed before
 * WriteOutputs runs, and each write starts from a fresh list.
 */
#include "assembler/OutputList.h"

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "assembler/ImageReader.h"
#include "assembler/StatementHelpers.h"
#include "assembler/SymbolListing.h"
#include "assembler/Wrap32.h"
#include "platform/Path.h"
#include "platform/TextFile.h"

namespace assembler {
namespace {

// The last slot a registration may take.
constexpr int32_t kLastOutputSlot = kOutputSlots - 2;

TFileKind KindOf(TToken token) {
  switch (token) {
    case tOUTPUT_BIN: return TFileKind::ftBinary;
    case tOUTPUT_INTEL: return TFileKind::ftIntelHex;
    case tOUTPUT_SREC: return TFileKind::ftSrecHex;
    case tOUTPUT_DB: return TFileKind::ftHexDB;
    case tOUTPUT_UNIT: return TFileKind::ftDelphiUnit;
    default: return TFileKind::ftNull;
  }
}

// Reads operands until the first error, which the evaluator or the comma test has reported.
class OperandReader {
 public:
  // Takes the error count as it stands now, so errors from earlier statements don't make Ok()
  // false; construct it before reading the first operand.
  explicit OperandReader(AsmContext& A) : A(A), errors_(A.Run.nErrors) {}

  bool Ok() const { return A.Run.nErrors == errors_; }

  bool Text(std::string& text) {
    StringExpression(A, text);
    return Ok();
  }
  bool CommaText(std::string& text) { return ExpectComma(A) && Text(text); }
  bool CommaNumber(uint32_t& value) {
    if (!ExpectComma(A)) return false;
    value = U32(IntExpression(A));
    return Ok();
  }

 private:
  AsmContext& A;
  const int32_t errors_;
};

// Only the closing output pass registers, so a source that fails writes nothing.
void Register(AsmContext& A, const TFILE_Def& def) {
  if (!A.Run.bOutputPass) {
    if (A.Rehearsal.Active) NoteRehearsedOutput(A, def);
    return;
  }
  if (!StoreOutput(A, def)) ReportError(A, errOutOfResources);
}

TImageReader ImagesReader(const MemoryImages& m) {
  return MakeImageReader({m.FlashImage, m.EEROMImage, m.FuseImage, m.ProgSettingsImage});
}

void ShowSymbols(AsmContext& A, const std::vector<std::string>& lines) {
  if (A.Outputs.OnShowSymbols) A.Outputs.OnShowSymbols(lines);
}

std::string Quoted(const std::string& path) { return "\"" + path + "\""; }

}  // namespace

// Resets the entries and the count only: WebAddress and OnShowSymbols keep their values.
void ClearOutputList(AsmContext& A) {
  OutputListState& O = A.Outputs;
  for (TFILE_Def& def : O.OutputFiles) def = TFILE_Def{};
  O.OutputCount = 1;
}

int32_t FindOrAddOutput(AsmContext& A, const std::string& fileName) {
  OutputListState& O = A.Outputs;
  for (int32_t i = 1; i < O.OutputCount; ++i) {
    const TFILE_Def& def = O.OutputFiles[static_cast<size_t>(i)];
    // An ftNull entry below the count is reused whatever its name, so the list doesn't grow for
    // it.
    if (def.FileName == fileName || def.Sort == TFileKind::ftNull) return i;
  }
  // With OutputCount at 253 the call returns slot 253 and the count becomes 254; the next new name
  // finds 254 > 253 and gets -1.
  if (O.OutputCount > kLastOutputSlot) return -1;
  return O.OutputCount++;
}

bool StoreOutput(AsmContext& A, const TFILE_Def& def) {
  const int32_t slot = FindOrAddOutput(A, def.FileName);
  if (slot < 0) return false;
  // The whole entry is replaced, so when two statements name the same file the later one wins,
  // even with another kind, and keeps the earlier one's place in the write order.
  A.Outputs.OutputFiles[static_cast<size_t>(slot)] = def;
  return true;
}

void OutputStatement(AsmContext& A, TToken token) {
  TFILE_Def def;
  def.Sort = KindOf(token);
  OperandReader read(A);
  if (!read.Text(def.FileName)) return;
  // A unit has three more strings between the file name and the two numbers; && stops at the first
  // operand that fails.
  if (def.Sort == TFileKind::ftDelphiUnit &&
      !(read.CommaText(def.UnitName) && read.CommaText(def.UnitVarName) && read.CommaText(def.Comment)))
    return;
  if (!read.CommaNumber(def.Start) || !read.CommaNumber(def.Length)) return;
  Register(A, def);
}

void ExportSymStatement(AsmContext& A) {
  TFILE_Def def;
  def.Sort = TFileKind::ftSYM;
  OperandReader read(A);
  if (!read.Text(def.FileName) || !read.CommaNumber(def.Options)) return;
  Register(A, def);
}

bool WriteSymbolFile(AsmContext& A, const TFILE_Def& def) {
  // Set before anything can fail, so WriteOutputs leaves out the default listing even when this
  // file can't be written.
  A.Outputs.bSymbolsListed = true;
  std::vector<std::string> lines;
  ListSymbols(A, lines, def.Options);
  ShowSymbols(A, lines);
  // Without a file name the listing goes to the symbol page only, which counts as success.
  if (def.FileName.empty()) return true;
  const std::string path = platform::ResolveSourceName(A.Driver.MainSourceDir, def.FileName);
  if (!platform::ForceFileDir(path)) {
    ReportLine(A, "Can't create the folder of " + Quoted(path));
    return false;
  }
  std::string reason;
  if (!platform::WriteTextLines(path, lines, &reason)) {
    ReportLine(A, "Can't write " + Quoted(path) + ": " + reason);
    return false;
  }
  return true;
}

bool WriteOutputs(AsmContext& A) {
  OutputListState& O = A.Outputs;
  O.bSymbolsListed = false;
  const TImageReader read = ImagesReader(A.Images);
  const TOutputSettings settings{A.Driver.MainSourceDir, O.WebAddress};
  bool ok = true;
  for (int32_t i = 0; i < O.OutputCount && i < kOutputSlots; ++i) {
    const TFILE_Def& def = O.OutputFiles[static_cast<size_t>(i)];
    if (def.Sort == TFileKind::ftSYM) {
      // The call stands left of && so that it still runs after an earlier output has failed.
      ok = WriteSymbolFile(A, def) && ok;
      continue;
    }
    std::string error;
    if (!WriteImageFile(def, read, settings, error)) {
      ReportLine(A, error);
      ok = false;
    }
  }
  // The default listing is only for the symbol page; without one it is not worth making.
  if (!O.bSymbolsListed && O.OnShowSymbols) {
    std::vector<std::string> lines;
    ListSymbols(A, lines, 0);
    ShowSymbols(A, lines);
  }
  // Cleared only after the loop, which refers to the entries in place, and also after a failure,
  // so calling again does not retry the failed files.
  ClearOutputList(A);
  return ok;
}

}  // namespace assembler
