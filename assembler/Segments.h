#pragma once
// The segment table: where the current statement places its bytes. The default segment 0 covers
// all four memory images.
#include <array>
#include <cstddef>
#include <cstdint>

namespace assembler {

struct TSegmentRec {
  uint32_t Start = 0;
  uint32_t Size = 0;
  int32_t PC = 0;
  int32_t StatementPC = 0;  // "$" in expressions
  int32_t ItemPC = 0;       // "." and "*" in expressions
  int32_t Disp = 0;
  bool bFlowsOn = false;
  bool bSkipPending = false;
  uint32_t AddressSpace = 0;

  bool operator==(const TSegmentRec&) const = default;
};

inline constexpr uint32_t kDefaultSegmentSize = 0x300030;

struct SegmentState {
  std::array<TSegmentRec, 256> Segments{};
  int32_t CurrSegment = 0;
  int32_t SegmentCount = 0;  // named segments so far in this assembly
};

// Segment 0 back to its pass-start values and made current.
void ResetDefaultSegment(SegmentState& seg);

// The segment in use (segment 0 should CurrSegment ever leave the table). Inline: every emitted
// byte and every statement asks for it.
inline TSegmentRec& CurrentSegment(SegmentState& seg) {
  const int32_t n = seg.CurrSegment;
  return seg.Segments[n >= 0 && n < 256 ? static_cast<std::size_t>(n) : 0];
}

}  // namespace assembler
