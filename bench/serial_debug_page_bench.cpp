// The "Serial Debug" page at full rate: both debug ports at 460800 baud through the link, the
// display logic and the page, whose memo takes a batch of lines every 50 ms and repaints, on Qt's
// offscreen platform. Prints the processor time one second of traffic costs, as a share of one
// core, for a text mode and two decoder modes.
//
//   bench-serial-debug-page [SECONDS]    seconds of traffic per mode (default 10)
#include <QApplication>
#include <QPlainTextEdit>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "DebugTraffic.h"
#include "programmer/USB_Prog_DBG.h"
#include "shell/qt/SerialDebugPage.h"

using namespace debugbench;

namespace {

double Run(int mode, int seconds) {
  unsigned long long now = 1000;
  programmer::TUSB_ProgDBG link([&now] { return now; }, nullptr);
  link.OnWriteBuf = [](const uint8_t*, int32_t count) { return count; };
  link.ProvisionalPort = 1;
  shell::SerialDebugPage page(&link, [&now] { return now; });
  page.resize(1000, 700);
  page.show();
  page.Display().SetDebugProtocol(mode);
  const std::vector<uint8_t> wire = WireSecond(mode);
  const int slices = 1000 / shell::SerialDebugPage::kFlushMs;
  const size_t slice = wire.size() / slices + 1;
  const double start = CpuSeconds();
  for (int s = 0; s < seconds; ++s) {
    for (size_t at = 0; at < wire.size(); at += slice) {
      const size_t end = std::min(wire.size(), at + slice);
      for (size_t i = at; i < end; ++i) link.ProcessRx(wire[i]);
      now += shell::SerialDebugPage::kFlushMs;
      link.ProcessATimerMessage();
      page.FlushLines();
      QApplication::processEvents();
    }
  }
  return (CpuSeconds() - start) / seconds;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  std::printf("the Serial Debug page, both ports at 460800 baud, %d s of traffic per mode\n", seconds);
  for (int mode : {1, 5, 7}) {
    std::printf("%-26s %8.2f%% of one core\n", shell::kDebugProtocolItems[mode], 100.0 * Run(mode, seconds));
  }
  return 0;
}
