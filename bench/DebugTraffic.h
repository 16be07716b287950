#pragma once
// Traffic for the debug-port benchmarks: one second of both ports at full rate (460800 baud, 8N1),
// in the format of a display mode, framed as the programmer passes it on channel 2.
#include <time.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "ProgSim.h"

namespace debugbench {

inline constexpr size_t kPortBytesPerSecond = 460800 / 10;
inline constexpr size_t kFramePayload = 64;

using progsim::BoardMessage;

// One second of a port's bytes in the mode's own format.
inline std::vector<uint8_t> PortSecond(int mode, int port) {
  std::vector<uint8_t> out;
  unsigned seed = 12345u + unsigned(port);
  auto next = [&seed] { return static_cast<uint8_t>((seed = seed * 1103515245u + 12345u) >> 16); };
  for (uint8_t n = 0; out.size() < kPortBytesPerSecond; ++n) {
    std::vector<uint8_t> piece;
    if (mode <= 2) {
      // A log line of about 60 characters.
      const std::string line = "T=" + std::to_string(out.size()) + " adc=" + std::to_string(next()) +
                               " state=RUNNING temp=" + std::to_string(next() % 40) + " ok\r\n";
      piece.assign(line.begin(), line.end());
    } else if (mode == 8) {
      // Bootloader flash writes of 64 bytes.
      piece = {69, 0x09, 0, 0, 0, 0};
      for (int i = 0; i < 63; ++i) piece.push_back(next());
      uint8_t cs = 0;
      for (uint8_t b : piece) cs ^= b;
      piece.push_back(cs);
    } else {
      const uint8_t cmds[] = {0x62, 0x6B, 0x69, 0x60, 0x61};
      const uint8_t cmd = cmds[n % 5];
      // maSetValues and maSuccess of K1, K1_5148, L1, L1_5148 and L8_5148.
      const size_t setValues[] = {15, 12, 21, 21, 99};
      const size_t success[] = {16, 16, 30, 30, 31};
      const size_t lengths[] = {setValues[mode - 3], success[mode - 3], 6, 0, 0};
      std::vector<uint8_t> data(lengths[n % 5]);
      for (auto& b : data) b = next();
      piece = BoardMessage(n, cmd, data);
    }
    out.insert(out.end(), piece.begin(), piece.end());
  }
  out.resize(kPortBytesPerSecond);
  return out;
}

// The two ports' seconds as the programmer frames them, interleaved.
inline std::vector<uint8_t> WireSecond(int mode) {
  const std::vector<uint8_t> ports[2] = {PortSecond(mode, 1), PortSecond(mode, 2)};
  std::vector<uint8_t> wire;
  for (size_t at = 0; at < kPortBytesPerSecond; at += kFramePayload) {
    for (uint8_t port = 1; port <= 2; ++port) {
      std::vector<uint8_t> data = {port};
      const auto& bytes = ports[port - 1];
      data.insert(data.end(), bytes.begin() + long(at), bytes.begin() + long(std::min(at + kFramePayload, bytes.size())));
      const auto frame = progsim::BuildDeviceFrame(0, 2, data);
      wire.insert(wire.end(), frame.begin(), frame.end());
    }
  }
  return wire;
}

inline double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

}  // namespace debugbench
