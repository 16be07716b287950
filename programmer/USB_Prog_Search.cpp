// Finding the programmer: which listed ports are programmers, and the search that offers them to
// the owner one after another until a good frame arrives.
#include <string>

#include "platform/Strings.h"
#include "programmer/USB_Prog.h"

namespace programmer {

namespace {
constexpr uint32_t kTrialPeriodMs = 201;
constexpr int32_t kFruitlessRoundsAllowed = 2;
}  // namespace

void TUSB_Prog::EnumAvailableProgrammers() {
  fbPortIsAProgrammer.fill(false);
  if (PortList == nullptr) return;
  uint32_t found = 0;
  for (const PortEntry& entry : PortList->ListPorts()) {
    if (!platform::StartsWith(entry.FriendlyName, kProgrammerName)) continue;
    ++found;
    if (entry.Number < fbPortIsAProgrammer.size()) fbPortIsAProgrammer[entry.Number] = true;
  }
  bNoProgrammersUnreported = false;
  if (found != 0) return;
  if (bEnumerating) {
    bNoProgrammersUnreported = true;
  } else {
    Report("No programmers detected");
  }
}

bool TUSB_Prog::bIsPortAProgrammer(int32_t Port) const {
  if (Port < 0 || Port > 255) return false;
  return fbPortIsAProgrammer[static_cast<size_t>(Port)];
}

void TUSB_Prog::SetProvisionalPort(uint32_t Port) {
  ProvisionalPort = Port;
  if (Port == 0 || Port == TxQueuePort) return;
  // Messages queued for one programmer must never reach another.
  if (TxQueuePort != 0) FlushAllTxQueues();
  TxQueuePort = Port;
}

void TUSB_Prog::FindPort() {
  ResetParser();
  PortSearchCount = 0;
  if (fbConnected) {
    // The search goes on after the current port: this is how the user moves to the next programmer.
    Set_bConnected(false);
  } else {
    ProvisionalPort = 0;
  }
  PortSearchTime = kTrialPeriodMs;
  PortSearchState = TPortSearchState::pssWaiting;
  PortSearchTick();
}

void TUSB_Prog::PortSearchTick() {
  if (!OnTryCommPort) return;
  PortSearchTime += Base_TickTime;
  switch (PortSearchState) {
    case TPortSearchState::pssIdle:
      ProvisionalPort = 0;
      PortSearchTime = kTrialPeriodMs;
      PortSearchState = TPortSearchState::pssWaiting;
      break;
    case TPortSearchState::pssWaiting:
      if (PortSearchTime >= kTrialPeriodMs) SearchTrial();
      break;
    case TPortSearchState::pssFailed:
      break;
  }
}

void TUSB_Prog::SearchTrial() {
  EnumAvailableProgrammers();
  PortSearchTime = 0;
  ResetParser();
  Set_bConnected(false);
  for (uint32_t port = ProvisionalPort + 1; port <= 255; ++port) {
    ProvisionalPort = port;
    if (fbPortIsAProgrammer[port] && OnTryCommPort && OnTryCommPort(port)) {
      SetProvisionalPort(port);
      return;
    }
  }
  ProvisionalPort = 0;
  ++PortSearchCount;
  if (PortSearchCount > kFruitlessRoundsAllowed) PortSearchState = TPortSearchState::pssFailed;
}

}  // namespace programmer
