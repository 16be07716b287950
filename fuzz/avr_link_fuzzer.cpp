// libFuzzer target: the AVR channel's handling of what the programmer sends. The first bytes set
// the state the sequence is in, its addresses and an implant; the rest is cut into device frames
// (good CRC, stuffed) on the channel each names, with link ticks between them. Besides crashes
// and reads or writes past the host copies (whatever sizes a status reports), it fails when
// CurrAddr moves backwards within a block sequence: a reply must advance it or end the sequence.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "programmer/USB_Prog_AVR.h"

namespace {

using programmer::TAVRProgStates;

constexpr int kStateCount = static_cast<int>(TAVRProgStates::apsWriteFusesReset2Done) + 1;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "vesk avr link fuzz: %s\n", what);
  std::abort();
}

void Put(std::vector<uint8_t>& frame, uint8_t b) {
  if (b == programmer::kFrameStart || b == programmer::kFrameEscape) {
    frame.push_back(programmer::kFrameEscape);
    frame.push_back(static_cast<uint8_t>(b - programmer::kFrameEscape));
  } else {
    frame.push_back(b);
  }
}

std::vector<uint8_t> DeviceFrame(uint8_t channel, const uint8_t* data, size_t len) {
  std::vector<uint8_t> body = {0, channel, static_cast<uint8_t>(len), static_cast<uint8_t>(len >> 8)};
  body.insert(body.end(), data, data + len);
  const uint16_t crc = programmer::CalcCRC16(body.data(), body.size());
  body.push_back(static_cast<uint8_t>(crc));
  body.push_back(static_cast<uint8_t>(crc >> 8));
  std::vector<uint8_t> frame = {programmer::kFrameStart};
  for (uint8_t b : body) Put(frame, b);
  return frame;
}

uint32_t Read24(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  constexpr size_t kHeader = 12;
  if (size < kHeader) return 0;
  unsigned long long now = 0;
  programmer::TUSB_ProgAVR link([&] { return now; }, nullptr);
  link.OnWriteBuf = [](const uint8_t*, int32_t count) { return count; };
  link.ProvisionalPort = 1;
  link.State = static_cast<TAVRProgStates>(data[0] % kStateCount);
  link.CurrAddr = link.AddrBase = Read24(data + 1);
  link.EndAddr = link.CurrAddr + Read24(data + 4);
  link.AVR_ImplantCalType = static_cast<programmer::TAVRImplantCalType>(data[7] % 3);
  link.AVR_ImplantCalAddr = Read24(data + 8);
  link.AVR_ImplantCalFuse = data[11] % 6;
  link.AVR_ImplantCSType = static_cast<programmer::TAVRImplantCSType>(data[11] / 6 % 3);
  link.AVR_ImplantCSBase = link.AVR_ImplantCalAddr;
  link.AVR_ImplantCSLength = Read24(data + 4);
  const bool block = link.State >= TAVRProgStates::apsReadNext && link.State <= TAVRProgStates::apsWriteEEWait;

  // Each chunk: a length byte, then that many bytes; the length's top bit puts the frame on the
  // system channel instead of channel 1, and a zero length stands for a tick.
  size_t at = kHeader;
  while (at < size) {
    const uint8_t head = data[at++];
    const size_t len = head & 0x7F;
    if (len == 0) {
      now += 40;
      link.ProcessATimerMessage();
      continue;
    }
    // Up to 63 bytes exactly (a 45-byte status), or 16 to 1024 in steps of 16 (a 515-byte block).
    const size_t take = std::min(len < 64 ? len : (len - 63) * 16, size - at);
    const uint32_t before = link.CurrAddr;
    for (uint8_t b : DeviceFrame((head & 0x80) ? 0 : 1, data + at, take)) link.ProcessRx(b);
    at += take;
    const bool stillBlock = link.State >= TAVRProgStates::apsReadNext && link.State <= TAVRProgStates::apsWriteEEWait;
    if (block && stillBlock && link.CurrAddr < before) {
      Fail("CurrAddr moved backwards within a block sequence");
    }
  }
  return 0;
}
