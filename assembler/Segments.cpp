/*
 * Resets the default segment alone; named segments and their count are kept.
 */
#include "assembler/Segments.h"

#include <cstddef>

namespace assembler {

void ResetDefaultSegment(SegmentState& seg) {
  seg.Segments[0] = TSegmentRec{};
  seg.Segments[0].Size = kDefaultSegmentSize;
  seg.CurrSegment = 0;
}

}  // namespace assembler
