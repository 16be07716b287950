// Link frames: the host frame builder with its byte stuffing, and the receive parser.
#include <array>
#include <string>

#include "programmer/USB_Prog.h"

namespace programmer {

void TUSB_Prog::SendMessage(uint8_t Target, const uint8_t* Data, int32_t Len) {
  if (Len <= 0 || Len > kMaxFrameData || Target >= kChannelCount) return;
  std::array<uint8_t, kMaxFrameBytes> frame;
  int32_t count = 0;
  uint16_t crc = kCrcInitial;
  auto StuffByte = [&](uint8_t b) {
    vCalcCRC16(crc, b);
    if (b == kFrameEscape || b == kFrameStart) {
      frame[count++] = kFrameEscape;
      frame[count++] = static_cast<uint8_t>(b - kFrameEscape);
    } else {
      frame[count++] = b;
    }
  };
  frame[count++] = kFrameStart;
  StuffByte(Target);
  StuffByte(static_cast<uint8_t>(Len & 0xFF));
  StuffByte(static_cast<uint8_t>(Len >> 8));
  for (int32_t i = 0; i < Len; ++i) StuffByte(Data[i]);
  const uint16_t sent = crc;
  StuffByte(static_cast<uint8_t>(sent & 0xFF));
  StuffByte(static_cast<uint8_t>(sent >> 8));
  if (OnWriteBuf) OnWriteBuf(frame.data(), count);
}

void TUSB_Prog::ResetParser() {
  Prog_RxState = TRxStates::rsIdle;
  Prog_RxStuffedF = false;
}

void TUSB_Prog::ProcessRx(uint8_t B) {
  if (B == kFrameEscape) {
    Prog_RxStuffedF = true;
    return;
  }
  if (B == kFrameStart) {
    Prog_RxState = TRxStates::rsExpStatus;
    Prog_RxStuffedF = false;
    Prog_RxCRC = kCrcInitial;
    Prog_RxpData = 0;
    return;
  }
  if (Prog_RxStuffedF) {
    B = static_cast<uint8_t>(B + kFrameEscape);
    Prog_RxStuffedF = false;
  }
  vCalcCRC16(Prog_RxCRC, B);
  switch (Prog_RxState) {
    case TRxStates::rsIdle:
      break;
    case TRxStates::rsExpStatus:
      Prog_RxStatus = B;
      Prog_RxState = TRxStates::rsExpTarget;
      break;
    case TRxStates::rsExpTarget:
      Prog_RxTarget = B;
      Prog_RxState = TRxStates::rsExpLenL;
      break;
    case TRxStates::rsExpLenL:
      Prog_RxLength = B;
      Prog_RxState = TRxStates::rsExpLenH;
      break;
    case TRxStates::rsExpLenH:
      Prog_RxLength = static_cast<uint16_t>(Prog_RxLength + B * 256);
      if (Prog_RxLength == 0) {
        Prog_RxCRCCopy = Prog_RxCRC;
        Prog_RxState = TRxStates::rsExpCRCL;
      } else {
        Prog_RxState = TRxStates::rsExpData;
      }
      break;
    case TRxStates::rsExpData:
      Prog_RxData[Prog_RxpData++] = B;
      if (Prog_RxpData >= Prog_RxLength) {
        Prog_RxCRCCopy = Prog_RxCRC;
        Prog_RxState = TRxStates::rsExpCRCL;
      }
      break;
    case TRxStates::rsExpCRCL:
      Prog_RxState = (B == (Prog_RxCRCCopy & 0xFF)) ? TRxStates::rsExpCRCH : TRxStates::rsIdle;
      break;
    case TRxStates::rsExpCRCH:
      Prog_RxState = TRxStates::rsIdle;
      if (B == (Prog_RxCRCCopy >> 8)) HandleGoodFrame();
      break;
  }
}

void TUSB_Prog::HandleGoodFrame() {
  if (ProvisionalPort == 0) return;
  if (!fbConnected) Report("Connected to a programmer on comm " + std::to_string(ProvisionalPort));
  Set_bConnected(true);
  Prog_RxTO = 0;
  SetStatus(Prog_RxStatus);
  ProcessRxMessage();
}

}  // namespace programmer
