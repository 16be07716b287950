#pragma once
// A heap of large pages for a short-lived process that builds big tables: one page fault for
// every 2 MB it touches instead of one for every 4 KB.
#include <cstddef>

namespace platform {

// Grows the heap by at least `bytes` at once and asks the kernel to back the first 32 MB of that
// room with transparent huge pages (where it grants them on request; elsewhere nothing changes
// but the heap's size). Blocks of up to 32 MB are then taken from the heap instead of a mapping
// each, by every thread, and freed memory stays in it for reuse. Call it first in main, before
// the heap is in use.
void ReserveLargePageHeap(size_t bytes);

}  // namespace platform
