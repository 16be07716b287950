// The link end to end over a real pseudo-terminal pair: the simulated programmer on the master,
// the workbench's QSerialPort class on the slave. Time is the test's clock, stepped 10 ms per
// pump; the pty bytes themselves need the Qt event loop, which each step runs once.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <stdexcept>

#include "LinkRig.h"
#include "PtyProgrammer.h"
#include "programmer/ProgrammerPort.h"
#include "programmer/USB_Prog_AVR.h"
#include "shell/qt/ProgSerialPort.h"

namespace {

// Qt allows one application object per process, so all tests share this one. QCoreApplication
// keeps a reference to argc and uses argv for as long as it lives, which is why these are static
// and not locals of the first caller.
QCoreApplication& App() {
  static int argc = 1;
  static char name[] = "test_programmer";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

// Members are initialised in the order declared, and that order matters: pty takes sim, link takes
// clock and ports, and host takes link, port and ports.
struct PtyRig {
  linktest::FakeClock clock;
  progsim::ProgSim sim;
  progsim::PtyProgrammer pty{sim};
  linktest::FixedPorts ports;
  programmer::TUSB_ProgAVR link{clock.Source(), &ports};
  shell::ProgSerialPort port;
  programmer::ProgrammerPort host{link, port, ports};
  std::vector<std::string> reports;
  int steps = 0;
  // 20000 steps of 10 ms are 200 s of test time, counted over the whole life of the rig.
  int stepLimit = 20000;

  PtyRig() {
    App();
    ports.entries = {{1, "/dev/null", "Communications Port"},
                     {2, pty.SlavePath(), "USB CVT Programmer 1 (COM2)"}};
    // The owner opens no port while this is false, so the search could not reach the pty without
    // it.
    host.bEnableProgTab = true;
    host.Attach();
    host.OnProgReport = [this](const std::string& s) { reports.push_back(s); };
    port.OnBytes = [this](const uint8_t* data, size_t count) { host.RxBytes(data, count); };
    // The link and its owner report into the same list, so Count sees the messages of both.
    link.OnReport = [this](const std::string& s) { reports.push_back(s); };
    // A modal command blocks inside the link, so time and the pty can move during its wait only
    // through this hook.
    link.Pump.SetHook([this](unsigned) { Step(); });
  }

  void Step() {
    // Throwing is the way out of a modal wait that would not end by itself; a failed expectation
    // would not leave the link's loop.
    if (++steps > stepLimit) throw std::runtime_error("the link kept waiting");
    clock.now += 10;
    sim.Advance(clock.now);
    // The event loop runs on both sides of Service: first to let bytes the link has written leave
    // QSerialPort, then to read what the simulator sent, within the same step.
    QCoreApplication::processEvents();
    pty.Service(1);
    QCoreApplication::processEvents();
  }

  // Drives the link's timer by hand and steps the rig. The condition is tested before each step
  // and once more after the last, so success on the final step still counts. The default limit of
  // 3000 steps is 30 s of test time.
  template <typename Pred>
  bool RunUntil(Pred done, int maxSteps = 3000) {
    for (int i = 0; i < maxSteps; ++i) {
      if (done()) return true;
      link.ProcessATimerMessage();
      Step();
    }
    return done();
  }

  int Count(const std::string& text) const {
    // Compares whole lines, so a report that merely contains the text is not counted.
    return static_cast<int>(std::count(reports.begin(), reports.end(), text));
  }
};

// This has to be a macro: GTEST_SKIP returns from the function it stands in, and inside a helper
// it would leave only the helper while the test ran on.
#define REQUIRE_PTY(rig)                                           \
  if (!(rig).pty.Ok()) GTEST_SKIP() << (rig).pty.Error()

TEST(PtyLink, FindsConnectsReadsVersionSetsVoltageDropsAndReconnects) {
  PtyRig rig;
  REQUIRE_PTY(rig);
  // The version is requested on connecting, so the link can be connected before the reply is in;
  // both have to be awaited.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.link.fbConnected && rig.link.bHaveVersion; }));
  EXPECT_EQ(rig.Count("Looking for a programmer on com port 2"), 1);
  EXPECT_EQ(rig.Count("Trying com port 2"), 1);
  EXPECT_EQ(rig.Count("Connected to a programmer on comm 2"), 1);
  EXPECT_EQ(rig.Count("Looking for a programmer on com port 1"), 0);  // not a programmer
  EXPECT_EQ(rig.host.cProgPort, 2);
  EXPECT_TRUE(rig.port.IsOpen());
  // A pty passes bytes whatever the line speed, so a wrong baud rate would show up only in this
  // check.
  EXPECT_EQ(rig.port.Port().baudRate(), 460800);

  std::string version;
  EXPECT_TRUE(rig.link.CMD_RequestVersion(version));
  EXPECT_EQ(version, "CVT SIM 1.00");

  EXPECT_TRUE(rig.link.CMD_SetVoltage(3.3));
  EXPECT_EQ(rig.sim.Pwm, 86);
  EXPECT_EQ(rig.link.Prog_PWM_Voltage, 86);

  rig.sim.faults.Silent = true;
  const unsigned long long silentFrom = rig.clock.now;
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.link.fbConnected; }));
  const unsigned long long silence = rig.clock.now - silentFrom;
  // The drop comes about 2000 ms after the last frame. The window allows for a last frame somewhat
  // before the silence began and for the timer's coarse ticks.
  EXPECT_GE(silence, 1800u);
  EXPECT_LE(silence, 2500u);

  rig.sim.faults.Silent = false;
  // No FindPort here: the drop itself restarts the search, and the second connection report comes
  // from that.
  ASSERT_TRUE(rig.RunUntil([&] { return rig.link.fbConnected; }));
  EXPECT_EQ(rig.Count("Connected to a programmer on comm 2"), 2);
  EXPECT_EQ(rig.sim.HostBadFrames, 0u);
}

TEST(PtyLink, BusyBitsHoldAChannelBack) {
  PtyRig rig;
  REQUIRE_PTY(rig);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.link.fbConnected && rig.link.bHaveVersion; }));
  rig.sim.faults.HeldBusy = 0x08;
  // The text may be written only once the link has seen the busy bit; before that it could still
  // send the line on the strength of an older status.
  ASSERT_TRUE(rig.RunUntil([&] { return (rig.link.cStatus & 0x08) != 0; }));
  for (char ch : std::string("hi\r")) rig.link.Jennic_WriteTx(static_cast<uint8_t>(ch));
  // The condition is never true, so this just lets 100 steps, or 1 s, go by; the result is of no
  // interest.
  rig.RunUntil([] { return false; }, 100);
  EXPECT_EQ(rig.sim.JennicConsoleIn, "");
  EXPECT_TRUE(rig.link.TUSB_ProgJennic::bOurTxQueueBusy());  // the console queue, not channel 1
  rig.sim.faults.HeldBusy = 0;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.Count("hi") == 1; }));
  EXPECT_EQ(rig.sim.JennicConsoleIn, "hi\r");
}

TEST(PtyLink, BadCrcFramesAreIgnored) {
  PtyRig rig;
  REQUIRE_PTY(rig);
  rig.sim.faults.BadCrc = true;
  rig.RunUntil([] { return false; }, 300);
  EXPECT_FALSE(rig.link.fbConnected);
  EXPECT_EQ(rig.Count("Connected to a programmer on comm 2"), 0);
  EXPECT_GE(rig.Count("Trying com port 2"), 1);  // the port was tried and heard
  rig.sim.faults.BadCrc = false;
  rig.link.FindPort();
  ASSERT_TRUE(rig.RunUntil([&] { return rig.link.fbConnected; }));
}

TEST(PtyLink, StuffedPayloadsArriveWhole) {
  PtyRig rig;
  REQUIRE_PTY(rig);
  rig.sim.faults.StuffedPayloads = true;
  rig.sim.Pwm = 0xA6;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.link.bHaveVersion && rig.link.Prog_PWM_Voltage == 0xA6; }));
  EXPECT_EQ(rig.link.VersionString, "CVT SIM 1.00\xA6\xA7\xA6\xA7\xA6\xA7");
}

TEST(PtyLink, ProgramsTheAvr) {
  PtyRig rig;
  REQUIRE_PTY(rig);
  ASSERT_TRUE(rig.RunUntil([&] { return rig.link.fbConnected && rig.link.bHaveVersion; }));
  EXPECT_TRUE(rig.link.CMD_AVR_Reset());
  EXPECT_EQ(rig.Count("ATMEGA88    62 DF F9 FF  1E 93 0F  9A FF FF FF 002000 0200 0400"), 1);
  // Fills 1024 bytes with a pattern that repeats every 256. It contains 0xA6 and 0xA7 at offsets 1
  // and 2, so the data also has to survive byte stuffing.
  for (uint32_t i = 0; i < 1024; ++i) rig.link.AVR_FlashData[i] = static_cast<uint8_t>(0xA5 + i);
  EXPECT_TRUE(rig.link.CMD_AVR_WriteFlash(0, 8192));
  // The range given is 8192 bytes, but only the four blocks covering the filled 1024 are written;
  // the other 7168 bytes cause no page writes.
  EXPECT_EQ(rig.sim.Avr.PagesWritten, (std::vector<uint32_t>{0, 256, 512, 768}));
  const std::vector<uint8_t> written(rig.link.AVR_FlashData.begin(), rig.link.AVR_FlashData.begin() + 8192);
  // Clears the buffer that both commands share, so that the comparison below can succeed only with
  // data read back from the simulator.
  rig.link.AVR_EraseProgData();
  EXPECT_TRUE(rig.link.CMD_AVR_ReadFlash(0, 8192));
  EXPECT_EQ(std::vector<uint8_t>(rig.link.AVR_FlashData.begin(), rig.link.AVR_FlashData.begin() + 8192), written);
  EXPECT_TRUE(rig.link.CMD_AVR_SetFuses("low E2 high d9"));
  EXPECT_EQ(rig.sim.Avr.Fuses[0], 0xE2);
  EXPECT_EQ(rig.sim.HostBadFrames, 0u);
}

TEST(ProgSerialPortClass, RefusesAMissingDevice) {
  App();
  shell::ProgSerialPort port;
  EXPECT_FALSE(port.Open("/nonexistent/vesk-port"));
  EXPECT_FALSE(port.IsOpen());
  const uint8_t byte = 0;
  // Writing to a closed port reports 0 bytes taken, not a negative error value.
  EXPECT_EQ(port.Write(&byte, 1), 0);
}

TEST(SerialPortListClass, ExtraPortsFollowTheSystemPorts) {
  shell::SerialPortList list({"/tmp/vesk-a", "/tmp/vesk-b"});
  const auto entries = list.ListPorts();
  // The machine's own serial ports come first and their number is unknown, so the extra ports are
  // looked up from the end of the list.
  ASSERT_GE(entries.size(), 2u);
  for (size_t i = 0; i < entries.size(); ++i) EXPECT_EQ(entries[i].Number, i + 1);
  EXPECT_EQ(entries[entries.size() - 2].DevicePath, "/tmp/vesk-a");
  EXPECT_EQ(entries.back().DevicePath, "/tmp/vesk-b");
  EXPECT_EQ(entries.back().FriendlyName, shell::kExtraPortName);

  // A null value stands for an unset variable. Empty parts between colons are skipped, so /a::/b:
  // gives two paths.
  struct Case {
    const char* value;
    std::vector<std::string> paths;
  } cases[] = {{nullptr, {}}, {"", {}}, {"/dev/pts/3", {"/dev/pts/3"}}, {"/a::/b:", {"/a", "/b"}}};
  for (const Case& c : cases) {
    if (c.value) {
      setenv("VESK_PROG_PORTS", c.value, 1);
    } else {
      unsetenv("VESK_PROG_PORTS");
    }
    EXPECT_EQ(shell::ExtraProgrammerPortsFromEnvironment(), c.paths) << (c.value ? c.value : "(unset)");
  }
  // The environment belongs to the whole process, so the variable must not outlive this test.
  unsetenv("VESK_PROG_PORTS");
}

// vesk --port: the device named is the one port listed, as a programmer.
TEST(SerialPortListClass, UseOnlyListsThatDeviceAlone) {
  shell::SerialPortList list({"/tmp/vesk-a"});
  list.UseOnly("/dev/pts/7");
  const auto entries = list.ListPorts();
  ASSERT_EQ(entries.size(), 1u);
  EXPECT_EQ(entries[0].Number, 1u);
  EXPECT_EQ(entries[0].DevicePath, "/dev/pts/7");
  EXPECT_EQ(entries[0].FriendlyName, shell::kExtraPortName);
}

TEST(LinkTickerClass, RunsTheLinksTickFromTheEventLoop) {
  App();
  linktest::FakeClock clock;
  programmer::TUSB_Prog link(clock.Source(), nullptr);
  shell::LinkTicker ticker(link);
  // The test's clock moves once and then stands still. Real time only makes the Qt timer fire, and
  // the link counts a single tick of 100.
  clock.now += 10;
  // The Qt timer needs real milliseconds to pass: a bounded number of short waits.
  for (int i = 0; i < 500 && link.CommandTimer == 0; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(link.CommandTimer, 100u);
}

TEST(QtLinkPump, HandlesPendingEventsAndWakesForTheFirstNewOne) {
  App();
  int handled = 0;
  QTimer::singleShot(0, [&] { ++handled; });
  shell::PumpQtEvents(0);
  EXPECT_EQ(handled, 1);
  // Nothing pending: the pump waits for the next event, which comes before its bound.
  QTimer::singleShot(5, [&] { ++handled; });
  // The bound of 60000 ms is far longer than the 5 ms timer, so a pump that slept through it would
  // stall the test for a minute. The loop allows for other events waking the pump first.
  for (int i = 0; i < 100 && handled < 2; ++i) shell::PumpQtEvents(60000);
  EXPECT_EQ(handled, 2);
  // Nothing at all: the bound ends the wait.
  shell::PumpQtEvents(5);
  EXPECT_EQ(handled, 2);
}

}  // namespace
