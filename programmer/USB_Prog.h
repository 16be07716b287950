#pragma once
// The host end of the link to the USB programmer: a pool of transmit buffers with one queue per
// channel, the frame parser, the connection and its port search, the link's tick, the system
// channel (version, reset, supply voltage) and the modal CMD_ operations, which wait by pumping.
// Channel classes derive from it and add one channel each.
//
// Time: the link's timer is a virtual one read from the injected clock; whoever runs the event
// loop calls ProcessATimerMessage often enough, and the waits inside CMD_ operations call it
// themselves together with the injected pump, which may sleep until the next tick is due. Time is
// accounted in ticks of Base_TickTime.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Pump.h"
#include "programmer/FrameParser.h"
#include "programmer/TxQueues.h"
#include "programmer/USB_Prog_Common.h"

namespace programmer {

inline constexpr uint32_t kLinkDropMs = 2000;

// The link's tick: fires once whenever `Interval` ms of the clock have passed since it last fired.
struct TLinkTimer {
  bool Enabled = true;
  uint32_t Interval = 10;
  unsigned long long LastFired = 0;
};

class TUSB_Prog {
 public:
  // `clock` defaults to the monotonic clock; `ports` may be null (then no programmer is ever
  // listed). The link enumerates the ports once here, before any event can be assigned.
  explicit TUSB_Prog(platform::TickSource clock = {}, PortListProvider* ports = nullptr);
  virtual ~TUSB_Prog();
  TUSB_Prog(const TUSB_Prog&) = delete;
  TUSB_Prog& operator=(const TUSB_Prog&) = delete;

  // --- frames (both directions) ---
  // Builds one host frame from the first Len bytes of Data and hands it to OnWriteBuf. Nothing
  // happens for Len 0, Len above 1024 or a channel above 3.
  void SendMessage(uint8_t Target, const uint8_t* Data, int32_t Len);
  // Feeds one received byte to the frame parser.
  void ProcessRx(uint8_t B);

  // --- the tick ---
  // Runs the link's tick when it is due by the clock; at most one tick per call.
  void ProcessATimerMessage();
  // Milliseconds until the tick is due (0 when due now).
  uint32_t MsUntilTick() const;
  virtual void OurTimerEvent();

  // --- reporting ---
  void Report(const std::string& S);
  void ClearReports();
  void DbgStr(const std::string& S);
  void StatusChange(uint8_t B);
  void SetStatus(uint8_t B);
  void RxDataToStr(std::string& S) const;
  void VersionMsgToStr(std::string& S) const;
  void ShowStats();

  // --- buffers and queues (the pool and queues themselves are TxQueues) ---
  void ClearBuffers() { TxQueues.ClearBuffers(); }
  bool bGetFreeBuff(uint32_t& N) { return TxQueues.bGetFreeBuff(N); }
  void ReleaseBuff(uint32_t N) { TxQueues.ReleaseBuff(N); }
  void FlushTxQueue(uint8_t Ch) { TxQueues.Flush(Ch); }
  void FlushAllTxQueues() { TxQueues.FlushAll(); }
  // Appends buffer N to a channel's queue, then sends what the busy bits allow.
  void AddBuffToTxQueue(uint8_t Ch, uint32_t N);
  // Queues a message of `len` bytes on a channel; false (nothing queued) when no buffer is free
  // or the message does not fit one buffer.
  bool QueueMessage(uint8_t Ch, const uint8_t* data, uint32_t len);
  void SendQueuedIfPossible();
  void SendAQueuedBuffer(uint8_t Ch);
  uint32_t QueueTail(uint8_t Ch) const { return TxQueues.Tail(Ch); }
  uint32_t QueueLength(uint8_t Ch) const { return TxQueues.Length(Ch); }
  TTxBuffer& Buffer(uint32_t N) { return TxQueues.Buffer(N); }
  const TTxBuffer& Buffer(uint32_t N) const { return TxQueues.Buffer(N); }
  // The first buffer of a channel's queue (0 when empty), the first free one, the free count.
  uint32_t FTxQueue(uint8_t Ch) const { return TxQueues.Head(Ch); }
  uint32_t FreeBuff() const { return TxQueues.FreeHead(); }
  uint32_t FFreeBuffCnt() const { return TxQueues.FreeCount(); }

  // --- system channel ---
  void Send_RequestVersion();
  void Send_ResetProg();
  void Set_Voltage_PWM(uint8_t P);
  virtual void ProcessRxMessage();

  // --- connection and port search ---
  void Set_bConnected(bool Flag);
  bool bConnected() const { return fbConnected; }
  void EnumAvailableProgrammers();
  bool bIsPortAProgrammer(int32_t Port) const;
  void FindPort();
  void PortSearchTick();
  // The link has opened `Port` and uses it from now on; queued messages meant for another
  // programmer are dropped when the link moves to a different port.
  void SetProvisionalPort(uint32_t Port);

  // --- supply voltage ---
  static double PWMToVoltage(uint8_t P);
  static uint8_t VoltageToPWM(double V);
  void Set_Voltage(double V);
  static bool bPWMClose(uint8_t A, uint8_t B);

  // --- progress ---
  void UpdateProgressOfPhase(int32_t Done, int32_t Total, int32_t Phase, int32_t Phases);

  // --- modal operations ---
  void CheckForConnection();
  bool CMD_ResetProg();
  // Each channel's sequence back to its idle state when a reset is allowed to start (a refused
  // one must not break the operation that runs).
  virtual void ResetSequences() {}
  bool CMD_RequestVersion(std::string& S);
  bool CMD_SetVoltage(double V);

  // --- fields, with the system's names ---
  uint32_t Prog_RxTO = 0;
  bool bHaveVersion = false;
  bool fbConnected = false;
  std::array<bool, 256> fbPortIsAProgrammer{};
  int32_t PortSearchCount = 0;
  bool bCMD_Active = false;
  uint32_t CMD_TO = 10000;
  uint32_t CommandTimer = 0;
  uint32_t ProvisionalPort = 0;
  ProgressView* ProgressBar = nullptr;
  uint32_t Base_TickTime = 100;
  uint32_t Jennic_TickTime = 100;
  uint32_t AVR_TickTime = 100;
  uint32_t DBG_TickTime = 100;

  // The last received frame, as the channel handlers read it.
  TRxStates Prog_RxState() const { return RxParser.Prog_RxState(); }
  uint8_t Prog_RxStatus() const { return RxParser.Prog_RxStatus(); }
  uint8_t Prog_RxTarget() const { return RxParser.Prog_RxTarget(); }
  uint16_t Prog_RxLength() const { return RxParser.Prog_RxLength(); }
  const std::vector<uint8_t>& Prog_RxData() const { return RxParser.Prog_RxData(); }

  uint8_t cStatus = 0;
  TWriteBuff OnWriteBuf;
  TReport OnReport;
  TReport OnHaveVersionString;
  TNotifyEvent OnClearReports;
  TShowStatus OnShowStatus;
  TNotifyBoolean OnConnectionStateChange;
  TLinkTimer FTimer;
  TTryCommPort OnTryCommPort;
  TPortSearchState PortSearchState = TPortSearchState::pssIdle;
  uint32_t PortSearchTime = 0;
  uint8_t Prog_PWM_Voltage = 0;
  TDebugStr OnDebugStr;
  std::string VersionString;

  // The port the queued messages are meant for; 0 until the link first takes a port.
  uint32_t TxQueuePort = 0;
  // Where the ports are listed, the clock the tick reads, and the pump the waits call.
  PortListProvider* PortList = nullptr;
  platform::TickSource Clock;
  platform::BoundedPump Pump;

 protected:
  // Sets bCMD_Active for the life of one modal operation and clears it on every way out.
  class TCommandGuard {
   public:
    explicit TCommandGuard(bool& flag) : flag_(flag) { flag_ = true; }
    ~TCommandGuard() { flag_ = false; }
    TCommandGuard(const TCommandGuard&) = delete;
    TCommandGuard& operator=(const TCommandGuard&) = delete;

   private:
    bool& flag_;
  };

  // Pumps (timer, then the injected pump) at least once and until `keepWaiting` is false or the
  // link drops; CommandTimer restarts at 0.
  template <typename Pred>
  void WaitWhile(Pred keepWaiting);
  // Runs the tick when due, then pumps waiting at most until the next tick is due.
  void PumpOnce();
  void ResetParser() { RxParser.Reset(); }
  // False, with a report, when another modal operation runs.
  bool bMayStartCommand();
  // Queues a message of the system channel; a message that no buffer takes is reported.
  void QueueSystemMessage(const uint8_t* data, uint32_t len, const char* what);

  TFrameParser RxParser;
  TTxQueues TxQueues;

 private:
  void HandleGoodFrame();
  void HandleSystemMessage();
  void SearchTrial();
  void SetTimerInterval(uint32_t T);

  // The constructor's enumeration found no programmer; its report waits for the first tick,
  // when the owner has assigned the events.
  bool bEnumerating = false;
  bool bNoProgrammersUnreported = false;
};

template <typename Pred>
void TUSB_Prog::WaitWhile(Pred keepWaiting) {
  CommandTimer = 0;
  do {
    PumpOnce();
  } while (fbConnected && keepWaiting());
}

}  // namespace programmer
