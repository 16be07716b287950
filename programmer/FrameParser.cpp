/*
 * Rebuilds frames from single bytes with a state machine. Escape and start bytes are dealt with
 * before the state is looked at; any other byte is unstuffed, added to the running CRC and handed
 * to the current state.
 */
#include "programmer/FrameParser.h"

namespace programmer {

// Any 16-bit length fits in this buffer, which is why the data state stores without a bounds
// check.
TFrameParser::TFrameParser() : Data(65536, 0) {}

void TFrameParser::Reset() {
  State = TRxStates::rsIdle;
  StuffedF = false;
}

bool TFrameParser::Feed(uint8_t B) {
  if (B == kFrameEscape) {
    StuffedF = true;
    return false;
  }
  if (B == kFrameStart) {
    State = TRxStates::rsExpStatus;
    StuffedF = false;
    CRC = kCrcInitial;
    pData = 0;
    return false;
  }
  if (StuffedF) {
    B = static_cast<uint8_t>(B + kFrameEscape);
    StuffedF = false;
  }
  vCalcCRC16(CRC, B);
  switch (State) {
    case TRxStates::rsIdle:
      break;
    case TRxStates::rsExpStatus:
      Status = B;
      State = TRxStates::rsExpTarget;
      break;
    case TRxStates::rsExpTarget:
      Target = B;
      State = TRxStates::rsExpLenL;
      break;
    case TRxStates::rsExpLenL:
      Length = B;
      State = TRxStates::rsExpLenH;
      break;
    case TRxStates::rsExpLenH:
      // Low byte first: 0x34 then 0x12 gives 0x1234.
      Length = static_cast<uint16_t>(Length + B * 256);
      if (Length == 0) {
        CRCCopy = CRC;
        State = TRxStates::rsExpCRCL;
      } else {
        State = TRxStates::rsExpData;
      }
      break;
    case TRxStates::rsExpData:
      Data[pData++] = B;
      if (pData >= Length) {
        // The running CRC goes on over the two CRC bytes as well, so its value is frozen here for
        // them to be compared with, low byte first.
        CRCCopy = CRC;
        State = TRxStates::rsExpCRCL;
      }
      break;
    case TRxStates::rsExpCRCL:
      State = (B == (CRCCopy & 0xFF)) ? TRxStates::rsExpCRCH : TRxStates::rsIdle;
      break;
    case TRxStates::rsExpCRCH:
      State = TRxStates::rsIdle;
      return B == (CRCCopy >> 8);
  }
  return false;
}

}  // namespace programmer
