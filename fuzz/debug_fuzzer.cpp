// libFuzzer target: random byte streams into every debug message decoder, and into the link's
// receive path with the debug channel on (a RAM sweep running, a display mode bound to the
// ports). The input is a series of chunks: each is either raw bytes for the frame parser or the
// data of a well-formed device frame (so the channel's handlers see arbitrary messages, not only
// CRC failures). Besides crashes it fails when a line or a list grows beyond its bound.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "programmer/Protocol.h"
#include "programmer/USB_Prog_DBG.h"
#include "shell/DebugPortDisplay.h"
#include "simulator/ProgSim.h"

namespace {

void Require(bool ok, const char* what) {
  if (!ok) {
    std::fprintf(stderr, "debug fuzzer: %s\n", what);
    std::abort();
  }
}

struct CountingView : shell::DebugDisplayView {
  size_t lines = 0;
  void AppendLine(const std::string& line) override {
    // A decoder's line is at most a head and its fields; a text or hex line stops at the limit.
    Require(line.size() <= shell::kDebugLineLimit + 64, "a shown line beyond its bound");
    ++lines;
  }
  void PortControlsChanged(int) override {}
  void ProgReport(const std::string&) override {}
};

void FeedDecoders(const uint8_t* data, size_t size) {
  size_t longest = 0;
  auto report = [&longest](const std::string& s) { longest = std::max(longest, s.size()); };
  programmer::TProtocol_K1 k1;
  programmer::TProtocol_K1_5148 k1_5148;
  programmer::TProtocol_L1 l1;
  programmer::TProtocol_L1_5148 l1_5148;
  programmer::TProtocol_L8_5148 l8;
  programmer::TProtocol_JennicBoot boot;
  for (programmer::TProtocol* p : std::initializer_list<programmer::TProtocol*>{&k1, &k1_5148, &l1, &l1_5148, &l8, &boot})
    p->OnReport = report;
  for (size_t i = 0; i < size; ++i) {
    k1.NewByte(data[i]);
    k1_5148.NewByte(data[i]);
    l1.NewByte(data[i]);
    l1_5148.NewByte(data[i]);
    l8.NewByte(data[i]);
    boot.NewByte(data[i]);
    if (data[i] == 0x55 && i % 7 == 0) boot.Reset();
  }
  Require(longest < 2048, "a decoded line beyond any message's size");
}

void FeedLink(const uint8_t* data, size_t size) {
  unsigned long long now = 1000;
  programmer::TUSB_ProgDBG link([&now] { return now; }, nullptr);
  link.OnWriteBuf = [](const uint8_t*, int32_t count) { return count; };
  link.ProvisionalPort = 1;
  size_t lines = 0;
  link.DBG_OnRx2Str = [&lines](const std::string& s) {
    Require(s.size() <= programmer::kDbgLineLimit, "a default sink's line beyond its bound");
    ++lines;
  };
  CountingView view;
  shell::DebugPortDisplay display(&link, view, [&now] { return now; });
  display.bShowCtrlChars = size > 0 && (data[0] & 1);
  display.SetDebugProtocol(size > 0 ? data[0] % shell::kDebugProtocolCount : 1);
  link.DBG_OnRx2 = [&link](uint8_t b) { link.DBG_ProcessRx2Byte(b); };  // port 2 keeps the default sink
  link.DBG_RegionListAdd(0, 8129);
  link.DBG_RegionUseList();

  size_t at = 1;
  while (at < size) {
    const uint8_t head = data[at++];
    const size_t length = std::min<size_t>(head & 0x7F, size - at);
    if (head & 0x80) {
      // A well-formed frame on the debug channel, or on another one now and then.
      const uint8_t channel = (length > 0 && data[at] == 0xEE) ? 0 : 2;
      for (uint8_t b : progsim::BuildDeviceFrame(0, channel, {data + at, data + at + length})) link.ProcessRx(b);
    } else {
      for (size_t i = 0; i < length; ++i) link.ProcessRx(data[at + i]);
    }
    at += length;
    now += 7;
    link.ProcessATimerMessage();
    if ((head & 0xF0) == 0x90 && length > 0) {
      // A write the watch variables ask for, of the chunk's own bytes.
      link.DBG_WriteRegion(data[at - 1] * 31u, static_cast<uint32_t>(length), data + at - length);
    }
  }
  Require(display.DBG_Rx1Str.size() <= shell::kDebugLineLimit, "a partial text line beyond its bound");
  Require(display.DBG_Rx2Str.size() <= shell::kDebugLineLimit, "a partial line beyond its bound");
  Require(link.DBG_Rx2Str.size() <= programmer::kDbgLineLimit, "a default sink's partial line beyond its bound");
  Require(link.QueueLength(programmer::kChannelDebug) <= programmer::kTxBufferCount, "a queue beyond the pool");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FeedDecoders(data, size);
  FeedLink(data, size);
  return 0;
}
