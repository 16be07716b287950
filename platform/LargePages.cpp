#include "platform/LargePages.h"

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <system_error>
#include <thread>

namespace platform {
namespace {

constexpr uintptr_t kHugePage = uintptr_t{2} << 20;
constexpr int kLargestHeapBlock = 32 << 20;  // glibc's ceiling for the mapping threshold
// Huge pages pay for the heap's first tens of megabytes. Past that, a machine that gives fresh
// memory slowly (a virtual machine whose host reclaims freed memory, so each huge page is zeroed
// from scratch) spends more on faulting them in than the fewer misses save: a million-line
// source ran a third slower with its whole heap in huge pages than with only this much of it.
constexpr uintptr_t kLargePageRoom = uintptr_t{32} << 20;
// Below this much, starting a thread to fault the heap in costs a small run more than it saves.
constexpr size_t kLeastFaultedBehind = size_t{8} << 20;
// Taken from the top of the heap, as no block freed before main is this large.
constexpr size_t kProbeBlock = 256 << 10;
// Room left below a boundary for the heap's own header of the block that follows.
constexpr uintptr_t kHeaderRoom = 64;

uintptr_t ProgramBreak() { return reinterpret_cast<uintptr_t>(::sbrk(0)); }

uintptr_t HugePageAbove(uintptr_t address) { return (address + kHugePage - 1) & ~(kHugePage - 1); }

// Takes the heap's free top up to just below `boundary` in one block that is never freed, so that
// the next blocks begin at the boundary. Only the block's header is ever written: the rest costs
// address space, not memory.
void FillHeapUpTo(uintptr_t boundary) {
  void* volatile probe = std::malloc(kProbeBlock);
  const uintptr_t top = reinterpret_cast<uintptr_t>(probe);
  std::free(probe);
  if (!top || boundary <= top + kHeaderRoom || boundary - top > 3 * kHugePage) return;
  void* volatile filler = std::malloc(boundary - top - kHeaderRoom);
  (void)filler;
}

// Has a thread of its own fault in [begin, end) while the run goes on, 2 MB at a time. On a
// virtual machine the kernel clears fresh memory slowly (the host backs each page as it is first
// touched), and a run that faults its memory in itself waits for every page of it. Only the
// pages are made present: the heap may already have handed out that memory, so it is never
// written.
void FaultInBehind(uintptr_t begin, uintptr_t end) {
  if (end <= begin) return;
  try {
    std::thread([begin, end] {
      for (uintptr_t at = begin; at < end; at += kHugePage) {
        const size_t length = std::min(kHugePage, end - at);
        if (::madvise(reinterpret_cast<void*>(at), length, MADV_POPULATE_WRITE) != 0) return;
      }
    }).detach();
  } catch (const std::system_error&) {
    // No thread to spare: the run faults its memory in itself.
  }
}

}  // namespace

void ReserveLargePageHeap(size_t bytes, size_t used) {
  const int pad = bytes > static_cast<size_t>(INT_MAX) ? INT_MAX : static_cast<int>(bytes);
  // Threads share this heap instead of taking arenas of their own in small pages: the few that
  // run (keeping a large source's items) allocate seldom, so sharing its lock costs nothing.
  ::mallopt(M_ARENA_MAX, 1);
  ::mallopt(M_MMAP_THRESHOLD, kLargestHeapBlock);
  ::mallopt(M_TRIM_THRESHOLD, INT_MAX);
  ::mallopt(M_TOP_PAD, pad);
  const uintptr_t before = ProgramBreak();
  // Bigger than the heap's first room, so the heap grows: by this block and the pad. Through a
  // volatile pointer, or the compiler drops the pair.
  void* volatile block = std::malloc(kHugePage);
  const uintptr_t blockEnd = reinterpret_cast<uintptr_t>(block) + kHugePage;
  std::free(block);
  const uintptr_t after = ProgramBreak();
  // Where the heap could not grow in place (another allocator, a mapping in the way) the break
  // stays and nothing is asked.
  if (after == before || !block) return;
  // Growing wrote the header of the heap's free top just after the block, which gave the 2 MB
  // holding it a table of small pages: a huge page is never faulted in there. The huge pages
  // begin at the boundary after it, and the run's first blocks (the source, its lines) begin
  // there too instead of in the small pages below: about 800 page faults fewer on a 100k-line
  // source.
  const uintptr_t begin = HugePageAbove(blockEnd + kHeaderRoom);
  const uintptr_t end = std::min(after & ~(kHugePage - 1), begin + kLargePageRoom);
  if (end <= begin) return;
  FillHeapUpTo(begin);
  ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
  // In whole huge pages: a part of one would fault in all of it.
  if (used >= kLeastFaultedBehind)
    FaultInBehind(begin, std::min(after, begin + (std::min(used, bytes) & ~(kHugePage - 1))));
}

}  // namespace platform
