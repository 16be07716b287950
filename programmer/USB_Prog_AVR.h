#pragma once
// Link channel 1: programming an AVR microcontroller through the programmer. The class keeps host
// copies of the device's flash and EEPROM, the identity, fuses, calibration bytes and sizes the
// programmer reports, and a state machine that sends one channel-1 message at a time and waits
// for its reply with a time-out. The modal CMD_AVR_ operations start a sequence and wait for it.
#include <cstdint>
#include <string>
#include <vector>

#include "programmer/USB_Prog_Jennic.h"

namespace programmer {

enum class TAVRProgStates : uint8_t {
  apsInitIdle,
  apsIdle,
  apsInitReset,
  apsResetWait,
  apsResetDone,
  apsInitErase,
  apsEraseResetWait,
  apsEraseResetDone,
  apsEraseWait,
  apsEraseDone,
  apsEraseReset2Wait,
  apsEraseReset2Done,
  apsInitRead,
  apsReadResetWait,
  apsReadNext,
  apsReadWait,
  apsInitReadEE,
  apsReadEEResetWait,
  apsReadEENext,
  apsReadEEWait,
  apsInitWrite,
  apsWriteResetWait,
  apsWriteResetDone,
  apsWriteEraseWait,
  apsWriteNext,
  apsWriteWait,
  apsInitWriteEE,
  apsWriteEEResetWait,
  apsWriteEEResetDone,
  apsWriteEENext,
  apsWriteEEWait,
  apsInitWriteFuses,
  apsWriteFusesResetWait,
  apsWriteFusesResetDone,
  apsWriteFusesWait,
  apsWriteFusesDone,
  apsWriteFusesReset2Wait,
  apsWriteFusesReset2Done,
};

// One fuse or calibration byte. The masks come from the programmer and force bits of every
// value written.
struct TAVR_Fuse {
  bool bExists = false;
  bool bWrite = false;
  uint8_t Value = 0;
  uint8_t WriteValue = 0;
  uint8_t AND_Mask = 0;
  uint8_t OR_Mask = 0;
};

enum class TAVRImplantCalType : uint8_t { actNone, actInstruction, actByte };
enum class TAVRImplantCSType : uint8_t { acstNone, acstCS_ADD_XOR, acstCRC16 };

inline constexpr uint32_t kAVRFlashBytes = 0x40000;
inline constexpr uint32_t kAVREEROMBytes = 0x10000;
inline constexpr uint32_t kAVRStatusLength = 45;
inline constexpr uint32_t kAVRFlashPage = 256;
inline constexpr uint32_t kAVREEROMBlock = 128;
// The bytes of one flash block reply ('F', block low, block high, then the bytes).
inline constexpr uint32_t kAVRFlashReadBlock = 512;

// The name of a device signature (ID_0 shl 16 or ID_1 shl 8 or ID_2), "UNKNOWN" for others.
std::string AVRSignatureName(uint32_t Signature);
// The LDI r16 word that loads calibration value k.
uint16_t CalToLDIWord(uint8_t k);

class TUSB_ProgAVR : public TUSB_ProgJennic {
 public:
  explicit TUSB_ProgAVR(platform::TickSource clock = {}, PortListProvider* ports = nullptr);
  ~TUSB_ProgAVR() override;

  void ProcessRxMessage() override;
  void OurTimerEvent() override;
  void ResetSequences() override;

  // --- modal operations (false at once while another runs) ---
  bool CMD_AVR_Reset();
  bool CMD_AVR_Erase();
  bool CMD_AVR_ReadFlash(uint32_t StartAddr, uint32_t Size);
  bool CMD_AVR_ReadEEROM(uint32_t StartAddr, uint32_t Size);
  bool CMD_AVR_WriteFlash(uint32_t StartAddr, uint32_t Size);
  bool CMD_AVR_WriteEEROM(uint32_t StartAddr, uint32_t Size);
  bool CMD_AVR_SetFuses(const std::string& Cmd);
  // Single commands: queued, no wait.
  bool CMD_AVR_DISCONNECT();
  bool CMD_AVR_Internal();
  bool CMD_AVR_CopyBootCode();

  // --- the sequence ---
  void UpdateState();
  void Handle_AVRRxMsg();
  bool bOurTxQueueBusy() const { return FTxQueue(kChannelAVR) != 0; }

  // --- device data ---
  void AVR_EraseProgData();
  // Takes the fields of a 45-byte status message from the last received frame.
  void AVR_ExtractStatus();
  void AVR_GetName(std::string& S) const;
  void AVR_GetDetails(std::string& S) const;
  // Reads a fuse text ("low E2 high d9") into write requests; false at an unknown word.
  bool bParseFuseText(const std::string& Cmd);
  // Applies the masks and keeps only fuses that exist and differ; queues 'Y' when any remain.
  bool bSendFuses();
  void ImplantCalibration();
  void ImplantChecksum();
  static void SetFuseToWrite(TAVR_Fuse& Fuse, uint8_t Value);
  bool bGetCalValue(uint32_t N, uint8_t& Value) const;

  // --- fields, with the system's names ---
  uint32_t AddrBase = 0;
  uint32_t CurrAddr = 0;
  uint32_t EndAddr = 0;
  bool bResetSucceeded = false;
  bool bEraseSucceeded = false;
  bool bWriteFusesSucceeded = false;
  std::vector<uint8_t> AVR_FlashData;  // $40000 bytes
  std::vector<uint8_t> AVR_EEROMData;  // $10000 bytes
  uint8_t AVR_Speed = 4;
  TAVRImplantCalType AVR_ImplantCalType = TAVRImplantCalType::actNone;
  uint32_t AVR_ImplantCalAddr = 0;
  uint32_t AVR_ImplantCalFuse = 0;
  TAVRImplantCSType AVR_ImplantCSType = TAVRImplantCSType::acstNone;
  uint32_t AVR_ImplantCSBase = 0;
  uint32_t AVR_ImplantCSLength = 0;
  TAVRProgStates State = TAVRProgStates::apsInitIdle;
  // This channel's own clock and retry count (the Jennic channel keeps its own under the same
  // names).
  uint32_t OurTime = 0;
  uint32_t OurRetryCount = 0;
  bool AVR_bValid = false;
  uint8_t AVR_ID_0 = 0;
  uint8_t AVR_ID_1 = 0;
  uint8_t AVR_ID_2 = 0;
  TAVR_Fuse AVR_FuseLow;
  TAVR_Fuse AVR_FuseHigh;
  TAVR_Fuse AVR_FuseExt;
  TAVR_Fuse AVR_FuseLock;
  TAVR_Fuse AVR_Cal0;
  TAVR_Fuse AVR_Cal1;
  TAVR_Fuse AVR_Cal2;
  TAVR_Fuse AVR_Cal3;
  uint32_t AVR_FlashSize = 0;
  uint32_t AVR_EEROMSize = 0;
  uint32_t AVR_SRAMSize = 0;

  // Set when a sequence timed out, or ended on a reply that made no sense (an address that did not
  // advance, a frame shorter than its count) or on a range beyond the device; the operation then
  // fails whatever its addresses and flags say.
  bool bAVRFailed = false;

 private:
  // The four fuses in message order: low, high, extended, lock.
  TAVR_Fuse* Fuse(int i);
  // Every message first empties the channel's queue, so a newer one replaces one not yet sent;
  // a message that no buffer takes is reported.
  void SendChannelMessage(const uint8_t* data, uint32_t len);
  void SendCommand(uint8_t letter);
  // 'F', 'G', 'W' or 'X' with the speed, CurrAddr and `count` bytes of `copy` from CurrAddr
  // ($FF beyond the copy).
  void SendAddressed(uint8_t letter, const std::vector<uint8_t>& copy, uint32_t count);
  // Ends the sequence: 'f' to the programmer, the state machine back to idle.
  void EndSequence();
  void FailSequence(const std::string& why);
  void ReportDetails();
  // Clamps EndAddr to the device's size and the host copy; false (reported, sequence ended) when
  // the requested range reaches past the device.
  bool bRangeFits(uint32_t deviceSize, uint32_t copySize, const char* memory);
  // EndAddr clamped to the device's size and the host copy's.
  uint32_t ClampedEnd(uint32_t deviceSize, const std::vector<uint8_t>& copy) const;
  void StoreFlashBlock();
  void StoreEEROMBytes();
  // Keeps the bytes of a read reply that fall in the range asked and the host copy, then moves
  // the sequence on to `next`; a reply that does not advance the address fails it.
  void StoreReadBytes(std::vector<uint8_t>& host, uint32_t deviceSize, uint32_t base, const uint8_t* bytes,
                      uint32_t count, const char* noAdvance, TAVRProgStates next);
  void TakeNextAddress(TAVRProgStates next);
  bool bFusesReadBack();
  bool RunBlockCommand(TAVRProgStates start, uint32_t StartAddr, uint32_t Size);
  bool RunSequence(TAVRProgStates start);

  // The end the caller asked for, before any clamping.
  uint64_t RequestedEnd = 0;
  bool bRangeChecked = false;
};

}  // namespace programmer
