// Channel 3: console, channel commands, the bootloader reply parser and the image header report.
#include "programmer/USB_Prog_Jennic.h"

#include <algorithm>


namespace programmer {

TUSB_ProgJennic::TUSB_ProgJennic(platform::TickSource clock, PortListProvider* ports)
    : TUSB_Prog(std::move(clock), ports),
      JennicRxCode(kJennicFlashBytes + 1, 0),
      Jennic_FlashData(kJennicFlashBytes, 0xFF),
      JennicRAM(0x8001, 0) {
  Jennic_OnRx = [this](uint8_t B) { ProcessJennicRxByte(B); };
  Jennic_TickTime = 100;
}

TUSB_ProgJennic::~TUSB_ProgJennic() = default;

// bWantsRx decides for each byte whether the bootloader parser or the console sink gets it, so a
// change made while one byte is handled already applies to the next byte of the same frame.
void TUSB_ProgJennic::ProcessRxMessage() {
  if (Prog_RxTarget() == kChannelJennic) {
    const std::vector<uint8_t>& data = Prog_RxData();
    for (uint32_t i = 0; i < Prog_RxLength(); ++i) {
      const uint8_t b = data[i];
      if (bWantsRx) {
        Process_JennicRx(b);
      } else if (Jennic_OnRx) {
        Jennic_OnRx(b);
      }
    }
  }
  TUSB_Prog::ProcessRxMessage();
}

void TUSB_ProgJennic::OurTimerEvent() {
  // Time is added before the step, so the time-outs in UpdateState count the current tick. The
  // states set OurTime back to 0 when they start a wait.
  OurTime += Base_TickTime;
  UpdateState();
  TUSB_Prog::OurTimerEvent();
}

// Only the state is changed here. The next UpdateState turns it into jpsIdle, gives the bytes back
// to the console and lets the phase react.
void TUSB_ProgJennic::ResetSequences() { SetProgState(TJennicProgStates::jpsBecomeIdle); }

// --- console ---

void TUSB_ProgJennic::ProcessJennicRxByte(uint8_t B) {
  if (B == 10) return;
  if (B == 13) {
    Report(JennicRxStr);
    JennicRxStr.clear();
    return;
  }
  JennicRxStr += static_cast<char>(B);
}

// Bytes written before the tail buffer is sent share one message: 'A' then 'B' gives 'W' 'A' 'B'
// with Len 3. When there is no tail to extend, a new buffer starts with its own 'W'; with no free
// buffer the byte is dropped.
void TUSB_ProgJennic::Jennic_WriteTx(uint8_t B) {
  if (ProgState != TJennicProgStates::jpsIdle) return;
  const uint32_t tail = QueueTail(kChannelJennic);
  // Only a console buffer takes more bytes: a queued command or bootloader message must stay
  // exactly as it was built.
  if (tail != 0 && Buffer(tail).bConsole && Buffer(tail).Len < kConsoleBufferLimit) {
    TTxBuffer& buffer = Buffer(tail);
    buffer.Data[buffer.Len++] = B;
  } else {
    uint32_t n = 0;
    if (bGetFreeBuff(n)) {
      TTxBuffer& buffer = Buffer(n);
      buffer.Data[0] = 'W';
      buffer.Data[1] = B;
      buffer.Len = 2;
      buffer.bConsole = true;
      AddBuffToTxQueue(kChannelJennic, n);
    }
  }
  SendQueuedIfPossible();
}

// --- bootloader messages ---

void TUSB_ProgJennic::Process_JennicRx(uint8_t B) {
  // Both updates come before the switch, so the cases see counts that include this byte. For a
  // length byte of 3, RxLen is 1 and RxLength 2; the type leaves 1, so data follows, and the data
  // byte leaves 0, so the check byte is next.
  RxCS ^= B;
  --RxLength;
  switch (RxState) {
    case TJennicRxState::jrsExpLength:
      RxLen = int32_t(B) - 2;
      RxLength = int32_t(B) - 1;
      RxCS = B;
      RxState = TJennicRxState::jrsExpCmd;
      break;
    case TJennicRxState::jrsExpCmd:
      RxCMD = B;
      RxpData = 0;
      RxState = (RxLength > 0) ? TJennicRxState::jrsExpData : TJennicRxState::jrsExpCS;
      break;
    case TJennicRxState::jrsExpData:
      if (RxpData >= 0 && static_cast<size_t>(RxpData) < RxData.size()) RxData[RxpData] = B;
      ++RxpData;
      if (RxLength <= 0) RxState = TJennicRxState::jrsExpCS;
      break;
    case TJennicRxState::jrsExpCS:
      // Set before the handler runs, so a receive state chosen by the handler is not overwritten.
      // A message whose XOR is not 0 is dropped silently, and the next byte is taken as a length.
      RxState = TJennicRxState::jrsExpLength;
      if (RxCS == 0) Handle_JennicRxMsg();
      break;
    case TJennicRxState::jrsIdle:
      break;
  }
}

void TUSB_ProgJennic::SendMsg(const TMess& M) {
  const std::vector<uint8_t> data = JennicFrameData(M);
  if (!QueueMessage(kChannelJennic, data.data(), static_cast<uint32_t>(data.size()))) {
    Report("Send Jennic - No free buffer!!!");
  }
}

// The queue is flushed first so that messages still waiting there do not go out ahead of the
// command.
void TUSB_ProgJennic::SendOneLetterCommand(uint8_t letter) {
  FlushTxQueue(kChannelJennic);
  QueueMessage(kChannelJennic, &letter, 1);
}

void TUSB_ProgJennic::JennicReset() { SendOneLetterCommand('r'); }
void TUSB_ProgJennic::SendProgModeCmd() { SendOneLetterCommand('p'); }
void TUSB_ProgJennic::SendFastCmd() { SendOneLetterCommand('F'); }

// --- image and chip ---

void TUSB_ProgJennic::SetJennicTypeFromString(const std::string& S) {
  FJennicType = (S == "jn5168" || S == "JN5168") ? TJennicType::JN5168 : TJennicType::Unknown;
}

void TUSB_ProgJennic::Jennic_EraseFlashData() {
  // 0xFF is the erased value, which DecodeHeader then reports as an erased device.
  std::fill(Jennic_FlashData.begin(), Jennic_FlashData.end(), 0xFF);
}

void TUSB_ProgJennic::DecodeHeader() {
  ClearReports();
  for (const std::string& line : DecodeHeaderLines(Jennic_FlashData.data())) Report(line);
}

}  // namespace programmer
