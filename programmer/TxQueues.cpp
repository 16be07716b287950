/*
 * Buffers circulate by number: `bGetFreeBuff` hands one out, `Append` queues it, `PopHead` returns
 * it to the caller and `ReleaseBuff` frees it. The free list and the queues share the one `Next`
 * field, so a buffer may be in only one chain at a time.
 */
#include "programmer/TxQueues.h"

namespace programmer {

TTxQueues::TTxQueues() : Buffers(kTxBufferCount + 1) { ClearBuffers(); }

void TTxQueues::ClearBuffers() {
  for (uint32_t n = 1; n <= kTxBufferCount; ++n) {
    Buffers[n].Next = (n < kTxBufferCount) ? n + 1 : 0;
    Buffers[n].Len = 0;
    Buffers[n].bConsole = false;
  }
  FTxQueue.fill(0);
  FreeBuff = 1;
  FFreeBuffCnt = kTxBufferCount;
}

bool TTxQueues::bGetFreeBuff(uint32_t& N) {
  if (FreeBuff == 0) return false;
  N = FreeBuff;
  FreeBuff = Buffers[N].Next;
  Buffers[N].Next = 0;
  Buffers[N].Len = 0;
  Buffers[N].bConsole = false;
  --FFreeBuffCnt;
  return true;
}

// N must already be out of its queue and be released once only; neither is checked, and a second
// release would corrupt the chain and the count.
void TTxQueues::ReleaseBuff(uint32_t N) {
  if (N == 0 || N > kTxBufferCount) return;
  Buffers[N].Next = FreeBuff;
  FreeBuff = N;
  ++FFreeBuffCnt;
}

void TTxQueues::Flush(uint8_t Ch) {
  if (Ch >= kChannelCount) return;
  uint32_t n = FTxQueue[Ch];
  FTxQueue[Ch] = 0;
  while (n != 0) {
    // Saved first because `ReleaseBuff` overwrites `Next` with the free list's link.
    const uint32_t next = Buffers[n].Next;
    ReleaseBuff(n);
    n = next;
  }
}

void TTxQueues::FlushAll() {
  for (uint8_t ch = 0; ch < kChannelCount; ++ch) Flush(ch);
}

void TTxQueues::Append(uint8_t Ch, uint32_t N) {
  if (N == 0 || N > kTxBufferCount || Ch >= kChannelCount) return;
  Buffers[N].Next = 0;
  const uint32_t tail = Tail(Ch);
  if (tail == 0) {
    FTxQueue[Ch] = N;
  } else {
    Buffers[tail].Next = N;
  }
}

uint32_t TTxQueues::PopHead(uint8_t Ch) {
  if (Ch >= kChannelCount) return 0;
  const uint32_t head = FTxQueue[Ch];
  if (head != 0) FTxQueue[Ch] = Buffers[head].Next;
  return head;
}

uint32_t TTxQueues::Tail(uint8_t Ch) const {
  uint32_t n = Head(Ch);
  while (n != 0 && Buffers[n].Next != 0) n = Buffers[n].Next;
  return n;
}

uint32_t TTxQueues::Length(uint8_t Ch) const {
  uint32_t count = 0;
  for (uint32_t n = Head(Ch); n != 0; n = Buffers[n].Next) ++count;
  return count;
}

}  // namespace programmer
