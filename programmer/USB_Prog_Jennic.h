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
// The channel's tick while a command talks to the bootloader, and otherwise.
inline constexpr uint32_t kJenCommandTickMs = 30;
inline constexpr uint32_t kJenIdleTickMs = 100;
// Starts and block time-outs of one command; the fourth ends it.
inline constexpr uint32_t kJenAttempts = 4;
// A console buffer holds the 'W' and at most this many bytes after it.
inline constexpr uint16_t kConsoleBufferLimit = 1023;

class TUSB_ProgJennic : public TUSB_Prog {
 public:
  explicit TUSB_ProgJennic(platform::TickSource clock = {}, PortListProvider* ports = nullptr);
  ~TUSB_ProgJennic() override;

  void ProcessRxMessage() override;
  void OurTimerEvent() override;
  void ResetSequences() override;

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

  // --- the programming sequence ---
  // One step of the machine: the phase step, then the state step, repeated while a step asks.
  void UpdateState();
  void SetProgState(TJennicProgStates S);
  void SetJenPhase(TJennicPhases P);
  void ResetComms();
  // The 8 bytes at `Addr` of the RAM copy, most significant first; 0 (with a report) outside it.
  uint64_t GetRAM_MAC(uint32_t Addr);

  // --- modal operations ---
  // Resets the Jennic into its application; refused while a command runs.
  bool CMD_Jennic_Reset();
  // Identifies the chip, reads its MACs and then the flash from 0 to JennicReadEndAddr into
  // JennicRxCode. The chip stays in its bootloader, so a CMD_Jennic_ReadBlock can follow.
  bool CMD_Jennic_ReadFlash();
  // Writes Jennic_FlashData (and MAC_New when it is given and the user MAC is still free), then
  // reads the flash back and compares when Jennic_bVerifyCode.
  bool CMD_Jennic_Programme();
  // Reads Size bytes of chip RAM from Base into JennicRAM (at most its size) and reports them.
  bool CMD_Jennic_ReadBlock(uint32_t Base, uint32_t Size);

  // The file of the RAM bootloader (the setting "JennicRAMLoaderFile"); read and checked only
  // when a MAC has to be written.
  void SetJennicRAMLoaderFile(const std::string& Path) { JennicRAMLoaderFile = Path; }

  // --- image and chip ---
  void SetJennicTypeFromString(const std::string& S);
  void Jennic_EraseFlashData();
  void DecodeHeader();
  // Writes the RAM bootloader, checked, in its file layout to `FileName`; false with a report
  // when the loader file cannot be read or fails its check, or the file cannot be written.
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
  std::string JennicRAMLoaderFile;
  // The last flash address the read command reads.
  uint32_t JennicReadEndAddr = kJennicFlashBytes - 1;

 private:
  void SendOneLetterCommand(uint8_t letter);

  // --- steps of the sequence ---
  void PhaseStep();
  bool StateStep();
  void SendRequest(const TMess& M, TJennicProgStates WaitState, bool bRestartsCommandTimer);
  // A RAM transfer reports its title and mirrors its range in JennicRAM; `Next` follows it.
  void StartRAMTransfer(const std::string& Title, uint32_t Base, uint32_t End, TJennicProgStates Next);
  void StartRAMWrite(const std::string& Title, uint32_t Base, uint32_t End, TJennicProgStates Next);
  void StartRAMRead(const std::string& Title, uint32_t Base, uint32_t End, TJennicProgStates Next);
  void WriteNextRAMBlock();
  void ReadNextRAMBlock();
  // False when nothing was left to send.
  bool WriteNextFlashBlock();
  void ReadNextFlashBlock();
  void StartErase(TJennicProgStates Next);
  void StartExecute(uint32_t Addr, TJennicProgStates Next);
  bool StartFlashWrite();
  void StartFlashRead();
  void FinishFlashWrite();
  void FinishFlashRead();
  void VerifyCode();
  void MACDecision();
  bool LoadRAMBootLoader();
  void ReportRAMDump();
  void Unexpected();
  // Reports why the command ends and sends the machine to jpsBecomeIdle; true (step again).
  bool GiveUp(const std::string& Why);
  // Ends the command in progress without success: phase idle, machine to jpsBecomeIdle.
  void EndCommand();
  // Handlers of one reply, by the state that waits for it.
  void ReplyInWriteRAM(bool bFits);
  void ReplyInReadRAM(bool bFits);
  void ReplyInReadFlash(bool bFits);
  void ReplyInWriteFlash(bool bFits);
  // Starts a programming-side command in `Phase`; false when one is already running.
  bool RunCommand(TJennicPhases Phase);
  // False while a modal operation runs (reported) or a command is still in progress.
  bool bMayStartJennicCommand();
};

}  // namespace programmer
