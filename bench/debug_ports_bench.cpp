// Both debug ports at full rate (460800 baud, 8N1: 46080 bytes a second each), as the programmer
// passes them on: channel-2 frames into the link's receive path, the chosen mode's sinks (text,
// hex, or a decoder of each port) and the display logic, whose lines land in a bounded store as
// the memo keeps them. Prints the processor time that one second of traffic costs, as a share of
// one core, for each mode.
//
//   bench-debug-ports [SECONDS]    seconds of traffic per mode (default 20)
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DebugTraffic.h"
#include "programmer/USB_Prog_DBG.h"
#include "shell/DebugPortDisplay.h"

namespace {

using namespace debugbench;

// Keeps the newest lines, as the memo does.
struct MemoView : shell::DebugDisplayView {
  std::vector<std::string> lines = std::vector<std::string>(20000);
  size_t next = 0;
  size_t count = 0;
  void AppendLine(const std::string& line) override {
    lines[next] = line;
    next = (next + 1) % lines.size();
    ++count;
  }
  void PortControlsChanged(int) override {}
  void ProgReport(const std::string&) override {}
};

struct Result {
  double cpuPerSecond;
  size_t lines;
};

Result Run(int mode, int seconds) {
  unsigned long long now = 1000;
  programmer::TUSB_ProgDBG link([&now] { return now; }, nullptr);
  link.OnWriteBuf = [](const uint8_t*, int32_t count) { return count; };
  link.ProvisionalPort = 1;
  MemoView view;
  shell::DebugPortDisplay display(&link, view, [&now] { return now; });
  display.SetDebugProtocol(mode);
  const std::vector<uint8_t> wire = WireSecond(mode);
  const size_t framesPerTick = 10;  // the link's tick about every 10 ms of traffic
  const double start = CpuSeconds();
  for (int s = 0; s < seconds; ++s) {
    size_t frames = 0;
    for (uint8_t b : wire) {
      link.ProcessRx(b);
      if (b == 0xA7 && ++frames % framesPerTick == 0) {
        now += 7;
        link.ProcessATimerMessage();
      }
    }
  }
  return {(CpuSeconds() - start) / seconds, view.count};
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 20;
  std::printf("both debug ports at 460800 baud (%zu bytes/s each), %d s of traffic per mode\n",
              kPortBytesPerSecond, seconds);
  std::printf("%-26s %12s %12s\n", "mode", "lines/s", "one core");
  for (int mode = 1; mode < shell::kDebugProtocolCount; ++mode) {
    const Result r = Run(mode, seconds);
    std::printf("%-26s %12.0f %11.2f%%\n", shell::kDebugProtocolItems[mode], double(r.lines) / seconds,
                100.0 * r.cpuPerSecond);
  }
  return 0;
}
