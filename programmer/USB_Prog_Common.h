#pragma once
// What every part of the programmer link shares: the frame constants and CRC, the event types, the
// number routines, and the two small interfaces through which the link reaches its surroundings
// (the list of serial ports, and a progress display).
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace programmer {

inline constexpr uint8_t kFrameStart = 0xA7;
inline constexpr uint8_t kFrameEscape = 0xA6;
inline constexpr uint16_t kCrcInitial = 0x1278;
inline constexpr int32_t kMaxFrameData = 1024;
inline constexpr uint8_t kChannelCount = 4;
// Start byte plus every other byte stuffed: channel, two length bytes, data, two CRC bytes.
inline constexpr int32_t kMaxFrameBytes = 1 + 2 * (3 + kMaxFrameData + 2);

inline constexpr uint8_t kChannelSystem = 0;
inline constexpr uint8_t kChannelAVR = 1;
inline constexpr uint8_t kChannelDebug = 2;
inline constexpr uint8_t kChannelJennic = 3;

// A port is a programmer when its friendly name begins with this text (case-sensitive).
inline constexpr const char* kProgrammerName = "USB CVT Programmer 1";

// One step of the reflected CRC-16 (polynomial $A001), no final XOR.
void vCalcCRC16(uint16_t& CRC, uint8_t B);

// The CRC of `len` bytes from `initial`.
uint16_t CalcCRC16(const uint8_t* data, size_t len, uint16_t initial = kCrcInitial);

enum class TRxStates : uint8_t {
  rsIdle,
  rsExpStatus,
  rsExpTarget,
  rsExpLenL,
  rsExpLenH,
  rsExpData,
  rsExpCRCL,
  rsExpCRCH,
};

enum class TPortSearchState : uint8_t { pssIdle, pssWaiting, pssFailed };

// Link events. None carries a sender except OnClearReports, which gets the link itself.
using TWriteBuff = std::function<int32_t(const uint8_t* Buf, int32_t Count)>;
using TReport = std::function<void(const std::string& S)>;
using TNotifyBoolean = std::function<void(bool bSucceeded)>;
using TTryCommPort = std::function<bool(uint32_t Port)>;
using TShowStatus = std::function<void(uint8_t B)>;
using TReadBytes = std::function<void(uint8_t B)>;
using TReadString = std::function<void(const std::string& S)>;
using TDebugStr = std::function<void(const std::string& S)>;
using TNotifyEvent = std::function<void(void* Sender)>;

// One serial port as the operating system lists it. `Number` (1 to 255) is how the link and the
// settings name it; `FriendlyName` is the device's product text.
struct PortEntry {
  uint32_t Number = 0;
  std::string DevicePath;
  std::string FriendlyName;
};

// The present serial ports, listed afresh on every call.
class PortListProvider {
 public:
  virtual ~PortListProvider() = default;
  virtual std::vector<PortEntry> ListPorts() = 0;
};

// Whatever shows the progress of a long command (a progress bar in the workbench).
class ProgressView {
 public:
  virtual ~ProgressView() = default;
  virtual int Min() const = 0;
  virtual int Max() const = 0;
  virtual void SetPosition(int position) = 0;
};

// Leading blanks skipped, then decimal (resp. hexadecimal, either case) digits as far as they go,
// wrapping modulo 2^32. True with `V` set when at least one digit was taken; else `V` untouched.
bool DecToInt(const std::string& S, uint32_t& V);
bool HexToInt(const std::string& S, uint32_t& V);
// 0 to 15 for a hex digit, else -1.
int32_t HexCharToInt(char C);

}  // namespace programmer
