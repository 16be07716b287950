// The Jennic programming sequence, run from the link's tick: the outer phase (the command in
// progress) and the inner state (the conversation with the chip's serial bootloader), with their
// names and setters, and the MAC decision. The replies and block transfers are in
// USB_Prog_JennicTransfer.cpp, the modal operations in USB_Prog_JennicModal.cpp.
#include <algorithm>
#include <array>

#include "platform/Strings.h"
#include "programmer/JennicRAMLoader.h"
#include "programmer/USB_Prog_Jennic.h"

namespace programmer {

namespace {

// Indexed by the enum's value, so the order must follow TJennicProgStates exactly. A new state
// needs its name here and a larger size; a missing name would leave a null pointer at the end.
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

// Indexed by TJennicPhases in the same way, so order and count must match that enum.
constexpr std::array<const char*, 12> kPhaseNames = {
    "jenIdle",         "jenInitReading", "jenReadGetIDEtcWait", "jenProgGetIDEtcWait",
    "jenReadFLASH",    "jenProgWritingMAC", "jenInitProg",      "jenDone",
    "jenReadBlock",    "jenReadBlockWait",  "jenEraseFlashWait", "JenProgramming",
};

using P = TJennicPhases;
using S = TJennicProgStates;

// Counted in OurTime from the 'p' command to the first bootloader message.
constexpr uint32_t kModeResetMs = 1200;
// This and the next constant count steps of the state machine in BaudRateChangeTimer, not
// milliseconds.
constexpr int32_t kFastCmdTick = 20;
constexpr int32_t kFlashIDTick = 40;
constexpr uint32_t kSetupReplyMs = 200;
constexpr uint32_t kFlashBlockReplyMs = 300;
// Channel 3, and a bit the programmer sets while it holds the Jennic: a setup reply is missed
// only once neither is set.
constexpr uint8_t kSetupBusyBits = 0x48;
// Stands both for a MAC the chip does not have yet and for no new MAC given, as the fields'
// initial values show.
constexpr uint64_t kNoMAC = ~0ULL;

std::string Hex16(uint64_t value) { return platform::IntToHex(value, 16); }

}  // namespace

std::string ProgStateToStr(TJennicProgStates S) {
  const size_t i = static_cast<size_t>(S);
  return i < kStateNames.size() ? kStateNames[i] : "jpsUnknown";
}

std::string JennicPhaseToStr(TJennicPhases P) {
  const size_t i = static_cast<size_t>(P);
  return i < kPhaseNames.size() ? kPhaseNames[i] : "jenUnknown";
}

// The report goes out before the assignment, so a callback that looks at ProgState still sees the
// old state. The leading space sets states apart from phases in the report.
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
  // The parser ignores bytes in this state, so a late reply to the abandoned command has no
  // effect.
  RxState = TJennicRxState::jrsIdle;
}

// The phase runs first and again after each state step that asks for it, so an ending is handled
// within one call. When a flash read gives up, the state goes through jpsBecomeIdle to jpsIdle,
// and jenReadFLASH then sees jpsIdle and becomes jenIdle.
void TUSB_ProgJennic::UpdateState() {
  do {
    PhaseStep();
  } while (StateStep());
}

void TUSB_ProgJennic::PhaseStep() {
  switch (JenPhase) {
    case P::jenIdle:
      OurRetryCount = 0;
      // With no command in progress, a state still waiting for the chip is wound down here.
      // RunCommand relies on this when it calls UpdateState before setting its phase.
      if (ProgState != S::jpsIdle && ProgState != S::jpsBecomeIdle) SetProgState(S::jpsBecomeIdle);
      break;
    case P::jenInitReading:
    case P::jenInitProg:
      // A conversation can start only from jpsIdle; from another state the phase falls back to
      // idle, which ends the command.
      if (ProgState == S::jpsIdle) {
        OurRetryCount = 0;
        SetProgState(S::jpsProgrammingModeStart);
        SetJenPhase(JenPhase == P::jenInitReading ? P::jenReadGetIDEtcWait : P::jenProgGetIDEtcWait);
      } else {
        SetJenPhase(P::jenIdle);
      }
      break;
    case P::jenReadGetIDEtcWait:
      if (ProgState != S::jpsIdle) break;
      // jpsIdle is reached on success and on failure alike. The flag tells them apart:
      // jpsProgrammingModeStart clears it and only a completed MAC read sets it.
      if (bReadChipSuccessfully) {
        StartFlashRead();
      } else {
        SetJenPhase(P::jenIdle);
      }
      break;
    case P::jenReadBlockWait:
      if (ProgState != S::jpsIdle) break;
      ReportRAMDump();
      // The state also becomes idle after a failure, so success is judged by whether the address
      // reached the end.
      bCommandFinished = RxAddr >= RxEndAddr;
      SetJenPhase(P::jenIdle);
      break;
    case P::jenProgGetIDEtcWait:
      if (ProgState != S::jpsIdle) break;
      // Must come before MACDecision, which sets the next phase itself; the other order would
      // overwrite that choice.
      SetJenPhase(P::jenIdle);
      if (bReadChipSuccessfully) MACDecision();
      break;
    case P::jenReadFLASH:
      // The read ends in jpsIdle (done: the chip stays in its bootloader) or fails there.
      if (ProgState == S::jpsIdle) SetJenPhase(P::jenIdle);
      break;
    case P::jenDone:
      SetJenPhase(P::jenIdle);
      break;
    case P::jenProgWritingMAC:
      if (ProgState != S::jpsIdle) break;
      if (bWrittenMAC) {
        Report("Writing MAC reported success");
        StartErase(S::jpsStartWritingFlash);
        SetJenPhase(P::JenProgramming);
      } else {
        // Without this the phase would wait for a MAC that can no longer come.
        Report("Writing the MAC failed");
        EndCommand();
      }
      break;
    case P::jenReadBlock:
      SetJenPhase(P::jenReadBlockWait);
      // This path skips jpsProgrammingModeStart, so it has to switch the received bytes to the
      // parser and set the faster tick itself. No 'p' command is sent, so the chip must already be
      // in its bootloader.
      bWantsRx = true;
      Jennic_TickTime = kJenCommandTickMs;
      StartRAMRead("Requesting RAM", RAMBase, RAMEnd, S::jpsIdle);
      break;
    case P::jenEraseFlashWait:
      break;
    case P::JenProgramming:
      // jpsDone is the good ending and jpsIdle the bad one, so a sequence that succeeds must not
      // pass through jpsIdle first.
      if (ProgState == S::jpsDone) {
        SetJenPhase(P::jenIdle);
      } else if (ProgState == S::jpsIdle) {
        Report("Programming became Idle???");
        EndCommand();
      }
      break;
  }
}

// Returns true when UpdateState should step again at once, false when the machine waits for the
// next tick or a reply.
bool TUSB_ProgJennic::StateStep() {
  TMess m;
  switch (ProgState) {
    case S::jpsBecomeIdle:
      UpdateProgressOfPhase(0, 1, 1, 1);
      bWantsRx = false;
      SetProgState(S::jpsIdle);
      Jennic_TickTime = kJenIdleTickMs;
      // Stepping again lets the phase see jpsIdle in this same call.
      return true;
    case S::jpsProgrammingModeStart:
      Report("Resetting Jennic");
      UpdateProgressOfPhase(static_cast<int32_t>(OurTime), 1600, 1, 5);
      bReadChipSuccessfully = false;
      bWantsRx = true;
      OurTime = 0;
      Jennic_TickTime = kJenCommandTickMs;
      SendProgModeCmd();
      SetProgState(S::jpsProgrammingModeWait);
      break;
    case S::jpsProgrammingModeWait:
      UpdateProgressOfPhase(static_cast<int32_t>(OurTime), 800, 1, 5);
      if (OurTime >= kModeResetMs) {
        MsgChangeBaud(m);
        SendRequest(m, S::jpsSendBaudrateWait, false);
        BaudRateChangeTimer = 0;
      }
      break;
    case S::jpsSendBaudrateWait:
      ++BaudRateChangeTimer;
      // Compared with == so that each message is sent once, at steps 20 and 40; with >= it would
      // be sent again at every later step.
      if (BaudRateChangeTimer == kFastCmdTick) {
        SendFastCmd();
      } else if (BaudRateChangeTimer == kFlashIDTick) {
        MsgReadFlashID(m);
        SendRequest(m, S::jpsRequestEEROMIDWait, false);
      }
      break;
    case S::jpsInitReadFlash:
      bCommandFinished = false;
      // The count starts at 0, so three starts go ahead and the fourth gives up. Each start reads
      // again from RxBaseAddr, not from where the last one stopped.
      if (++OurRetryCount >= kJenAttempts) return GiveUp("Reading the Jennic failed, giving up");
      OurTime = 0;
      bWantsRx = true;
      Jennic_TickTime = kJenCommandTickMs;
      RxAddr = RxBaseAddr;
      SendProgModeCmd();
      SetProgState(S::jpsReadFlashGetFlashID);
      break;
    case S::jpsReadFlashGetFlashID:
      if (OurTime >= 800) {
        MsgReadFlashID(m);
        SendRequest(m, S::jpsRequestEEROMIDWait, false);
      }
      break;
    case S::jpsRequestEEROMIDWait:
    case S::jpsSettingFlashTypeWait:
    case S::jpsSettingStatusRegWait:
      UpdateProgressOfPhase(static_cast<int32_t>(OurTime), kSetupReplyMs, 2, 5);
      if (OurTime >= kSetupReplyMs && (cStatus & kSetupBusyBits) == 0) {
        Report("No reply from the Jennic bootloader (" + ProgStateToStr(ProgState) + ")");
        // bReadChipSuccessfully is still false here during identification, so the waiting phase
        // ends the command once the state is idle.
        SetProgState(S::jpsBecomeIdle);
      }
      break;
    case S::jpsReadFlashNextPhase:
      // The end address is itself read, hence <=. With an end of $1FFFF and blocks of 128 bytes,
      // the last block starts at $1FF80, and the next address, $20000, ends the read.
      if (RxAddr <= RxEndAddr) {
        ReadNextFlashBlock();
      } else {
        SetProgState(S::jpsDone);
      }
      break;
    case S::jpsReadMAC_User:
      // Taken out before the next read starts, because that read reuses the same RAM copy and
      // range.
      FMAC_ReadUser = GetRAM_MAC(kJenUserMACAddr);
      Report("Read MAC User -> $" + Hex16(FMAC_ReadUser));
      StartRAMRead("Requesting MAC_Fixed", kJenFixedMACAddr, kJenFixedMACAddr + 8, S::jpsReadMAC_Fixed);
      break;
    case S::jpsReadMAC_Fixed:
      FMAC_ReadFixed = GetRAM_MAC(kJenFixedMACAddr);
      Report("Read MAC Fixed -> $" + Hex16(FMAC_ReadFixed));
      // Goes straight to jpsIdle, not through jpsBecomeIdle, so that bWantsRx and the faster tick
      // stay on for the flash read or erase that follows.
      SetProgState(S::jpsIdle);
      bReadChipSuccessfully = true;
      break;
    case S::jpsExecuteRAMBootLoader:
      StartExecute(kJenRAMLoaderEntry, S::jpsSendMAC);
      break;
    case S::jpsSendMAC:
      Report("Sending MAC");
      AfterExecuteState = S::jpsMAC_Written;
      MsgWriteMAC(m, MAC_New);
      SendRequest(m, S::jpsSendMACWait, true);
      break;
    case S::jpsMAC_Written:
      // After the MAC write the chip is reset and identified again. MACDecision then finds the new
      // MAC in place and goes on to the erase.
      SetProgState(S::jpsProgrammingModeStart);
      SetJenPhase(P::jenProgGetIDEtcWait);
      break;
    case S::jpsStartWritingFlash:
      return StartFlashWrite();
    case S::jpsWriteFlashWait:
      // The block is sent again only after 300 ms without progress, and the attempts are counted
      // so that a silent chip cannot hold the command forever.
      if (OurTime < kFlashBlockReplyMs) break;
      if (++OurRetryCount >= kJenAttempts) return GiveUp("Writing FLASH failed, giving up");
      Report("No reply for the FLASH block at $" + platform::IntToHex(TxAddr, 8) + ", sending it again");
      WriteNextFlashBlock();
      break;
    default:
      break;  // the replies move the others on
  }
  return false;
}

// Leaves the phase alone: the phase step ends it on seeing jpsIdle. While programming, that adds
// the "became Idle" report.
bool TUSB_ProgJennic::GiveUp(const std::string& Why) {
  Report(Why);
  SetProgState(S::jpsBecomeIdle);
  return true;
}

void TUSB_ProgJennic::EndCommand() {
  // A command that stops short returns channel 3 to the console, as its failures do.
  SetJenPhase(P::jenIdle);
  SetProgState(S::jpsBecomeIdle);
}

void TUSB_ProgJennic::MACDecision() {
  // The user MAC counts once it is written; until then the chip goes by its fixed one.
  const uint64_t current = FMAC_ReadUser != kNoMAC ? FMAC_ReadUser : FMAC_ReadFixed;
  if (current == MAC_New) {
    Report("MAC is already set correctly to $" + Hex16(current));
  } else {
    Report("MAC was $" + Hex16(current));
    if (MAC_New == kNoMAC) {
      // All ones is the unwritten value: writing it would spend the chip's one user MAC on nothing.
      Report("No new MAC given, the MAC stays as it is");
    } else if (FMAC_ReadUser == kNoMAC) {
      Report("Writing MAC User to -> $" + Hex16(MAC_New));
      SetJenPhase(P::jenProgWritingMAC);
      bWrittenMAC = false;
      // The phase is already set at this point, so EndCommand is needed to take it back to idle.
      if (!LoadRAMBootLoader()) return EndCommand();
      StartRAMWrite("Writing RAM Bootloader", kJenRAMLoaderBase, kJenRAMLoaderBase + kJenRAMLoaderSize,
                    S::jpsExecuteRAMBootLoader);
      return;
    } else {
      // Stops before the erase, so the flash keeps its content.
      Report("We cannot set the MAC address, it has been written already! Aborting!");
      return EndCommand();
    }
  }
  // Reached when the MAC is already right or none was given. The path that writes a MAC returns
  // earlier and gets here on its second pass, after the chip is identified again.
  StartErase(S::jpsStartWritingFlash);
  SetJenPhase(P::JenProgramming);
}

bool TUSB_ProgJennic::LoadRAMBootLoader() {
  std::vector<uint8_t> code;
  std::string error;
  if (!LoadJennicRAMLoader(JennicRAMLoaderFile, code, error)) {
    Report(error);
    Report("The MAC cannot be written without the RAM bootloader");
    return false;
  }
  std::fill(JennicRAM.begin(), JennicRAM.end(), 0);
  // Index 0 of the copy stands for kJenRAMLoaderBase. std::copy checks no bounds, so the loader
  // must fit in JennicRAM.
  std::copy(code.begin(), code.end(), JennicRAM.begin());
  return true;
}

uint64_t TUSB_ProgJennic::GetRAM_MAC(uint32_t Addr) {
  // All 8 bytes must lie in the range last transferred and in the buffer. After the fixed MAC's
  // read the range is $01001580 to $01001588, so only $01001580 passes.
  const bool inside = RAMEnd >= RAMBase + 8 && Addr >= RAMBase && Addr <= RAMEnd - 8 &&
                      Addr - RAMBase + 8 <= JennicRAM.size();
  if (!inside) {
    Report("Illegal RAM address!");
    // 0 differs from kNoMAC, so a refused read is not taken for a free user MAC that may be
    // written.
    return 0;
  }
  uint64_t mac = 0;
  for (uint32_t i = 0; i < 8; ++i) mac = (mac << 8) | JennicRAM[Addr - RAMBase + i];
  return mac;
}

}  // namespace programmer
