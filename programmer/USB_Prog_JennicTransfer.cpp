// The Jennic programming sequence's replies and transfers: requests and the states that wait for
// their replies, RAM and flash blocks, the flash write with its verify, and the RAM dump.
#include <algorithm>

#include "platform/Strings.h"
#include "programmer/USB_Prog_Jennic.h"

namespace programmer {

namespace {

using S = TJennicProgStates;

// Handle_JennicRxMsg compares RxCMD with these reply types; which one it expects depends on the
// wait state it is in.
constexpr uint8_t kReplyEraseFlash = 0x08;
constexpr uint8_t kReplyWriteFlash = 0x0A;
constexpr uint8_t kReplyReadFlash = 0x0C;
constexpr uint8_t kReplySetStatusReg = 0x10;
constexpr uint8_t kReplyWriteRAM = 0x1E;
constexpr uint8_t kReplyReadRAM = 0x20;
constexpr uint8_t kReplyExecute = 0x22;
constexpr uint8_t kReplyFlashID = 0x26;
constexpr uint8_t kReplySelectFlashType = 0x2D;
constexpr uint8_t kReplyWriteMAC = 0x39;
// A RAM block is sent this many times more after a bad reply before the command ends.
constexpr int32_t kRAMBlockRepeats = 3;
// A flash image is written in whole kilobytes, and never less than this far.
constexpr uint32_t kFlashWriteGrain = 0x3FF;
constexpr uint32_t kFlashWriteLeast = 0x38;

std::string Hex8(uint32_t value) { return platform::IntToHex(value, 8); }
std::string Hex2(uint8_t value) { return platform::IntToHex(value, 2); }

// Progress is counted in int32_t, so larger values stop at INT32_MAX instead of turning negative.
int32_t ProgressOf(uint32_t value) { return static_cast<int32_t>(std::min<uint32_t>(value, INT32_MAX)); }

}  // namespace

// The wait state is set before the message goes out, so a reply finds the state that expects it.
// With bRestartsCommandTimer false, CommandTimer keeps adding up over several requests, as in the
// flash type and status register steps; block transfers, erase and execute start it afresh.
void TUSB_ProgJennic::SendRequest(const TMess& M, TJennicProgStates WaitState, bool bRestartsCommandTimer) {
  RxState = TJennicRxState::jrsExpLength;
  OurTime = 0;
  if (bRestartsCommandTimer) CommandTimer = 0;
  SetProgState(WaitState);
  SendMsg(M);
}

// The current state decides how a frame is read. When idle or done it is merely reported, and in a
// state without a case here it is dropped.
void TUSB_ProgJennic::Handle_JennicRxMsg() {
  // The first data byte is the status, zero meaning success. The length is tested first, so an
  // empty reply counts as a failure and its data is not looked at.
  const bool ok = RxLen >= 1 && RxData[0] == 0;
  auto fits = [&](uint8_t type) { return ok && RxCMD == type; };
  TMess m;
  switch (ProgState) {
    case S::jpsIdle:
    case S::jpsDone:
      Report("Rx msg");
      break;
    case S::jpsRequestEEROMIDWait:
      // Three bytes are needed: the status and the two ID bytes used below.
      if (!fits(kReplyFlashID) || RxLen < 3) return Unexpected();
      Report(FlashChipName(RxData[1], RxData[2]));
      MsgSelectFlashType(m, FlashChipType(RxData[1], RxData[2]));
      SendRequest(m, S::jpsSettingFlashTypeWait, false);
      break;
    case S::jpsSettingFlashTypeWait:
      if (!fits(kReplySelectFlashType)) return Unexpected();
      Report("Clearing status register");
      MsgSetStatusReg(m, 0);
      SendRequest(m, S::jpsSettingStatusRegWait, false);
      break;
    case S::jpsSettingStatusRegWait:
      if (!fits(kReplySetStatusReg)) return Unexpected();
      Report("Status register cleared");
      StartRAMRead("Requesting MAC_User", kJenUserMACAddr, kJenUserMACAddr + 8, S::jpsReadMAC_User);
      break;
    case S::jpsWriteRAMWait:
      ReplyInWriteRAM(fits(kReplyWriteRAM));
      break;
    case S::jpsReadFLASHWait:
      // A failed read is the end; a reply of another type (late, after a repeat) is passed over.
      if (RxCMD == kReplyReadFlash || RxCMD == kReplyReadRAM) {
        // Only the status is judged here; ReplyInReadFlash still checks that enough data came.
        if (!ok) return Unexpected();
        ReplyInReadFlash(true);
      }
      break;
    case S::jpsReadRAMWait:
      ReplyInReadRAM(fits(kReplyReadRAM));
      break;
    case S::jpsExecuteWait:
      if (!fits(kReplyExecute)) return Unexpected();
      SetProgState(AfterExecuteState);
      break;
    case S::jpsSendMACWait:
      if (!fits(kReplyWriteMAC)) return Unexpected();
      bWrittenMAC = true;
      // The MAC write shares AfterExecuteState with StartExecute, so the follow-up state must be
      // in place before this wait is entered.
      SetProgState(AfterExecuteState);
      break;
    case S::jpsEraseWait:
      // Another reply type leaves the wait running; only an erase reply with a bad status ends the
      // sequence.
      if (RxCMD != kReplyEraseFlash) break;
      if (!ok) return Unexpected();
      Report("Erased the EEROM");
      SetProgState(AfterEraseState);
      break;
    case S::jpsWriteFlashWait:
      ReplyInWriteFlash(fits(kReplyWriteFlash));
      break;
    default:
      break;
  }
}

void TUSB_ProgJennic::Unexpected() {
  std::string text = "Unexpected Rx CMD = " + Hex2(RxCMD) + " data = ";
  // RxLen is held between zero and the buffer's size, so a bad length cannot make the report read
  // outside RxData.
  const int32_t shown = std::clamp<int32_t>(RxLen, 0, static_cast<int32_t>(RxData.size()));
  for (int32_t i = 0; i < shown; ++i) text += " " + Hex2(RxData[i]);
  Report(text);
  SetProgState(S::jpsBecomeIdle);
}

// --- RAM ---

void TUSB_ProgJennic::StartRAMTransfer(const std::string& Title, uint32_t Base, uint32_t End,
                                       TJennicProgStates Next) {
  // RAMBase ties device addresses to the copy: address A lives at JennicRAM[A - RAMBase]. RAMEnd
  // is exclusive and later serves the progress and the dump.
  Report(Title);
  RAMBase = Base;
  RAMEnd = End;
  NextProgState = Next;
  BlockRetry = 0;
}

void TUSB_ProgJennic::StartRAMWrite(const std::string& Title, uint32_t Base, uint32_t End,
                                    TJennicProgStates Next) {
  StartRAMTransfer(Title, Base, End, Next);
  TxAddr = Base;
  TxEndAddr = End;
  WriteNextRAMBlock();
}

void TUSB_ProgJennic::WriteNextRAMBlock() {
  // The copy in JennicRAM ends the transfer as surely as its end address does.
  const uint32_t end = std::min<uint64_t>(TxEndAddr, uint64_t(RAMBase) + JennicRAM.size());
  // Once nothing is left, or for an empty range, TxSize is zero and the sequence moves to
  // NextProgState without sending anything.
  TxSize = TxAddr < end ? std::min(end - TxAddr, kJenMaxBlock) : 0;
  if (TxSize == 0) {
    SetProgState(NextProgState);
    return;
  }
  Report("Sending RAM $" + Hex8(TxAddr) + " " + std::to_string(TxSize));
  TMess m;
  MsgWriteRAM(m, TxAddr, JennicRAM.data() + (TxAddr - RAMBase), TxSize);
  SendRequest(m, S::jpsWriteRAMWait, true);
}

void TUSB_ProgJennic::ReplyInWriteRAM(bool bFits) {
  // TxAddr has not moved yet, so calling WriteNextRAMBlock again sends the same block. Bad replies
  // one to three each cause a repeat; the fourth in a row gives up.
  if (!bFits) {
    // A bad reply repeats the block, but not for ever.
    if (++BlockRetry > kRAMBlockRepeats) {
      GiveUp("Writing RAM at $" + Hex8(TxAddr) + " failed, giving up after 3 retries");
      return;
    }
    Report("Writing RAM at $" + Hex8(TxAddr) + " failed, sending the block again");
    WriteNextRAMBlock();
    return;
  }
  TxAddr += TxSize;
  // The repeats are counted per block, so a good reply gives the next block its full allowance.
  BlockRetry = 0;
  OurTime = 0;
  UpdateProgressOfPhase(ProgressOf(TxAddr - RAMBase), ProgressOf(RAMEnd - RAMBase), 3, 5);
  WriteNextRAMBlock();
}

void TUSB_ProgJennic::StartRAMRead(const std::string& Title, uint32_t Base, uint32_t End,
                                   TJennicProgStates Next) {
  StartRAMTransfer(Title, Base, End, Next);
  RxAddr = Base;
  RxEndAddr = End;
  ReadNextRAMBlock();
}

void TUSB_ProgJennic::ReadNextRAMBlock() {
  const uint32_t count = RxAddr < RxEndAddr ? std::min(RxEndAddr - RxAddr, kJenMaxBlock) : 0;
  if (count == 0) {
    SetProgState(NextProgState);
    return;
  }
  TMess m;
  MsgReadRAM(m, RxAddr, static_cast<uint16_t>(count));
  SendRequest(m, S::jpsReadRAMWait, true);
}

void TUSB_ProgJennic::ReplyInReadRAM(bool bFits) {
  // This must give the same count as ReadNextRAMBlock asked for, which holds because RxAddr moves
  // only after the data is stored.
  const uint32_t asked = std::min(RxEndAddr - RxAddr, kJenMaxBlock);
  // The status byte is not data, hence the minus one. Bytes beyond the count asked for are
  // ignored.
  if (!bFits || RxLen - 1 < static_cast<int32_t>(asked)) return Unexpected();
  for (uint32_t i = 0; i < asked; ++i) {
    // Data that falls outside JennicRAM is dropped, yet RxAddr still advances, so the transfer
    // reaches its end.
    const uint64_t at = uint64_t(RxAddr) - RAMBase + i;
    if (at < JennicRAM.size()) JennicRAM[at] = RxData[1 + i];
  }
  RxAddr += asked;
  if (RxAddr >= RxEndAddr) {
    SetProgState(NextProgState);
  } else {
    ReadNextRAMBlock();
  }
}

void TUSB_ProgJennic::ReportRAMDump() {
  // The dump covers the range of the latest RAM transfer, cut to what JennicRAM can hold.
  const uint32_t size = std::min<uint64_t>(RAMEnd - RAMBase, JennicRAM.size());
  for (uint32_t row = 0; row < size; row += 16) {
    std::string hex;
    std::string text;
    for (uint32_t i = row; i < row + 16; ++i) {
      if (i > row) hex += ' ';
      // Blanks fill a short last row so that its text column lines up. With 20 bytes, the second
      // row shows 4 values and 12 blanks.
      if (i >= size) {
        hex += "  ";
        continue;
      }
      const uint8_t b = JennicRAM[i];
      hex += Hex2(b);
      text += (b >= 32 && b <= 127) ? static_cast<char>(b) : '.';
    }
    Report(Hex8(RAMBase + row) + "  " + hex + " ; " + text);
  }
}

// --- the flash ---

void TUSB_ProgJennic::StartErase(TJennicProgStates Next) {
  Report("Erasing EEROM");
  // Handle_JennicRxMsg goes to this state once the erase is confirmed.
  AfterEraseState = Next;
  TMess m;
  MsgEraseFlash(m);
  SendRequest(m, S::jpsEraseWait, true);
}

void TUSB_ProgJennic::StartExecute(uint32_t Addr, TJennicProgStates Next) {
  Report("Execute $" + Hex8(Addr));
  AfterExecuteState = Next;
  TMess m;
  MsgExecute(m, Addr);
  SendRequest(m, S::jpsExecuteWait, true);
}

bool TUSB_ProgJennic::StartFlashWrite() {
  bCommandFinished = false;
  // Each entry counts as an attempt, and the one that brings the count to kJenAttempts gives up
  // before sending anything.
  if (++OurRetryCount >= kJenAttempts) return GiveUp("Writing FLASH failed, giving up");
  OurTime = 0;
  bWantsRx = true;
  Jennic_TickTime = kJenCommandTickMs;
  TxAddr = 0;
  // Trailing 0xFF bytes equal erased flash and need no programming. If the last other byte is at
  // 0x1233, used is 0x1234 and the end becomes 0x13FF; a blank image gives used 0 and the end
  // 0x3FF.
  uint32_t used = kJennicFlashBytes;
  while (used > 0 && Jennic_FlashData[used - 1] == 0xFF) --used;
  // The write covers the image up to its last programmed byte in whole kilobytes, but never past
  // the image itself.
  TxEndAddr = std::max(std::max<uint32_t>(used, 1) | kFlashWriteGrain, kFlashWriteLeast);
  // TxEndAddr is inclusive here, unlike in the RAM transfers, so sizes are computed from TxEndAddr
  // + 1.
  TxEndAddr = std::min(TxEndAddr, kJennicFlashBytes - 1);
  Report("Writing FLASH from $" + Hex8(TxAddr) + " to $" + Hex8(TxEndAddr));
  WriteNextFlashBlock();
  UpdateProgressOfPhase(ProgressOf(TxAddr), ProgressOf(TxEndAddr + 1), 4, 5);
  return false;
}

// Returns true when a block was sent and false when TxAddr has passed the end, which tells
// ReplyInWriteFlash to finish.
bool TUSB_ProgJennic::WriteNextFlashBlock() {
  OurTime = 0;
  TxSize = TxAddr <= TxEndAddr ? std::min(TxEndAddr + 1 - TxAddr, kJenMaxBlock) : 0;
  if (TxSize == 0) return false;
  if (OnJenReport) {
    OnJenReport("Writing FLASH from $" + Hex8(TxAddr) + " to $" + Hex8(TxAddr + TxSize - 1));
  }
  TMess m;
  MsgWriteFlash(m, TxAddr, Jennic_FlashData.data() + TxAddr, TxSize);
  SendRequest(m, S::jpsWriteFlashWait, true);
  return true;
}

void TUSB_ProgJennic::ReplyInWriteFlash(bool bFits) {
  // Unlike a RAM block, a bad flash block is not repeated alone: the state goes back to the start
  // of the write, where StartFlashWrite resets TxAddr to zero.
  if (!bFits) {
    Report("Writing FLASH at $" + Hex8(TxAddr) + " failed, starting over");
    SetProgState(S::jpsStartWritingFlash);
    return;
  }
  // TxAddr advances only after the reply, so it marks the end of what the device has confirmed.
  TxAddr += TxSize;
  const bool sent = WriteNextFlashBlock();
  BlockRetry = 0;
  OurTime = 0;
  UpdateProgressOfPhase(ProgressOf(TxAddr), ProgressOf(TxEndAddr + 1), 4, 5);
  if (!sent) FinishFlashWrite();
}

void TUSB_ProgJennic::FinishFlashWrite() {
  if (!Jennic_bVerifyCode) {
    Report("Done, not verified - just presumed programmed");
    JennicReset();
    bCommandFinished = true;
    SetProgState(S::jpsDone);
    return;
  }
  Report("Starting verify");
  RxAddr = RxBaseAddr;
  // The read-back ends where the write ended, so the 0xFF filling up to the kilobyte boundary is
  // compared too.
  RxEndAddr = TxEndAddr;
  Report("Verifying FLASH from $" + Hex8(RxAddr) + " to $" + Hex8(RxEndAddr));
  ReadNextFlashBlock();
}

void TUSB_ProgJennic::StartFlashRead() {
  RxAddr = RxBaseAddr;
  // The end is inclusive and held to the last flash byte, whatever JennicReadEndAddr says.
  RxEndAddr = std::min(JennicReadEndAddr, kJennicFlashBytes - 1);
  Report("Reading FLASH from $" + Hex8(RxAddr) + " to $" + Hex8(RxEndAddr));
  // The phase set here matters at the end of the read: ReplyInReadFlash calls VerifyCode in
  // JenProgramming and FinishFlashRead otherwise.
  SetJenPhase(TJennicPhases::jenReadFLASH);
  SetProgState(S::jpsReadFlashNextPhase);
}

void TUSB_ProgJennic::ReadNextFlashBlock() {
  // RxAddr must not be past RxEndAddr here, since the subtraction is unsigned; ReplyInReadFlash
  // checks this before asking for another block.
  const uint32_t count = std::min(RxEndAddr + 1 - RxAddr, kJenMaxBlock);
  TMess m;
  MsgReadFlash(m, RxAddr, static_cast<uint16_t>(count));
  SendRequest(m, S::jpsReadFLASHWait, true);
  UpdateProgressOfPhase(ProgressOf(RxAddr - RxBaseAddr), ProgressOf(RxEndAddr + 1 - RxBaseAddr), 5, 5);
}

void TUSB_ProgJennic::ReplyInReadFlash(bool bFits) {
  const uint32_t asked = std::min(RxEndAddr + 1 - RxAddr, kJenMaxBlock);
  // A short reply is passed over like a stray one: the wait's time-out ends the command.
  if (!bFits || RxLen - 1 < static_cast<int32_t>(asked)) return;
  for (uint32_t i = 0; i < asked; ++i) {
    // JennicRxCode starts at RxBaseAddr, not at flash address zero, and data beyond its size is
    // dropped.
    const uint64_t at = uint64_t(RxAddr) - RxBaseAddr + i;
    if (at < JennicRxCode.size()) JennicRxCode[at] = RxData[1 + i];
  }
  RxAddr += asked;
  UpdateProgressOfPhase(ProgressOf(RxAddr - RxBaseAddr), ProgressOf(RxEndAddr + 1 - RxBaseAddr), 5, 5);
  if (RxAddr <= RxEndAddr) {
    ReadNextFlashBlock();
  } else if (JenPhase == TJennicPhases::JenProgramming) {
    VerifyCode();
  } else {
    FinishFlashRead();
  }
}

void TUSB_ProgJennic::FinishFlashRead() {
  Report("Read FLASH from $" + Hex8(RxBaseAddr) + " to $" + Hex8(RxEndAddr));
  bCommandFinished = true;
  SetProgState(S::jpsIdle);
}

void TUSB_ProgJennic::VerifyCode() {
  JennicReset();
  // Every address compared lies in both images: the end is at most the last flash byte.
  const uint32_t last = std::min(RxEndAddr, kJennicFlashBytes - 1);
  bool differs = false;
  for (uint32_t a = RxBaseAddr; a <= last; ++a) {
    // The received copy is indexed from RxBaseAddr, the image by absolute flash address.
    if (JennicRxCode[a - RxBaseAddr] != Jennic_FlashData[a]) {
      Report("Code failed to verify, first failure was at $" + Hex8(a));
      differs = true;
      break;
    }
  }
  if (!differs) {
    Report("Code verifies");
    // Both outcomes move to the same state; bCommandFinished, set only on a match, tells them
    // apart.
    bCommandFinished = true;
    SetProgState(S::jpsReadFlashNextPhase);
    return;
  }
  Report("Code fails to verify!!");
  // Whole 16-byte rows are printed. With RxBaseAddr at 0x24 the first row starts at 0x20, and its
  // first four Rx places stay blank because nothing was received for them.
  for (uint32_t row = RxBaseAddr / 16; row <= (last | 15) / 16; ++row) {
    std::string rx;
    std::string tx;
    for (uint32_t a = row * 16; a < row * 16 + 16; ++a) {
      rx += a >= RxBaseAddr ? Hex2(JennicRxCode[a - RxBaseAddr]) : "  ";
      tx += Hex2(Jennic_FlashData[a]);
    }
    Report(Hex8(row * 16) + " Rx: " + rx + " Tx: " + tx);
  }
  SetProgState(S::jpsReadFlashNextPhase);
}

}  // namespace programmer
