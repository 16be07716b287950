#pragma once
// A simulated programmer: the device end of the link. It parses host frames, keeps its own busy
// bits, sends a status heartbeat, answers the system channel (version, reset, supply PWM), passes
// channel 1 to its AVR and carries channel 3 to a simulated Jennic (JennicBoot.h). Faults can be
// switched on to test the host's handling of them.
//
// It has its own frame code and a bitwise CRC, so it does not share a fault with the link's
// table-driven code. Time comes from the caller (Advance), never from a clock of its own.
#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "AvrDeviceModel.h"
#include "DebugPorts.h"
#include "JennicBoot.h"

namespace progsim {

struct Faults {
  bool Silent = false;            // send nothing at all
  bool BadCrc = false;            // every frame sent carries a wrong CRC
  uint8_t HeldBusy = 0;           // these busy bits stay set in every status byte
  bool ShortReplies = false;      // 'S' without its value, version text without its NUL
  uint32_t ReplyDelayMs = 0;      // replies leave this long after the request arrived
  bool StuffedPayloads = false;   // payloads full of $A6 and $A7
};

struct HostFrame {
  uint8_t Channel = 0;
  std::vector<uint8_t> Data;
};

// The bitwise reflected CRC-16 ($A001) from `crc`.
uint16_t Crc16(const uint8_t* data, size_t len, uint16_t crc = 0x1278);

// A device frame (status byte first), stuffed, with a good or a spoilt CRC.
std::vector<uint8_t> BuildDeviceFrame(uint8_t status, uint8_t channel, const std::vector<uint8_t>& data,
                                      bool spoilCrc = false);

class ProgSim {
 public:
  explicit ProgSim(std::string version = "CVT SIM 1.00");

  // Bytes from the host, in order.
  void FeedHost(const uint8_t* data, size_t count);
  // Moves the simulator's time on: due replies and the heartbeat go out.
  void Advance(unsigned long long nowMs);
  // The same in microseconds, for a simulator paced at a baud rate.
  void AdvanceUs(unsigned long long nowUs);
  // Sends one frame now (with the current status and faults applied).
  void SendFrame(uint8_t channel, const std::vector<uint8_t>& data);

  std::function<void(const uint8_t*, size_t)> OnOutput;
  Faults faults;
  uint32_t HeartbeatMs = 100;
  std::string Version;
  // Paces both directions at this rate (8N1, ten bits a byte): a host frame is taken only when
  // its last byte would have arrived, and what the device sends leaves no faster. 0: not paced.
  uint32_t BaudRate = 0;
  AvrDeviceModel Avr;

  // What the device has seen and holds.
  uint8_t Pwm = 0;
  uint32_t Resets = 0;
  uint32_t HostBadFrames = 0;
  // Bytes that crossed the wire each way (stuffed, as sent).
  unsigned long long BytesFromHost = 0;
  unsigned long long BytesToHost = 0;
  std::vector<HostFrame> Received;
  std::string JennicConsoleIn;  // bytes the host wrote to the Jennic's application
  JennicBoot Jennic;
  DebugPorts Debug;  // channel 2: the debug ports' traffic and the target's RAM

 private:
  enum class RxStep { Idle, Channel, LenL, LenH, Data, CrcL, CrcH };
  struct Pending {
    unsigned long long Due;
    uint8_t Channel;
    std::vector<uint8_t> Data;
  };

  void RxByte(uint8_t b);
  void HandleFrame(const HostFrame& frame);
  void HandleSystem(const std::vector<uint8_t>& data);
  void HandleJennic(const std::vector<uint8_t>& data);
  void Reply(uint8_t channel, std::vector<uint8_t> data);
  void SendHeartbeat();
  void Emit(const std::vector<uint8_t>& bytes);
  unsigned long long WireUs(size_t bytes) const;

  struct OnTheWire {
    unsigned long long DueUs;
    std::vector<uint8_t> Bytes;
  };
  std::deque<OnTheWire> inbound_;
  std::deque<OnTheWire> outbound_;
  unsigned long long nowUs_ = 0;
  unsigned long long rxFreeUs_ = 0;
  unsigned long long txFreeUs_ = 0;

  unsigned long long now_ = 0;
  unsigned long long lastHeartbeat_ = 0;
  std::deque<Pending> pending_;
  RxStep step_ = RxStep::Idle;
  bool escaped_ = false;
  std::vector<uint8_t> raw_;  // unstuffed bytes of the frame being read, channel onward
  uint32_t length_ = 0;
  HostFrame frame_;
};

}  // namespace progsim
