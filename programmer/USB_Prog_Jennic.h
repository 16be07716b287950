#pragma once
// Link channel 3: the UART of a Jennic wireless microcontroller on the target board, reached
// through the programmer. Used as a console (received bytes become report lines, bytes can be
// sent), and as the carrier of the Jennic serial bootloader's messages.
#include <cstdint>
#include <string>
#include <vector>

#include "programmer/USB_Prog.h"
#include "programmer/USB_Prog_JennicMsg.h"

namespace programmer {

enum class TJennicRxState : uint8_t { jrsExpLength, jrsExpCmd, jrsExpData, jrsExpCS, jrsIdle };

enum class TJennicType : uint8_t { Unknown, JN5168 };

enum class TJennicPhases : uint8_t {
  jenIdle,
  jenInitReading,
  jenReadGetIDEtcWait,
  jenProgGetIDEtcWait,
  jenReadFLASH,
  jenProgWritingMAC,
  jenInitProg,
  jenDone,
  jenReadBlock,
  jenReadBlockWait,
  jenEraseFlashWait,
  JenProgramming,
};

enum class TJennicProgStates : uint8_t {
  jpsIdle,
  jpsBecomeIdle,
  jpsProgrammingModeStart,
  jpsProgrammingModeWait,
  jpsInitReadFlash,
  jpsReadFlashGetFlashID,
  jpsReadFlashNextPhase,
  jpsReadCode,
  jpsRequestEEROMIDWait,
  jpsSettingFlashTypeWait,
  jpsSettingStatusRegWait,
  jpsReadMAC_User,
  jpsReadMAC_Fixed,
  jpsWriteRAMWait,
  jpsExecuteRAMBootLoader,
  jpsReadFLASHWait,
  jpsReadRAMWait,
  jpsExecuteWait,
  jpsSendMAC,
  jpsSendMACWait,
  jpsEraseWait,
  jpsStartWritingFlash,
  jpsWriteFlashWait,
  jpsDone,
  jpsMAC_Written,
  jpsSendBaudrateWait,
};

std::string ProgStateToStr(TJennicProgStates S);
std::string JennicPhaseToStr(TJennicPhases P);

inline constexpr uint32_t kJennicFlashBytes = 0x20000;
// A console buffer holds the 'W' and at most this many bytes after it.
inline constexpr uint16_t kConsoleBufferLimit = 1023;

class TUSB_ProgJennic : public TUSB_Prog {
 public:
  explicit TUSB_ProgJennic(platform::TickSource clock = {}, PortListProvider* ports = nullptr);
  ~TUSB_ProgJennic() override;

  void ProcessRxMessage() override;
  void OurTimerEvent() override;
  bool CMD_ResetProg() override;

  // --- console ---
  // The default console sink: CR reports the line so far, LF is ignored.
  void ProcessJennicRxByte(uint8_t B);
  // Queues one byte for the Jennic's UART, only while no bootloader conversation runs.
  void Jennic_WriteTx(uint8_t B);
  bool bOurTxQueueBusy() const { return FTxQueue(kChannelJennic) != 0; }

  // --- bootloader messages ---
  void Process_JennicRx(uint8_t B);
  void Handle_JennicRxMsg();
  void SendMsg(const TMess& M);
  void JennicReset();
  void SendProgModeCmd();
  void SendFastCmd();

  // --- the programming state machine's frame ---
  void UpdateState();
  void SetProgState(TJennicProgStates S);
  void SetJenPhase(TJennicPhases P);
  void ResetComms();

  // --- image and chip ---
  void SetJennicTypeFromString(const std::string& S);
  void Jennic_EraseFlashData();
  void DecodeHeader();
  // Writes the RAM bootloader's bytes and the two zero bytes after them to `FileName`.
  bool ExportTheData(const std::string& FileName);

  // --- fields, with the system's names ---
  uint32_t TxAddr = 0;
  uint32_t TxEndAddr = 0;
  uint32_t TxSize = 0;
  TJennicRxState RxState = TJennicRxState::jrsIdle;
  uint8_t RxCS = 0;
  int32_t RxLength = 0;
  int32_t RxLen = 0;
  uint8_t RxCMD = 0;
  int32_t RxpData = 0;
  std::array<uint8_t, 256> RxData{};
  int32_t BlockRetry = 0;
  bool bWantsRx = false;
  bool bCommandFinished = false;
  uint32_t RxBaseAddr = 0;
  uint32_t RxAddr = 0;
  uint32_t RxEndAddr = 0;
  std::vector<uint8_t> JennicRxCode;  // $20001 bytes
  TJennicType FJennicType = TJennicType::Unknown;
  uint64_t FMAC_ReadFixed = ~0ULL;
  uint64_t FMAC_ReadUser = ~0ULL;
  bool bReadChipSuccessfully = false;
  bool bWrittenMAC = false;
  TJennicProgStates ProgState = TJennicProgStates::jpsBecomeIdle;
  TJennicPhases JenPhase = TJennicPhases::jenIdle;
  TJennicProgStates NextProgState = TJennicProgStates::jpsIdle;
  TJennicProgStates AfterExecuteState = TJennicProgStates::jpsIdle;
  TJennicProgStates AfterEraseState = TJennicProgStates::jpsIdle;
  int32_t BaudRateChangeTimer = 0;
  TReport OnJenReport;
  std::vector<uint8_t> Jennic_FlashData;  // $20000 bytes
  uint32_t OurTime = 0;
  uint32_t OurRetryCount = 0;
  TReadBytes Jennic_OnRx;
  std::string JennicRxStr;
  uint64_t MAC_New = ~0ULL;
  bool bWriteMAC = false;
  uint32_t RAMBase = 0;
  uint32_t RAMEnd = 0;
  std::vector<uint8_t> JennicRAM;  // $8001 bytes
  bool Jennic_bVerifyCode = true;

 private:
  void SendOneLetterCommand(uint8_t letter);
};

}  // namespace programmer
