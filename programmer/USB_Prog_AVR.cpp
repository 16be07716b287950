// Channel 1: construction, the messages the host sends, the state machine and the replies.
#include "programmer/USB_Prog_AVR.h"

#include <algorithm>
#include <limits>

#include "platform/Strings.h"

namespace programmer {

namespace {

using S = TAVRProgStates;

// Walks a device through reset, erase, read, write and fuse sequences, one message and one reply
// at a time. A sequence starts when State is set to one of its Init values; UpdateState sends a
// command letter and enters a wait state, and Handle_AVRRxMsg matches the reply, moves State on
// and calls UpdateState again at once. The tick calls UpdateState too, which starts sequences and
// ends overdue waits. CurrAddr carries the position through reads and writes. Each sequence opens
// with 'r', and its status reply must be taken before the device sizes are used.
constexpr uint32_t kLongWaitMs = 10000;
constexpr uint32_t kShortWaitMs = 5000;
// Zero cannot mean unlimited here, because UpdateState reads 0 as a state that waits for nothing.
constexpr uint32_t kNoTimeOut = std::numeric_limits<uint32_t>::max();
constexpr uint32_t kInitTickMs = 40;
constexpr uint32_t kIdleTickMs = 100;

// How long a wait state waits for its reply; 0 for a state that waits for nothing.
uint32_t WaitLimit(TAVRProgStates state) {
  switch (state) {
    case S::apsResetWait:
    case S::apsEraseResetWait:
    case S::apsEraseWait:
    case S::apsEraseReset2Wait:
    case S::apsWriteEraseWait:
    case S::apsWriteEEWait:
    case S::apsWriteFusesResetWait:
    case S::apsWriteFusesWait:
      return kLongWaitMs;
    case S::apsReadResetWait:
    case S::apsReadWait:
    case S::apsReadEEResetWait:
    case S::apsReadEEWait:
    case S::apsWriteResetWait:
    case S::apsWriteWait:
    case S::apsWriteEEResetWait:
      return kShortWaitMs;
    case S::apsWriteFusesReset2Wait:
      return kNoTimeOut;  // the modal operation's own time-out ends this one
    default:
      return 0;
  }
}

uint32_t Addr24(const std::vector<uint8_t>& d, size_t i) {
  // Lowest byte first: 00 12 01 gives $011200. The caller must have checked that i + 2 lies inside
  // the frame.
  return uint32_t(d[i]) | uint32_t(d[i + 1]) << 8 | uint32_t(d[i + 2]) << 16;
}

}  // namespace

TUSB_ProgAVR::TUSB_ProgAVR(platform::TickSource clock, PortListProvider* ports)
    : TUSB_ProgJennic(std::move(clock), ports),
      AVR_FlashData(kAVRFlashBytes, 0xFF),
      AVR_EEROMData(kAVREEROMBytes, 0xFF) {
  State = S::apsInitIdle;
  OurTime = 0;
  AVR_TickTime = kIdleTickMs;
  AVR_EraseProgData();
  AVR_bValid = false;
  AVR_Speed = 4;
  for (int i = 0; i < 4; ++i) Fuse(i)->bWrite = false;
}

TUSB_ProgAVR::~TUSB_ProgAVR() = default;

void TUSB_ProgAVR::ProcessRxMessage() {
  if (Prog_RxTarget() == kChannelAVR) Handle_AVRRxMsg();
  TUSB_ProgJennic::ProcessRxMessage();
}

void TUSB_ProgAVR::OurTimerEvent() {
  // OurTime is advanced with the Base_TickTime of the tick that just passed, before the base call
  // can change it. UpdateState also runs first, so a new AVR_TickTime already counts when the link
  // picks the next interval.
  OurTime += Base_TickTime;
  UpdateState();
  TUSB_ProgJennic::OurTimerEvent();
}

void TUSB_ProgAVR::ResetSequences() {
  State = S::apsInitIdle;
  TUSB_ProgJennic::ResetSequences();
}

void TUSB_ProgAVR::AVR_EraseProgData() {
  std::fill(AVR_FlashData.begin(), AVR_FlashData.end(), 0xFF);
  std::fill(AVR_EEROMData.begin(), AVR_EEROMData.end(), 0xFF);
  AVR_ImplantCalType = TAVRImplantCalType::actNone;
  AVR_ImplantCSType = TAVRImplantCSType::acstNone;
}

// --- messages to the programmer ---

void TUSB_ProgAVR::SendChannelMessage(const uint8_t* data, uint32_t len) {
  // At most one message waits on this channel: one not yet sent is dropped in favour of the new
  // one. Setting OurTime to 0 makes each send start a fresh wait.
  FlushTxQueue(kChannelAVR);
  OurTime = 0;
  if (!QueueMessage(kChannelAVR, data, len)) Report("Send AVR - No free buffer!!!");
}

void TUSB_ProgAVR::SendCommand(uint8_t letter) { SendChannelMessage(&letter, 1); }

void TUSB_ProgAVR::SendAddressed(uint8_t letter, const std::vector<uint8_t>& copy, uint32_t count) {
  // Sized for a five-byte header and one flash page, so count must not exceed kAVRFlashPage. With
  // CurrAddr $012345 the address bytes are 45, 23 and 01.
  std::array<uint8_t, 5 + kAVRFlashPage> msg;
  msg[0] = letter;
  msg[1] = AVR_Speed;
  msg[2] = static_cast<uint8_t>(CurrAddr);
  msg[3] = static_cast<uint8_t>(CurrAddr >> 8);
  msg[4] = static_cast<uint8_t>(CurrAddr >> 16);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t a = uint64_t(CurrAddr) + i;
    msg[5 + i] = a < copy.size() ? copy[a] : 0xFF;
  }
  SendChannelMessage(msg.data(), 5 + count);
}

// --- the sequence ---

void TUSB_ProgAVR::ReportDetails() {
  std::string details;
  AVR_GetDetails(details);
  Report(details);
}

void TUSB_ProgAVR::EndSequence() {
  // State goes to apsInitIdle, not apsIdle, so that the next pass of UpdateState restores the
  // progress bar and the tick time. That pass follows at once if the caller repeats, otherwise on
  // the next tick.
  SendCommand('f');
  State = S::apsInitIdle;
}

void TUSB_ProgAVR::FailSequence(const std::string& why) {
  Report(why);
  bAVRFailed = true;
  EndSequence();
}

bool TUSB_ProgAVR::bRangeFits(uint32_t deviceSize, uint32_t copySize, const char* memory) {
  bRangeChecked = true;
  if (!AVR_bValid) {
    bAVRFailed = true;  // the details line has said "No AVR"
    EndSequence();
    return false;
  }
  const uint32_t limit = std::min(deviceSize, copySize);
  // The end is one past the last byte, so it may equal the limit: with a limit of $8000, $8000
  // passes and $8001 fails. A request that is too long is refused as a whole, not cut short.
  if (RequestedEnd > limit) {
    FailSequence(std::string("AVR ") + memory + " range ends at $" + platform::IntToHex(RequestedEnd, 6) +
                 ", past the $" + platform::IntToHex(limit, 6) + " bytes the device holds!");
    return false;
  }
  return true;
}

uint32_t TUSB_ProgAVR::ClampedEnd(uint32_t deviceSize, const std::vector<uint8_t>& copy) const {
  // The range check has kept the end inside both already; the copy's size bounds it in any case,
  // so no state indexes past the array whatever a status reported since.
  return std::min({EndAddr, deviceSize, static_cast<uint32_t>(copy.size())});
}

void TUSB_ProgAVR::UpdateState() {
  bool repeat = true;
  // Each pass handles one state. A case sets repeat when the next state can act without a reply;
  // waits and idle leave it false, which ends the loop.
  while (repeat) {
    repeat = false;
    switch (State) {
      case S::apsInitIdle:
        UpdateProgressOfPhase(0, 1, 1, 1);
        State = S::apsIdle;
        OurTime = 0;
        AVR_TickTime = kIdleTickMs;
        repeat = true;
        break;
      case S::apsIdle:
        OurRetryCount = 0;
        break;
      case S::apsInitReset:
        AVR_TickTime = kInitTickMs;
        bResetSucceeded = false;
        SendCommand('r');
        State = S::apsResetWait;
        break;
      case S::apsInitErase:
        AVR_TickTime = kInitTickMs;
        bEraseSucceeded = false;
        SendCommand('r');
        State = S::apsEraseResetWait;
        break;
      case S::apsEraseResetDone:
        if (AVR_bValid) {
          SendCommand('e');
          State = S::apsEraseWait;
        } else {
          EndSequence();
        }
        break;
      case S::apsEraseDone:
        bEraseSucceeded = true;
        SendCommand('r');
        State = S::apsEraseReset2Wait;
        break;
      case S::apsResetDone:
      case S::apsEraseReset2Done:
        EndSequence();
        repeat = true;
        break;
      case S::apsInitRead:
      case S::apsInitReadEE:
      case S::apsInitWrite:
      case S::apsInitWriteEE:
        AVR_TickTime = kInitTickMs;
        SendCommand('r');
        State = State == S::apsInitRead     ? S::apsReadResetWait
                : State == S::apsInitReadEE ? S::apsReadEEResetWait
                : State == S::apsInitWrite  ? S::apsWriteResetWait
                                            : S::apsWriteEEResetWait;
        break;
      case S::apsReadNext:
      case S::apsReadEENext: {
        const bool flash = State == S::apsReadNext;
        // The range is checked here and not when the read is requested, because the sizes have to
        // come from the device that has just answered 'r'. Later passes skip the check through
        // bRangeChecked.
        if (!bRangeChecked && !bRangeFits(flash ? AVR_FlashSize : AVR_EEROMSize,
                                          flash ? kAVRFlashBytes : kAVREEROMBytes, flash ? "flash" : "EEROM")) {
          repeat = true;
          break;
        }
        EndAddr = ClampedEnd(flash ? AVR_FlashSize : AVR_EEROMSize, flash ? AVR_FlashData : AVR_EEROMData);
        UpdateProgressOfPhase(static_cast<int32_t>(CurrAddr - AddrBase), static_cast<int32_t>(EndAddr - AddrBase), 1, 1);
        if (CurrAddr < EndAddr) {
          SendAddressed(flash ? 'F' : 'G', {}, 0);
          State = flash ? S::apsReadWait : S::apsReadEEWait;
        } else {
          EndSequence();
          repeat = true;
        }
        break;
      }
      case S::apsWriteResetDone:
        // Checked before 'e' is sent, so a refused range leaves the flash unerased. Both implant
        // calls also come before the first page, because pages are sent from AVR_FlashData itself.
        if (!bRangeFits(AVR_FlashSize, kAVRFlashBytes, "flash")) {
          repeat = true;
          break;
        }
        ImplantCalibration();
        ImplantChecksum();
        SendCommand('e');
        State = S::apsWriteEraseWait;
        break;
      case S::apsWriteNext:
        EndAddr = ClampedEnd(AVR_FlashSize, AVR_FlashData);
        UpdateProgressOfPhase(static_cast<int32_t>(CurrAddr - AddrBase), static_cast<int32_t>(EndAddr - AddrBase), 1, 1);
        if (CurrAddr >= EndAddr) {
          // A reset and identify closes every flash write.
          State = S::apsInitReset;
          repeat = true;
        } else if (CurrAddr % kAVRFlashPage == 0 &&
                   std::all_of(AVR_FlashData.begin() + CurrAddr, AVR_FlashData.begin() + CurrAddr + kAVRFlashPage,
                               [](uint8_t b) { return b == 0xFF; })) {
          // The erase before this loop left such a page blank, so it needs no message. The test
          // runs only at a page start, so it never covers parts of two pages, and repeat passes
          // over a run of blank pages in one call.
          CurrAddr += kAVRFlashPage;
          repeat = true;
        } else {
          SendAddressed('W', AVR_FlashData, kAVRFlashPage);
          State = S::apsWriteWait;
        }
        break;
      case S::apsWriteEENext:
        if (!bRangeChecked && !bRangeFits(AVR_EEROMSize, kAVREEROMBytes, "EEROM")) {
          repeat = true;
          break;
        }
        EndAddr = ClampedEnd(AVR_EEROMSize, AVR_EEROMData);
        UpdateProgressOfPhase(static_cast<int32_t>(CurrAddr - AddrBase), static_cast<int32_t>(EndAddr - AddrBase), 1, 1);
        if (CurrAddr < EndAddr) {
          // No erase precedes an EEROM write, so blank blocks are sent as well; skipping them
          // would leave the old contents in place.
          SendAddressed('X', AVR_EEROMData, kAVREEROMBlock);
          State = S::apsWriteEEWait;
        } else {
          EndSequence();
          repeat = true;
        }
        break;
      case S::apsInitWriteFuses:
        AVR_TickTime = kInitTickMs;
        SendCommand('r');
        bWriteFusesSucceeded = false;
        State = S::apsWriteFusesResetWait;
        break;
      case S::apsWriteFusesResetDone:
        if (!AVR_bValid) {
          EndSequence();
          repeat = true;
        } else if (!bSendFuses()) {
          // With nothing sent by bSendFuses there is no reply to wait for, so the sequence ends
          // here and counts as a success.
          SendCommand('f');
          State = S::apsInitIdle;
          ReportDetails();
          bWriteFusesSucceeded = true;
          repeat = true;
        } else {
          State = S::apsWriteFusesWait;
        }
        break;
      case S::apsWriteFusesDone:
        SendCommand('r');
        State = S::apsWriteFusesReset2Wait;
        break;
      case S::apsWriteFusesReset2Done:
        SendCommand('f');
        State = S::apsInitIdle;
        ReportDetails();
        // Success is decided here, after a fresh reset and status, and not by the reply to the
        // fuse write itself.
        bWriteFusesSucceeded = bFusesReadBack();
        repeat = true;
        break;
      default: {
        const uint32_t limit = WaitLimit(State);
        // Each send sets OurTime to 0, so at 40 ms a tick a limit of 5000 is reached on the 125th
        // tick. States with limit 0 are left alone.
        if (limit != 0 && OurTime >= limit) {
          State = S::apsInitIdle;  // no 'f': the programmer is lost
          bAVRFailed = true;
        }
        break;
      }
    }
  }
}

// --- replies ---

void TUSB_ProgAVR::StoreFlashBlock() {
  const std::vector<uint8_t>& d = Prog_RxData();
  if (Prog_RxLength() < 3 + kAVRFlashReadBlock) {
    FailSequence("AVR flash block reply too short!");
    return;
  }
  // The reply names a 256-byte block, not a byte address: bytes 12 and 01 give $0112 * 256 =
  // $11200.
  const uint32_t base = (uint32_t(d[1]) | uint32_t(d[2]) << 8) * 256;
  StoreReadBytes(AVR_FlashData, AVR_FlashSize, base, d.data() + 3, kAVRFlashReadBlock,
                 "AVR flash reply didn't advance the address!", S::apsReadNext);
}

void TUSB_ProgAVR::StoreEEROMBytes() {
  const std::vector<uint8_t>& d = Prog_RxData();
  // The count is read only when all five header bytes have arrived; a shorter frame gets 0 here
  // and fails the test below without using leftover bytes.
  const uint32_t count = Prog_RxLength() >= 5 ? uint32_t(d[3]) | uint32_t(d[4]) << 8 : 0;
  if (Prog_RxLength() < 5 || Prog_RxLength() < 5 + count) {
    FailSequence("AVR EEROM reply too short!");
    return;
  }
  const uint32_t base = uint32_t(d[1]) | uint32_t(d[2]) << 8;
  StoreReadBytes(AVR_EEROMData, AVR_EEROMSize, base, d.data() + 5, count,
                 "AVR EEROM reply didn't advance the address!", S::apsReadEENext);
}

void TUSB_ProgAVR::StoreReadBytes(std::vector<uint8_t>& host, uint32_t deviceSize, uint32_t base,
                                  const uint8_t* bytes, uint32_t count, const char* noAdvance,
                                  TAVRProgStates next) {
  // Each reply restarts the modal operation's timer, so a long read is not cut off for its total
  // time.
  CommandTimer = 0;
  const uint32_t limit = ClampedEnd(deviceSize, host);
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t a = uint64_t(base) + i;
    // Bytes outside the requested range are dropped: with AddrBase $80 and a limit of $180, a
    // block of $100 bytes at $100 fills $100 to $17F. CurrAddr still moves to $200, so the next
    // pass sees the end.
    if (a >= AddrBase && a < limit) host[a] = bytes[i];
  }
  const uint32_t after = base + count;
  if (after <= CurrAddr) {
    FailSequence(noAdvance);
    return;
  }
  CurrAddr = after;
  OurTime = 0;
  State = next;
}

void TUSB_ProgAVR::TakeNextAddress(TAVRProgStates next) {
  if (Prog_RxLength() < 4) {
    FailSequence("AVR write reply too short!");
    return;
  }
  const uint32_t addr = Addr24(Prog_RxData(), 1);
  // The reply, not the page size, decides where the next write starts, so it has to lie past
  // CurrAddr; otherwise the same page could be written over and over.
  if (addr <= CurrAddr) {
    FailSequence("AVR write reply didn't advance the address!");
    return;
  }
  CurrAddr = addr;
  OurTime = 0;
  CommandTimer = 0;
  State = next;
}

void TUSB_ProgAVR::Handle_AVRRxMsg() {
  const uint16_t length = Prog_RxLength();
  const uint8_t cmd = length > 0 ? Prog_RxData()[0] : 0;
  bool handled = false;
  // A status of another length is not taken, and it moves no sequence on: its fields would be
  // those of an earlier device.
  const bool status = cmd == 'S' && length == kAVRStatusLength;
  if (status) {
    AVR_ExtractStatus();
    handled = true;
  } else if (cmd == 'S') {
    Report("AVR status message length incorrect!");
  }
  bool update = false;
  switch (State) {
    case S::apsResetWait:
      if (status) {
        State = S::apsResetDone;
        ReportDetails();
        bResetSucceeded = AVR_bValid;
        update = true;
      }
      break;
    case S::apsEraseResetWait:
      if (status) {
        State = S::apsEraseResetDone;
        update = true;
      }
      // Other messages during an erase are swallowed without a dump, and the wait goes on.
      handled = true;
      break;
    case S::apsEraseWait:
      if (cmd == 'E') {
        State = S::apsEraseDone;
        update = true;
      }
      handled = true;
      break;
    case S::apsEraseReset2Wait:
    case S::apsReadResetWait:
    case S::apsReadEEResetWait:
    case S::apsWriteResetWait:
    case S::apsWriteEEResetWait:
      if (status) {
        State = State == S::apsEraseReset2Wait ? S::apsEraseReset2Done
                : State == S::apsReadResetWait ? S::apsReadNext
                : State == S::apsReadEEResetWait ? S::apsReadEENext
                : State == S::apsWriteResetWait  ? S::apsWriteResetDone
                                                 : S::apsWriteEENext;
        update = true;
      }
      ReportDetails();
      handled = true;
      break;
    case S::apsReadWait:
      if (cmd == 'F') {
        StoreFlashBlock();
        // Set even if the block was refused: FailSequence has then left State at apsInitIdle, and
        // UpdateState finishes the return to idle.
        handled = update = true;
      }
      break;
    case S::apsReadEEWait:
      if (cmd == 'G') {
        StoreEEROMBytes();
        handled = update = true;
      }
      break;
    case S::apsWriteEraseWait:
      if (cmd == 'E') {
        OurTime = 0;
        State = S::apsWriteNext;
        handled = update = true;
      }
      break;
    case S::apsWriteWait:
      if (cmd == 'W') {
        TakeNextAddress(S::apsWriteNext);
        handled = update = true;
      }
      break;
    case S::apsWriteEEWait:
      if (cmd == 'X') {
        TakeNextAddress(S::apsWriteEENext);
        handled = update = true;
      }
      break;
    case S::apsWriteFusesResetWait:
      if (status) State = S::apsWriteFusesResetDone;
      // Without a status State stays as it is, and the UpdateState call merely tests the wait's
      // limit.
      update = true;
      break;
    case S::apsWriteFusesWait:
      if (status) {
        OurTime = 0;
        State = S::apsWriteFusesDone;
        update = true;
      }
      break;
    case S::apsWriteFusesReset2Wait:
      if (status) State = S::apsWriteFusesReset2Done;
      update = true;
      break;
    default:
      break;
  }
  if (!handled) {
    std::string dump;
    RxDataToStr(dump);
    Report("AVR msg: " + dump);
  }
  // The next message leaves at once instead of on the next tick, so the wire stays busy.
  if (update) UpdateState();
}

}  // namespace programmer
