// The AVR device data: the status message, the signature names and the details line, the fuse
// text and the masked fuse rule, and the calibration and checksum implants.
#include <algorithm>
#include <array>
#include <utility>

#include "platform/Strings.h"
#include "programmer/USB_Prog_AVR.h"

namespace programmer {

namespace {

constexpr std::pair<uint32_t, const char*> kSignatureNames[] = {
    {0x1E9004, "ATTINY11"},   {0x1E9005, "ATTINY12"},   {0x1E9006, "ATTINY15"},
    {0x1E9007, "ATTINY13"},   {0x1E9105, "AT2333"},     {0x1E9108, "ATTINY25"},
    {0x1E910B, "ATTINY24"},   {0x1E9203, "AT4433"},     {0x1E9206, "ATTINY45"},
    {0x1E9207, "ATTINY44"},   {0x1E9301, "AT8515"},     {0x1E9303, "AT8535"},
    {0x1E9306, "ATMEGA8515"}, {0x1E9307, "ATMEGA8"},    {0x1E9308, "ATMEGA8535"},
    {0x1E930B, "ATTINY85"},   {0x1E930C, "ATTINY84"},   {0x1E930F, "ATMEGA88"},
    {0x1E9403, "ATMEGA16"},   {0x1E9404, "ATMEGA162"},  {0x1E9502, "ATMEGA32"},
    {0x1E9602, "ATMEGA64"},   {0x1E9608, "ATMEGA640"},  {0x1E9702, "ATMEGA128"},
    {0x1E9703, "ATMEGA1280"}, {0x1E9704, "ATMEGA1281"}, {0x1E9801, "ATMEGA2560"},
    {0x1E9802, "ATMEGA2561"},
};

// Status message offsets (data[0] is 'S').
constexpr size_t kStValid = 1, kStId = 2, kStFuses = 5, kStCal = 9, kStFlashUnits = 13,
                 kStEEROM = 15, kStSRAM = 17, kStFuseExists = 19, kStCalExists = 23,
                 kStAndMasks = 27, kStOrMasks = 31;

// Same order as Fuse(i) and the status message, so one index serves all three. Upper case because
// bParseFuseText upper-cases each word before comparing.
constexpr const char* kFuseNames[] = {"LOW", "HIGH", "EXT", "LOCK"};

// The next word of a fuse text: blanks trimmed, then the text before the first tab, blank or
// comma; the rest after that separator stays in `text`.
std::string NextWord(std::string& text) {
  text = platform::Trim(text);
  const size_t sep = text.find_first_of("\t ,");
  std::string word = text.substr(0, sep);
  text = (sep == std::string::npos) ? std::string() : text.substr(sep + 1);
  return word;
}

// Low byte first: the bytes 34 12 at i give $1234. Byte i + 1 must exist as well.
uint16_t Word16(const std::vector<uint8_t>& d, size_t i) { return static_cast<uint16_t>(d[i] | (d[i + 1] << 8)); }

void AppendHexBytes(std::string& S, std::initializer_list<uint8_t> bytes) {
  bool first = true;
  for (uint8_t b : bytes) {
    if (!first) S += ' ';
    first = false;
    platform::AppendHex(S, b, 2);
  }
}

}  // namespace

std::string AVRSignatureName(uint32_t Signature) {
  for (const auto& [signature, name] : kSignatureNames) {
    if (signature == Signature) return name;
  }
  return "UNKNOWN";
}

// LDI is 1110 KKKK dddd KKKK, with the constant split around the register field; dddd = 0 selects
// r16. For k = $A5 the low nibble stays as $005, the high nibble moves up to $A00, and the word is
// $EA05.
uint16_t CalToLDIWord(uint8_t k) {
  return static_cast<uint16_t>(0xE000 | (k & 0x0F) | ((k << 4) & 0x0F00));
}

// i must be 0 to 3; it is not checked here.
TAVR_Fuse* TUSB_ProgAVR::Fuse(int i) {
  TAVR_Fuse* fuses[] = {&AVR_FuseLow, &AVR_FuseHigh, &AVR_FuseExt, &AVR_FuseLock};
  return fuses[i];
}

// Reads the last received frame up to byte 34 with no length check, so the caller must know the
// frame is long enough. WriteValue and bWrite stay as they are: after a fuse write, bFusesReadBack
// compares the fresh Value with the request still held there.
void TUSB_ProgAVR::AVR_ExtractStatus() {
  const std::vector<uint8_t>& d = Prog_RxData();
  TAVR_Fuse* cals[] = {&AVR_Cal0, &AVR_Cal1, &AVR_Cal2, &AVR_Cal3};
  AVR_bValid = d[kStValid] != 0;
  AVR_ID_0 = d[kStId];
  AVR_ID_1 = d[kStId + 1];
  AVR_ID_2 = d[kStId + 2];
  for (int i = 0; i < 4; ++i) {
    TAVR_Fuse& fuse = *Fuse(i);
    fuse.Value = d[kStFuses + i];
    fuse.bExists = d[kStFuseExists + i] != 0;
    fuse.AND_Mask = d[kStAndMasks + i];
    fuse.OR_Mask = d[kStOrMasks + i];
    cals[i]->Value = d[kStCal + i];
    cals[i]->bExists = d[kStCalExists + i] != 0;
  }
  // The message counts flash in units of 256 bytes, so $0080 means 32768. The 16-bit field can
  // name more than the host copy holds, which is why the implants bound addresses by both sizes.
  AVR_FlashSize = uint32_t(Word16(d, kStFlashUnits)) * 256;
  AVR_EEROMSize = Word16(d, kStEEROM);
  AVR_SRAMSize = Word16(d, kStSRAM);
}

void TUSB_ProgAVR::AVR_GetName(std::string& S) const {
  S = AVRSignatureName(uint32_t(AVR_ID_0) << 16 | uint32_t(AVR_ID_1) << 8 | AVR_ID_2);
}

void TUSB_ProgAVR::AVR_GetDetails(std::string& S) const {
  if (!AVR_bValid) {
    S = "No AVR";
    return;
  }
  AVR_GetName(S);
  // The longest names in the table have ten characters; padding shorter ones keeps the columns
  // after them aligned.
  if (S.size() < 10) S.resize(10, ' ');
  S += "  ";
  AppendHexBytes(S, {AVR_FuseLow.Value, AVR_FuseHigh.Value, AVR_FuseExt.Value, AVR_FuseLock.Value});
  S += "  ";
  AppendHexBytes(S, {AVR_ID_0, AVR_ID_1, AVR_ID_2});
  S += "  ";
  AppendHexBytes(S, {AVR_Cal0.Value, AVR_Cal1.Value, AVR_Cal2.Value, AVR_Cal3.Value});
  S += ' ';
  platform::AppendHex(S, AVR_FlashSize, 6);
  S += ' ';
  platform::AppendHex(S, AVR_EEROMSize, 4);
  S += ' ';
  platform::AppendHex(S, AVR_SRAMSize, 4);
}

void TUSB_ProgAVR::SetFuseToWrite(TAVR_Fuse& Fuse, uint8_t Value) {
  Fuse.WriteValue = Value;
  Fuse.bWrite = true;
}

// N counts from 1. Outside 1 to 4 Value is untouched; inside, it is set even when the result is
// false because the device lacks that byte.
bool TUSB_ProgAVR::bGetCalValue(uint32_t N, uint8_t& Value) const {
  const TAVR_Fuse* cals[] = {&AVR_Cal0, &AVR_Cal1, &AVR_Cal2, &AVR_Cal3};
  if (N < 1 || N > 4) return false;
  Value = cals[N - 1]->Value;
  return cals[N - 1]->bExists;
}

// Words are taken in pairs: "low E2 high d9" requests $E2 for low and $D9 for high. Old requests
// are dropped first, but a false return leaves those parsed before the unknown word, so the caller
// must not send them.
bool TUSB_ProgAVR::bParseFuseText(const std::string& Cmd) {
  for (int i = 0; i < 4; ++i) Fuse(i)->bWrite = false;
  std::string rest = Cmd;
  while (!platform::Trim(rest).empty()) {
    const std::string word = platform::UpperCase(NextWord(rest));
    const auto* name = std::find_if(std::begin(kFuseNames), std::end(kFuseNames),
                                    [&](const char* n) { return word == n; });
    if (name == std::end(kFuseNames)) return false;
    uint32_t value = 0;
    // A value without a leading hex digit is used up without making a request. Of a longer value
    // only the low eight bits are kept.
    if (HexToInt(NextWord(rest), value)) {
      SetFuseToWrite(*Fuse(static_cast<int>(name - std::begin(kFuseNames))), static_cast<uint8_t>(value));
    }
  }
  return true;
}

// Needs a status taken beforehand, since the masks, the existence flags and the current values
// come from it. The message is 'Y', the speed, then a value and a write flag for each of the four
// fuses: 2 + 4 * 2 = 10 bytes.
bool TUSB_ProgAVR::bSendFuses() {
  bool any = false;
  uint8_t msg[10] = {'Y', AVR_Speed};
  for (int i = 0; i < 4; ++i) {
    TAVR_Fuse& fuse = *Fuse(i);
    // Masking comes before the comparison, so a request that differs from the device only in
    // forced bits is not sent. With AND $FF and OR $01, a request for $E2 becomes $E3, and nothing
    // is written if the fuse already holds $E3.
    fuse.WriteValue = static_cast<uint8_t>((fuse.WriteValue & fuse.AND_Mask) | fuse.OR_Mask);
    fuse.bWrite = fuse.bWrite && fuse.bExists && fuse.Value != fuse.WriteValue;
    msg[2 + 2 * i] = fuse.WriteValue;
    msg[3 + 2 * i] = fuse.bWrite ? 1 : 0;
    any = any || fuse.bWrite;
  }
  if (!any) return false;
  SendChannelMessage(msg, sizeof msg);
  return true;
}

// Meaningful only after AVR_ExtractStatus has taken a status newer than the write. It checks just
// the fuses bSendFuses left marked, and goes on after a mismatch so that each wrong fuse is
// reported.
bool TUSB_ProgAVR::bFusesReadBack() {
  bool same = true;
  for (int i = 0; i < 4; ++i) {
    const TAVR_Fuse& fuse = *Fuse(i);
    if (!fuse.bWrite || fuse.Value == fuse.WriteValue) continue;
    Report(std::string("AVR ") + kFuseNames[i] + " fuse reads back $" + platform::IntToHex(fuse.Value, 2) +
           ", not the $" + platform::IntToHex(fuse.WriteValue, 2) + " written!");
    same = false;
  }
  return same;
}

// Changes only the host copy, so it must run before the flash is sent, and before ImplantChecksum
// if the address lies in the summed range. A refusal leaves the copy untouched.
void TUSB_ProgAVR::ImplantCalibration() {
  if (AVR_ImplantCalType == TAVRImplantCalType::actNone) return;
  // The device's size and the host copy both bound the address.
  const uint64_t A = AVR_ImplantCalAddr;
  // Both A and A + 1 must lie below the limit, even for a single byte: with $2000 bytes the
  // highest address is $1FFE. In 64 bits, $FFFFFFFF + 1 cannot wrap to 0 and pass. A flash size of
  // 0 refuses any address.
  const uint64_t limit = std::min<uint64_t>(AVR_FlashSize, AVR_FlashData.size());
  if (A + 1 >= limit) {
    Report("AVR Implant calibration address isn't valid - IGNORING!");
    return;
  }
  uint8_t k = 0;
  const bool calExists = bGetCalValue(AVR_ImplantCalFuse, k);
  if (AVR_ImplantCalType == TAVRImplantCalType::actInstruction) {
    const uint8_t lo = AVR_FlashData[A];
    const uint8_t hi = AVR_FlashData[A + 1];
    // Only an LDI to r16 may be overwritten: opcode nibble $E in the high byte, register nibble 0
    // in the low one. The bytes 05 EA pass; 15 EA, which loads r17, is refused.
    if ((hi & 0xF0) != 0xE0 || lo >= 0x10) {
      Report("AVR Implant calibration address isn't a LD AL,#NN - IGNORING!");
      return;
    }
    if (!calExists) {
      Report("AVR Implant calibration fuse selection isn't correct - IGNORING!");
      return;
    }
    const uint16_t word = CalToLDIWord(k);
    AVR_FlashData[A] = static_cast<uint8_t>(word & 0xFF);
    AVR_FlashData[A + 1] = static_cast<uint8_t>(word >> 8);
  } else {
    if (!calExists) {
      Report("AVR Implant calibration fuse selection isn't correct - IGNORING!");
      return;
    }
    AVR_FlashData[A] = k;
  }
}

void TUSB_ProgAVR::ImplantChecksum() {
  if (AVR_ImplantCSType == TAVRImplantCSType::acstNone) return;
  const uint64_t B = AVR_ImplantCSBase;
  // Summed in 64 bits, so a large base plus length cannot wrap round to a small address that
  // passes the limit checks.
  const uint64_t E = B + AVR_ImplantCSLength;
  const uint64_t limit = std::min<uint64_t>(AVR_FlashSize, AVR_FlashData.size());
  if (AVR_ImplantCSType == TAVRImplantCSType::acstCS_ADD_XOR) {
    if (E + 3 >= limit) {
      Report("AVR Implant CS_ADD_XOR address + size isn't valid - IGNORING!");
      return;
    }
    uint8_t sum = 0;
    uint8_t x = 0;
    for (uint64_t i = B; i < E; ++i) {
      sum = static_cast<uint8_t>(sum + AVR_FlashData[i]);
      x ^= AVR_FlashData[i];
    }
    // The three bytes added bring both the 8-bit sum and the XOR of the whole block to 0. Storing
    // x cancels the XOR, and two equal balance bytes leave it at 0 while closing the sum. T is
    // always even, as sum and x share their lowest bit, so halving loses nothing. For the data 01
    // 02: sum 3, x 3, T 6, balance (512 - 6) / 2 = $FD, and 3 + 3 + 2 * 253 = 512, which is 0 in
    // eight bits.
    const uint32_t T = (sum + x) & 0xFF;
    const uint8_t balance = static_cast<uint8_t>(((512 - T) >> 1) & 0xFF);
    AVR_FlashData[E] = x;
    AVR_FlashData[E + 1] = balance;
    AVR_FlashData[E + 2] = balance;
  } else {
    if (E + 2 >= limit) {
      Report("AVR Implant CRC16 address + size isn't valid - IGNORING!");
      return;
    }
    // Starts from the default kCrcInitial. With the low byte stored first, running the same CRC
    // over the data and these two bytes ends at 0.
    const uint16_t crc = CalcCRC16(AVR_FlashData.data() + B, static_cast<size_t>(E - B));
    AVR_FlashData[E] = static_cast<uint8_t>(crc & 0xFF);
    AVR_FlashData[E + 1] = static_cast<uint8_t>(crc >> 8);
  }
}

}  // namespace programmer
