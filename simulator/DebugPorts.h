#pragma once
// The debug channel of the simulated programmer: traffic of the target board's two serial debug
// ports played from a script, and a model of the target's RAM that answers read and write
// requests. It also sends an idle 'R' frame now and then, as the device does, which keeps the
// host's RAM sweep moving after a lost reply.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace progsim {

// At `AtMs` (from the start of the script, or of each round when it loops) these bytes arrive on
// debug port 1 or 2.
struct DebugScriptEntry {
  unsigned long long AtMs = 0;
  uint8_t Port = 1;
  std::vector<uint8_t> Bytes;
};

struct DebugScript {
  std::vector<DebugScriptEntry> Entries;  // in order of time
  unsigned long long LoopMs = 0;          // the script starts again this long after it began; 0: once
};

// A script in text: one entry a line, "MS PORT BYTES", the bytes as hex pairs or a "quoted text"
// (\r, \n, \" and \\ escaped); "loop MS" makes it repeat; "#" starts a comment. False with
// `error` set (line number and what was wrong) when a line cannot be read.
bool ParseDebugScript(const std::string& text, DebugScript& script, std::string& error);

// Appends `b` as the wire carries it: the start byte $A7 and the escape $A6 go as $A6 then the
// byte less $A6. Device frames and board messages stuff alike.
void PutStuffed(std::vector<uint8_t>& out, uint8_t b);

// A message of the target board's own format as it travels on a debug port: start byte, then the
// stuffed message number, command, data and the checksum that makes the bytes add up to 0.
std::vector<uint8_t> BoardMessage(uint8_t msgNo, uint8_t cmd, const std::vector<uint8_t>& data);

struct DebugPortSetting {
  uint8_t StopBits = 0;
  uint32_t BaudRate = 0;
  char Parity = 0;
  bool bSet = false;
};

class DebugPorts {
 public:
  static constexpr uint32_t kRamSize = 0x10000;
  static constexpr size_t kMaxPortChunk = 250;  // port bytes in one frame to the host

  // Sends one channel-2 message to the host.
  std::function<void(std::vector<uint8_t>)> Send;

  // A channel-2 message from the host.
  void HandleHost(const std::vector<uint8_t>& data);
  // Moves time on: due script entries and the idle 'R' frame go out.
  void Advance(unsigned long long nowMs);
  // Plays the script from `startMs` on.
  void Start(DebugScript script, unsigned long long startMs);

  std::array<uint8_t, kRamSize> Ram{};
  DebugPortSetting Ports[2];
  bool bIspPins = false;
  bool bHostSpoke = false;  // the host has sent something on the channel
  uint32_t Reads = 0;
  uint32_t Writes = 0;
  // The next this many read requests go unanswered.
  uint32_t DropReadReplies = 0;
  // An 'R' frame without address goes out when nothing was sent on the channel this long.
  uint32_t IdleReplyMs = 100;

 private:
  void Read(const std::vector<uint8_t>& data);
  void Write(const std::vector<uint8_t>& data);
  void SetUpPort(const std::vector<uint8_t>& data);
  void SendPortBytes(uint8_t port, const std::vector<uint8_t>& bytes);
  void Emit(std::vector<uint8_t> message);

  DebugScript script_;
  size_t next_ = 0;
  unsigned long long roundStart_ = 0;
  unsigned long long now_ = 0;
  unsigned long long lastSent_ = 0;
};

}  // namespace progsim
