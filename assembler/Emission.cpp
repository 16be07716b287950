#include "assembler/Emission.h"

#include <cstdint>
#include <vector>

#include "assembler/AsmContext.h"
#include "assembler/Diagnostics.h"
#include "assembler/StatementHelpers.h"
#include "assembler/Wrap32.h"
#include "platform/Strings.h"

namespace assembler {
namespace {

constexpr int64_t kEEROMBase = 0x100000;
constexpr int64_t kFuseBase = 0x200000;
constexpr int64_t kProgSettingsBase = 0x300000;

// The image byte a unified address stands for, or none.
uint8_t* ImageByte(MemoryImages& images, int64_t address) {
  const auto within = [address](int64_t base, size_t size) {
    return address >= base && address < base + static_cast<int64_t>(size);
  };
  if (within(0, images.FlashImage.size())) return &images.FlashImage[static_cast<size_t>(address)];
  if (within(kEEROMBase, images.EEROMImage.size()))
    return &images.EEROMImage[static_cast<size_t>(address - kEEROMBase)];
  if (within(kFuseBase, images.FuseImage.size())) return &images.FuseImage[static_cast<size_t>(address - kFuseBase)];
  if (within(kProgSettingsBase, images.ProgSettingsImage.size()))
    return &images.ProgSettingsImage[static_cast<size_t>(address - kProgSettingsBase)];
  return nullptr;
}

std::string AddressText(int64_t address) {
  return platform::IntToHex(static_cast<uint32_t>(static_cast<uint64_t>(address)), 6);
}

}  // namespace

void ResetWatchArea(WatchAreaState& watch) { watch = WatchAreaState{}; }

bool InSegment(const TSegmentRec& seg, int64_t address) {
  return address >= static_cast<int64_t>(seg.Start) &&
         address < static_cast<int64_t>(seg.Start) + static_cast<int64_t>(seg.Size);
}

std::string PlantNoteText(int64_t address) { return "plants code at " + AddressText(address); }

bool Watched(const WatchAreaState& watch, int64_t address) {
  return address >= watch.WatchStart && address < watch.WatchEnd;
}

void StoreImageByte(MemoryImages& images, int64_t address, uint8_t byte) {
  if (uint8_t* target = ImageByte(images, address)) *target = byte;
}

void PlantByte(AsmContext& A, int64_t address, uint8_t byte) {
  if (Watched(A.Watch, address)) ReportNote(A, A.Lex.StatementLine, PlantNoteText(address));
  StoreImageByte(A.Images, address, byte);
}

void RehearsePlantByte(AsmContext& A, int64_t address, uint8_t byte) {
  if (Watched(A.Watch, address)) NoteClosingRemark(A, TReportRecord::Note, A.Lex.StatementLine, PlantNoteText(address));
  StoreImageByte(*A.Rehearsal.Images, address, byte);
}

void EmitByte(AsmContext& A, uint8_t byte) {
  if (A.Struct.bInStruct) {
    ReportError(A, errPlantInStructure);
    return;
  }
  TSegmentRec& seg = CurrentSegment(A.Seg);
  const int64_t address = static_cast<int64_t>(seg.PC) + seg.Disp;
  if (InSegment(seg, address)) {
    if (A.Run.bOutputPass)
      PlantByte(A, address, byte);
    else if (A.Rehearsal.Active)
      RehearsePlantByte(A, address, byte);
  } else {
    ReportError(A, errAddress);
  }
  seg.PC = WrapAdd(seg.PC, 1);
  seg.bFlowsOn = true;
}

void EmitDataByte(AsmContext& A, uint8_t byte) {
  EmitByte(A, byte);
  CurrentSegment(A.Seg).bFlowsOn = false;
}

void EmitDataWord(AsmContext& A, uint16_t value) {
  EmitByte(A, static_cast<uint8_t>(value));
  EmitByte(A, static_cast<uint8_t>(value >> 8));
  CurrentSegment(A.Seg).bFlowsOn = false;
}

namespace {

// The two bytes of a word at `address` and `address + 1`, low byte first. Both in flash and
// neither in the watch area, they are stored directly; otherwise byte by byte, notes and all.
[[gnu::always_inline]] inline void PlantWord(AsmContext& A, int64_t address, uint16_t word) {
  std::vector<uint8_t>& flash = A.Images.FlashImage;
  const bool watched = address + 1 >= A.Watch.WatchStart && address < A.Watch.WatchEnd;
  if (!watched && address >= 0 && address + 1 < static_cast<int64_t>(flash.size())) {
    flash[static_cast<size_t>(address)] = static_cast<uint8_t>(word);
    flash[static_cast<size_t>(address) + 1] = static_cast<uint8_t>(word >> 8);
    return;
  }
  PlantByte(A, address, static_cast<uint8_t>(word));
  PlantByte(A, address + 1, static_cast<uint8_t>(word >> 8));
}

// PlantWord as the closing pass would do it, into the pass's notes.
[[gnu::noinline]] void RehearsePlantWord(AsmContext& A, int64_t address, uint16_t word) {
  RehearsePlantByte(A, address, static_cast<uint8_t>(word));
  RehearsePlantByte(A, address + 1, static_cast<uint8_t>(word >> 8));
}

// Any other word: byte by byte, realigned first at an odd position. Out of line, so the usual
// word's path stays small.
[[gnu::noinline]] void EmitWordByBytes(AsmContext& A, TSegmentRec& seg, uint16_t word) {
  if (U32(seg.PC) & 1u) {
    ReportError(A, errAlignment);
    EmitByte(A, 0xFF);
  }
  EmitByte(A, static_cast<uint8_t>(word));
  EmitByte(A, static_cast<uint8_t>(word >> 8));
}

}  // namespace

// The usual instruction word: at an even position below the top of the PC range, outside any
// structure, both bytes inside the segment. It is placed in one step instead of byte by byte.
void EmitWord(AsmContext& A, uint16_t word) {
  TSegmentRec& seg = CurrentSegment(A.Seg);
  const int64_t address = static_cast<int64_t>(seg.PC) + seg.Disp;
  const int64_t start = seg.Start;
  if ((U32(seg.PC) & 1u) == 0 && seg.PC <= INT32_MAX - 2 && !A.Struct.bInStruct && address >= start &&
      address + 2 <= start + static_cast<int64_t>(seg.Size)) {
    if (A.Run.bOutputPass)
      PlantWord(A, address, word);
    else if (A.Rehearsal.Active)
      RehearsePlantWord(A, address, word);
    seg.PC += 2;
  } else {
    EmitWordByBytes(A, seg, word);
  }
  seg.bSkipPending = false;
  seg.bFlowsOn = true;
}

void EmitWordNoFlow(AsmContext& A, uint16_t word) {
  EmitWord(A, word);
  CurrentSegment(A.Seg).bFlowsOn = false;
}

void EmitFeatureWord(AsmContext& A, uint16_t word, bool flowsOn, uint32_t featureMask) {
  if (A.Parts.CPUFlags & featureMask)
    EmitWord(A, word);
  else
    ReportError(A, errCpuFeature);
  CurrentSegment(A.Seg).bFlowsOn = flowsOn;
}

void SpaceStatement(AsmContext& A) {
  const int32_t space = IntExpression(A);
  CurrentSegment(A.Seg).AddressSpace = U32(space);
}

void WatchAreaStatement(AsmContext& A) {
  ResetWatchArea(A.Watch);
  PeekToken(A);
  if (IsStatementEnd(A) || IsEndOfSource(A)) return;
  const int32_t start = IntExpression(A);
  if (!ExpectComma(A)) return;
  const int32_t length = IntExpression(A);
  A.Watch.WatchStart = start;
  A.Watch.WatchEnd = static_cast<int64_t>(start) + length;
}

}  // namespace assembler
