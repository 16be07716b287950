// Link frames: the host frame builder with its byte stuffing, and what a good received frame does.
#include <array>
#include <string>

#include "programmer/USB_Prog.h"

namespace programmer {

// Target, length (low byte first) and data run through the CRC before stuffing, so escapes never
// enter it. A length or target out of range is dropped without a report.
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
  // Written directly rather than through StuffByte: the start mark must stay unescaped and is not
  // part of the CRC.
  frame[count++] = kFrameStart;
  StuffByte(Target);
  StuffByte(static_cast<uint8_t>(Len & 0xFF));
  StuffByte(static_cast<uint8_t>(Len >> 8));
  for (int32_t i = 0; i < Len; ++i) StuffByte(Data[i]);
  // StuffByte goes on updating crc while the CRC bytes are sent, so without this copy the high
  // byte would come from a changed value.
  const uint16_t sent = crc;
  StuffByte(static_cast<uint8_t>(sent & 0xFF));
  StuffByte(static_cast<uint8_t>(sent >> 8));
  if (OnWriteBuf) OnWriteBuf(frame.data(), count);
}

void TUSB_Prog::ProcessRx(uint8_t B) {
  if (RxParser.Feed(B)) HandleGoodFrame();
}

void TUSB_Prog::HandleGoodFrame() {
  if (ProvisionalPort == 0) return;
  // Tested before Set_bConnected, so the report marks only the change to connected, not each good
  // frame.
  if (!fbConnected) Report("Connected to a programmer on comm " + std::to_string(ProvisionalPort));
  Set_bConnected(true);
  Prog_RxTO = 0;
  SetStatus(Prog_RxStatus());
  ProcessRxMessage();
}

}  // namespace programmer
