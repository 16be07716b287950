#pragma once
// The link's transmit side: a pool of 128 buffers and one queue per channel, all chains through
// the buffers' `Next` (buffer numbers 1 to 128, 0 = none). It only keeps the buffers; when a
// queued message may leave is the link's business.
#include <array>
#include <cstdint>
#include <vector>

#include "programmer/USB_Prog_Common.h"

namespace programmer {

inline constexpr uint32_t kTxBufferCount = 128;

// One transmit buffer.
struct TTxBuffer {
  uint32_t Next = 0;
  uint16_t Len = 0;
  // Set on a buffer that holds console bytes, so that more console bytes may be appended to it.
  bool bConsole = false;
  std::array<uint8_t, kMaxFrameData> Data{};
};

class TTxQueues {
 public:
  TTxQueues();

  // Every buffer free (chained 1 to 128 in order), every queue empty.
  void ClearBuffers();
  // Takes the first free buffer, emptied; false when none is free.
  bool bGetFreeBuff(uint32_t& N);
  // Puts buffer N (not 0) at the head of the free list.
  void ReleaseBuff(uint32_t N);
  // Empties a channel's queue, releasing every buffer in it.
  void Flush(uint8_t Ch);
  void FlushAll();
  // Appends buffer N (not 0) at the tail of a channel's queue.
  void Append(uint8_t Ch, uint32_t N);
  // Takes the head buffer out of a channel's queue (0 when empty); the caller releases it.
  uint32_t PopHead(uint8_t Ch);

  uint32_t Head(uint8_t Ch) const { return Ch < kChannelCount ? FTxQueue[Ch] : 0; }
  uint32_t Tail(uint8_t Ch) const;
  uint32_t Length(uint8_t Ch) const;
  uint32_t FreeHead() const { return FreeBuff; }
  uint32_t FreeCount() const { return FFreeBuffCnt; }
  TTxBuffer& Buffer(uint32_t N) { return Buffers[N]; }
  const TTxBuffer& Buffer(uint32_t N) const { return Buffers[N]; }

 private:
  std::vector<TTxBuffer> Buffers;  // index 0 unused; 1 to 128
  uint32_t FreeBuff = 0;
  std::array<uint32_t, kChannelCount> FTxQueue{};
  uint32_t FFreeBuffCnt = 0;
};

}  // namespace programmer
