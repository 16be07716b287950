#pragma once
// The receive side of the link frames: a start byte, then the stuffed status, channel, 16-bit
// length, data and CRC. Bytes are fed one at a time; a start byte anywhere begins a new frame.
#include <cstdint>
#include <vector>

#include "programmer/USB_Prog_Common.h"

namespace programmer {

class TFrameParser {
 public:
  TFrameParser();

  // Feeds one received byte; true when it completed a frame whose CRC is good. The frame's fields
  // then stay readable until the next start byte.
  bool Feed(uint8_t B);
  // Back to idle with no escape pending (bytes until the next start byte are ignored).
  void Reset();

  TRxStates Prog_RxState() const { return State; }
  bool Prog_RxStuffedF() const { return StuffedF; }
  uint8_t Prog_RxStatus() const { return Status; }
  uint8_t Prog_RxTarget() const { return Target; }
  uint16_t Prog_RxLength() const { return Length; }
  // 65536 bytes; the first Prog_RxLength belong to the last frame.
  const std::vector<uint8_t>& Prog_RxData() const { return Data; }
  uint32_t Prog_RxpData() const { return pData; }
  uint16_t Prog_RxCRC() const { return CRC; }
  uint16_t Prog_RxCRCCopy() const { return CRCCopy; }

 private:
  TRxStates State = TRxStates::rsIdle;
  bool StuffedF = false;
  uint8_t Status = 0;
  uint8_t Target = 0;
  uint16_t Length = 0;
  std::vector<uint8_t> Data;
  uint32_t pData = 0;
  uint16_t CRC = kCrcInitial;
  uint16_t CRCCopy = 0;
};

}  // namespace programmer
