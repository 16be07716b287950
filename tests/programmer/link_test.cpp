// The link core without a port: buffers and queues, busy bits, the system channel, the supply
// voltage, progress, the tick and the number routines.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "LinkRig.h"
#include "programmer/USB_Prog.h"

using linktest::Bytes;
using linktest::CaptureRig;
using programmer::TUSB_Prog;

namespace {

// A link with a port under trial, connected by one frame whose status marks `busy`.
struct ConnectedRig : CaptureRig<TUSB_Prog> {
  explicit ConnectedRig(uint8_t busy = 0) {
    link->ProvisionalPort = 1;
    // The first good frame makes the link connected and queues a version request on channel 0. If
    // `busy` has bit 0 set, that request stays in the queue and counts in the tests below.
    Receive(busy, 0, Bytes({'S', 0}));
    written.clear();
    reports.clear();
  }
  // The channels in the order their frames were written, for tests that care about who goes first.
  std::vector<uint8_t> Channels() const {
    std::vector<uint8_t> out;
    for (const auto& f : SentFrames()) out.push_back(f.Channel);
    return out;
  }
};

TEST(LinkQueues, VoltageRequestsMergeWhileQueued) {
  ConnectedRig rig(0x01);
  rig.link->Set_Voltage_PWM(10);
  // Replaces the 10 in the waiting 'V' message, so quick changes of a slider neither fill the
  // queue nor send outdated values.
  rig.link->Set_Voltage_PWM(20);
  EXPECT_EQ(rig.link->QueueLength(0), 2u);  // the version request from connecting, and one 'V'
  // Channel 9 carries no message here; the frame just brings a status byte. With channel 0
  // reported free, one message leaves per frame: first 'v', then 'V'.
  rig.Receive(0x00, 9, {});
  rig.Receive(0x00, 9, {});
  const auto frames = rig.SentFrames();
  ASSERT_EQ(frames.size(), 2u);
  EXPECT_EQ(frames[0].Data, Bytes("v"));
  EXPECT_EQ(frames[1].Data, Bytes({'V', 20}));

  // The 'V' already sent is not touched; a new one is queued.
  rig.link->Set_Voltage_PWM(30);
  // Sending the previous 'V' left channel 0 marked busy, so this one waits and can be examined.
  EXPECT_EQ(rig.link->QueueLength(0), 1u);
  EXPECT_EQ(rig.link->Buffer(rig.link->FTxQueue(0)).Data[1], 30);
  EXPECT_EQ(rig.SentFrames()[1].Data, Bytes({'V', 20}));
}

TEST(LinkQueues, PoolOf128BuffersThenDrops) {
  ConnectedRig rig(0x02);
  // The version request has already gone out on the free channel 0 and given its buffer back, so
  // the pool is whole.
  EXPECT_EQ(rig.link->FFreeBuffCnt(), 128u);
  const uint8_t msg[] = {'r'};
  int queued = 0;
  // Two more attempts than there are buffers. The last two must return false and leave the queued
  // messages alone.
  for (int i = 0; i < 130; ++i) queued += rig.link->QueueMessage(1, msg, 1) ? 1 : 0;
  EXPECT_EQ(queued, 128);
  EXPECT_EQ(rig.link->FFreeBuffCnt(), 0u);
  uint32_t n = 0;
  EXPECT_FALSE(rig.link->bGetFreeBuff(n));

  // Every frame that reports channel 1 free lets exactly one message out and frees its buffer.
  rig.Receive(0x02, 9, {});  // still busy: nothing of channel 1 leaves
  EXPECT_EQ(rig.link->QueueLength(1), 128u);
  rig.Receive(0x00, 9, {});
  EXPECT_EQ(rig.link->QueueLength(1), 127u);
  // The buffer just released can be used at once, which brings the queue back to 128.
  EXPECT_TRUE(rig.link->QueueMessage(1, msg, 1));
  // The limit of 200 makes a link that stops sending fail the test instead of hanging it; 128
  // frames are enough.
  for (int i = 0; i < 200 && rig.link->QueueLength(1) != 0; ++i) rig.Receive(0x00, 9, {});
  EXPECT_EQ(rig.link->QueueLength(1), 0u);
  EXPECT_EQ(rig.link->FFreeBuffCnt(), 128u);
  rig.link->ShowStats();
  EXPECT_EQ(rig.reports.back(), "Free Count 128");
}

TEST(LinkQueues, BusyBitsHoldAChannelBack) {
  ConnectedRig rig(0x02);
  rig.Receive(0x02, 9, {});  // channel 1 busy, channel 0 free again after the version request
  rig.written.clear();
  const uint8_t avr[] = {'r'};
  const uint8_t sys[] = {'B'};
  rig.link->QueueMessage(1, avr, 1);
  rig.link->QueueMessage(0, sys, 1);
  // A busy channel holds back its own messages alone: channel 0 was queued later but goes out
  // first.
  EXPECT_EQ(rig.Channels(), Bytes({0}));
  EXPECT_EQ(rig.link->QueueLength(1), 1u);
  // 0x02 came from the device and the link added 0x01. Without its own mark, the link could send a
  // second message before the next status arrives.
  EXPECT_EQ(rig.link->cStatus, 0x03);  // the host marks channel 0 busy itself after sending
  rig.Receive(0x00, 9, {});
  EXPECT_EQ(rig.Channels(), Bytes({0, 1}));
}

TEST(LinkQueues, FreedChannelsLeaveInTheirOrder) {
  ConnectedRig rig(0x0F);
  const uint8_t msg[] = {'x'};
  // Queued from 3 down to 0, so the order found below comes from the link's fixed priority and not
  // from the order of queueing.
  for (uint8_t ch : {3, 2, 1, 0}) rig.link->QueueMessage(ch, msg, 1);
  EXPECT_TRUE(rig.written.empty());
  rig.Receive(0x00, 9, {});
  // One status byte that frees four channels lets one message out on each, channel 1 first.
  EXPECT_EQ(rig.Channels(), Bytes({1, 0, 2, 3}));
  EXPECT_EQ(rig.SentFrames()[1].Data, Bytes("v"));  // channel 0's head was the version request
  // Each of the four sends set its own bit, so the channels are busy again until the device says
  // otherwise.
  EXPECT_EQ(rig.link->cStatus, 0x0F);
}

TEST(LinkQueues, StatusEventOnlyOnAChange) {
  ConnectedRig rig;  // the version request went out: channel 0 is marked busy
  std::vector<uint8_t> shown;
  rig.link->OnShowStatus = [&](uint8_t b) { shown.push_back(b); };
  // The repeated 0x04 and 0x00 must stay silent. 0x81 has a bit above the four channels used here;
  // it is stored and shown unchanged.
  for (uint8_t status : {0x04, 0x04, 0x00, 0x00, 0x81}) rig.Receive(status, 9, {});
  EXPECT_EQ(shown, Bytes({0x04, 0x00, 0x81}));
  EXPECT_EQ(rig.link->cStatus, 0x81);
}

TEST(LinkQueues, FlushReleasesEveryBuffer) {
  ConnectedRig rig(0x0F);
  const uint8_t msg[] = {'x'};
  for (int i = 0; i < 5; ++i) rig.link->QueueMessage(2, msg, 1);
  rig.link->Send_ResetProg();  // empties channel 0 first: the version request goes
  EXPECT_EQ(rig.link->QueueLength(0), 1u);
  EXPECT_EQ(rig.link->Buffer(rig.link->FTxQueue(0)).Data[0], 'B');
  rig.link->FlushTxQueue(2);
  EXPECT_EQ(rig.link->QueueLength(2), 0u);
  // The reset command still holds one buffer. The five from channel 2 and the one of the version
  // request are back in the pool.
  EXPECT_EQ(rig.link->FFreeBuffCnt(), 127u);
}

// One message on channel 0 and the state expected after it. A fresh link has the supply value 0,
// so `pwm` is 0 wherever the message must not change it.
struct SysCase {
  const char* name;
  std::vector<uint8_t> data;
  uint8_t pwm;
  const char* version;  // null: no version arrived
  std::vector<std::string> reports;
};

TEST(LinkSystemChannel, Messages) {
  std::vector<uint8_t> longMsg(40, 'Q');
  const SysCase cases[] = {
      {"supply value", Bytes({'S', 99, 1, 2}), 99, nullptr, {}},
      {"version", Bytes({'v', '1', '.', '2', 0}), 0, "1.2", {}},
      {"version ends at the first NUL", Bytes({'v', 'x', 0, 'y'}), 0, "x", {}},
      {"version without NUL", Bytes({'v', 'A', 'B'}), 0, "AB", {}},
      {"empty version", Bytes({'v'}), 0, "", {}},
      {"other message", Bytes({'X', 0x37, 0xA6}), 0, nullptr, {"Sys msg: 3 bytes 58 37 A6"}},
      {"long other message", longMsg, 0, nullptr,
       {"Sys msg: 40 bytes" + [] {
          std::string s;
          // At most 31 bytes are listed, the type byte included, and " ..." stands for the rest.
          // Of the 40 bytes here, 9 are left out.
          for (int i = 0; i < 31; ++i) s += " 51";
          return s + " ...";
        }()}},
      {"empty message", {}, 0, nullptr, {}},
  };
  for (const SysCase& c : cases) {
    ConnectedRig rig;
    std::vector<std::string> versions;
    rig.link->OnHaveVersionString = [&](const std::string& v) { versions.push_back(v); };
    // Cleared first, so that a true value afterwards can come from this message alone.
    rig.link->bHaveVersion = false;
    rig.Receive(0x00, 0, c.data);
    EXPECT_EQ(rig.link->Prog_PWM_Voltage, c.pwm) << c.name;
    // A null pointer and an empty text differ: a bare 'v' counts as a version that arrived,
    // although it has no characters.
    EXPECT_EQ(rig.link->bHaveVersion, c.version != nullptr) << c.name;
    if (c.version) {
      EXPECT_EQ(rig.link->VersionString, c.version) << c.name;
      EXPECT_EQ(versions, std::vector<std::string>{c.version}) << c.name;
    }
    EXPECT_EQ(rig.reports, c.reports) << c.name;
  }
}

TEST(LinkSystemChannel, MessagesThatNoBufferTakesAreReported) {
  ConnectedRig rig(0x00);  // the version request of connecting has left, so channel 0 is empty
  uint32_t n = 0;
  // Takes the buffers without queueing them, so the pool runs dry while channel 0 stays empty.
  // With a 'V' already queued, the voltage request would merge into it and need no buffer.
  while (rig.link->bGetFreeBuff(n)) {
  }
  rig.link->Send_RequestVersion();
  rig.link->Send_ResetProg();
  rig.link->Set_Voltage_PWM(5);
  EXPECT_EQ(rig.reports, (std::vector<std::string>{"Send version request - No free buffer!!!",
                                                   "Send programmer reset - No free buffer!!!",
                                                   "Send supply voltage - No free buffer!!!"}));
  EXPECT_EQ(rig.link->QueueLength(0), 0u);
}

TEST(LinkSystemChannel, ShortSupplyMessageNeverReadsStaleBytes) {
  ConnectedRig rig;
  rig.Receive(0x00, 0, Bytes({'S', 40}));
  rig.Receive(0x00, 0, Bytes({'X', 200, 201}));  // leaves 200 where a value byte would be
  // One byte long, with no value. The length has to be checked before the second byte is read, or
  // the 200 left by the frame before would become the voltage.
  rig.Receive(0x00, 0, Bytes({'S'}));
  EXPECT_EQ(rig.link->Prog_PWM_Voltage, 40);
  // Stuck frames still free the channels.
  EXPECT_TRUE(rig.link->fbConnected);
}

TEST(LinkVoltage, Conversions) {
  EXPECT_DOUBLE_EQ(TUSB_Prog::PWMToVoltage(0), 2.8);
  EXPECT_NEAR(TUSB_Prog::PWMToVoltage(255), 4.988671875, 1e-12);
  // The curve is not a straight line: 128 gives 3.55 V, while the middle between the two ends is
  // about 3.89 V.
  EXPECT_NEAR(TUSB_Prog::PWMToVoltage(128), 3.55, 1e-12);
  struct Case {
    double volts;
    uint8_t pwm;
  } cases[] = {{3.3, 86},  {5.0, 255}, {4.99, 255}, {5.01, 255}, {2.8, 0}, {2.79, 0}, {-1, 0},
               {std::numeric_limits<double>::quiet_NaN(), 0},   {std::numeric_limits<double>::infinity(), 255}};
  // Voltages outside the range end at 0 or 255. NaN needs its own handling, as its comparisons are
  // false and converting it to an integer is undefined.
  for (const Case& c : cases) EXPECT_EQ(TUSB_Prog::VoltageToPWM(c.volts), c.pwm) << c.volts;
  // The conversion is strictly increasing, so every value survives the round trip.
  for (int p = 0; p < 256; ++p) {
    const auto pwm = static_cast<uint8_t>(p);
    EXPECT_EQ(TUSB_Prog::VoltageToPWM(TUSB_Prog::PWMToVoltage(pwm)), pwm) << p;
  }
  struct Close {
    uint8_t a, b;
    bool close;
  } closes[] = {{10, 12, true}, {12, 10, true}, {10, 13, false}, {13, 10, false}, {0, 0, true}, {0, 255, false}};
  // Close means at most 2 apart, in either order. The distance does not wrap round: 0 and 255 are
  // far apart, though a byte subtraction could give 1.
  for (const Close& c : closes) EXPECT_EQ(TUSB_Prog::bPWMClose(c.a, c.b), c.close) << int(c.a) << " " << int(c.b);
}

// A progress bar that remembers the last position it was given. It does no clamping itself, so a
// position beyond the limits would show up in the test.
class FakeProgress : public programmer::ProgressView {
 public:
  FakeProgress(int lo, int hi) : lo_(lo), hi_(hi) {}
  int Min() const override { return lo_; }
  int Max() const override { return hi_; }
  void SetPosition(int position) override { this->position = position; }
  // No valid position in these tests is negative, so -1 means that SetPosition was not called.
  int position = -1;

 private:
  int lo_, hi_;
};

// Phases count from 1, and each takes an equal share: half of phase 2 of 4 is 1.5/4. The expected
// values fit a span that counts both ends, 101 positions for 0 to 100: 3/4 gives 75.75, so 76, and
// 1/3 gives 33.67, so 34. A total of 0 leaves the bar alone, and a phase count of 0 acts as a
// single phase.
TEST(LinkProgress, PhasesAndRounding) {
  struct Case {
    int lo, hi;
    int32_t done, total, phase, phases;
    int position;  // -1: the bar is not touched
  } cases[] = {
      {0, 100, 0, 100, 1, 1, 0},    {0, 100, 50, 100, 1, 1, 50},  {0, 100, 3, 4, 1, 1, 76},
      {0, 100, 1, 3, 1, 1, 34},     {0, 100, 100, 100, 1, 1, 100}, {0, 100, 150, 100, 1, 1, 100},
      {0, 100, -5, 100, 1, 1, 0},   {0, 100, 50, 100, 2, 4, 38},  {0, 100, 1, 2, 3, 4, 63},
      {0, 100, 1, 2, 7, 0, 50},     {0, 100, 5, 0, 1, 1, -1},     {10, 20, 1, 4, 1, 1, 13},
  };
  for (const Case& c : cases) {
    // A new link and bar for each case, so a position left by an earlier one cannot hide a missing
    // call.
    CaptureRig<TUSB_Prog> rig;
    FakeProgress bar(c.lo, c.hi);
    rig.link->ProgressBar = &bar;
    rig.link->UpdateProgressOfPhase(c.done, c.total, c.phase, c.phases);
    EXPECT_EQ(bar.position, c.position) << c.done << "/" << c.total << " phase " << c.phase << "/" << c.phases;
  }
  CaptureRig<TUSB_Prog> rig;
  rig.link->UpdateProgressOfPhase(1, 2, 1, 1);  // no bar: nothing happens
}

TEST(LinkProgress, PhaseOutsideItsRangeHoldsTheBarAtItsEnd) {
  // A bar holds its limit; the link must not hand it a position beyond its ends, nor overflow
  // on the way there.
  struct Case {
    // The extreme phases are there for the arithmetic: subtracting 1 from the smallest int32_t
    // overflows, which is undefined, so the calculation needs a wider type before the result is
    // limited.
    int32_t done, total, phase, phases;
    int position;
  } cases[] = {
      {1, 2, 3, 2, 100},
      {1, 2, -1, 4, 0},
      {1, 1, std::numeric_limits<int32_t>::min(), 2, 0},
      {1, 1, std::numeric_limits<int32_t>::max(), 1, 100},
  };
  for (const Case& c : cases) {
    CaptureRig<TUSB_Prog> rig;
    FakeProgress bar(0, 100);
    rig.link->ProgressBar = &bar;
    rig.link->UpdateProgressOfPhase(c.done, c.total, c.phase, c.phases);
    EXPECT_EQ(bar.position, c.position) << "phase " << c.phase << "/" << c.phases;
  }
}

TEST(LinkTick, FirstTickCountsHundredAndFiresOncePerInterval) {
  CaptureRig<TUSB_Prog> rig;
  // The first tick is due 10 ms after the start, so at 9 ms nothing may happen yet.
  rig.clock.now += 9;
  rig.link->ProcessATimerMessage();
  EXPECT_EQ(rig.link->CommandTimer, 0u);
  rig.clock.now += 1;
  rig.link->ProcessATimerMessage();
  // A second call at the same moment must not count again, since the owner may call this as often
  // as it likes.
  rig.link->ProcessATimerMessage();
  // The timer advances by a nominal 100 although 10 ms have passed. It counts ticks and is not a
  // clock.
  EXPECT_EQ(rig.link->CommandTimer, 100u);
  EXPECT_EQ(rig.link->FTimer.Interval, 100u);  // not connected: 100 ms
  EXPECT_EQ(rig.link->MsUntilTick(), 100u);
  // A long gap gives one tick, not many.
  rig.clock.now += 1000;
  rig.link->ProcessATimerMessage();
  rig.link->ProcessATimerMessage();
  // It moves from 100 to 200 although 1000 ms went by, so timeouts built on it run late after a
  // stall and do not expire all at once.
  EXPECT_EQ(rig.link->CommandTimer, 200u);
}

TEST(LinkTick, AnEmptyPortListIsReportedOnTheFirstTick) {
  // The constructor lists the ports before the owner can assign OnReport.
  CaptureRig<TUSB_Prog> rig;
  EXPECT_TRUE(rig.reports.empty());
  rig.link->OurTimerEvent();
  rig.link->OurTimerEvent();
  // Two ticks but one message: the notice is dropped once it has been given.
  EXPECT_EQ(rig.reports, std::vector<std::string>{"No programmers detected"});

  CaptureRig<TUSB_Prog> found;
  found.ports.entries = {{3, "/dev/ttyUSB0", "USB CVT Programmer 1 (COM3)"}};
  // Listing the ports again, this time with a result, withdraws the notice still pending from the
  // constructor's empty list.
  found.link->EnumAvailableProgrammers();
  found.link->OurTimerEvent();
  EXPECT_TRUE(found.reports.empty());
}

// The shortest of the three wishes wins and is then held between 3 and 200 ms: a wish of 1 or 0
// gives 3, and 500, 900 and 1000 give 200.
TEST(LinkTick, LengthIsTheShortestAskedForWithinLimits) {
  struct Case {
    uint32_t jennic, avr, dbg, expected;
  } cases[] = {{100, 100, 100, 100}, {30, 100, 100, 30}, {100, 1, 500, 3}, {0, 0, 0, 3},
               {500, 900, 1000, 200}, {100, 100, 7, 7}};
  for (const Case& c : cases) {
    // The link has to be connected, because without a connection the tick stays at 100 ms whatever
    // is asked for.
    ConnectedRig rig;
    rig.link->Jennic_TickTime = c.jennic;
    rig.link->AVR_TickTime = c.avr;
    rig.link->DBG_TickTime = c.dbg;
    rig.link->OurTimerEvent();
    EXPECT_EQ(rig.link->Base_TickTime, c.expected);
    EXPECT_EQ(rig.link->FTimer.Interval, c.expected);
  }
}

TEST(LinkTick, DropsAfter2000msWithoutAGoodFrame) {
  ConnectedRig rig(0x02);
  const uint8_t msg[] = {'r'};
  rig.link->QueueMessage(1, msg, 1);
  std::vector<bool> changes;
  rig.link->OnConnectionStateChange = [&](bool on) { changes.push_back(on); };
  // 19 ticks of 100 ms make 1900 ms of silence, one tick short of the limit.
  for (int tick = 1; tick < 20; ++tick) rig.link->OurTimerEvent();
  EXPECT_TRUE(rig.link->fbConnected);
  // Bytes of an unfinished frame do not restart the silence count, so the next tick still drops
  // the link.
  rig.link->ProcessRx(0xA7);  // a frame begun, then the link drops
  rig.link->ProcessRx(0x00);
  EXPECT_EQ(rig.link->Prog_RxState(), programmer::TRxStates::rsExpTarget);
  rig.link->OurTimerEvent();
  EXPECT_FALSE(rig.link->fbConnected);
  EXPECT_EQ(changes, std::vector<bool>{false});
  // The half-received frame is discarded. Otherwise the first bytes after a reconnection would be
  // read as its remainder.
  EXPECT_EQ(rig.link->Prog_RxState(), programmer::TRxStates::rsIdle);
  EXPECT_EQ(rig.link->QueueLength(1), 1u);  // a drop keeps the queues
}

// Leading blanks are skipped and reading stops at the first character that is no digit. At least
// one digit is needed and a sign is not accepted, so "-5" fails. Values wrap at 32 bits:
// 4294967296 succeeds and gives 0.
TEST(LinkNumbers, DecimalAndHex) {
  struct Case {
    const char* text;
    bool hex;
    bool ok;
    uint32_t value;
  } cases[] = {{"  123abc", false, true, 123},  {"\t42", false, true, 42},   {"abc", false, false, 7},
               {"", false, false, 7},           {"4294967296", false, true, 0}, {"-5", false, false, 7},
               {"  1fZ", true, true, 0x1F},     {"FFFFFFFF", true, true, 0xFFFFFFFF}, {"x1", true, false, 7},
               {"aB", true, true, 0xAB}};
  for (const Case& c : cases) {
    // Starts at 7, so the failing cases can show that the output is left untouched.
    uint32_t v = 7;
    const bool ok = c.hex ? programmer::HexToInt(c.text, v) : programmer::DecToInt(c.text, v);
    EXPECT_EQ(ok, c.ok) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  EXPECT_EQ(programmer::HexCharToInt('0'), 0);
  EXPECT_EQ(programmer::HexCharToInt('f'), 15);
  EXPECT_EQ(programmer::HexCharToInt('F'), 15);
  // -1 marks a character that is no hex digit; 0 could not serve, as it is the value of '0'.
  EXPECT_EQ(programmer::HexCharToInt('g'), -1);
}

}  // namespace
