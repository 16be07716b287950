// The Jennic channel's modal operations. Each refuses to start while another command runs, starts
// its phase and waits, pumping, until the phase returns to idle, CMD_TO passes without a request
// sent, or the programmer is lost; a command left running then is stopped, with a report.
#include <cstdint>

#include "platform/Strings.h"
#include "platform/TextFile.h"
#include "programmer/JennicRAMLoader.h"
#include "programmer/USB_Prog_Jennic.h"

namespace programmer {

namespace {
using P = TJennicPhases;
using S = TJennicProgStates;
constexpr uint32_t kJennicResetWaitMs = 100;
}  // namespace

bool TUSB_ProgJennic::bMayStartJennicCommand() {
  if (!bMayStartCommand()) return false;
  return ProgState == S::jpsIdle || JenPhase == P::jenIdle;
}

bool TUSB_ProgJennic::RunCommand(TJennicPhases Phase) {
  if (!bMayStartJennicCommand()) return false;
  bCMD_Active = true;
  CheckForConnection();
  bool finished = false;
  if (fbConnected) {
    bCommandFinished = false;
    UpdateState();  // a machine left in a wait state returns to idle first
    SetJenPhase(Phase);
    UpdateState();
    WaitWhile([&] { return JenPhase != P::jenIdle && CommandTimer <= CMD_TO; });
    if (JenPhase != P::jenIdle) {
      Report(fbConnected ? "No reply from the Jennic, giving up" : "The programmer was lost");
      ResetComms();
    }
    finished = fbConnected && bCommandFinished;
  }
  bCMD_Active = false;
  return finished;
}

bool TUSB_ProgJennic::CMD_Jennic_Reset() {
  if (!bMayStartCommand() || JenPhase != P::jenIdle || ProgState != S::jpsIdle) return false;
  bCMD_Active = true;
  CheckForConnection();
  if (fbConnected) {
    JennicReset();
    // Out of its bootloader the chip's bytes are console bytes again (after a read they were not).
    SetProgState(S::jpsBecomeIdle);
    WaitWhile([&] { return CommandTimer < kJennicResetWaitMs; });
  }
  bCMD_Active = false;
  return fbConnected;
}

bool TUSB_ProgJennic::CMD_Jennic_ReadFlash() { return RunCommand(P::jenInitReading); }

bool TUSB_ProgJennic::CMD_Jennic_Programme() { return RunCommand(P::jenInitProg); }

bool TUSB_ProgJennic::CMD_Jennic_ReadBlock(uint32_t Base, uint32_t Size) {
  if (!bMayStartJennicCommand()) return false;
  // The block is read into the RAM copy, which it must fit, and its end must be an address.
  if (Size > JennicRAM.size() || Base > UINT32_MAX - Size) {
    Report("A RAM block of " + std::to_string(Size) + " bytes from $" + platform::IntToHex(Base, 8) +
           " cannot be read");
    return false;
  }
  RAMBase = Base;
  RAMEnd = Base + Size;
  return RunCommand(P::jenReadBlock);
}

bool TUSB_ProgJennic::ExportTheData(const std::string& FileName) {
  std::vector<uint8_t> code;
  std::string error;
  if (!LoadJennicRAMLoader(JennicRAMLoaderFile, code, error)) {
    Report(error);
    return false;
  }
  if (!platform::WriteFileAtomic(FileName, SealJennicRAMLoader(code), &error)) {
    Report("Cannot write " + FileName + ": " + error);
    return false;
  }
  return true;
}

}  // namespace programmer
