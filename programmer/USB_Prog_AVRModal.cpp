// The modal operations of channel 1: each starts a sequence and waits for it in the link's wait
// loop. None starts while another modal operation runs, so nothing of a running operation (its
// addresses, the host copies) is touched by one refused.
#include "programmer/USB_Prog_AVR.h"

namespace programmer {

bool TUSB_ProgAVR::RunSequence(TAVRProgStates start) {
  TCommandGuard active(bCMD_Active);
  CheckForConnection();
  if (!fbConnected) return false;
  bAVRFailed = false;
  State = start;
  UpdateState();
  WaitWhile([&] { return CommandTimer <= CMD_TO && State != TAVRProgStates::apsIdle; });
  if (State != TAVRProgStates::apsIdle) {
    // Given up (time-out or drop): a late reply must not move the abandoned sequence on.
    State = TAVRProgStates::apsInitIdle;
    UpdateState();
    bAVRFailed = true;
  }
  return fbConnected;
}

bool TUSB_ProgAVR::RunBlockCommand(TAVRProgStates start, uint32_t StartAddr, uint32_t Size) {
  if (!bMayStartCommand()) return false;
  CurrAddr = StartAddr;
  AddrBase = StartAddr;
  EndAddr = StartAddr + Size;
  RequestedEnd = uint64_t(StartAddr) + Size;
  bRangeChecked = false;
  if (!RunSequence(start)) return false;
  return !bAVRFailed && CurrAddr >= EndAddr && EndAddr != 0;
}

bool TUSB_ProgAVR::CMD_AVR_Reset() {
  if (!bMayStartCommand()) return false;
  return RunSequence(TAVRProgStates::apsInitReset) && bResetSucceeded && !bAVRFailed;
}

bool TUSB_ProgAVR::CMD_AVR_Erase() {
  if (!bMayStartCommand()) return false;
  AVR_EraseProgData();
  return RunSequence(TAVRProgStates::apsInitErase) && bEraseSucceeded && !bAVRFailed;
}

bool TUSB_ProgAVR::CMD_AVR_ReadFlash(uint32_t StartAddr, uint32_t Size) {
  return RunBlockCommand(TAVRProgStates::apsInitRead, StartAddr, Size);
}

bool TUSB_ProgAVR::CMD_AVR_ReadEEROM(uint32_t StartAddr, uint32_t Size) {
  return RunBlockCommand(TAVRProgStates::apsInitReadEE, StartAddr, Size);
}

bool TUSB_ProgAVR::CMD_AVR_WriteFlash(uint32_t StartAddr, uint32_t Size) {
  return RunBlockCommand(TAVRProgStates::apsInitWrite, StartAddr, Size);
}

bool TUSB_ProgAVR::CMD_AVR_WriteEEROM(uint32_t StartAddr, uint32_t Size) {
  return RunBlockCommand(TAVRProgStates::apsInitWriteEE, StartAddr, Size);
}

bool TUSB_ProgAVR::CMD_AVR_SetFuses(const std::string& Cmd) {
  if (!bMayStartCommand()) return false;
  if (!bParseFuseText(Cmd)) return false;
  return RunSequence(TAVRProgStates::apsInitWriteFuses) && bWriteFusesSucceeded && !bAVRFailed;
}

bool TUSB_ProgAVR::CMD_AVR_DISCONNECT() {
  if (!bMayStartCommand()) return false;
  SendCommand('d');
  return true;
}

bool TUSB_ProgAVR::CMD_AVR_Internal() {
  if (!bMayStartCommand()) return false;
  SendCommand('i');
  return true;
}

bool TUSB_ProgAVR::CMD_AVR_CopyBootCode() {
  if (!bMayStartCommand()) return false;
  SendCommand('u');
  return true;
}

}  // namespace programmer
