// The frame of the Jennic programming state machine: the state and phase names, their setters
// and the steps that return channel 3 to console use. The programming sequence itself (reading
// the chip, writing the flash, the MAC) adds its phases and states to UpdateState and
// Handle_JennicRxMsg.
#include <array>

#include "programmer/USB_Prog_Jennic.h"

namespace programmer {

namespace {

constexpr std::array<const char*, 26> kStateNames = {
    "jpsIdle",
    "jpsBecomeIdle",
    "jpsProgrammingModeStart",
    "jpsProgrammingModeWait",
    "jpsInitReadFlash",
    "jpsReadFlashGetFlashID",
    "jpsReadFlashNextPhase",
    "jpsReadCode",
    "jpsRequestEEROMIDWait",
    "jpsSettingFlashTypeWait",
    "jpsSettingStatusRegWait",
    "jpsReadMAC_User",
    "jpsReadMAC_Fixed",
    "jpsWriteRAMWait",
    "jpsExecuteRAMBootLoader",
    "jpsReadFLASHWait",
    "jpsReadRAMWait",
    "jpsExecuteWait",
    "jpsSendMAC",
    "jpsSendMACWait",
    "jpsEraseWait",
    "jpsStartWritingFlash",
    "jpsWriteFlashWait",
    "jpsDone",
    "jpsMAC_Written",
    "jpsSendBaudrateWait",
};

constexpr std::array<const char*, 12> kPhaseNames = {
    "jenIdle",         "jenInitReading", "jenReadGetIDEtcWait", "jenProgGetIDEtcWait",
    "jenReadFLASH",    "jenProgWritingMAC", "jenInitProg",      "jenDone",
    "jenReadBlock",    "jenReadBlockWait",  "jenEraseFlashWait", "JenProgramming",
};

}  // namespace

std::string ProgStateToStr(TJennicProgStates S) {
  const size_t i = static_cast<size_t>(S);
  return i < kStateNames.size() ? kStateNames[i] : "jpsUnknown";
}

std::string JennicPhaseToStr(TJennicPhases P) {
  const size_t i = static_cast<size_t>(P);
  return i < kPhaseNames.size() ? kPhaseNames[i] : "jenUnknown";
}

void TUSB_ProgJennic::SetProgState(TJennicProgStates S) {
  if (OnJenReport) OnJenReport(" " + ProgStateToStr(S));
  ProgState = S;
}

void TUSB_ProgJennic::SetJenPhase(TJennicPhases P) {
  if (OnJenReport) OnJenReport(JennicPhaseToStr(P));
  JenPhase = P;
}

void TUSB_ProgJennic::ResetComms() {
  SetProgState(TJennicProgStates::jpsBecomeIdle);
  SetJenPhase(TJennicPhases::jenIdle);
  RxState = TJennicRxState::jrsIdle;
}

void TUSB_ProgJennic::UpdateState() {
  bool repeat = true;
  while (repeat) {
    repeat = false;
    if (JenPhase == TJennicPhases::jenIdle) {
      OurRetryCount = 0;
      if (ProgState != TJennicProgStates::jpsIdle && ProgState != TJennicProgStates::jpsBecomeIdle) {
        SetProgState(TJennicProgStates::jpsBecomeIdle);
      }
    }
    if (ProgState == TJennicProgStates::jpsBecomeIdle) {
      UpdateProgressOfPhase(0, 1, 1, 1);
      bWantsRx = false;
      SetProgState(TJennicProgStates::jpsIdle);
      Jennic_TickTime = 100;
      repeat = true;
    }
  }
}

void TUSB_ProgJennic::Handle_JennicRxMsg() {
  if (ProgState == TJennicProgStates::jpsIdle || ProgState == TJennicProgStates::jpsDone) {
    Report("Rx msg");
  }
}

}  // namespace programmer
