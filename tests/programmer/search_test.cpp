// Finding the programmer: which ports are programmers, the search over them, and the owner's
// port handling (TryPort) over a fake serial device.
#include <gtest/gtest.h>

#include <stdexcept>

#include "LinkRig.h"
#include "programmer/ProgrammerPort.h"
#include "programmer/USB_Prog.h"

using linktest::Bytes;
using linktest::CaptureRig;
using linktest::FixedPorts;
using programmer::PortEntry;
using programmer::TPortSearchState;
using programmer::TUSB_Prog;

namespace {

TEST(PortEnumeration, ProgrammersByFriendlyName) {
  // A name qualifies when it contains "USB CVT Programmer 1", matched with case, so "Programmer
  // 10" qualifies too. The flag goes to the entry's Number, not to the COM number in the text.
  struct Case {
    PortEntry entry;
    int flagged;  // -1: none
    bool noneReported;
  } cases[] = {
      {{7, "/dev/ttyUSB0", "USB CVT Programmer 1 (COM7)"}, 7, false},
      {{8, "/dev/ttyUSB1", "USB CVT Programmer 2 (COM8)"}, -1, true},
      {{3, "/dev/ttyUSB2", "usb cvt programmer 1"}, -1, true},
      {{4, "/dev/ttyUSB3", "USB CVT Programmer"}, -1, true},
      {{5, "/dev/ttyUSB4", "USB CVT Programmer 10"}, 5, false},
      {{0, "/dev/ttyUSB5", "USB CVT Programmer 1"}, 0, false},
      {{300, "/dev/ttyUSB6", "USB CVT Programmer 1"}, -1, false},  // counted, but no such port
  };
  for (const Case& c : cases) {
    CaptureRig<TUSB_Prog> rig;
    rig.ports.entries = {{1, "/dev/ttyS0", "Communications Port"}, c.entry};
    rig.link->EnumAvailableProgrammers();
    // Walks all 256 flags, not just the expected one, so that a flag set on the wrong port is
    // caught as well.
    for (int port = 0; port < 256; ++port) {
      EXPECT_EQ(rig.link->bIsPortAProgrammer(port), port == c.flagged) << c.entry.FriendlyName << " " << port;
    }
    EXPECT_EQ(rig.reports == std::vector<std::string>{"No programmers detected"}, c.noneReported)
        << c.entry.FriendlyName;
  }
  CaptureRig<TUSB_Prog> rig;
  // Numbers outside 0 to 255 must be answered with false and not used as an index.
  EXPECT_FALSE(rig.link->bIsPortAProgrammer(-1));
  EXPECT_FALSE(rig.link->bIsPortAProgrammer(256));
}

TEST(PortEnumeration, NoProviderMeansNoFlagsAndNoReport) {
  linktest::FakeClock clock;
  TUSB_Prog link(clock.Source(), nullptr);
  std::vector<std::string> reports;
  link.OnReport = [&](const std::string& s) { reports.push_back(s); };
  link.EnumAvailableProgrammers();
  EXPECT_TRUE(reports.empty());
  for (int port = 0; port < 256; ++port) EXPECT_FALSE(link.bIsPortAProgrammer(port));
}

// A search over a fixed list whose offered ports open when listed in `open`.
struct SearchRig : CaptureRig<TUSB_Prog> {
  // Ports the search offered, in order, including those that refused to open.
  std::vector<uint32_t> tried;
  std::set<uint32_t> open;

  SearchRig() {
    // Ports 3 and 7 qualify by name. Port 5 lies between them and does not, so it should not turn
    // up in tried.
    ports.entries = {{3, "/dev/ttyUSB0", "USB CVT Programmer 1 (COM3)"},
                     {5, "/dev/ttyS0", "Communications Port"},
                     {7, "/dev/ttyUSB1", "USB CVT Programmer 1 (COM7)"}};
    link->OnTryCommPort = [this](uint32_t port) {
      tried.push_back(port);
      return open.count(port) != 0;
    };
  }
  void Ticks(int n) {
    // Calls the timer event directly without moving the clock; each call stands for 100 ms of link
    // time.
    for (int i = 0; i < n; ++i) link->OurTimerEvent();
  }
};

TEST(PortSearch, ChangeProgrammerMovesOnThenWrapsAround) {
  SearchRig rig;
  rig.open = {3, 7};
  rig.link->FindPort();
  EXPECT_EQ(rig.tried, std::vector<uint32_t>{3});
  EXPECT_EQ(rig.link->ProvisionalPort, 3u);
  // The first argument holds the busy bits and the second the channel. Opening port 3 made it only
  // provisional; it takes a valid frame to make the link connected.
  rig.Receive(0x00, 0, Bytes({'S', 0}));
  ASSERT_TRUE(rig.link->fbConnected);
  // The search notices the connection on its next tick and goes idle only then.
  rig.Ticks(1);
  EXPECT_EQ(rig.link->PortSearchState, TPortSearchState::pssIdle);

  // Asked for while connected, a search drops the link and goes on above the current port, so it
  // offers 7 and not 3 again.
  rig.link->FindPort();  // "Change Programmer"
  EXPECT_FALSE(rig.link->fbConnected);
  EXPECT_EQ(rig.tried, (std::vector<uint32_t>{3, 7}));
  // Nothing answers on 7: the next trial finds no port above it, the one after starts again at 1.
  rig.Ticks(3);
  EXPECT_EQ(rig.tried, (std::vector<uint32_t>{3, 7}));
  EXPECT_EQ(rig.link->ProvisionalPort, 0u);
  EXPECT_EQ(rig.link->PortSearchCount, 1);
  rig.Ticks(3);
  EXPECT_EQ(rig.tried, (std::vector<uint32_t>{3, 7, 3}));
}

TEST(PortSearch, GivesUpAfterThreeFruitlessRounds) {
  SearchRig rig;
  rig.link->FindPort();
  // Two ports are offered in each round, and three rounds make the six trials below; 30 ticks are
  // enough to use them up.
  rig.Ticks(30);
  EXPECT_EQ(rig.link->PortSearchState, TPortSearchState::pssFailed);
  EXPECT_EQ(rig.link->PortSearchCount, 3);
  EXPECT_EQ(rig.tried, (std::vector<uint32_t>{3, 7, 3, 7, 3, 7}));
  // A programmer that answers now is found only after a new search.
  rig.open = {7};
  rig.Ticks(30);
  EXPECT_EQ(rig.tried.size(), 6u);
  rig.link->FindPort();
  // Only 7 opens now. FindPort passes over the refusing port 3 and settles on 7 within the same
  // call, without waiting for a tick.
  EXPECT_EQ(rig.link->ProvisionalPort, 7u);
  EXPECT_EQ(rig.link->PortSearchState, TPortSearchState::pssWaiting);
}

TEST(PortSearch, DropRestartsTheSearchFromTheFirstPort) {
  SearchRig rig;
  rig.open = {3, 7};
  rig.link->FindPort();
  rig.Receive(0x00, 0, Bytes({'S', 0}));
  rig.Ticks(20);  // 2000 ms without a frame
  EXPECT_FALSE(rig.link->fbConnected);
  // Unlike a requested change, a drop resets the provisional port to 0, so the next tick tries 3
  // again before 7. That lets the same programmer be found first when it comes back.
  EXPECT_EQ(rig.link->ProvisionalPort, 0u);
  EXPECT_EQ(rig.link->PortSearchState, TPortSearchState::pssWaiting);
  rig.Ticks(1);
  EXPECT_EQ(rig.tried, (std::vector<uint32_t>{3, 3}));
}

TEST(PortSearch, NothingWithoutAPortHandler) {
  CaptureRig<TUSB_Prog> rig;
  rig.ports.entries = {{3, "/dev/ttyUSB0", "USB CVT Programmer 1"}};
  rig.link->FindPort();
  for (int i = 0; i < 10; ++i) rig.link->OurTimerEvent();
  // With nobody to open a port no trial takes place, so no rounds are used up and the search does
  // not fail either.
  EXPECT_EQ(rig.link->PortSearchState, TPortSearchState::pssWaiting);
  EXPECT_EQ(rig.link->ProvisionalPort, 0u);
}

TEST(PortSearch, CheckForConnectionWaitsAtMostTheCommandTimeOut) {
  // Without a port handler the search never leaves its waiting state; the wait must still end.
  struct Case {
    bool handler;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    SearchRig rig;
    if (!c.handler) rig.link->OnTryCommPort = nullptr;
    int pumps = 0;
    rig.link->Pump.SetHook([&](unsigned) {
      // The hook only moves the clock. 20000 pumps of 10 ms are 200 s, far beyond the 10 s
      // time-out, so the exception ends a wait that would otherwise hang the test.
      if (++pumps > 20000) throw std::runtime_error("CheckForConnection kept waiting");
      rig.clock.now += 10;
    });
    const unsigned long long start = rig.clock.now;
    EXPECT_NO_THROW(rig.link->CheckForConnection());
    EXPECT_FALSE(rig.link->fbConnected);
    // With a handler the search fails after three rounds; without one, CMD_TO ends the wait.
    const unsigned long long waited = rig.clock.now - start;
    // With a handler each port is refused, because open is empty, and the search fails quickly.
    if (c.handler) {
      EXPECT_EQ(rig.link->PortSearchState, TPortSearchState::pssFailed);
      EXPECT_LT(waited, 2000u);
    } else {
      EXPECT_GE(waited, 10000u);
      EXPECT_LE(waited, 10400u);
    }
    // A request on an unconnected link fails, clears the caller's old text and releases
    // bCMD_Active; if that stayed set, later commands would be refused as busy.
    std::string version = "old";
    EXPECT_FALSE(rig.link->CMD_RequestVersion(version));
    EXPECT_EQ(version, "");
    EXPECT_FALSE(rig.link->bCMD_Active);
  }
}

TEST(PortSearch, QueuedMessagesStayWithTheirProgrammer) {
  struct Case {
    const char* name;
    bool changeProgrammer;
    uint32_t queuedAfter;
  } cases[] = {{"moved to another port", true, 0}, {"dropped and back on the same port", false, 1}};
  for (const Case& c : cases) {
    SearchRig rig;
    rig.open = {3, 7};
    rig.link->FindPort();
    // Bit 1 of the status marks channel 1 as busy, which keeps the message queued below from going
    // out at once.
    rig.Receive(0x02, 0, Bytes({'S', 0}));  // channel 1 busy
    const uint8_t msg[] = {'W', 1, 2, 3};
    rig.link->QueueMessage(1, msg, sizeof msg);
    ASSERT_EQ(rig.link->QueueLength(1), 1u);
    if (c.changeProgrammer) {
      rig.link->FindPort();
      EXPECT_EQ(rig.link->ProvisionalPort, 7u) << c.name;
    } else {
      // Twenty ticks, 2000 ms, bring about the drop, and one more lets the search open port 3
      // again.
      rig.Ticks(21);
      EXPECT_EQ(rig.link->ProvisionalPort, 3u) << c.name;
    }
    EXPECT_EQ(rig.link->QueueLength(1), c.queuedAfter) << c.name;
    // Whatever was queued never reaches the programmer on the new port.
    rig.written.clear();
    rig.Receive(0x00, 0, Bytes({'S', 0}));
    int channel1 = 0;
    // Adds one for each frame on channel 1: none after moving to another programmer, and the one
    // queued message after returning to the same port.
    for (const auto& f : rig.SentFrames()) channel1 += f.Channel == 1;
    EXPECT_EQ(channel1, static_cast<int>(c.queuedAfter)) << c.name;
  }
}

// --- the owner's port handling ---

class FakeDevice : public programmer::SerialDevice {
 public:
  bool Open(const std::string& path) override {
    opened.push_back(path);
    // With dies set, Open returns true although the port is left closed, so a caller has to ask
    // IsOpen as well.
    isOpen = refuse ? false : !dies;
    return !refuse;
  }
  void Close() override { isOpen = false; }
  bool IsOpen() const override { return isOpen; }
  int32_t Write(const uint8_t*, int32_t count) override {
    // Counts calls, not bytes, so one frame handed over in one piece counts as one write.
    writes += 1;
    return count;
  }
  bool refuse = false;
  bool dies = false;  // reports success, but is not open afterwards
  bool isOpen = false;
  int writes = 0;
  std::vector<std::string> opened;
};

struct PortRig {
  linktest::FakeClock clock;
  FixedPorts ports;
  TUSB_Prog link{clock.Source(), &ports};
  FakeDevice device;
  programmer::ProgrammerPort host{link, device, ports};
  std::vector<std::string> reports;
  PortRig() {
    ports.entries = {{2, "/dev/ttyUSB0", "USB CVT Programmer 1"}, {4, "/dev/ttyUSB1", "USB CVT Programmer 1"}};
    // Attach connects the owner to the link; afterwards link.OnTryCommPort leads to the owner's
    // port handling, the same way the search takes.
    host.bEnableProgTab = true;
    host.OnProgReport = [this](const std::string& s) { reports.push_back(s); };
    host.Attach();
  }
};

TEST(ProgrammerPort, TryPortIsTrueOnlyWhenThePortIsReallyOpen) {
  struct Case {
    const char* name;
    bool enabled, refuse, dies;
    uint32_t port;
    bool result;
    int32_t cProgPort;
  } cases[] = {
      {"opens", true, false, false, 2, true, 2},
      {"programming tab disabled", false, false, false, 2, false, 0},
      {"open refused", true, true, false, 2, false, 0},
      {"open reported but port not open", true, false, true, 2, false, 2},
      {"port not listed", true, false, false, 3, false, 0},
      {"port 0", true, false, false, 0, false, 0},
  };
  for (const Case& c : cases) {
    PortRig rig;
    rig.host.bEnableProgTab = c.enabled;
    rig.device.refuse = c.refuse;
    rig.device.dies = c.dies;
    // Goes through the link's callback instead of calling TryPort, so the wiring done by Attach is
    // covered too.
    EXPECT_EQ(rig.link.OnTryCommPort(c.port), c.result) << c.name;
    EXPECT_EQ(rig.host.cProgPort, c.cProgPort) << c.name;
    EXPECT_EQ(rig.device.IsOpen(), c.result) << c.name;
  }
  PortRig rig;
  ASSERT_TRUE(rig.host.TryPort(4));
  EXPECT_EQ(rig.device.opened, std::vector<std::string>{"/dev/ttyUSB1"});
  EXPECT_EQ(rig.reports, (std::vector<std::string>{"Looking for a programmer on com port 4", "Trying com port 4"}));
  // TryPort also tells the link which port it is on, even when the call does not come from the
  // link's own search.
  EXPECT_EQ(rig.link.ProvisionalPort, 4u);
}

TEST(ProgrammerPort, VanishedPortIsNotReportedOpen) {
  PortRig rig;
  ASSERT_TRUE(rig.host.TryPort(2));
  // Removes port 2, the first entry, from the list, as when the programmer is unplugged.
  rig.ports.entries.erase(rig.ports.entries.begin());
  // The remembered number still says 2, but the port is gone and closed.
  EXPECT_FALSE(rig.host.TryPort(2));
  EXPECT_FALSE(rig.device.IsOpen());
  EXPECT_EQ(rig.host.cProgPort, 2);  // the setting survives for when it comes back
}

TEST(ProgrammerPort, BytesFlowOnlyWhileEnabledAndOpen) {
  PortRig rig;
  // A status frame carrying the value 9. Prog_PWM_Voltage starts at 0, so it shows whether the
  // bytes got through to the link.
  const auto frame = progsim::BuildDeviceFrame(0, 0, Bytes({'S', 9}));
  rig.host.RxBytes(frame.data(), frame.size());  // closed: dropped
  EXPECT_EQ(rig.link.Prog_PWM_Voltage, 0);
  ASSERT_TRUE(rig.host.TryPort(2));
  // The port stays open here, so it is the disabled tab alone that stops the bytes.
  rig.host.bEnableProgTab = false;
  rig.host.RxBytes(frame.data(), frame.size());
  EXPECT_EQ(rig.link.Prog_PWM_Voltage, 0);
  rig.host.bEnableProgTab = true;
  rig.host.RxBytes(frame.data(), frame.size());
  EXPECT_EQ(rig.link.Prog_PWM_Voltage, 9);
  EXPECT_TRUE(rig.link.fbConnected);
  EXPECT_EQ(rig.device.writes, 1);  // the version request on connecting
  rig.device.Close();
  const uint8_t msg[] = {'B'};
  rig.link.SendMessage(0, msg, 1);
  // The count is unchanged, so a message sent while the device is closed does not reach Write.
  EXPECT_EQ(rig.device.writes, 1);
}

TEST(ProgrammerPort, OpeningAnotherPortDropsTheQueues) {
  PortRig rig;
  ASSERT_TRUE(rig.host.TryPort(2));
  // 0x0F marks channels 0 to 3 as busy, so the message for channel 2 stays in its queue.
  rig.link.SetStatus(0x0F);
  const uint8_t msg[] = {'x'};
  rig.link.QueueMessage(2, msg, 1);
  rig.host.ProgTryToOpenSerialPort(3);  // not listed: nothing opened, nothing dropped
  EXPECT_EQ(rig.link.QueueLength(2), 1u);
  // Opening the same port again keeps the queue, because its messages are still meant for the same
  // programmer.
  rig.host.ProgTryToOpenSerialPort(2);
  EXPECT_EQ(rig.link.QueueLength(2), 1u);
  rig.host.ProgTryToOpenSerialPort(4);
  EXPECT_EQ(rig.link.QueueLength(2), 0u);
  // Dropping a queue has to hand its buffers back as well, or each change of port would leave
  // fewer for later messages.
  EXPECT_EQ(rig.link.FFreeBuffCnt(), 128u);
}

}  // namespace
