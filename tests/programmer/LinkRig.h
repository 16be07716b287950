#pragma once
// Test rigs for the link: a clock that tests step, a fixed port list, and a loopback that joins
// a link to the simulated programmer in memory. Bytes from the simulator are delivered on the next
// step, never from inside a write, just as a serial port would.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "ProgSim.h"
#include "programmer/USB_Prog.h"
#include "programmer/USB_Prog_Jennic.h"

namespace linktest {

struct FakeClock {
  unsigned long long now = 1000;
  platform::TickSource Source() {
    return [this] { return now; };
  }
};

class FixedPorts : public programmer::PortListProvider {
 public:
  std::vector<programmer::PortEntry> entries;
  int calls = 0;
  std::vector<programmer::PortEntry> ListPorts() override {
    ++calls;
    return entries;
  }
};

inline std::vector<uint8_t> Bytes(std::initializer_list<int> list) {
  std::vector<uint8_t> out;
  for (int b : list) out.push_back(static_cast<uint8_t>(b));
  return out;
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// A link of class L whose frames are captured instead of sent anywhere.
template <typename L = programmer::TUSB_ProgJennic>
struct CaptureRig {
  FakeClock clock;
  FixedPorts ports;
  std::unique_ptr<L> link;
  std::vector<std::vector<uint8_t>> written;
  std::vector<std::string> reports;

  CaptureRig() {
    link = std::make_unique<L>(clock.Source(), &ports);
    link->OnWriteBuf = [this](const uint8_t* buf, int32_t count) {
      written.emplace_back(buf, buf + count);
      return count;
    };
    link->OnReport = [this](const std::string& s) { reports.push_back(s); };
  }

  // The frames written, decoded by the simulator's own parser.
  std::vector<progsim::HostFrame> SentFrames() const {
    progsim::ProgSim decoder;
    decoder.HeartbeatMs = 0;
    for (const auto& w : written) decoder.FeedHost(w.data(), w.size());
    return decoder.Received;
  }

  void Feed(const std::vector<uint8_t>& bytes) {
    for (uint8_t b : bytes) link->ProcessRx(b);
  }

  // A device frame to the link; the link counts it only with a port under trial.
  void Receive(uint8_t status, uint8_t channel, const std::vector<uint8_t>& data) {
    Feed(progsim::BuildDeviceFrame(status, channel, data));
  }
};

// A link of class L and the simulator on one loopback. Port `simPort` carries the simulator; any
// port in `openable` can be opened by the search.
template <typename L>
struct LoopbackRigFor {
  FakeClock clock;
  FixedPorts ports;
  progsim::ProgSim sim;
  std::unique_ptr<L> link;
  std::vector<std::string> reports;
  std::vector<uint32_t> tried;
  std::set<uint32_t> openable = {2};
  uint32_t simPort = 2;
  uint32_t openPort = 0;
  uint32_t stepMs = 10;
  unsigned long long steps = 0;
  // A wait that never ends fails the test instead of hanging it.
  unsigned long long stepLimit = 100000;
  std::vector<uint8_t> toHost;

  LoopbackRigFor() {
    ports.entries = {{1, "/dev/ttyS0", "Communications Port"},
                     {2, "/dev/ttyUSB0", "USB CVT Programmer 1 (COM2)"}};
    link = std::make_unique<L>(clock.Source(), &ports);
    link->OnReport = [this](const std::string& s) { reports.push_back(s); };
    link->OnWriteBuf = [this](const uint8_t* buf, int32_t count) {
      if (openPort == simPort) sim.FeedHost(buf, static_cast<size_t>(count));
      return count;
    };
    link->OnTryCommPort = [this](uint32_t port) {
      tried.push_back(port);
      openPort = openable.count(port) ? port : 0;
      return openPort == port;
    };
    sim.OnOutput = [this](const uint8_t* buf, size_t count) {
      if (openPort == simPort) toHost.insert(toHost.end(), buf, buf + count);
    };
    link->Pump.SetHook([this](unsigned) { Step(); });
  }

  // One step of time: the clock moves on, the simulator runs, its bytes reach the link.
  void Step() {
    if (++steps > stepLimit) throw std::runtime_error("the link kept waiting");
    clock.now += stepMs;
    sim.Advance(clock.now);
    std::vector<uint8_t> bytes;
    bytes.swap(toHost);
    for (uint8_t b : bytes) link->ProcessRx(b);
  }

  // Runs the event loop (tick, then a step) until `done` holds; false after `maxSteps`.
  template <typename Pred>
  bool RunUntil(Pred done, int maxSteps = 2000) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      link->ProcessATimerMessage();
      Step();
    }
    return done();
  }

  void RunFor(unsigned long long ms) {
    const unsigned long long end = clock.now + ms;
    while (clock.now < end) {
      link->ProcessATimerMessage();
      Step();
    }
  }

  bool Connect() {
    return RunUntil([this] { return link->fbConnected && link->bHaveVersion; });
  }

  int CountReports(const std::string& text) const {
    return static_cast<int>(std::count(reports.begin(), reports.end(), text));
  }

  // Frames the simulator received on a channel whose data begins with `command`.
  int SimReceived(uint8_t channel, uint8_t command) const {
    int n = 0;
    for (const auto& f : sim.Received) {
      if (f.Channel == channel && !f.Data.empty() && f.Data[0] == command) ++n;
    }
    return n;
  }
};

using LoopbackRig = LoopbackRigFor<programmer::TUSB_ProgJennic>;

}  // namespace linktest
