// Channel 2: the debug ports' set-up and bytes, the RAM region list and its sweep with pending
// writes, the default line sinks, and the sweep through the simulated programmer.
#include <gtest/gtest.h>

#include <numeric>
#include <utility>

#include "LinkRig.h"
#include "platform/TextFile.h"
#include "programmer/DebugRamLink.h"
#include "programmer/Protocol.h"
#include "programmer/USB_Prog_DBG.h"

using linktest::Bytes;
using programmer::TParity;
using programmer::TUSB_ProgDBG;

namespace {

// A captured link that believes it is connected, with its channels free, so that a test can play
// the programmer's side of channel 2 frame by frame.
struct DebugRig : linktest::CaptureRig<TUSB_ProgDBG> {
  std::vector<bool> sweeps;  // the argument of each DBG_OnReadRAM
  DebugRig() {
    // Frames count only with a port under trial, so this has to come before the first Receive.
    link->ProvisionalPort = 1;
    Receive(0, 0, Bytes({'S', 0}));
    Receive(0, 0, Bytes({'S', 0}));  // frees channel 0 after the version request
    // The sink is bound after the set-up, so the list starts with the sweeps of the test itself.
    link->DBG_OnReadRAM = [this](bool ok) { sweeps.push_back(ok); };
    written.clear();
    reports.clear();
  }
  // A channel-2 frame from the programmer, with every channel free.
  void Debug(const std::vector<uint8_t>& data) { Receive(0, 2, data); }
  // The data of the channel-2 frames sent since the last call.
  std::vector<std::vector<uint8_t>> Sent() {
    // Frames on other channels are left out of the result, but they are dropped as well when the
    // captured list is cleared.
    std::vector<std::vector<uint8_t>> out;
    for (const auto& f : SentFrames()) {
      if (f.Channel == 2) out.push_back(f.Data);
    }
    written.clear();
    return out;
  }
  std::vector<std::pair<uint32_t, uint32_t>> Regions() const {
    std::vector<std::pair<uint32_t, uint32_t>> out;
    // The walk follows raw pointers and leaves the ownership with the list. The order matters: it
    // is the order in which a sweep reads the pieces.
    for (auto* r = link->DBG_pRegions.get(); r != nullptr; r = r->pNext.get()) out.emplace_back(r->Base, r->Length);
    return out;
  }
};

using Messages = std::vector<std::vector<uint8_t>>;

TEST(DebugChannel, PortSetUpFrames) {
  DebugRig rig;
  rig.link->DBG_SerialPortSetup(1, 38400, 1, TParity::NoParity);
  ASSERT_EQ(rig.written.size(), 1u);
  // The data is '1', the third argument, the baud rate in three bytes and the parity letter. 38400
  // is 0x9600, sent low byte first as 00 96 00.
  EXPECT_EQ(rig.written[0], Bytes({0xA7, 0x02, 0x06, 0x00, 0x31, 0x01, 0x00, 0x96, 0x00, 0x4E, 0x42, 0x64}));
  rig.written.clear();

  // Channel 2 is busy until the programmer's next frame says otherwise.
  rig.link->DBG_SerialPortSetup(2, 38400, 1, TParity::NoParity);
  // Values too large for their fields lose their upper bytes: 0x1234567 goes out as 67 45 23 and
  // 0x102 as 02.
  rig.link->DBG_SerialPortSetup(2, 0x1234567, 0x102, TParity::EvenParity);
  rig.link->DBG_SerialPortSetup(1, 9600, 2, TParity::OddParity);
  EXPECT_TRUE(rig.written.empty());
  // Each frame from the programmer lets one waiting message go. Three replies release all three in
  // the order of the calls, and the second set-up of port 2 does not replace the first.
  for (int i = 0; i < 3; ++i) rig.Receive(0, 0, Bytes({'S', 0}));
  EXPECT_EQ(rig.Sent(), (Messages{Bytes({'2', 1, 0x00, 0x96, 0x00, 'N'}), Bytes({'2', 0x02, 0x67, 0x45, 0x23, 'E'}),
                                  Bytes({'1', 2, 0x80, 0x25, 0x00, 'O'})}));
}

TEST(DebugChannel, DebugPinsChoice) {
  DebugRig rig;
  rig.link->DBG_DebugOnISPPins(true);
  // The first choice left at once on the free channel; this reply frees the channel for the
  // second.
  rig.Receive(0, 0, Bytes({'S', 0}));
  rig.link->DBG_DebugOnISPPins(false);
  EXPECT_EQ(rig.Sent(), (Messages{Bytes("i"), Bytes("d")}));
}

TEST(DebugChannel, RegionPieces) {
  using Pieces = std::vector<std::pair<uint32_t, uint32_t>>;
  struct Case {
    int32_t base;
    int32_t length;
    Pieces pieces;  // in list order: the last added first
  };
  // A piece holds at most 120 bytes and the RAM ends at 8128. From 100 over 300 bytes this gives
  // pieces at 100, 220 and 340, the last with 60 bytes; from 8100 only 29 bytes remain. A negative
  // base, or one past the end, adds nothing.
  const Case cases[] = {
      {100, 300, {{340, 60}, {220, 120}, {100, 120}}},
      {8100, 100, {{8100, 29}}},
      {0, 240, {{120, 120}, {0, 120}}},
      {8128, 5, {{8128, 1}}},
      {5, 0, {}},
      {5, -7, {}},
      {-1, 10, {}},
      {8129, 10, {}},
      {0, 0x7FFFFFFF, {}},  // checked below: the whole RAM in 68 pieces
  };
  for (const Case& c : cases) {
    DebugRig rig;
    rig.link->DBG_RegionListAdd(c.base, c.length);
    if (c.length == 0x7FFFFFFF) {
      const auto pieces = rig.Regions();
      // The 8129 bytes of RAM make 67 full pieces, 67 * 120 = 8040, and one more of 89 bytes.
      ASSERT_EQ(pieces.size(), 68u);
      EXPECT_EQ(pieces.front(), std::make_pair(8040u, 89u));
      EXPECT_EQ(pieces.back(), std::make_pair(0u, 120u));
    } else {
      EXPECT_EQ(rig.Regions(), c.pieces) << c.base << " " << c.length;
    }
  }
}

TEST(DebugChannel, PortBytesGoToTheirSinks) {
  DebugRig rig;
  std::string port1;
  std::string port2;
  rig.link->DBG_OnRx1 = [&](uint8_t b) { port1 += char(b); };
  rig.link->DBG_OnRx2 = [&](uint8_t b) { port2 += char(b); };
  rig.Debug(Bytes({1, 'A', 'B'}));
  rig.Debug(Bytes({2, 'x'}));
  // A frame with only the port number carries no bytes, so the sink is not called.
  rig.Debug(Bytes({1}));
  EXPECT_EQ(port1, "AB");
  EXPECT_EQ(port2, "x");

  // An unbound sink drops its bytes quietly; they are not reported as an unknown message.
  rig.link->DBG_OnRx1 = nullptr;
  rig.Debug(Bytes({1, 'C'}));
  EXPECT_EQ(port1, "AB");
  EXPECT_TRUE(rig.reports.empty());
}

TEST(DebugChannel, SinkThatRebindsItselfFinishesTheFrame) {
  DebugRig rig;
  std::string seen;
  // The sink replaces itself while it is being called, and assigning to a std::function destroys
  // the callable it held. The frame under way has to finish with the old sink, giving "abc", and
  // only the next frame reaches the new one, which turns 'd' into 'D'.
  rig.link->DBG_OnRx1 = [&](uint8_t b) {
    seen += char(b);
    rig.link->DBG_OnRx1 = [&](uint8_t c) { seen += char(c - 'a' + 'A'); };
  };
  rig.Debug(Bytes({1, 'a', 'b', 'c'}));
  rig.Debug(Bytes({1, 'd'}));
  EXPECT_EQ(seen, "abcD");
}

TEST(DebugChannel, DefaultSinksAssembleLines) {
  DebugRig rig;
  std::vector<std::string> lines1;
  std::vector<std::string> lines2;
  rig.Debug(Bytes({1, 'l', 'o', 's', 't', 13}));  // no line event yet: nothing is kept
  rig.link->DBG_OnRx1Str = [&](const std::string& s) { lines1.push_back(s); };
  rig.link->DBG_OnRx2Str = [&](const std::string& s) { lines2.push_back(s); };
  // The CR ends the line and the LF is dropped, so the pair gives one line and not an extra empty
  // one.
  rig.Debug(Bytes({1, 'o', 'k', 13, 10}));
  rig.Debug(Bytes({2, 'a', 10, 'b'}));
  // The line from the frame before is still open, so the first CR completes "ab"; the second ends
  // an empty line, which is handed on too.
  rig.Debug(Bytes({2, 13, 13}));
  EXPECT_EQ(lines1, std::vector<std::string>{"ok"});
  EXPECT_EQ(lines2, (std::vector<std::string>{"ab", ""}));

  // A port that never sends a CR is handed on in lines of the limit's length.
  std::vector<uint8_t> flood(1 + programmer::kDbgLineLimit + 3, 'z');
  flood[0] = 1;
  rig.Debug(flood);
  ASSERT_EQ(lines1.size(), 2u);
  EXPECT_EQ(lines1[1].size(), programmer::kDbgLineLimit);
  // The three bytes beyond the limit start the next line and wait there for a CR.
  EXPECT_EQ(rig.link->DBG_Rx1Str, "zzz");
}

TEST(DebugChannel, WritesAreCutAndNewestFirst) {
  DebugRig rig;
  std::vector<uint8_t> forty(40);
  std::iota(forty.begin(), forty.end(), 1);
  // One write carries at most 30 bytes. The other ten of these forty are left out, not queued as a
  // second write.
  rig.link->DBG_WriteRegion(0x123, 40, forty.data());
  const uint8_t two[] = {0xAA, 0xBB};
  rig.link->DBG_WriteRegion(0x10, 2, two);
  auto* head = rig.link->DBG_pWriteRegions.get();
  ASSERT_NE(head, nullptr);
  EXPECT_EQ(head->Length, 2u);
  ASSERT_NE(head->pNext, nullptr);
  EXPECT_EQ(head->pNext->Length, 30u);

  // One write goes out per counted reply, the newest first.
  rig.Debug(Bytes({'R', 0}));
  rig.Debug(Bytes({'R', 0}));
  rig.Debug(Bytes({'R', 0}));
  std::vector<uint8_t> first30 = {'W', 0x23, 0x01, 30};
  first30.insert(first30.end(), forty.begin(), forty.begin() + 30);
  // The address goes out low byte first, 0x123 as 23 01, followed by the count and the data.
  EXPECT_EQ(rig.Sent(), (Messages{Bytes({'W', 0x10, 0x00, 2, 0xAA, 0xBB}), first30}));
  EXPECT_EQ(rig.sweeps, std::vector<bool>{true});  // the third reply found nothing to do
}

TEST(DebugChannel, EmptyListReportsEverySweepAtOnce) {
  DebugRig rig;
  rig.link->DBG_RegionUseList();
  // Starting with an empty list reports false straight away, while each later reply counts as a
  // finished sweep and reports true. The reply numbered 7 counts as well, since no read was
  // waiting for an answer.
  EXPECT_EQ(rig.sweeps, std::vector<bool>{false});
  rig.Debug(Bytes({'R', 0}));
  rig.Debug(Bytes({'R', 7, 0, 0}));
  EXPECT_EQ(rig.sweeps, (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(rig.Sent().empty());
}

TEST(DebugChannel, SweepOrderSequenceNumbersAndTolerance) {
  DebugRig rig;
  // The list now holds 340 with 60 bytes, 220 with 120 and 100 with 120, in that order.
  rig.link->DBG_RegionListAdd(100, 300);
  rig.link->DBG_RegionUseList();
  EXPECT_TRUE(rig.sweeps.empty());
  rig.Debug(Bytes({'R', 0}));  // the reply that starts the sweep
  rig.Debug(Bytes({'R', 1, 84, 1}));
  rig.Debug(Bytes({'R', 2, 220, 0}));
  // A request carries its number, the address low byte first and the length. 340 is 0x154, hence
  // 84 and 1. Each reply that repeats the number of the last request lets the next one go.
  EXPECT_EQ(rig.Sent(), (Messages{Bytes({'R', 1, 84, 1, 60}), Bytes({'R', 2, 220, 0, 120}),
                                  Bytes({'R', 3, 100, 0, 120})}));
  EXPECT_TRUE(rig.sweeps.empty());

  // The last reply ends the sweep and the next one begins with the first piece.
  rig.Debug(Bytes({'R', 3, 100, 0}));
  // The numbers go on from sweep to sweep: the fourth request reads the first piece again.
  EXPECT_EQ(rig.Sent(), (Messages{Bytes({'R', 4, 84, 1, 60})}));
  EXPECT_EQ(rig.sweeps, std::vector<bool>{true});

  // Five replies that answer nothing asked are tolerated; the sixth counts.
  for (int i = 0; i < 5; ++i) rig.Debug(Bytes({'R', 99, 0, 0}));
  EXPECT_TRUE(rig.Sent().empty());
  // The fifth stray reply has used up the tolerance, so the next one is accepted although it says
  // 99 and not 4. Without this, one lost reply would stop the sweep for good.
  EXPECT_EQ(rig.link->DBG_TO, 0);
  rig.Debug(Bytes({'R', 99}));
  EXPECT_EQ(rig.Sent(), (Messages{Bytes({'R', 5, 220, 0, 120})}));

  // A pending write waits for the end of the sweep, and the reply after it counts whatever it says.
  rig.Debug(Bytes({'R', 5}));
  const uint8_t value = 0x42;
  rig.link->DBG_WriteRegion(7, 1, &value);
  rig.Debug(Bytes({'R', 6}));
  rig.Debug(Bytes({'R', 200}));
  EXPECT_EQ(rig.Sent(), (Messages{Bytes({'R', 6, 100, 0, 120}), Bytes({'W', 7, 0, 1, 0x42}),
                                  Bytes({'R', 7, 84, 1, 60})}));
  // Seven reads were sent. The write between the sixth and the seventh took no number.
  EXPECT_EQ(rig.link->DBG_Semaphore, 7);
  EXPECT_EQ(rig.sweeps, (std::vector<bool>{true, true}));

  rig.link->DBG_RegionListClear();
  EXPECT_EQ(rig.link->DBG_pNextRegion, nullptr);
  // The request numbered 7 was still open when the list was cleared. Its reply ends the sweep, and
  // with no piece left nothing more is sent.
  rig.Debug(Bytes({'R', 7}));
  EXPECT_TRUE(rig.Sent().empty());
  EXPECT_EQ(rig.sweeps.size(), 3u);
}

TEST(DebugChannel, RamRepliesStayInsideTheHostCopy) {
  DebugRig rig;
  auto& ram = rig.link->DBG_RAM_DATA;
  // B8 1F is 0x1FB8, or 8120. Of the 20 data bytes only the nine from 80 to 88 fit up to address
  // 8128; the rest must be dropped.
  std::vector<uint8_t> reply = {'R', 0, 0xB8, 0x1F};  // address 8120
  for (int i = 0; i < 20; ++i) reply.push_back(static_cast<uint8_t>(0x80 + i));
  rig.Debug(reply);
  EXPECT_EQ(ram[8120], 0x80);
  EXPECT_EQ(ram[8128], 0x88);
  std::vector<uint8_t> far = {'R', 0, 0xFF, 0xFF};
  // All of this data lies past the end. The count of 55 further down shows that none of it was
  // stored, not even wrapped round to the start.
  far.resize(2000, 0x55);
  rig.Debug(far);
  rig.Debug(Bytes({'R', 0, 0x10, 0x00, 9, 8, 7}));
  EXPECT_EQ(ram[0x10], 9);
  EXPECT_EQ(ram[0x12], 7);
  EXPECT_EQ(std::count(ram.begin(), ram.end(), 0x55), 0);
}

TEST(DebugChannel, OtherMessagesAreReported) {
  DebugRig rig;
  rig.Debug(Bytes({'X', 1, 2}));
  rig.Debug(Bytes({0xA7}));
  rig.Debug({});
  // The command is printed in hex, so 'X' shows as 58, and the length includes the command byte.
  // An empty frame reads as command 00 with length 0.
  EXPECT_EQ(rig.reports, (std::vector<std::string>{"Had msg from Debug CMD = 58 len 3",
                                                   "Had msg from Debug CMD = A7 len 1",
                                                   "Had msg from Debug CMD = 00 len 0"}));
}

// --- through the simulated programmer ---

struct SimRig : linktest::LoopbackRigFor<TUSB_ProgDBG> {
  int sweepsDone = 0;
  SimRig() {
    // Only true counts as a finished sweep; the false reported when a list is started without
    // pieces must not move the count.
    link->DBG_OnReadRAM = [this](bool ok) { sweepsDone += ok ? 1 : 0; };
  }
  // Runs until `n` more sweeps have ended.
  bool Sweep(int n) {
    const int target = sweepsDone + n;
    return RunUntil([&] { return sweepsDone >= target; }, 20000);
  }
};

TEST(DebugSweep, RegionsReassembledThroughTheSimulator) {
  SimRig rig;
  // Since 7 * 256 is a multiple of 256, i * 7 alone would repeat every 256 bytes. Adding i / 256
  // makes neighbouring blocks differ, so a piece stored 256 bytes away from its place is noticed.
  for (uint32_t i = 0; i < progsim::DebugPorts::kRamSize; ++i) rig.sim.Debug.Ram[i] = static_cast<uint8_t>(i * 7 + i / 256);
  ASSERT_TRUE(rig.Connect());
  rig.link->DBG_DebugOnISPPins(false);  // the first word on the channel wakes the device's idle replies
  rig.link->DBG_RegionListAdd(100, 300);
  rig.link->DBG_RegionListAdd(8000, 500);
  rig.link->DBG_RegionListAdd(50, 20);
  rig.link->DBG_RegionUseList();
  // Between two sweep ends there is one complete pass over the list, wherever the counting began.
  ASSERT_TRUE(rig.Sweep(2));
  const auto& ram = rig.link->DBG_RAM_DATA;
  for (uint32_t a = 0; a < programmer::kDbgRamSize; ++a) {
    // The region at 8000 is cut at the end of the RAM. Outside the three regions the host copy
    // must still hold its initial zeros.
    const bool inRegion = (a >= 50 && a < 70) || (a >= 100 && a < 400) || a >= 8000;
    ASSERT_EQ(ram[a], inRegion ? rig.sim.Debug.Ram[a] : 0) << a;
  }

  // Lost replies cost a few idle frames; a write reaches the target and the next sweep reads it.
  rig.sim.Debug.DropReadReplies = 2;
  const uint8_t patch[] = {0xDE, 0xAD};
  // The two bytes go to 8127 and 8128, the last addresses of the RAM.
  rig.link->DBG_WriteRegion(8127, 2, patch);
  // The write waits for the running sweep to end, so the data read back is complete only at the
  // second end.
  ASSERT_TRUE(rig.Sweep(2));
  EXPECT_EQ(rig.sim.Debug.Ram[8127], 0xDE);
  EXPECT_EQ(ram[8127], 0xDE);
  EXPECT_EQ(ram[8128], 0xAD);
  EXPECT_EQ(rig.sim.Debug.Writes, 1u);
  for (const auto& r : rig.reports) EXPECT_EQ(r.find("Had msg"), std::string::npos) << r;
}

TEST(DebugSweep, ScriptedPortTrafficReachesTheSinks) {
  SimRig rig;
  progsim::DebugScript script;
  std::string error;
  ASSERT_TRUE(progsim::ParseDebugScript("# two ports\n10 1 \"hi\\r\"\n20 2 41 42 0D\nloop 100\n", script, error))
      << error;
  std::vector<std::string> lines;
  rig.link->DBG_OnRx1Str = [&](const std::string& s) { lines.push_back("1:" + s); };
  rig.link->DBG_OnRx2Str = [&](const std::string& s) { lines.push_back("2:" + s); };
  ASSERT_TRUE(rig.Connect());
  rig.sim.Debug.Start(script, rig.clock.now);
  // The script repeats every 100 ms, so in 250 ms the entries fall due at 10, 20, 110, 120, 210
  // and 220 ms, three rounds for each port.
  rig.RunFor(250);
  EXPECT_EQ(lines, (std::vector<std::string>{"1:hi", "2:AB", "1:hi", "2:AB", "1:hi", "2:AB"}));
  rig.link->DBG_SerialPortSetup(2, 38400, 1, TParity::NoParity);
  rig.RunFor(50);
  // The simulator counts its ports from 0, so port 2 is at index 1.
  EXPECT_TRUE(rig.sim.Debug.Ports[1].bSet);
  EXPECT_EQ(rig.sim.Debug.Ports[1].BaudRate, 38400u);
  EXPECT_EQ(rig.sim.Debug.Ports[1].Parity, 'N');
}

TEST(DebugSweep, ScriptErrorsNameTheLine) {
  const std::pair<const char*, const char*> cases[] = {
      {"10 3 41", "line 1: port 1 or 2 expected"},
      {"# c\n\n10 1 4\n", "line 3: hex byte pairs or a \"quoted text\" expected"},
      {"x 1 41", "line 1: a time in ms expected"},
      {"20 1 41\n10 1 41", "line 2: times must not go back"},
      {"10 1 \"open", "line 1: hex byte pairs or a \"quoted text\" expected"},
      {"loop 0", "line 1: loop wants a time above 0 ms"},
  };
  for (const auto& [text, message] : cases) {
    progsim::DebugScript script;
    std::string error;
    EXPECT_FALSE(progsim::ParseDebugScript(text, script, error)) << text;
    EXPECT_EQ(error, message) << text;
  }
}

}  // namespace

namespace {

TEST(DebugRamLink, TheWatchVariablesReachTheChannel) {
  DebugRig rig;
  programmer::TDebugRamLink ram(*rig.link);
  // All calls from here on go through the interface used by the watch variables, while the effects
  // are checked on the link.
  programmer::WatchRamLink& watch = ram;
  watch.DBG_RegionListAdd(8100, 100);
  EXPECT_EQ(rig.Regions(), (std::vector<std::pair<uint32_t, uint32_t>>{{8100, 29}}));
  watch.DBG_RegionUseList();
  rig.Debug(Bytes({'R', 0}));
  // This answers request 1 for address 8100, which is 0x1FA4 and is sent as A4 1F; the data
  // follows directly.
  rig.Debug(Bytes({'R', 1, 0xA4, 0x1F, 0x11, 0x22}));
  EXPECT_EQ(watch.DBG_RAM_DATA().size(), programmer::kDbgRamSize);
  EXPECT_EQ(watch.DBG_RAM_DATA()[8100], 0x11);
  const uint8_t value = 5;
  watch.DBG_WriteRegion(3, 1, &value);
  // No reply comes after the write, so it is still waiting in the list.
  EXPECT_NE(rig.link->DBG_pWriteRegions, nullptr);
  watch.DBG_RegionListClear();
  EXPECT_EQ(rig.link->DBG_pRegions, nullptr);
}

}  // namespace

namespace {

TEST(DebugScript, TheExampleDecodesAsAnL1Board) {
  std::string text;
  ASSERT_TRUE(platform::ReadFileBytes(VESK_SOURCE_DIR "/examples/debug_ports.txt", text));
  progsim::DebugScript script;
  std::string error;
  ASSERT_TRUE(progsim::ParseDebugScript(text, script, error)) << error;
  EXPECT_EQ(script.LoopMs, 2000u);
  std::vector<std::string> lines;
  // Each port has its own decoder, because the entries of the two ports alternate and bytes of one
  // direction must not end up in a message of the other.
  programmer::TProtocol_L1 ports[2];
  // Only the first 22 characters are kept, enough for the direction, the message name and the
  // start of its contents. Shorter lines stay whole.
  for (auto& p : ports) p.OnReport = [&lines](const std::string& s) { lines.push_back(s.substr(0, 22)); };
  for (const auto& entry : script.Entries) {
    // The entries are fed in directly and once, without the simulator, so neither their times nor
    // the loop of 2000 ms play a part.
    for (uint8_t b : entry.Bytes) ports[entry.Port - 1].NewByte(b);
  }
  EXPECT_EQ(lines, (std::vector<std::string>{"[A>J] maSetValues {tag", "[J>A] mjSetValuesAck", "[J>A] maRetrySoon {tra",
                                             "[J>A] maSuccess {trans", "[A>J] maTest", "[J>A] mjTestAck"}));
}

}  // namespace
