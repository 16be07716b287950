#include "assembler/Segments.h"

#include <cstddef>

namespace assembler {

void ResetDefaultSegment(SegmentState& seg) {
  seg.Segments[0] = TSegmentRec{};
  seg.Segments[0].Size = kDefaultSegmentSize;
  seg.CurrSegment = 0;
}

TSegmentRec& CurrentSegment(SegmentState& seg) {
  const int32_t n = seg.CurrSegment;
  return seg.Segments[n >= 0 && n < 256 ? static_cast<size_t>(n) : 0];
}

}  // namespace assembler
