// A full 32 KB flash write and verify through the link, the workbench's QSerialPort host and a
// pseudo-terminal, against the simulated programmer paced at 460800 baud on a thread of its own.
// Prints the time of each run against the wire time of the bytes that crossed (both directions,
// as the link sends one message at a time), and their ratio.
//
//   bench-prog-flash [RUNS]
#include <QCoreApplication>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>
#include <vector>

#include "PtyProgrammer.h"
#include "platform/Pump.h"
#include "programmer/ProgrammerPort.h"
#include "programmer/USB_Prog_AVR.h"
#include "shell/qt/ProgSerialPort.h"

namespace {

constexpr uint32_t kBaud = 460800;
constexpr uint32_t kFlashBytes = 32768;

struct Figures {
  double seconds = 0;
  double wireSeconds = 0;
  bool ok = false;
};

Figures RunOnce(const std::vector<uint8_t>& image) {
  progsim::ProgSim sim;
  sim.BaudRate = kBaud;
  sim.Avr.Signature = {0x1E, 0x95, 0x02};  // an ATmega32: 32 KB of flash
  sim.Avr.Resize(kFlashBytes, 1024);
  progsim::PtyProgrammer pty(sim);
  if (!pty.Ok()) {
    std::fprintf(stderr, "bench-prog-flash: %s\n", pty.Error().c_str());
    std::exit(1);
  }
  std::atomic<bool> stop = false;
  std::thread device([&] {
    // The time first, so that host bytes are stamped with the time they arrived.
    while (!stop) {
      sim.AdvanceUs(platform::MonotonicUs());
      pty.Service(0);
      usleep(20);
    }
  });

  programmer::SinglePortList ports(pty.SlavePath(), shell::kExtraPortName);
  shell::ProgSerialPort serial;
  programmer::TUSB_ProgAVR link({}, &ports);
  programmer::ProgrammerPort host(link, serial, ports);
  host.bEnableProgTab = true;
  host.Attach();
  serial.OnBytes = [&](const uint8_t* data, size_t count) { host.RxBytes(data, count); };
  link.Pump.SetHook(shell::PumpQtEvents);
  link.AVR_Speed = 127;
  link.CheckForConnection();
  Figures f;
  if (!link.fbConnected || !link.CMD_AVR_Reset()) {
    stop = true;
    device.join();
    return f;
  }

  std::copy(image.begin(), image.end(), link.AVR_FlashData.begin());
  const unsigned long long bytesBefore = sim.BytesFromHost + sim.BytesToHost;
  const unsigned long long start = platform::MonotonicUs();
  bool ok = link.CMD_AVR_WriteFlash(0, kFlashBytes);
  std::fill(link.AVR_FlashData.begin(), link.AVR_FlashData.end(), 0xFF);
  ok = ok && link.CMD_AVR_ReadFlash(0, kFlashBytes);
  const unsigned long long end = platform::MonotonicUs();
  ok = ok && std::equal(image.begin(), image.end(), link.AVR_FlashData.begin());
  stop = true;
  device.join();
  const unsigned long long bytes = sim.BytesFromHost + sim.BytesToHost - bytesBefore;
  f.seconds = (end - start) / 1e6;
  f.wireSeconds = bytes * 10.0 / kBaud;
  f.ok = ok;
  return f;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
  QCoreApplication app(argc, argv);
  std::mt19937 random(19);
  std::vector<uint8_t> image(kFlashBytes);
  for (uint8_t& b : image) b = static_cast<uint8_t>(random());
  std::vector<double> ratios;
  for (int i = 0; i < runs; ++i) {
    const Figures f = RunOnce(image);
    if (!f.ok) {
      std::fprintf(stderr, "bench-prog-flash: the write or its verify failed\n");
      return 1;
    }
    ratios.push_back(f.seconds / f.wireSeconds);
    std::printf("run %d: %.3f s, wire time %.3f s, ratio %.3f\n", i + 1, f.seconds, f.wireSeconds, ratios.back());
  }
  std::sort(ratios.begin(), ratios.end());
  std::printf("median ratio %.3f (goal: at most 1.1)\n", ratios[ratios.size() / 2]);
  return 0;
}
