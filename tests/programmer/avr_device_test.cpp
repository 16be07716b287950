// The AVR device data without a sequence: the status layout, names and the details line, the fuse
// text and the masked fuse rule, and the implants.
#include <gtest/gtest.h>

#include "LinkRig.h"
#include "programmer/USB_Prog_AVR.h"

using linktest::Bytes;
using linktest::CaptureRig;
using programmer::TAVRImplantCalType;
using programmer::TAVRImplantCSType;
using programmer::TUSB_ProgAVR;

namespace {

// The status of an ATmega88: fuses 62 DF F9 FF, calibration 9A, 8 KB flash, 512 bytes of EEPROM,
// 1 KB of SRAM, every fuse present with masks FF/00, one calibration byte.
std::vector<uint8_t> Mega88Status() {
  // Every byte not set below stays 0, and those zeros count too: they leave AVR_Cal1 absent and
  // the OR masks empty. The length of 45 is also part of the layout, because a status one byte
  // shorter is refused.
  std::vector<uint8_t> s(45, 0);
  s[0] = 'S';
  s[1] = 1;
  s[2] = 0x1E, s[3] = 0x93, s[4] = 0x0F;
  s[5] = 0x62, s[6] = 0xDF, s[7] = 0xF9, s[8] = 0xFF;
  s[9] = 0x9A, s[10] = 0xFF, s[11] = 0xFF, s[12] = 0xFF;
  // The sizes are sent low byte first. 20 00 is 32 units, so 32 * 256 = 8192 bytes of flash, while
  // 00 02 and 00 04 count single bytes, 512 and 1024.
  s[13] = 0x20, s[14] = 0x00;  // 32 units of 256 bytes
  s[15] = 0x00, s[16] = 0x02;
  s[17] = 0x00, s[18] = 0x04;
  for (int i = 19; i <= 22; ++i) s[i] = 1;
  s[23] = 1;
  // With an AND mask of FF and an OR mask of 00 an asked fuse value passes unchanged, so a test of
  // forced bits sets masks of its own.
  for (int i = 27; i <= 30; ++i) s[i] = 0xFF;
  return s;
}

// A capture rig whose link already knows the ATmega88, so that a test can call the fuse and
// implant methods without running a command sequence.
struct AvrRig : CaptureRig<TUSB_ProgAVR> {
  AvrRig() {
    // The port under trial has to be set before the status arrives, or the link would not count
    // the frame.
    link->ProvisionalPort = 1;
    Receive(0, 1, Mega88Status());
    // Whatever the set-up made the link send or report is dropped, so the tests can compare whole
    // lists and exact counts.
    written.clear();
    reports.clear();
  }
};

TEST(AvrStatus, TakesTheFieldsAndGivesTheDetailsLine) {
  AvrRig rig;
  auto& l = *rig.link;
  EXPECT_TRUE(l.AVR_bValid);
  EXPECT_EQ(l.AVR_FlashSize, 8192u);
  EXPECT_EQ(l.AVR_EEROMSize, 512u);
  EXPECT_EQ(l.AVR_SRAMSize, 1024u);
  EXPECT_TRUE(l.AVR_Cal0.bExists);
  EXPECT_FALSE(l.AVR_Cal1.bExists);
  EXPECT_EQ(l.AVR_FuseHigh.AND_Mask, 0xFF);
  std::string details;
  l.AVR_GetDetails(details);
  // The line gives the name, the four fuses, the signature, the four calibration bytes and then
  // the sizes of flash, EEPROM and SRAM in hex: 002000 is 8192, 0200 is 512 and 0400 is 1024.
  EXPECT_EQ(details, "ATMEGA88    62 DF F9 FF  1E 93 0F  9A FF FF FF 002000 0200 0400");
  // A status taken is not reported as a message nobody handled.
  EXPECT_EQ(rig.reports.size(), 0u);
}

TEST(AvrStatus, AShortStatusIsRejectedAndNotTaken) {
  AvrRig rig;
  std::vector<uint8_t> shortStatus = Mega88Status();
  shortStatus.pop_back();
  // The changed signature byte would show up in AVR_ID_0 if any part of the 44-byte status were
  // stored. The link has to keep the 1E of the full status it took before.
  shortStatus[2] = 0x55;
  rig.Receive(0, 1, shortStatus);
  EXPECT_EQ(rig.link->AVR_ID_0, 0x1E);
  ASSERT_FALSE(rig.reports.empty());
  EXPECT_EQ(rig.reports[0], "AVR status message length incorrect!");
}

TEST(AvrStatus, NamesAndNoDevice) {
  // The signature is looked up as one number with the first byte on top, so 1E 98 01 becomes
  // 0x1E9801.
  EXPECT_EQ(programmer::AVRSignatureName(0x1E9801), "ATMEGA2560");
  EXPECT_EQ(programmer::AVRSignatureName(0x1E9004), "ATTINY11");
  EXPECT_EQ(programmer::AVRSignatureName(0x1E9999), "UNKNOWN");
  // The plain rig has received no status, which is what makes the details line read "No AVR".
  CaptureRig<TUSB_ProgAVR> rig;
  std::string details;
  rig.link->AVR_GetDetails(details);
  EXPECT_EQ(details, "No AVR");
}

TEST(AvrFuses, TextParsing) {
  struct Case {
    const char* text;
    bool ok;
    bool low, high;
    uint8_t lowValue, highValue;
  } cases[] = {
      {"low E2 high d9", true, true, true, 0xE2, 0xD9},
      {"LOW E2, HIGH D9", true, true, true, 0xE2, 0xD9},
      {"  low\tE2,high   d9  ", true, true, true, 0xE2, 0xD9},
      {"low zz high d9", true, false, true, 0, 0xD9},
      {"low E2 fuse 3", false, true, false, 0xE2, 0},
      {"", true, false, false, 0, 0},
      {"low 1E2", true, true, false, 0xE2, 0},  // the low byte of the number
  };
  // Each text gets a new link, since the write marks of one row would otherwise still be set in
  // the next. A false result does not mean that nothing was marked: "low zz high d9" fails on zz
  // but still marks the high fuse with D9.
  for (const Case& c : cases) {
    CaptureRig<TUSB_ProgAVR> rig;
    EXPECT_EQ(rig.link->bParseFuseText(c.text), c.ok) << c.text;
    EXPECT_EQ(rig.link->AVR_FuseLow.bWrite, c.low) << c.text;
    EXPECT_EQ(rig.link->AVR_FuseHigh.bWrite, c.high) << c.text;
    // A value is compared only where its fuse is marked; the zeros in the other rows say nothing
    // about WriteValue.
    if (c.low) {
      EXPECT_EQ(rig.link->AVR_FuseLow.WriteValue, c.lowValue) << c.text;
    }
    if (c.high) {
      EXPECT_EQ(rig.link->AVR_FuseHigh.WriteValue, c.highValue) << c.text;
    }
    EXPECT_FALSE(rig.link->AVR_FuseExt.bWrite) << c.text;
  }
}

TEST(AvrFuses, TheMaskedRuleAndTheYMessage) {
  AvrRig rig;
  auto& l = *rig.link;
  l.AVR_Speed = 127;
  ASSERT_TRUE(l.bParseFuseText("low E2 high d9"));
  ASSERT_TRUE(l.bSendFuses());
  ASSERT_EQ(rig.written.size(), 1u);
  // After the A7 come channel 1, the length 10 low byte first, then 'Y', the speed 127 as 7F, and
  // a value and write mark for each of four fuses: E2 01, D9 01 and twice 00 00. The length counts
  // these ten data bytes only; the CRC follows it, low byte first.
  EXPECT_EQ(rig.written[0], Bytes({0xA7, 0x01, 0x0A, 0x00, 0x59, 0x7F, 0xE2, 0x01, 0xD9, 0x01, 0x00, 0x00, 0x00, 0x00,
                                   0xC4, 0x1D}));

  // Masks force bits; a fuse already at its masked value, or absent, is not written.
  struct Case {
    uint8_t andMask, orMask, asked;
    bool exists;
    bool sent;
    uint8_t carried;
  } cases[] = {
      {0xFF, 0x00, 0x62, true, false, 0x62},   // already the value
      {0x7F, 0x00, 0xE2, true, false, 0x62},   // masked to the value it has
      {0xFF, 0x80, 0x62, true, true, 0xE2},    // a bit forced on
      {0xFF, 0x00, 0xE2, false, false, 0xE2},  // no such fuse
  };
  // The current low fuse is 62. Asking for E2 under AND mask 7F gives 62, so nothing is sent;
  // asking for 62 under OR mask 80 gives E2, which differs and goes out.
  for (const Case& c : cases) {
    AvrRig r;
    r.link->AVR_FuseLow.AND_Mask = c.andMask;
    r.link->AVR_FuseLow.OR_Mask = c.orMask;
    r.link->AVR_FuseLow.bExists = c.exists;
    programmer::TUSB_ProgAVR::SetFuseToWrite(r.link->AVR_FuseLow, c.asked);
    EXPECT_EQ(r.link->bSendFuses(), c.sent) << int(c.asked);
    EXPECT_EQ(r.written.size(), c.sent ? 1u : 0u);
    // WriteValue holds the masked value whether or not a message was sent.
    EXPECT_EQ(r.link->AVR_FuseLow.WriteValue, c.carried);
  }
}

TEST(AvrImplants, CalibrationAsAnLdiOrAByte) {
  struct Case {
    TAVRImplantCalType type;
    uint32_t addr, fuse;
    uint8_t lo, hi;
    uint8_t wantLo, wantHi;
    const char* report;
  } cases[] = {
      {TAVRImplantCalType::actInstruction, 0x100, 1, 0x0F, 0xE0, 0x0A, 0xE9, nullptr},
      {TAVRImplantCalType::actInstruction, 0x100, 1, 0x1F, 0xE0, 0x1F, 0xE0,
       "AVR Implant calibration address isn't a LD AL,#NN - IGNORING!"},
      {TAVRImplantCalType::actInstruction, 0x100, 2, 0x0F, 0xE0, 0x0F, 0xE0,
       "AVR Implant calibration fuse selection isn't correct - IGNORING!"},
      {TAVRImplantCalType::actInstruction, 0x1FFF, 1, 0x0F, 0xE0, 0x0F, 0xE0,
       "AVR Implant calibration address isn't valid - IGNORING!"},
      {TAVRImplantCalType::actByte, 0x100, 1, 0x00, 0x00, 0x9A, 0x00, nullptr},
      {TAVRImplantCalType::actByte, 0x100, 5, 0x00, 0x00, 0x00, 0x00,
       "AVR Implant calibration fuse selection isn't correct - IGNORING!"},
      {TAVRImplantCalType::actNone, 0x100, 1, 0x0F, 0xE0, 0x0F, 0xE0, nullptr},
  };
  // The calibration byte is 9A. An LDI keeps its constant in the low nibbles of its two bytes, so
  // 0F E0 becomes 0A E9. 1F E0 loads r17 instead of r16 and is refused. At 0x1FFF the second byte
  // would lie at 0x2000, just past the 8192 bytes of flash.
  for (const Case& c : cases) {
    AvrRig rig;
    auto& l = *rig.link;
    l.AVR_ImplantCalType = c.type;
    l.AVR_ImplantCalAddr = c.addr;
    l.AVR_ImplantCalFuse = c.fuse;
    l.AVR_FlashData[c.addr] = c.lo;
    l.AVR_FlashData[c.addr + 1] = c.hi;
    l.ImplantCalibration();
    EXPECT_EQ(l.AVR_FlashData[c.addr], c.wantLo) << c.addr;
    EXPECT_EQ(l.AVR_FlashData[c.addr + 1], c.wantHi) << c.addr;
    EXPECT_EQ(rig.reports, c.report ? std::vector<std::string>{c.report} : std::vector<std::string>{});
  }
  // A device reporting more flash than the host copy holds still never moves the implant past it.
  AvrRig big;
  big.link->AVR_FlashSize = 0xFFFF00;
  big.link->AVR_ImplantCalType = TAVRImplantCalType::actByte;
  // This is the last byte of the host copy. The device size alone would allow it, and even the
  // one-byte implant is refused there.
  big.link->AVR_ImplantCalAddr = programmer::kAVRFlashBytes - 1;
  big.link->AVR_ImplantCalFuse = 1;
  big.link->ImplantCalibration();
  EXPECT_EQ(big.reports, std::vector<std::string>{"AVR Implant calibration address isn't valid - IGNORING!"});
}

TEST(AvrImplants, Checksums) {
  AvrRig rig;
  auto& l = *rig.link;
  const uint8_t code[] = {0x12, 0x34, 0x56};
  std::copy(std::begin(code), std::end(code), l.AVR_FlashData.begin() + 0x10);
  l.AVR_ImplantCSBase = 0x10;
  l.AVR_ImplantCSLength = 3;
  l.AVR_ImplantCSType = TAVRImplantCSType::acstCS_ADD_XOR;
  l.ImplantChecksum();
  // sum $9C, xor $70, T = $0C, (512 - 12) / 2 = 250
  EXPECT_EQ(l.AVR_FlashData[0x13], 0x70);
  // The three added bytes bring both checks to zero: 9C + 70 + FA + FA = 300 hex, whose low byte
  // is 00, while 70 cancels the xor of the code and the two equal bytes cancel each other.
  EXPECT_EQ(l.AVR_FlashData[0x14], 250);
  EXPECT_EQ(l.AVR_FlashData[0x15], 250);

  // The CRC covers the same three code bytes, so the checksum left behind them by the first call
  // is not part of its input. It overwrites the first two of those bytes, low byte first.
  l.AVR_ImplantCSType = TAVRImplantCSType::acstCRC16;
  l.ImplantChecksum();
  const uint16_t crc = programmer::CalcCRC16(code, 3);
  EXPECT_EQ(l.AVR_FlashData[0x13], crc & 0xFF);
  EXPECT_EQ(l.AVR_FlashData[0x14], crc >> 8);
  EXPECT_TRUE(rig.reports.empty());

  // The data itself still fits: three bytes from 0x1FFC end at 0x1FFE. The result would start at
  // 0x1FFF and run past 0x2000 with either kind, two bytes for the CRC and three for the checksum,
  // so both calls must refuse.
  l.AVR_ImplantCSBase = 0x2000 - 4;
  l.ImplantChecksum();
  l.AVR_ImplantCSType = TAVRImplantCSType::acstCS_ADD_XOR;
  l.ImplantChecksum();
  EXPECT_EQ(rig.reports, (std::vector<std::string>{"AVR Implant CRC16 address + size isn't valid - IGNORING!",
                                                   "AVR Implant CS_ADD_XOR address + size isn't valid - IGNORING!"}));
}

}  // namespace
