// The modal operations of the system channel. Each refuses to start while another runs, and waits
// by pumping: the link's tick and the owner's pump run inside the wait, so received frames,
// further ticks and the window's buttons keep working.
#include "programmer/USB_Prog.h"

namespace programmer {

namespace {
constexpr uint32_t kResetWaitMs = 51;
constexpr uint32_t kVoltageRoundMs = 501;
constexpr uint32_t kVoltageSettleMs = 61;
constexpr int kVoltageRounds = 4;

}  // namespace

void TUSB_Prog::PumpOnce() {
  ProcessATimerMessage();
  Pump(MsUntilTick());
}

bool TUSB_Prog::bMayStartCommand() {
  if (!bCMD_Active) return true;
  Report("Programmer busy - command refused");
  return false;
}

void TUSB_Prog::CheckForConnection() {
  if (fbConnected) return;
  FindPort();
  // Bounded by CMD_TO: without a port handler the search never leaves the waiting state.
  CommandTimer = 0;
  while (PortSearchState == TPortSearchState::pssWaiting && CommandTimer <= CMD_TO) PumpOnce();
}

bool TUSB_Prog::CMD_ResetProg() {
  if (!bMayStartCommand()) return false;
  ResetSequences();
  TCommandGuard active(bCMD_Active);
  CheckForConnection();
  if (!fbConnected) return false;
  Send_ResetProg();
  WaitWhile([&] { return CommandTimer < kResetWaitMs; });
  return fbConnected;
}

bool TUSB_Prog::CMD_RequestVersion(std::string& S) {
  S.clear();
  if (!bMayStartCommand()) return false;
  TCommandGuard active(bCMD_Active);
  CheckForConnection();
  if (!fbConnected) return false;
  Send_RequestVersion();
  WaitWhile([&] { return CommandTimer <= CMD_TO && !bHaveVersion; });
  if (bHaveVersion) S = VersionString;
  return bHaveVersion;
}

bool TUSB_Prog::CMD_SetVoltage(double V) {
  if (!bMayStartCommand()) return false;
  const uint8_t P = VoltageToPWM(V);
  if (P == Prog_PWM_Voltage) return true;
  TCommandGuard active(bCMD_Active);
  CheckForConnection();
  if (!fbConnected) return false;
  for (int round = 0; round < kVoltageRounds; ++round) {
    Set_Voltage_PWM(P);
    WaitWhile([&] { return !bPWMClose(P, Prog_PWM_Voltage) && CommandTimer < kVoltageRoundMs; });
    if (!fbConnected) return false;
    if (bPWMClose(P, Prog_PWM_Voltage)) break;
  }
  if (!bPWMClose(P, Prog_PWM_Voltage)) return false;
  WaitWhile([&] { return CommandTimer < kVoltageSettleMs; });
  return true;
}

}  // namespace programmer
