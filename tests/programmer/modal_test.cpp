// The link against the simulated programmer on an in-memory loopback: connecting, the modal
// operations of the system channel, and the simulator's faults.
#include <gtest/gtest.h>

#include "LinkRig.h"

using linktest::LoopbackRig;

namespace {

TEST(LinkLoopback, ConnectsOnTheProgrammerPortAndReadsTheVersion) {
  LoopbackRig rig;
  ASSERT_TRUE(rig.Connect());
  EXPECT_EQ(rig.tried, std::vector<uint32_t>{2});
  EXPECT_EQ(rig.CountReports("Connected to a programmer on comm 2"), 1);
  EXPECT_EQ(rig.link->VersionString, "CVT SIM 1.00");

  std::string version;
  EXPECT_TRUE(rig.link->CMD_RequestVersion(version));
  EXPECT_EQ(version, "CVT SIM 1.00");
  // Connecting already sends one version request, which fills VersionString; the explicit command
  // adds the second 'v' on channel 0.
  EXPECT_EQ(rig.SimReceived(0, 'v'), 2);
  EXPECT_FALSE(rig.link->bCMD_Active);
}

TEST(LinkLoopback, SetVoltage) {
  LoopbackRig rig;
  ASSERT_TRUE(rig.Connect());
  EXPECT_TRUE(rig.link->CMD_SetVoltage(3.3));
  EXPECT_EQ(rig.sim.Pwm, 86);
  EXPECT_EQ(rig.link->Prog_PWM_Voltage, 86);
  EXPECT_EQ(rig.SimReceived(0, 'V'), 1);
  // Already in force: true at once, nothing sent.
  EXPECT_TRUE(rig.link->CMD_SetVoltage(3.3));
  // Changes the value behind the link's back. The link compares with the value last reported, not
  // the last one commanded, so 5.0 counts as in force once a status frame has carried 255 across.
  rig.sim.Pwm = 255;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.link->Prog_PWM_Voltage == 255; }));
  const unsigned long long before = rig.steps;
  EXPECT_TRUE(rig.link->CMD_SetVoltage(5.0));
  // An unchanged step count shows that the command returned without pumping once, not merely that
  // its wait was short.
  EXPECT_EQ(rig.steps, before);
  EXPECT_EQ(rig.SimReceived(0, 'V'), 1);
}

TEST(LinkLoopback, SetVoltageGivesUpAfterFourRoundsWithoutAnAnswer) {
  LoopbackRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.sim.faults.ShortReplies = true;  // every 'S' arrives without its value
  EXPECT_FALSE(rig.link->CMD_SetVoltage(3.3));
  EXPECT_EQ(rig.SimReceived(0, 'V'), 4);
  // The command does reach the simulator, which takes on 86; what fails is the confirmation, so
  // false here does not mean that the voltage stayed as it was.
  EXPECT_EQ(rig.sim.Pwm, 86);
  EXPECT_EQ(rig.link->Prog_PWM_Voltage, 0);  // never read from bytes the frame did not carry
  // Frames that lack their value still count as signs of life, so the failed command does not drop
  // the link.
  EXPECT_TRUE(rig.link->fbConnected);
}

TEST(LinkLoopback, ResetWaitsItsTimeAndResetsTheProgrammer) {
  LoopbackRig rig;
  ASSERT_TRUE(rig.Connect());
  const unsigned long long start = rig.clock.now;
  EXPECT_TRUE(rig.link->CMD_ResetProg());
  EXPECT_EQ(rig.sim.Resets, 1u);
  EXPECT_GE(rig.clock.now - start, 51u);
  EXPECT_EQ(rig.link->ProgState, programmer::TJennicProgStates::jpsIdle);
}

TEST(LinkLoopback, ASecondModalOperationIsRefusedInsideTheFirst) {
  LoopbackRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.sim.faults.ReplyDelayMs = 200;
  std::vector<bool> nested;
  std::string nestedVersion = "unset";
  // This hook has to call Step itself, so that the simulated programmer can go on to answer the
  // outer command. The 200 ms reply delay makes sure that command is still waiting when the hook
  // runs.
  rig.link->Pump.SetHook([&](unsigned) {
    if (nested.empty()) {
      // The vector gets its first entry only after this call returns. A refused command must
      // therefore come back without pumping, or the hook would enter this block again.
      nested.push_back(rig.link->CMD_SetVoltage(4.0));
      nested.push_back(rig.link->CMD_ResetProg());
      nested.push_back(rig.link->CMD_RequestVersion(nestedVersion));
    }
    rig.Step();
  });
  std::string version;
  EXPECT_TRUE(rig.link->CMD_RequestVersion(version));
  EXPECT_EQ(nested, (std::vector<bool>{false, false, false}));
  EXPECT_EQ(rig.CountReports("Programmer busy - command refused"), 3);
  // A refused request still clears its output string, so a caller cannot mistake old text for a
  // reply.
  EXPECT_EQ(nestedVersion, "");
  EXPECT_EQ(rig.SimReceived(0, 'V'), 0);
  EXPECT_EQ(rig.sim.Resets, 0u);
}

TEST(LinkLoopback, WaitsPumpNoLongerThanUntilTheNextTick) {
  LoopbackRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.sim.faults.ReplyDelayMs = 500;
  std::vector<unsigned> bounds;
  rig.link->Pump.SetHook([&](unsigned maxWaitMs) {
    bounds.push_back(maxWaitMs);
    EXPECT_LE(maxWaitMs, rig.link->FTimer.Interval);
    rig.Step();
  });
  std::string version;
  EXPECT_TRUE(rig.link->CMD_RequestVersion(version));
  ASSERT_FALSE(bounds.empty());
  // Between ticks the pump may sleep; right after one it is given the whole next interval.
  EXPECT_EQ(*std::max_element(bounds.begin(), bounds.end()), rig.link->FTimer.Interval);
}

TEST(LinkLoopback, WaitsEndOnTimeOutOrDrop) {
  // The windows separate three ways out of the wait. A reply delayed by 300 ms ends it early, one
  // delayed by 12000 ms runs into the 10000 ms time-out, and silence ends it after about 2000 ms
  // through the drop, well before that time-out.
  struct Case {
    const char* name;
    bool silent;
    uint32_t delayMs;
    bool result;
    unsigned long long minMs, maxMs;
  } cases[] = {
      {"reply within the time-out", false, 300, true, 280, 500},
      {"reply too late", false, 12000, false, 10000, 10400},
      {"programmer falls silent", true, 0, false, 1800, 2300},
  };
  for (const Case& c : cases) {
    LoopbackRig rig;
    ASSERT_TRUE(rig.Connect()) << c.name;
    // The faults are set only after connecting, so that each wait starts on a live link.
    rig.sim.faults.Silent = c.silent;
    rig.sim.faults.ReplyDelayMs = c.delayMs;
    const unsigned long long start = rig.clock.now;
    std::string version;
    EXPECT_EQ(rig.link->CMD_RequestVersion(version), c.result) << c.name;
    EXPECT_EQ(version, c.result ? "CVT SIM 1.00" : "") << c.name;
    const unsigned long long waited = rig.clock.now - start;
    EXPECT_GE(waited, c.minMs) << c.name;
    EXPECT_LE(waited, c.maxMs) << c.name;
    // A late reply fails the command but leaves the link connected; only silence drops it.
    EXPECT_EQ(rig.link->fbConnected, !c.silent) << c.name;
  }
}

TEST(LinkLoopback, BadCrcFramesAreIgnored) {
  LoopbackRig rig;
  rig.sim.faults.BadCrc = true;
  rig.RunFor(3000);
  EXPECT_FALSE(rig.link->fbConnected);
  EXPECT_EQ(rig.CountReports("Connected to a programmer on comm 2"), 0);
  EXPECT_EQ(rig.link->Prog_PWM_Voltage, 0);
  // Once connected, bad frames do not keep the link alive.
  rig.sim.faults.BadCrc = false;
  // The 3000 ms without a valid frame may have used up the search's rounds, and a search that has
  // given up stays so until FindPort starts a new one.
  rig.link->FindPort();
  ASSERT_TRUE(rig.Connect());
  rig.sim.faults.BadCrc = true;
  ASSERT_TRUE(rig.RunUntil([&] { return !rig.link->fbConnected; }, 300));
}

TEST(LinkLoopback, PayloadsFullOfStuffingBytes) {
  LoopbackRig rig;
  rig.sim.faults.StuffedPayloads = true;
  rig.sim.Pwm = 0xA7;
  ASSERT_TRUE(rig.Connect());
  EXPECT_EQ(rig.link->VersionString, "CVT SIM 1.00\xA6\xA7\xA6\xA7\xA6\xA7");
  EXPECT_EQ(rig.link->Prog_PWM_Voltage, 0xA7);
  EXPECT_EQ(rig.sim.HostBadFrames, 0u);
}

TEST(LinkLoopback, BusyBitsHoldTheConsoleBack) {
  LoopbackRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.sim.faults.HeldBusy = 0x08;
  // Gives a status frame time to carry the busy bit to the link before the console text is
  // written.
  rig.RunFor(300);
  for (char ch : std::string("OK\r\n")) rig.link->Jennic_WriteTx(static_cast<uint8_t>(ch));
  rig.RunFor(1000);
  EXPECT_EQ(rig.sim.JennicConsoleIn, "");
  // The four characters wait on channel 3, whose busy bit is 0x08, as one message holding the
  // whole line.
  EXPECT_EQ(rig.link->QueueLength(3), 1u);
  EXPECT_TRUE(rig.link->fbConnected);
  rig.sim.faults.HeldBusy = 0;
  ASSERT_TRUE(rig.RunUntil([&] { return rig.CountReports("OK") == 1; }, 100));
  EXPECT_EQ(rig.sim.JennicConsoleIn, "OK\r\n");
}

}  // namespace
