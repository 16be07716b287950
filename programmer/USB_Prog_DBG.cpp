/*
 * Hands the bytes of the target's two serial ports to replaceable sinks and keeps a host copy of
 * its RAM fresh through a sweep driven by replies. A counted 'R' reply triggers the next step: the
 * next region's read, or, once the list has run through, one waiting write, or else a new pass. A
 * sequence number in each read request tells its reply from late ones. DBG_RegionUseList only sets
 * the starting point, so a reply has to arrive before anything is requested.
 */
#include "programmer/USB_Prog_DBG.h"

#include <algorithm>

#include "platform/Strings.h"

namespace programmer {

namespace {

// Frees a chain one record at a time, so a long list never recurses through its destructors.
template <typename T>
void FreeChain(std::unique_ptr<T>& head) {
  while (head) head = std::move(head->pNext);
}

uint8_t ParityLetter(TParity parity) {
  switch (parity) {
    case TParity::OddParity:
      return 'O';
    case TParity::EvenParity:
      return 'E';
    case TParity::NoParity:
      break;
  }
  return 'N';
}

}  // namespace

TUSB_ProgDBG::TUSB_ProgDBG(platform::TickSource clock, PortListProvider* ports)
    : TUSB_ProgDBGBase(std::move(clock), ports) {
  // These defaults assemble lines and can be replaced. They capture `this`, so a copy of them must
  // not outlive the object.
  DBG_OnRx1 = [this](uint8_t B) { DBG_ProcessRx1Byte(B); };
  DBG_OnRx2 = [this](uint8_t B) { DBG_ProcessRx2Byte(B); };
  DBG_TickTime = 100;
  DBG_Semaphore = 0;
}

TUSB_ProgDBG::~TUSB_ProgDBG() {
  DBG_RegionListClear();
  FreeChain(DBG_pWriteRegions);
}

void TUSB_ProgDBG::ProcessRxMessage() {
  if (Prog_RxTarget() == kChannelDebug) HandleDebugMessage(Prog_RxData().data(), Prog_RxLength());
  // Debug messages go on to the base class too, after they have been handled here.
  TUSB_ProgDBGBase::ProcessRxMessage();
}

// --- messages from the programmer ---

void TUSB_ProgDBG::HandleDebugMessage(const uint8_t* data, uint32_t length) {
  // An empty frame counts as command 0 and ends in the report below.
  const uint8_t cmd = length > 0 ? data[0] : 0;
  if (length > 0 && cmd == 1) {
    PassPortBytes(DBG_OnRx1, data, length);
  } else if (length > 0 && cmd == 2) {
    PassPortBytes(DBG_OnRx2, data, length);
  } else if (length > 0 && cmd == 'R') {
    StoreRamReply(data, length);
    // The bytes are stored even when the reply does not count; only the next request depends on
    // the match.
    if (ReplyCounts(data, length)) ContinueSweep();
  } else {
    Report("Had msg from Debug CMD = " + platform::IntToHex(cmd, 2) + " len " + std::to_string(length));
  }
}

void TUSB_ProgDBG::PassPortBytes(const TReadBytes& sink, const uint8_t* data, uint32_t length) {
  if (!sink) return;
  // A sink may rebind the port's sink while it runs (a mode change); this frame stays with it.
  const TReadBytes bound = sink;
  for (uint32_t i = 1; i < length; ++i) bound(data[i]);
}

// Layout: 'R', the sequence number, address low, address high, then the bytes. 'R' 05 10 01 AA
// puts $AA at $0110.
void TUSB_ProgDBG::StoreRamReply(const uint8_t* data, uint32_t length) {
  if (length <= 3) return;
  const uint32_t address = data[2] | (uint32_t(data[3]) << 8);
  // Whatever address and length the target sends, only bytes inside the host copy are kept.
  for (uint32_t i = 4; i < length; ++i) {
    const uint32_t at = address + (i - 4);
    if (at >= kDbgRamSize) break;
    DBG_RAM_DATA[at] = data[i];
  }
}

// A lost reply must not stall the sweep for good. After a read request DBG_TO is 5, so five
// replies with another number are ignored and the sixth counts.
bool TUSB_ProgDBG::ReplyCounts(const uint8_t* data, uint32_t length) {
  if (length >= 2 && data[1] == DBG_Semaphore) return true;
  if (DBG_TO > 0) {
    --DBG_TO;
    return false;
  }
  return true;
}

void TUSB_ProgDBG::ContinueSweep() {
  if (DBG_pNextRegion != nullptr) {
    SendReadRequest(*DBG_pNextRegion);
    // The cursor is a plain pointer into the chain DBG_pRegions owns, and null marks the end of a
    // pass.
    DBG_pNextRegion = DBG_pNextRegion->pNext.get();
  } else if (DBG_pWriteRegions) {
    SendWriteRequest(*DBG_pWriteRegions);
    DBG_pWriteRegions = std::move(DBG_pWriteRegions->pNext);
    // A write carries no sequence number, so with no tolerance left the next 'R' reply counts
    // whatever number it holds.
    DBG_TO = 0;
  } else if (DBG_pRegions) {
    DBG_pNextRegion = DBG_pRegions.get();
    SendReadRequest(*DBG_pNextRegion);
    DBG_pNextRegion = DBG_pNextRegion->pNext.get();
    // Reports the finished pass when the first read of the next one is already queued. It comes
    // last so that the handler may clear or rebuild the list.
    ReadRamDone(true);
  } else {
    ReadRamDone(true);
  }
}

void TUSB_ProgDBG::SendReadRequest(const TRegion& region) {
  // A new number for each request, wrapping from 255 to 0, keeps a late reply to the previous one
  // from matching.
  DBG_Semaphore = static_cast<uint8_t>(DBG_Semaphore + 1);
  DBG_TO = kDbgReplyTolerance;
  const uint8_t msg[] = {'R', DBG_Semaphore, static_cast<uint8_t>(region.Base & 0xFF),
                         static_cast<uint8_t>((region.Base >> 8) & 0xFF), static_cast<uint8_t>(region.Length)};
  QueueMessage(kChannelDebug, msg, sizeof msg);
}

// Three bytes for $0110 go out as 'W' 10 01 03 and the data, seven bytes in all.
void TUSB_ProgDBG::SendWriteRequest(const TWriteRegion& write) {
  std::array<uint8_t, 4 + kDbgWriteMax> msg{};
  msg[0] = 'W';
  msg[1] = static_cast<uint8_t>(write.Base & 0xFF);
  msg[2] = static_cast<uint8_t>((write.Base >> 8) & 0xFF);
  const uint32_t n = std::min(write.Length, kDbgWriteMax);
  msg[3] = static_cast<uint8_t>(n);
  std::copy_n(write.Data.begin(), n, msg.begin() + 4);
  QueueMessage(kChannelDebug, msg.data(), 4 + n);
}

void TUSB_ProgDBG::ReadRamDone(bool bSucceeded) {
  if (DBG_OnReadRAM) DBG_OnReadRAM(bSucceeded);
}

// --- requests from the host ---

void TUSB_ProgDBG::DBG_SerialPortSetup(int32_t PORT, int32_t BaudRate, int32_t StopBits, TParity Parity) {
  // Unsigned for the byte split, low byte first: 115200 is $01C200 and goes out as 00 C2 01. PORT
  // becomes an ASCII digit.
  const uint32_t baud = static_cast<uint32_t>(BaudRate);
  const uint8_t msg[] = {static_cast<uint8_t>('0' + PORT),       static_cast<uint8_t>(StopBits),
                         static_cast<uint8_t>(baud & 0xFF),      static_cast<uint8_t>((baud >> 8) & 0xFF),
                         static_cast<uint8_t>((baud >> 16) & 0xFF), ParityLetter(Parity)};
  QueueMessage(kChannelDebug, msg, sizeof msg);
}

void TUSB_ProgDBG::DBG_DebugOnISPPins(bool bUseISP) {
  const uint8_t msg[] = {static_cast<uint8_t>(bUseISP ? 'i' : 'd')};
  QueueMessage(kChannelDebug, msg, sizeof msg);
}

void TUSB_ProgDBG::DBG_RegionListClear() {
  // The cursor points into the chain about to be freed, so it is cleared first.
  DBG_pNextRegion = nullptr;
  FreeChain(DBG_pRegions);
}

void TUSB_ProgDBG::DBG_RegionListAdd(int32_t Base, int32_t Length) {
  if (Base < 0 || Base >= int32_t(kDbgRamSize)) return;
  // Added in 64 bits so that a huge Length cannot overflow; a negative one counts as 0 and adds
  // nothing.
  const int32_t end = std::min<int64_t>(int64_t(Base) + std::max(Length, 0), kDbgRamSize);
  for (int32_t at = Base; at < end; at += kDbgReadPieceMax) {
    auto piece = std::make_unique<TRegion>();
    piece->Base = static_cast<uint32_t>(at);
    piece->Length = static_cast<uint32_t>(std::min<int32_t>(kDbgReadPieceMax, end - at));
    // Adding at the head reverses the order: 300 bytes from 0 become pieces at 0, 120 and 240 (the
    // last of 60 bytes), and the sweep reads 240 first.
    piece->pNext = std::move(DBG_pRegions);
    DBG_pRegions = std::move(piece);
  }
}

void TUSB_ProgDBG::DBG_RegionUseList() {
  DBG_pNextRegion = DBG_pRegions.get();
  if (!DBG_pRegions) ReadRamDone(false);
}

void TUSB_ProgDBG::DBG_WriteRegion(uint32_t Base, uint32_t Length, const uint8_t* pData) {
  auto write = std::make_unique<TWriteRegion>();
  write->Base = Base;
  // The bytes are copied, so the caller's buffer is free on return. A null pData still queues a
  // record, with length 0.
  write->Length = pData != nullptr ? std::min(Length, kDbgWriteMax) : 0;
  if (pData != nullptr) std::copy_n(pData, write->Length, write->Data.begin());
  write->pNext = std::move(DBG_pWriteRegions);
  DBG_pWriteRegions = std::move(write);
}

// --- the default byte sinks ---

void TUSB_ProgDBG::DBG_ProcessRx1Byte(uint8_t B) { ProcessRxByte(B, DBG_Rx1Str, DBG_OnRx1Str); }

void TUSB_ProgDBG::DBG_ProcessRx2Byte(uint8_t B) { ProcessRxByte(B, DBG_Rx2Str, DBG_OnRx2Str); }

void TUSB_ProgDBG::ProcessRxByte(uint8_t B, std::string& line, const TReadString& event) {
  // With no event set, bytes are dropped, so the line does not grow unread.
  if (!event || B == 10) return;
  if (B != 13) line += static_cast<char>(B);
  if (B == 13 || line.size() >= kDbgLineLimit) {
    // The line is moved out and emptied before the call, so bytes that arrive while the handler
    // runs start a new line. A CR alone hands on an empty string.
    const std::string done = std::move(line);
    line.clear();
    event(done);
  }
}

}  // namespace programmer
