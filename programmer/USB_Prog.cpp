// The link core: construction, reports, the buffer pool and channel queues, the system channel,
// the connection flag, the supply voltage, progress and the tick.
#include "programmer/USB_Prog.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>

#include "platform/Strings.h"

namespace programmer {

// Carries messages between the host and a programmer over several channels, driven by ticks and
// received frames. Outgoing messages are copied into pooled buffers, queued by channel and sent
// while the channel's bit in cStatus is clear. ProcessRxMessage handles system frames and then
// tries the queues again. The tick adds up time, drops a silent connection, searches for a port
// while there is none and chooses the length of the next tick. The supply voltage is one byte,
// first queued during construction.
TUSB_Prog::TUSB_Prog(platform::TickSource clock, PortListProvider* ports)
    : PortList(ports), Clock(std::move(clock)) {
  if (!Clock) Clock = platform::MonotonicMs;
  FTimer.Enabled = true;
  FTimer.Interval = 10;
  FTimer.LastFired = Clock();
  Set_Voltage_PWM(0);
  PortSearchCount = 0;
  // No event is assigned yet, so an empty list is reported on the first tick instead.
  bEnumerating = true;
  EnumAvailableProgrammers();
  bEnumerating = false;
}

TUSB_Prog::~TUSB_Prog() { FTimer.Enabled = false; }

// --- reporting ---

void TUSB_Prog::Report(const std::string& S) {
  if (OnReport) OnReport(S);
}

void TUSB_Prog::ClearReports() {
  if (OnClearReports) OnClearReports(this);
}

void TUSB_Prog::DbgStr(const std::string& S) {
  if (OnDebugStr) OnDebugStr(S);
}

void TUSB_Prog::StatusChange(uint8_t B) {
  if (OnShowStatus) OnShowStatus(B);
}

void TUSB_Prog::SetStatus(uint8_t B) {
  if (B != cStatus) {
    StatusChange(B);
    cStatus = B;
  }
}

void TUSB_Prog::RxDataToStr(std::string& S) const {
  const uint16_t length = Prog_RxLength();
  S = std::to_string(length) + " bytes";
  const uint32_t shown = std::min<uint32_t>(length, 31);
  for (uint32_t i = 0; i < shown; ++i) S += " " + platform::IntToHex(Prog_RxData()[i], 2);
  if (length > 31) S += " ...";
}

void TUSB_Prog::VersionMsgToStr(std::string& S) const {
  S.clear();
  const std::vector<uint8_t>& data = Prog_RxData();
  for (uint32_t i = 1; i < Prog_RxLength() && data[i] != 0; ++i) S += static_cast<char>(data[i]);
}

void TUSB_Prog::ShowStats() { Report("Free Count " + std::to_string(FFreeBuffCnt())); }

// --- buffers and queues ---

void TUSB_Prog::AddBuffToTxQueue(uint8_t Ch, uint32_t N) {
  if (N == 0 || Ch >= kChannelCount) return;
  TxQueues.Append(Ch, N);
  SendQueuedIfPossible();
}

bool TUSB_Prog::QueueMessage(uint8_t Ch, const uint8_t* data, uint32_t len) {
  if (len > kMaxFrameData) return false;
  uint32_t n = 0;
  if (!bGetFreeBuff(n)) return false;
  TTxBuffer& buffer = Buffer(n);
  std::copy(data, data + len, buffer.Data.begin());
  buffer.Len = static_cast<uint16_t>(len);
  AddBuffToTxQueue(Ch, n);
  return true;
}

void TUSB_Prog::SendQueuedIfPossible() {
  static constexpr uint8_t kOrder[kChannelCount] = {1, 0, 2, 3};
  for (uint8_t ch : kOrder) {
    // Bit ch of cStatus marks channel ch as busy: with cStatus 2, channel 1 is passed over and
    // channels 0, 2 and 3 may send. The loop visits each channel once, so one pass sends at most
    // one buffer per channel.
    if ((cStatus & (1u << ch)) == 0 && FTxQueue(ch) != 0) SendAQueuedBuffer(ch);
  }
}

void TUSB_Prog::SendAQueuedBuffer(uint8_t Ch) {
  if (Ch >= kChannelCount) return;
  SetStatus(static_cast<uint8_t>(cStatus | (1u << Ch)));
  // The head leaves the queue before the write, so a handler that queues more cannot see it.
  const uint32_t head = TxQueues.PopHead(Ch);
  if (head == 0) return;
  SendMessage(Ch, Buffer(head).Data.data(), Buffer(head).Len);
  // Released only after the write, which reads straight from this buffer. Until then it is in no
  // queue and cannot be handed out for another message.
  ReleaseBuff(head);
}

// --- system channel ---

void TUSB_Prog::Send_RequestVersion() {
  bHaveVersion = false;
  VersionString.clear();
  const uint8_t msg[] = {'v'};
  QueueSystemMessage(msg, sizeof msg, "version request");
}

void TUSB_Prog::Send_ResetProg() {
  FlushTxQueue(kChannelSystem);
  const uint8_t msg[] = {'B'};
  QueueSystemMessage(msg, sizeof msg, "programmer reset");
}

void TUSB_Prog::Set_Voltage_PWM(uint8_t P) {
  // A voltage message that is still queued is rewritten in place: settings 10, 20 and 30 made
  // while the channel is busy leave one message carrying 30.
  for (uint32_t n = FTxQueue(kChannelSystem); n != 0; n = Buffer(n).Next) {
    TTxBuffer& buffer = Buffer(n);
    if (buffer.Len >= 2 && buffer.Data[0] == 'V') {
      buffer.Data[1] = P;
      return;
    }
  }
  const uint8_t msg[] = {'V', P};
  QueueSystemMessage(msg, sizeof msg, "supply voltage");
}

void TUSB_Prog::QueueSystemMessage(const uint8_t* data, uint32_t len, const char* what) {
  if (!QueueMessage(kChannelSystem, data, len)) Report(std::string("Send ") + what + " - No free buffer!!!");
}

void TUSB_Prog::ProcessRxMessage() {
  if (Prog_RxTarget() == kChannelSystem) HandleSystemMessage();
  SendQueuedIfPossible();
}

void TUSB_Prog::HandleSystemMessage() {
  // A message too short for its command is ignored: the bytes beyond its length are left over
  // from earlier frames.
  if (Prog_RxLength() == 0) return;
  const uint8_t command = Prog_RxData()[0];
  if (command == 'S') {
    if (Prog_RxLength() >= 2) Prog_PWM_Voltage = Prog_RxData()[1];
  } else if (command == 'v') {
    VersionMsgToStr(VersionString);
    bHaveVersion = true;
    if (OnHaveVersionString) OnHaveVersionString(VersionString);
  } else {
    std::string dump;
    RxDataToStr(dump);
    Report("Sys msg: " + dump);
  }
}

// --- connection ---

void TUSB_Prog::Set_bConnected(bool Flag) {
  // Only a change has effects, so the tick can call this each time without repeating the version
  // request or the event.
  if (Flag == fbConnected) return;
  fbConnected = Flag;
  if (Flag) {
    Send_RequestVersion();
  } else {
    ResetParser();
  }
  if (OnConnectionStateChange) OnConnectionStateChange(Flag);
}

// --- supply voltage ---

double TUSB_Prog::PWMToVoltage(uint8_t P) {
  const long double p = P;
  // The correction grows with the distance to the nearer of 0 and 256, so it peaks in the middle:
  // 0 gives 2.8 V, 128 gives 2.8 + 1.1 - 0.35 = 3.55 V and 255 about 4.99 V.
  const long double m = (P < 128) ? p : 256.0L - p;
  return static_cast<double>(p * 2.2L / 256.0L + 2.8L - m * 0.35L / 128.0L);
}

uint8_t TUSB_Prog::VoltageToPWM(double V) {
  // A value that is not a number asks for the lowest supply, never the highest.
  if (std::isnan(V) || V < 2.8) return 0;
  if (V > 5.0) return 255;
  // Finds the lowest setting that reaches V, which works because PWMToVoltage rises with every
  // step. For 3.3, 85 gives 3.298 and 86 gives 3.304, so the result is 86. No setting reaches 5.0,
  // and the loop stops at 255.
  uint32_t p = 0;
  while (p < 255 && PWMToVoltage(static_cast<uint8_t>(p)) < V) ++p;
  return static_cast<uint8_t>(p);
}

void TUSB_Prog::Set_Voltage(double V) { Set_Voltage_PWM(VoltageToPWM(V)); }

bool TUSB_Prog::bPWMClose(uint8_t A, uint8_t B) { return std::abs(int(A) - int(B)) < 3; }

// --- progress ---

void TUSB_Prog::UpdateProgressOfPhase(int32_t Done, int32_t Total, int32_t Phase, int32_t Phases) {
  if (ProgressBar == nullptr) return;
  if (Done == 0) {
    ProgressBar->SetPosition(0);
    return;
  }
  if (Total == 0) return;
  if (Phases < 1) {
    Phases = 1;
    Phase = 1;
  }
  Done = std::max<int32_t>(0, std::min(Done, Total));
  // Phases get equal shares of the bar: Done 50 of 100 in phase 2 of 2 gives 0.25 + 0.5 = 0.75.
  const long double f = (static_cast<long double>(Done) / Total) / Phases +
                        (static_cast<long double>(Phase) - 1) / Phases;
  const int lo = ProgressBar->Min();
  const int hi = ProgressBar->Max();
  long double position = std::nearbyint(lo + (static_cast<long double>(hi) - lo) * f + 0.5L);
  // A phase outside 1..Phases lands beyond the bar's ends; a bar holds its limit there.
  position = std::clamp<long double>(position, std::min(lo, hi), std::max(lo, hi));
  ProgressBar->SetPosition(static_cast<int>(position));
}

// --- the tick ---

void TUSB_Prog::ProcessATimerMessage() {
  if (!FTimer.Enabled) return;
  const unsigned long long now = Clock();
  if (now - FTimer.LastFired < FTimer.Interval) return;
  // Stored before the tick runs, so a nested call from inside it does not fire again at once.
  // Missed ticks are not made up: after 250 ms with an interval of 100, one tick runs and counting
  // restarts from now.
  FTimer.LastFired = now;
  OurTimerEvent();
}

uint32_t TUSB_Prog::MsUntilTick() const {
  const unsigned long long elapsed = Clock() - FTimer.LastFired;
  return elapsed >= FTimer.Interval ? 0 : static_cast<uint32_t>(FTimer.Interval - elapsed);
}

void TUSB_Prog::OurTimerEvent() {
  if (bNoProgrammersUnreported) {
    bNoProgrammersUnreported = false;
    Report("No programmers detected");
  }
  CommandTimer += Base_TickTime;
  Prog_RxTO += Base_TickTime;
  // This can drop the connection but never make one. Counted from 0 at 100 ms a tick, Prog_RxTO
  // reaches 2000 on the 20th tick and the link drops.
  Set_bConnected(fbConnected && Prog_RxTO < kLinkDropMs);
  uint32_t T = 100;
  if (fbConnected) {
    PortSearchState = TPortSearchState::pssIdle;
    // The channel that wants the shortest tick sets the pace for all: 100, 40 and 100 give 40.
    T = std::min({DBG_TickTime, AVR_TickTime, Jennic_TickTime});
  } else {
    PortSearchTick();
  }
  SetTimerInterval(std::clamp<uint32_t>(T, 3, 200));
}

void TUSB_Prog::SetTimerInterval(uint32_t T) {
  Base_TickTime = T;
  if (T == FTimer.Interval) return;
  FTimer.Enabled = false;
  FTimer.Interval = T;
  FTimer.Enabled = true;
  FTimer.LastFired = Clock();
}

}  // namespace programmer
