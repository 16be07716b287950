#pragma once
// A heap of large pages for a short-lived process that builds big tables: one page fault for
// every 2 MB it touches instead of one for every 4 KB.
#include <cstddef>

namespace platform {

// Grows the heap by at least `bytes` at once and asks the kernel to back the first 32 MB of that
// room with transparent huge pages (where it grants them on request; elsewhere nothing changes
// but the heap's size). Blocks of up to 32 MB are then taken from the heap instead of a mapping
// each, by every thread, and freed memory stays in it for reuse. Call it first in main, before
// the heap is in use. The first `used` bytes of that room (what the run is expected to touch at
// least) are faulted in on a thread of its own, so that the run does not wait for the kernel
// to clear them (from 8 MB on; a smaller run faults in its few pages itself); more than the
// run touches would only add to its memory.
void ReserveLargePageHeap(size_t bytes, size_t used);

}  // namespace platform
