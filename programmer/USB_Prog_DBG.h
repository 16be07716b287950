#pragma once
// Link channel 2, the debug monitor: the bytes of the target board's two serial debug ports, the
// settings of those ports, the choice of debug pins, and the target's RAM, read over and over as
// a list of regions (the sweep) with pending writes sent in between reads.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "programmer/USB_Prog_AVR.h"

namespace programmer {

// The class the debug channel builds on.
using TUSB_ProgDBGBase = TUSB_ProgAVR;

enum class TParity : uint8_t { OddParity, EvenParity, NoParity };

inline constexpr uint32_t kDbgRamSize = 8129;       // host copy of target RAM 0 to 8128
inline constexpr uint32_t kDbgReadPieceMax = 120;   // bytes in one read request
inline constexpr uint32_t kDbgWriteMax = 30;        // bytes in one write request
inline constexpr uint8_t kDbgReplyTolerance = 5;    // non-matching replies before one counts anyway
// A default sink's line is handed on when it reaches this length even without a CR, so a port
// that never sends one cannot grow it without bound.
inline constexpr size_t kDbgLineLimit = 4096;

struct TRegion {
  uint32_t Base = 0;
  uint32_t Length = 0;
  std::unique_ptr<TRegion> pNext;
};

struct TWriteRegion {
  uint32_t Base = 0;
  uint32_t Length = 0;
  std::array<uint8_t, 256> Data{};
  std::unique_ptr<TWriteRegion> pNext;
};

using TpRegion = TRegion*;
using TpWriteRegion = TWriteRegion*;

class TUSB_ProgDBG : public TUSB_ProgDBGBase {
 public:
  explicit TUSB_ProgDBG(platform::TickSource clock = {}, PortListProvider* ports = nullptr);
  ~TUSB_ProgDBG() override;

  void ProcessRxMessage() override;

  // Queues the set-up of debug port 1 or 2: stop bits, the low 24 bits of the baud rate, parity.
  void DBG_SerialPortSetup(int32_t PORT, int32_t BaudRate, int32_t StopBits, TParity Parity);
  void DBG_DebugOnISPPins(bool bUseISP);

  void DBG_RegionListClear();
  // Adds [Base, Base + Length) cut at the end of RAM, in pieces of at most 120 bytes; each piece
  // goes to the head of the list. Nothing for a Base outside RAM.
  void DBG_RegionListAdd(int32_t Base, int32_t Length);
  // The next counted reply starts a sweep of the list; an empty list reports the end at once.
  void DBG_RegionUseList();
  // Queues a write of the first min(Length, 30) bytes; the newest write goes out first.
  void DBG_WriteRegion(uint32_t Base, uint32_t Length, const uint8_t* pData);

  // The default byte sinks: CR hands the line to the port's line event, LF is ignored.
  void DBG_ProcessRx1Byte(uint8_t B);
  void DBG_ProcessRx2Byte(uint8_t B);

  // --- fields, with the system's names ---
  std::unique_ptr<TRegion> DBG_pRegions;
  TpRegion DBG_pNextRegion = nullptr;
  std::unique_ptr<TWriteRegion> DBG_pWriteRegions;
  uint8_t DBG_TO = 0;
  TReadBytes DBG_OnRx1;
  TReadBytes DBG_OnRx2;
  TReadString DBG_OnRx1Str;
  TReadString DBG_OnRx2Str;
  TNotifyBoolean DBG_OnReadRAM;
  std::string DBG_Rx1Str;
  std::string DBG_Rx2Str;
  std::array<uint8_t, kDbgRamSize> DBG_RAM_DATA{};
  uint8_t DBG_Semaphore = 0;

 private:
  void HandleDebugMessage(const uint8_t* data, uint32_t length);
  void PassPortBytes(const TReadBytes& sink, const uint8_t* data, uint32_t length);
  void StoreRamReply(const uint8_t* data, uint32_t length);
  bool ReplyCounts(const uint8_t* data, uint32_t length);
  void ContinueSweep();
  void SendReadRequest(const TRegion& region);
  void SendWriteRequest(const TWriteRegion& write);
  void ReadRamDone(bool bSucceeded);
  void ProcessRxByte(uint8_t B, std::string& line, const TReadString& event);
};

}  // namespace programmer
