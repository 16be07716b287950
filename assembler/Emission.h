#pragma once
// Byte placement: statements emit at the current position of the current segment, and only the
// closing output pass plants the bytes in the images. PlantByte is the one writer of the images.
#include <cstdint>

namespace assembler {

struct AsmContext;
struct TSegmentRec;
struct MemoryImages;

// The watch area: every byte planted (or dropped) inside WatchStart <= address < WatchEnd is
// noted in the report. Empty at every pass start.
struct WatchAreaState {
  int64_t WatchStart = 0x7FFFFFFF;
  int64_t WatchEnd = 0;
};

void ResetWatchArea(WatchAreaState& watch);

// Start <= address < Start + Size, compared in 64 bits so a negative address is never inside.
bool InSegment(const TSegmentRec& seg, int64_t address);

// Stores the byte in the image that covers the unified address; any other address drops it.
void PlantByte(AsmContext& A, int64_t address, uint8_t byte);
void StoreImageByte(MemoryImages& images, int64_t address, uint8_t byte);
// What PlantByte would do in the closing pass, noted for it by a pass that takes notes.
void RehearsePlantByte(AsmContext& A, int64_t address, uint8_t byte);

void EmitByte(AsmContext& A, uint8_t byte);
void EmitDataByte(AsmContext& A, uint8_t byte);
void EmitDataWord(AsmContext& A, uint16_t value);
// An instruction word at an odd position is error 232, realigned by a 0xFF pad byte.
void EmitWord(AsmContext& A, uint16_t word);
void EmitWordNoFlow(AsmContext& A, uint16_t word);
// Emitted only when CPUFlags has a bit of `featureMask`, else error 231.
void EmitFeatureWord(AsmContext& A, uint16_t word, bool flowsOn, uint32_t featureMask);

// SPACE n and WATCHAREA [start, length].
void SpaceStatement(AsmContext& A);
void WatchAreaStatement(AsmContext& A);

}  // namespace assembler
