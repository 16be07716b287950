/*
 * Turns the bytes of two serial formats into readable report lines, one line per message with a
 * good checksum. The shared base holds the data buffer, little-endian readers and the report
 * callback. Board messages are framed by a start byte with stuffing, and field tables supply both
 * their data length and their text, so the variants differ only in tables. Bootloader messages
 * start with a length byte instead, and a type table decides how each is shown. In both, NewByte
 * drives the state machine and calls MessageText once the checksum comes out as zero.
 */
#include "programmer/Protocol.h"

#include <string_view>

#include "assembler/EncodeID.h"
#include "platform/Strings.h"

namespace programmer {

// --- the base ---

uint8_t TProtocol::DataAt(int32_t i) const {
  // An index outside the buffer reads as 0, so the multi-byte readers need no range check of their
  // own.
  return (i >= 0 && i < kProtocolDataSize) ? FRxData[static_cast<size_t>(i)] : 0;
}

// Low byte first: 0x34, 0x12 reads as 0x1234. The wider readers build on this one.
uint32_t TProtocol::LE16(int32_t i) const { return DataAt(i) | (uint32_t(DataAt(i + 1)) << 8); }

uint32_t TProtocol::LE24(int32_t i) const { return LE16(i) | (uint32_t(DataAt(i + 2)) << 16); }

uint32_t TProtocol::LE32(int32_t i) const { return LE24(i) | (uint32_t(DataAt(i + 3)) << 24); }

// When the buffer is full the byte is dropped and false returned; the callers take that as the end
// of the data.
bool TProtocol::StoreByte(uint8_t B) {
  if (FRxpData < 0 || FRxpData >= kProtocolDataSize) return false;
  FRxData[static_cast<size_t>(FRxpData++)] = B;
  return true;
}

void TProtocol::DoReport(const std::string& S) {
  if (OnReport) OnReport(S);
}

// --- the board format ---

namespace {

constexpr uint8_t kBoardStart = 0xA7;
// The byte after this one has 0xA6 added to it, modulo 256, so that neither special value appears
// inside a message: 0xA7 travels as A6 01 and 0xA6 as A6 00.
constexpr uint8_t kBoardStuff = 0xA6;

constexpr uint8_t kSetValues = 0x62;
constexpr uint8_t kRetrySoon = 0x69;
constexpr uint8_t kSuccess = 0x6B;

// A command code and the text that opens its report line.
struct TBoardCommand {
  uint8_t Code;
  const char* Head;
};

// The commands every variant knows; the data of those with fields come from their layouts.
constexpr TBoardCommand kBoardCommands[] = {
    {0x60, "[A>J] maTest"},         {0x61, "[J>A] mjTestAck"},       {kSetValues, "[A>J] maSetValues"},
    {0x63, "[J>A] mjSetValuesAck"}, {0x65, "[J>A] mjBusy"},          {0x67, "[J>A] mjRetryFromCold"},
    {kRetrySoon, "[J>A] maRetrySoon"}, {kSuccess, "[J>A] maSuccess"},
};

// Null marks an unknown code, which CommandLength turns into -1.
const TBoardCommand* FindBoardCommand(uint8_t code) {
  for (const TBoardCommand& c : kBoardCommands) {
    if (c.Code == code) return &c;
  }
  return nullptr;
}

using F = TFieldForm;

// The tables are built on first use, so a decoder made while another unit's statics are being
// initialised never meets an unbuilt one.
const std::vector<TFieldSpec>& RetrySoonFields() {
  // Each row gives offset, width in bytes, form and label. These three add up to 6 data bytes.
  static const std::vector<TFieldSpec> fields = {
      {0, 3, F::ID, "trans "}, {3, 1, F::D, "channel "}, {4, 2, F::H4, "Pan $"}};
  return fields;
}

int32_t LayoutLength(const std::vector<TFieldSpec>& fields) {
  // Only the last row is looked at, so a table must end with the field that ends the message. For
  // RetrySoon that is 4 + 2 = 6; a misplaced last row would make the parser expect the checksum at
  // the wrong byte.
  return fields.empty() ? 0 : fields.back().Offset + fields.back().Width;
}

// The measurement of one wire: its number, value, count, thermistor and coil impedance.
void AddWireGroup(std::vector<TFieldSpec>& fields, uint8_t at, const std::string& wire) {
  // One group fills 11 bytes (1 + 4 + 2 + 2 + 2), the stride L8SetValues relies on.
  fields.push_back({at, 1, F::D, "#"});
  fields.push_back({uint8_t(at + 1), 4, F::H8, wire + " $"});
  fields.push_back({uint8_t(at + 5), 2, F::D, wire + " cnt "});
  fields.push_back({uint8_t(at + 7), 2, F::H4, "therm "});
  fields.push_back({uint8_t(at + 9), 2, F::D, "coil z "});
}

std::vector<TFieldSpec> L8SetValues() {
  std::vector<TFieldSpec> fields = {{0, 1, F::H2, "tag "}};
  // Byte 0 is the tag, so wire 0 starts at 1 and wire 7 at 1 + 77 = 78. Its group ends at 88, and
  // the fixed fields follow from 89, for 99 bytes in all.
  for (uint8_t n = 0; n < 8; ++n) AddWireGroup(fields, uint8_t(1 + 11 * n), "w" + std::to_string(n));
  fields.insert(fields.end(), {{89, 3, F::ID, "tag "},
                               {92, 3, F::ID, "trans "},
                               {95, 1, F::D, "channel "},
                               {96, 2, F::H4, "Pan $"},
                               {98, 1, F::R, ""}});
  return fields;
}

// 30 data bytes, or 31 with the channels byte, which has to stay last because it sets the length.
std::vector<TFieldSpec> LSuccess(bool withChannels) {
  std::vector<TFieldSpec> fields = {
      {0, 3, F::ID, "trans "},      {3, 1, F::D, "channel "},     {4, 2, F::H4, "Pan $"},
      {6, 2, F::D, "CycleTime "},   {8, 2, F::D, "TimeToNext "},  {10, 2, F::D, "StartFreq "},
      {12, 2, F::D, "EndFreq "},    {14, 2, F::D, "ExciteT "},    {16, 2, F::D, "PauseT "},
      {18, 2, F::D, "SettleT "},    {20, 2, F::D, "CountI "},     {22, 2, F::D, "NoOfCycles "},
      {24, 2, F::D, "MaxPeriod "},  {26, 2, F::D, "SampleTime "}, {28, 1, F::D, "SampleCnt "},
      {29, 1, F::H2, "SampleFlags "}};
  if (withChannels) fields.push_back({30, 1, F::H2, "Channels "});
  return fields;
}

std::vector<TFieldSpec> K1Success() {
  return {{0, 3, F::ID, "trans "},      {3, 1, F::D, "channel "},   {4, 2, F::H4, "Pan $"},
          {6, 2, F::D, "Log Cycle "},   {8, 2, F::D, "TimeToNext "}, {10, 2, F::D, "NoOfCycles "},
          {12, 2, F::D, "AverageCnt "}, {14, 1, F::D, "SampleCnt "}, {15, 1, F::H2, "SampleFlags "}};
}

// SetValues takes 15 data bytes here and Success 16.
const TBoardLayouts& K1Layouts() {
  static const TBoardLayouts layouts = {
      {{0, 1, F::H2, "tag "}, {1, 4, F::H8, "tilt $"}, {5, 3, F::ID, "tag "}, {8, 3, F::ID, "trans "},
       {11, 1, F::D, "channel "}, {12, 2, F::H4, "Pan $"}, {14, 1, F::R, ""}},
      K1Success()};
  return layouts;
}

// SetValues has no second tag field here, so everything after the tilt moves up by 3 bytes and the
// length falls from 15 to 12.
const TBoardLayouts& K1_5148Layouts() {
  static const TBoardLayouts layouts = {
      {{0, 1, F::H2, "tag "}, {1, 4, F::H8, "tilt $"}, {5, 3, F::ID, "trans "}, {8, 1, F::D, "channel "},
       {9, 2, F::H4, "Pan $"}, {11, 1, F::R, ""}},
      K1Success()};
  return layouts;
}

const TBoardLayouts& L1Layouts() {
  static const TBoardLayouts layouts = {
      {{0, 1, F::H2, "tag "}, {1, 2, F::H4, "therm "}, {3, 4, F::H8, "wire $"}, {7, 2, F::D, "wire cnt "},
       {9, 2, F::D, "coil z "}, {11, 3, F::ID, "tag "}, {14, 3, F::ID, "trans "}, {17, 1, F::D, "channel "},
       {18, 2, F::H4, "Pan $"}, {20, 1, F::R, ""}},
      LSuccess(false)};
  return layouts;
}

const TBoardLayouts& L8_5148Layouts() {
  static const TBoardLayouts layouts = {L8SetValues(), LSuccess(true)};
  return layouts;
}

const char* RetryText(uint8_t value) {
  switch (value) {
    case 0:
      return "Retry from cold";
    case 1:
      return "Warm Retry";
    default:
      return "ILLEGAL VALUE!";
  }
}

}  // namespace

// Three kinds of answer: -1 for an unknown command, 0 for one without data, else the data bytes to
// expect before the checksum. The largest layout is 99 bytes, so the length fits the 8-bit FRxLen.
int32_t TProtocolBoard::CommandLength(uint8_t Cmd) const {
  if (FindBoardCommand(Cmd) == nullptr) return -1;
  switch (Cmd) {
    case kSetValues:
      return LayoutLength(layouts_.SetValues);
    case kRetrySoon:
      return LayoutLength(RetrySoonFields());
    case kSuccess:
      return LayoutLength(layouts_.Success);
    default:
      return 0;
  }
}

void TProtocolBoard::NewByte(uint8_t B) {
  // With no listener the bytes are not even parsed, and the state stays where it was.
  if (!OnReport) return;
  if (B == kBoardStart) {
    // A pending stuffing flag stays set: the byte after the start is read as stuffed.
    FRxState = TRxState_K1::sExpMsgNo;
    // The start byte is part of the checksum, so the sum begins with it rather than with 0.
    FRxCS = kBoardStart;
    return;
  }
  if (B == kBoardStuff) {
    FStuffedF = true;
    return;
  }
  if (FStuffedF) {
    B = static_cast<uint8_t>(B + kBoardStuff);
    FStuffedF = false;
  }
  // The sum runs over unstuffed bytes modulo 256, and the checksum byte must bring it to 0. For A7
  // 01 60 F8 it goes A7, A8, 08, 00, so a maTest is reported.
  FRxCS = static_cast<uint8_t>(FRxCS + B);
  switch (FRxState) {
    case TRxState_K1::sIdle:
      break;
    case TRxState_K1::sExpMsgNo:
      FRxMsgNo = B;
      FRxState = TRxState_K1::sExpCMD;
      break;
    case TRxState_K1::sExpCMD: {
      FRxCMD = B;
      const int32_t length = CommandLength(B);
      if (length < 0) {
        // Without a known length the end of the message can't be found, so the rest is ignored
        // until the next start byte.
        FRxState = TRxState_K1::sIdle;
      } else if (length == 0) {
        FRxLen = 0;
        FRxState = TRxState_K1::sExpCS;
      } else {
        FRxLen = static_cast<uint8_t>(length);
        FRxpData = 0;
        FRxState = TRxState_K1::sExpData;
      }
      break;
    }
    case TRxState_K1::sExpData:
      // The last expected byte and a full buffer both lead on to the checksum.
      if (!StoreByte(B) || FRxpData >= FRxLen) FRxState = TRxState_K1::sExpCS;
      break;
    case TRxState_K1::sExpCS:
      // A message with a bad sum is dropped without a report.
      if (FRxCS == 0) DoReport(MessageText());
      FRxState = TRxState_K1::sIdle;
      break;
  }
}

// The layouts chosen here must match those in CommandLength: a command given fields in one place
// only would be printed from stale data or lose its data from the line.
std::string TProtocolBoard::MessageText() const {
  const TBoardCommand* command = FindBoardCommand(FRxCMD);
  if (command == nullptr) return {};
  std::string S = command->Head;
  switch (FRxCMD) {
    case kSetValues:
      AppendFields(S, layouts_.SetValues);
      break;
    case kRetrySoon:
      AppendFields(S, RetrySoonFields());
      break;
    case kSuccess:
      AppendFields(S, layouts_.Success);
      break;
    default:
      break;
  }
  return S;
}

void TProtocolBoard::AppendFields(std::string& S, const std::vector<TFieldSpec>& fields) const {
  for (const TFieldSpec& field : fields) {
    // Each field becomes a braced group after the head, such as " {channel 11} {Pan $1234}".
    S += " {";
    S += field.Label;
    AppendValue(S, field);
    S += '}';
  }
}

void TProtocolBoard::AppendValue(std::string& S, const TFieldSpec& field) const {
  const int32_t at = field.Offset;
  switch (field.Form) {
    case TFieldForm::H2:
      platform::AppendHex(S, DataAt(at), 2);
      break;
    case TFieldForm::H4:
      platform::AppendHex(S, LE16(at), 4);
      break;
    case TFieldForm::H8:
      platform::AppendHex(S, LE32(at), 8);
      break;
    case TFieldForm::D:
      // Decimal is the one form that looks at Width: 1 reads a single byte, anything else two. The
      // other forms imply their own size, so their Width serves only the length sum.
      S += std::to_string(field.Width == 1 ? DataAt(at) : LE16(at));
      break;
    case TFieldForm::ID:
      S += assembler::IntToPMID(LE24(at));
      break;
    case TFieldForm::R:
      S += RetryText(DataAt(at));
      break;
  }
}

TProtocol_K1::TProtocol_K1() : TProtocolBoard(K1Layouts()) {}
TProtocol_K1_5148::TProtocol_K1_5148() : TProtocolBoard(K1_5148Layouts()) {}
TProtocol_L1::TProtocol_L1() : TProtocolBoard(L1Layouts()) {}
// Shares its tables with TProtocol_L1, so a change to those layouts alters both decoders.
TProtocol_L1_5148::TProtocol_L1_5148() : TProtocolBoard(L1Layouts()) {}
TProtocol_L8_5148::TProtocol_L8_5148() : TProtocolBoard(L8_5148Layouts()) {}

// --- the Jennic bootloader ---

namespace {

enum class TLengthTest : uint8_t { Equal, AtLeast, NotEqual };

// One known message type. Length is compared with FRxLen, which counts the type byte and the data
// but not the checksum, so a bare request has 1.
struct TBootType {
  uint8_t Type;
  TLengthTest Test;
  uint8_t Length;
  const char* Name;
  bool Complete;      // the line ends after the name (and the status byte)
  bool ShowsStatus;   // data[1] follows the name as two hex digits
};

constexpr TBootType kBootTypes[] = {
    {0x07, TLengthTest::Equal, 1, "Flash Erase Request ", true, false},
    {0x08, TLengthTest::Equal, 2, "Flash Erase Response ", true, true},
    {0x09, TLengthTest::AtLeast, 6, "Flash Programme ", false, false},
    {0x0A, TLengthTest::Equal, 2, "Flash Programme Response ", true, true},
    {0x0B, TLengthTest::NotEqual, 8, "Flash Read Request ", false, false},
    {0x0C, TLengthTest::AtLeast, 3, "Flash Read Data ", false, false},
    {0x1F, TLengthTest::NotEqual, 8, "RAM Read Request ", false, false},
    {0x20, TLengthTest::AtLeast, 3, "RAM Read Data ", false, false},
    {0x25, TLengthTest::Equal, 1, "Read Flash ID Request ", true, false},
    {0x26, TLengthTest::Equal, 4, "Read Flash ID Response ", false, false},
    {0x2C, TLengthTest::Equal, 6, "Select Flash Type ", false, false},
    {0x2D, TLengthTest::Equal, 2, "Select Flash Type Response ", true, true},
    {0x32, TLengthTest::Equal, 1, "Chip ID Request ", true, false},
    {0x33, TLengthTest::Equal, 6, "Chip ID Response ", false, false},
};

bool LengthFits(const TBootType& t, uint8_t length) {
  switch (t.Test) {
    case TLengthTest::Equal:
      return length == t.Length;
    case TLengthTest::AtLeast:
      return length >= t.Length;
    case TLengthTest::NotEqual:
      return length != t.Length;
  }
  return false;
}

}  // namespace

// The format has no start byte to find its place by, so this makes the next byte a length. The
// count and checksum need no clearing, as that byte sets them afresh.
void TProtocol_JennicBoot::Reset() { FRxState = TRxState_JennicBoot::sExpLen; }

void TProtocol_JennicBoot::NewByte(uint8_t B) {
  FRxCS ^= B;
  switch (FRxState) {
    case TRxState_JennicBoot::sExpLen:
      FRxpData = 0;
      // The length byte counts the checksum too, and one is taken off for it. A length of 0 wraps
      // to 255, which makes the data state collect 256 bytes.
      FRxLen = static_cast<uint8_t>(B - 1);
      // Replaces whatever the XOR above left over from the previous message.
      FRxCS = B;
      FRxState = TRxState_JennicBoot::sExpData;
      break;
    case TRxState_JennicBoot::sExpData:
      // The length byte allows at most 256 bytes, far inside the buffer; the store checks anyway.
      if (!StoreByte(B) || FRxpData >= int32_t(FRxLen) + 1) {
        // The checksum is stored as the last byte, and the XOR of the whole message including it
        // must be 0. For 02 07 05 it goes 02, 05, 00, giving a Flash Erase Request.
        if (FRxCS == 0) DoReport(MessageText());
        FRxState = TRxState_JennicBoot::sExpLen;
      }
      break;
    case TRxState_JennicBoot::sExpCS:
      FRxState = TRxState_JennicBoot::sExpLen;
      break;
  }
}

std::string TProtocol_JennicBoot::MessageText() const {
  const uint8_t type = DataAt(0);
  std::string S;
  bool complete = false;
  for (const TBootType& t : kBootTypes) {
    if (t.Type != type) continue;
    // A known type of the wrong length loses its name and is shown as "Illegal " with its raw
    // bytes. An unknown type matches no row and gives the raw bytes alone.
    if (!LengthFits(t, FRxLen)) {
      S = "Illegal ";
      break;
    }
    S = t.Name;
    // The rows that show a status require a length of exactly 2, so this byte belongs to the
    // current message.
    if (t.ShowsStatus) platform::AppendHex(S, DataAt(1), 2);
    complete = t.Complete;
    break;
  }
  if (!complete) {
    // Stops one short to leave out the stored checksum, but includes the type byte: 03 50 01 52,
    // whose type is unknown, prints " 50 01".
    for (int32_t i = 0; i + 1 < FRxpData; ++i) {
      S += ' ';
      platform::AppendHex(S, DataAt(i), 2);
    }
  }
  return S;
}

}  // namespace programmer
