#pragma once
// The host end of the link to the USB programmer: a pool of transmit buffers with one queue per
// channel, the frame parser, the connection and its port search, the link's tick, the system
// channel (version, reset, supply voltage) and the modal CMD_ operations, which wait by pumping.
// Channel classes derive from it and add one channel each.
//
// Time: the link's timer is a virtual one read from the injected clock; whoever runs the event
// loop calls ProcessATimerMessage often enough, and the waits inside CMD_ operations call it
// themselves together with the injected pump. Time is accounted in ticks of Base_TickTime.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/Pump.h"
#include "programmer/USB_Prog_Common.h"

namespace programmer {

inline constexpr uint32_t kTxBufferCount = 128;
inline constexpr uint32_t kLinkDropMs = 2000;

// One transmit buffer; buffers are numbered 1 to 128 and chained through `Next` (0 = none).
struct TTxBuffer {
  uint32_t Next = 0;
  uint16_t Len = 0;
  // Set on a buffer that holds console bytes, so that more console bytes may be appended to it.
  bool bConsole = false;
  std::array<uint8_t, kMaxFrameData> Data{};
};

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

  // --- buffers and queues ---
  void ClearBuffers();
  bool bGetFreeBuff(uint32_t& N);
  void ReleaseBuff(uint32_t N);
  void FlushTxQueue(uint8_t Ch);
  void FlushAllTxQueues();
  void AddBuffToTxQueue(uint8_t Ch, uint32_t N);
  // Queues a message of `len` bytes on a channel; false (nothing queued) when no buffer is free
  // or the message does not fit one buffer.
  bool QueueMessage(uint8_t Ch, const uint8_t* data, uint32_t len);
  void SendQueuedIfPossible();
  void SendAQueuedBuffer(uint8_t Ch);
  uint32_t QueueTail(uint8_t Ch) const;
  uint32_t QueueLength(uint8_t Ch) const;
  TTxBuffer& Buffer(uint32_t N) { return Buffers[N]; }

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
  virtual bool CMD_ResetProg();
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

  TRxStates Prog_RxState = TRxStates::rsIdle;
  bool Prog_RxStuffedF = false;
  uint8_t Prog_RxStatus = 0;
  uint8_t Prog_RxTarget = 0;
  uint16_t Prog_RxLength = 0;
  std::vector<uint8_t> Prog_RxData;  // 65536 bytes
  uint32_t Prog_RxpData = 0;
  uint16_t Prog_RxCRC = kCrcInitial;
  uint16_t Prog_RxCRCCopy = 0;

  uint8_t cStatus = 0;
  TWriteBuff OnWriteBuf;
  TReport OnReport;
  TReport OnHaveVersionString;
  TNotifyEvent OnClearReports;
  TShowStatus OnShowStatus;
  TNotifyBoolean OnConnectionStateChange;
  std::vector<TTxBuffer> Buffers;  // index 0 unused; 1 to 128
  uint32_t FreeBuff = 0;
  std::array<uint32_t, kChannelCount> FTxQueue{};
  uint32_t FFreeBuffCnt = 0;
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
  platform::Pump Pump;

 protected:
  // Pumps (timer, then the injected pump) at least once and until `keepWaiting` is false or the
  // link drops; CommandTimer restarts at 0.
  template <typename Pred>
  void WaitWhile(Pred keepWaiting);
  void PumpOnce();
  void ResetParser();

 private:
  void HandleGoodFrame();
  void HandleSystemMessage();
  void SearchTrial();
  void SetTimerInterval(uint32_t T);
};

template <typename Pred>
void TUSB_Prog::WaitWhile(Pred keepWaiting) {
  CommandTimer = 0;
  do {
    PumpOnce();
  } while (fbConnected && keepWaiting());
}

}  // namespace programmer
