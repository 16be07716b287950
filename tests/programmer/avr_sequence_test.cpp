// The AVR channel against the simulated programmer and its device model on the in-memory loopback:
// every modal operation, the blank pages skipped, the implants, the faults and every time-out.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "LinkRig.h"
#include "programmer/USB_Prog_AVR.h"

using programmer::TAVRImplantCalType;
using programmer::TUSB_ProgAVR;

namespace {

// A link that is already connected to the simulated programmer. The CMD_ calls block until their
// sequence ends; meanwhile the pump hook set by the base rig steps the clock and the simulator, so
// a call returns with the whole exchange done.
struct AvrLoopback : linktest::LoopbackRigFor<TUSB_ProgAVR> {
  AvrLoopback() {
    link->AVR_Speed = 127;
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not permit.
    EXPECT_TRUE(Connect());
    reports.clear();
  }
  std::vector<uint8_t> SimFlash(uint32_t n) const { return {sim.Avr.Flash.begin(), sim.Avr.Flash.begin() + n}; }
  std::vector<uint8_t> HostFlash(uint32_t n) const { return {link->AVR_FlashData.begin(), link->AVR_FlashData.begin() + n}; }
};

// CountReports compares whole strings, so this has to match the details line to the last space.
constexpr const char* kMega88Details = "ATMEGA88    62 DF F9 FF  1E 93 0F  9A FF FF FF 002000 0200 0400";

TEST(AvrSequence, ResetIdentifiesTheDevice) {
  AvrLoopback rig;
  EXPECT_TRUE(rig.link->CMD_AVR_Reset());
  EXPECT_EQ(rig.reports, std::vector<std::string>{kMega88Details});
  // The simulator logs one letter for each AVR command it gets. Here 'r' is the reset that fetches
  // the status and 'f' the command that closes the sequence.
  EXPECT_EQ(rig.sim.Avr.Commands, "rf");
  EXPECT_EQ(rig.link->State, programmer::TAVRProgStates::apsIdle);
  EXPECT_FALSE(rig.link->bCMD_Active);
}

TEST(AvrSequence, NoDevice) {
  AvrLoopback rig;
  // The reset is still answered, but the answer says that no device is there. This differs from a
  // silent device, which ends in a time-out without the closing 'f'.
  rig.sim.Avr.Present = false;
  EXPECT_FALSE(rig.link->CMD_AVR_Reset());
  EXPECT_EQ(rig.reports, std::vector<std::string>{"No AVR"});
  EXPECT_FALSE(rig.link->CMD_AVR_Erase());
  EXPECT_FALSE(rig.link->CMD_AVR_WriteFlash(0, 256));
  EXPECT_FALSE(rig.link->CMD_AVR_ReadFlash(0, 256));
  EXPECT_EQ(rig.sim.Avr.Commands, "rfrfrfrf");  // every sequence ends after its first reset
}

TEST(AvrSequence, AShortStatusIsRejected) {
  AvrLoopback rig;
  rig.sim.Avr.faults.ShortStatus = true;
  EXPECT_FALSE(rig.link->CMD_AVR_Reset());
  EXPECT_EQ(rig.CountReports("AVR status message length incorrect!"), 1);
  EXPECT_FALSE(rig.link->AVR_bValid);
}

TEST(AvrSequence, EraseClearsTheDeviceAndTheHostCopies) {
  AvrLoopback rig;
  // The device is filled with 00 and the host copy gets one marked byte, as an erase could not be
  // seen on memory that is already FF.
  std::fill(rig.sim.Avr.Flash.begin(), rig.sim.Avr.Flash.end(), 0x00);
  rig.link->AVR_FlashData[5] = 0x12;
  EXPECT_TRUE(rig.link->CMD_AVR_Erase());
  // The second 'r' reads the status again after the erase. Only that one gives a details line,
  // which is why a single line is expected from two resets.
  EXPECT_EQ(rig.sim.Avr.Commands, "rerf");
  EXPECT_TRUE(std::all_of(rig.sim.Avr.Flash.begin(), rig.sim.Avr.Flash.end(), [](uint8_t b) { return b == 0xFF; }));
  EXPECT_EQ(rig.link->AVR_FlashData[5], 0xFF);
  EXPECT_EQ(rig.CountReports(kMega88Details), 1);  // from the closing reset
}

TEST(AvrSequence, FlashWriteSkipsBlankPagesAndReadsBackEqual) {
  AvrLoopback rig;
  std::vector<uint8_t> image(8192, 0xFF);
  // Multiplying by 7 runs through all 256 byte values in each page, so pages 0 and 1 are not blank
  // and contain A7 as well.
  for (uint32_t i = 0; i < 512; ++i) image[i] = static_cast<uint8_t>(i * 7);
  image[20 * 256 + 3] = 0xA7;  // a page with one byte set, and a stuffing byte in it
  std::copy(image.begin(), image.end(), rig.link->AVR_FlashData.begin());
  EXPECT_TRUE(rig.link->CMD_AVR_WriteFlash(0, 8192));
  // The range has 32 pages, but only pages 0, 1 and 20 hold anything other than FF. Page 20 starts
  // at 20 * 256 = 5120.
  EXPECT_EQ(rig.sim.Avr.PagesWritten, (std::vector<uint32_t>{0, 256, 20 * 256}));
  EXPECT_EQ(rig.sim.Avr.Commands, "reWWWrf");  // erased first, identified again last
  EXPECT_EQ(rig.sim.Avr.LastSpeed, 127);       // every page carries the speed code
  EXPECT_EQ(rig.SimReceived(1, 'W'), 3);
  // The skipped pages match the image only because the chip was erased first and so reads FF
  // there. Without the 'e' before the pages, old contents would survive.
  EXPECT_EQ(rig.SimFlash(8192), image);

  // The host copy is cleared so that the comparison below proves the read; otherwise it would
  // still hold the image that was written.
  rig.link->AVR_EraseProgData();
  EXPECT_TRUE(rig.link->CMD_AVR_ReadFlash(0, 8192));
  // Flash is read in blocks of 512 bytes, twice the size of a written page: 8192 / 512 = 16
  // requests.
  EXPECT_EQ(rig.SimReceived(1, 'F'), 16);
  EXPECT_EQ(rig.HostFlash(8192), image);
  for (const auto& f : rig.sim.Received) {
    if (f.Channel == 1 && f.Data[0] == 'F') {
      EXPECT_EQ(f.Data[1], 127);
    }
  }
}

TEST(AvrSequence, PagesAreSkippedOnlyWhenBlankAndAligned) {
  struct Case {
    uint32_t start, size;
    std::vector<uint32_t> pages;
  } cases[] = {
      {0, 8192, {}},       // all $FF: no 'W', and still a success
      {0x10, 0x100, {0x10}},  // not on a page start: sent though blank
      {0x300, 0x200, {}},
  };
  // A new link's flash copy is all FF, so every block in these rows is blank. The second row
  // covers 0x10 to 0x10F and goes out as one block at 0x10, because only a block that starts on a
  // page boundary may be skipped.
  for (const Case& c : cases) {
    AvrLoopback rig;
    EXPECT_TRUE(rig.link->CMD_AVR_WriteFlash(c.start, c.size)) << c.start;
    EXPECT_EQ(rig.sim.Avr.PagesWritten, c.pages) << c.start;
    // The closing 'f' is sent even when there was no page to write.
    EXPECT_EQ(rig.sim.Avr.Commands.back(), 'f') << c.start;
  }
}

TEST(AvrSequence, ReadsAPartOfTheFlashIntoItsPlaceOnly) {
  AvrLoopback rig;
  // Each byte is the low byte of its own address, so data stored at the wrong place shows. The
  // device has 0F at 0x10F and 30 at 0x130; both neighbours must keep their FF in the host copy.
  for (uint32_t i = 0; i < 8192; ++i) rig.sim.Avr.Flash[i] = static_cast<uint8_t>(i);
  EXPECT_TRUE(rig.link->CMD_AVR_ReadFlash(0x110, 0x20));
  EXPECT_EQ(rig.link->AVR_FlashData[0x10F], 0xFF);
  EXPECT_EQ(rig.link->AVR_FlashData[0x110], 0x10);
  EXPECT_EQ(rig.link->AVR_FlashData[0x12F], 0x2F);
  EXPECT_EQ(rig.link->AVR_FlashData[0x130], 0xFF);
}

TEST(AvrSequence, EepromWriteAndRead) {
  AvrLoopback rig;
  std::vector<uint8_t> data(512);
  // The data begins A6, A7, so the stuffing byte is in the first block, and it wraps to 00 at
  // index 90.
  for (uint32_t i = 0; i < 512; ++i) data[i] = static_cast<uint8_t>(0xA6 + i);
  std::copy(data.begin(), data.end(), rig.link->AVR_EEROMData.begin());
  EXPECT_TRUE(rig.link->CMD_AVR_WriteEEROM(0, 512));
  // EEPROM goes out in blocks of 128 bytes: 512 / 128 = 4.
  EXPECT_EQ(rig.SimReceived(1, 'X'), 4);
  EXPECT_EQ(rig.sim.Avr.EEROM, data);
  rig.link->AVR_EraseProgData();
  EXPECT_TRUE(rig.link->CMD_AVR_ReadEEROM(0, 512));
  EXPECT_EQ(std::vector<uint8_t>(rig.link->AVR_EEROMData.begin(), rig.link->AVR_EEROMData.begin() + 512), data);
  EXPECT_EQ(rig.sim.Avr.Erases, 0u);  // EEPROM commands never erase the chip
}

TEST(AvrSequence, FuseWrite) {
  AvrLoopback rig;
  EXPECT_TRUE(rig.link->CMD_AVR_SetFuses("low E2 high d9"));
  // The second 'r' fetches the status after the write, so the new fuses can be compared with those
  // asked for. The string also proves that a 'Y' was sent; the loop below would pass without one.
  EXPECT_EQ(rig.sim.Avr.Commands, "rYrf");
  for (const auto& f : rig.sim.Received) {
    if (f.Channel == 1 && f.Data[0] == 'Y') {
      EXPECT_EQ(f.Data, linktest::Bytes({'Y', 127, 0xE2, 1, 0xD9, 1, 0, 0, 0, 0}));
    }
  }
  EXPECT_EQ(rig.sim.Avr.Fuses[0], 0xE2);
  EXPECT_EQ(rig.sim.Avr.Fuses[1], 0xD9);
  EXPECT_EQ(rig.CountReports("ATMEGA88    E2 D9 F9 FF  1E 93 0F  9A FF FF FF 002000 0200 0400"), 1);

  // Nothing to change: no 'Y', a success at once after the reset.
  rig.sim.Avr.Commands.clear();
  // The low fuse already holds E2 from the first call, and hex digits in lower case are accepted.
  EXPECT_TRUE(rig.link->CMD_AVR_SetFuses("low e2"));
  EXPECT_EQ(rig.sim.Avr.Commands, "rf");
}

TEST(AvrSequence, FuseWriteFailures) {
  AvrLoopback rig;
  EXPECT_FALSE(rig.link->CMD_AVR_SetFuses("low E2 fuse 3"));
  // The text is parsed before anything is sent, so an unknown word costs no reset. The low fuse
  // named before it is not written either.
  EXPECT_EQ(rig.sim.Avr.Commands, "");
  // The device keeps its fuses: the read-back tells.
  rig.sim.Avr.faults.FusesStuck = true;
  // The device answers the 'Y' but keeps DF. Only the status from the second reset reveals it, and
  // the command then has to return false.
  EXPECT_FALSE(rig.link->CMD_AVR_SetFuses("high d9"));
  EXPECT_EQ(rig.CountReports("AVR HIGH fuse reads back $DF, not the $D9 written!"), 1);
}

TEST(AvrSequence, CalibrationImplantPlantedAsAnLdi) {
  AvrLoopback rig;
  rig.link->AVR_FlashData[0x40] = 0x0F;  // ldi r16, $00 with a low nibble of $F
  rig.link->AVR_FlashData[0x41] = 0xE0;
  rig.link->AVR_ImplantCalType = TAVRImplantCalType::actInstruction;
  rig.link->AVR_ImplantCalAddr = 0x40;
  rig.link->AVR_ImplantCalFuse = 1;
  // The implant is planted in the host copy before the pages are sent, so the device receives 0A
  // E9, the LDI that loads 9A.
  EXPECT_TRUE(rig.link->CMD_AVR_WriteFlash(0, 0x100));
  EXPECT_EQ(rig.sim.Avr.Flash[0x40], 0x0A);
  EXPECT_EQ(rig.sim.Avr.Flash[0x41], 0xE9);
}

TEST(AvrSequence, RangesPastTheDeviceFailBeforeAnyTransfer) {
  struct Case {
    const char* name;
    std::function<bool(TUSB_ProgAVR&)> run;
    const char* report;
  } cases[] = {
      {"image larger than the flash", [](TUSB_ProgAVR& l) { return l.CMD_AVR_WriteFlash(0, 8192 + 256); },
       "AVR flash range ends at $002100, past the $002000 bytes the device holds!"},
      {"read past the flash", [](TUSB_ProgAVR& l) { return l.CMD_AVR_ReadFlash(0, 1000 * 9); },
       "AVR flash range ends at $002328, past the $002000 bytes the device holds!"},
      {"read past the EEPROM", [](TUSB_ProgAVR& l) { return l.CMD_AVR_ReadEEROM(0x100, 0x101); },
       "AVR EEROM range ends at $000201, past the $000200 bytes the device holds!"},
      {"write past the EEPROM", [](TUSB_ProgAVR& l) { return l.CMD_AVR_WriteEEROM(0, 0x1000); },
       "AVR EEROM range ends at $001000, past the $000200 bytes the device holds!"},
  };
  for (const Case& c : cases) {
    AvrLoopback rig;
    // A byte other than FF makes page 0 worth sending; with a blank copy a missing 'W' would prove
    // nothing.
    rig.link->AVR_FlashData[0] = 0;
    EXPECT_FALSE(c.run(*rig.link)) << c.name;
    EXPECT_EQ(rig.CountReports(c.report), 1) << c.name;
    // The size of the device is known only from its status, so the range is checked after the
    // reset and before the erase. The EEPROM read from 0x100 over 0x101 bytes ends at 0x201, one
    // byte too far.
    EXPECT_EQ(rig.sim.Avr.Commands, "rf") << c.name;  // no erase, no block
  }
}

TEST(AvrSequence, NonsenseRepliesFailInsteadOfLooping) {
  struct Case {
    const char* name;
    void (*fault)(progsim::AvrFaults&);
    std::function<bool(TUSB_ProgAVR&)> run;
    const char* report;
  } cases[] = {
      {"flash write reply repeats its address", [](progsim::AvrFaults& f) { f.NoAdvance = true; },
       [](TUSB_ProgAVR& l) { return l.CMD_AVR_WriteFlash(0, 1024); }, "AVR write reply didn't advance the address!"},
      {"EEPROM write reply repeats its address", [](progsim::AvrFaults& f) { f.NoAdvance = true; },
       [](TUSB_ProgAVR& l) { return l.CMD_AVR_WriteEEROM(0, 256); }, "AVR write reply didn't advance the address!"},
      {"flash block shorter than its 512 bytes", [](progsim::AvrFaults& f) { f.ShortBlocks = true; },
       [](TUSB_ProgAVR& l) { return l.CMD_AVR_ReadFlash(0, 1024); }, "AVR flash block reply too short!"},
  };
  for (const Case& c : cases) {
    AvrLoopback rig;
    // Page 0 must not be blank, or no flash page would be sent and there would be no reply to
    // repeat its address.
    rig.link->AVR_FlashData[0] = 0;
    c.fault(rig.sim.Avr.faults);
    const unsigned long long start = rig.clock.now;
    EXPECT_FALSE(c.run(*rig.link)) << c.name;
    EXPECT_EQ(rig.CountReports(c.report), 1) << c.name;
    // Less than a second of simulated time shows that the reply itself ended the command, not the
    // 5 or 10 second time-out. The programmer still answers here, so the closing 'f' is sent.
    EXPECT_LT(rig.clock.now - start, 1000u) << c.name;
    EXPECT_EQ(rig.sim.Avr.Commands.back(), 'f') << c.name;
  }
}

TEST(AvrSequence, EepromReplyCountingMoreBytesThanItCarries) {
  programmer::TUSB_ProgAVR* link = nullptr;
  AvrLoopback rig;
  link = rig.link.get();
  // A device frame built by hand: 'G', address 0, count 128, but only 10 bytes.
  std::vector<uint8_t> reply = {'G', 0, 0, 128, 0};
  reply.resize(15, 0x11);
  // This replaces the hook of the rig, so it has to call Step itself; otherwise the clock would
  // stand still and the command would wait forever.
  link->Pump.SetHook([&](unsigned) {
    if (rig.link->State == programmer::TAVRProgStates::apsReadEEWait) {
      // The device is silenced before the frame is fed in, so that its own, correct block does not
      // answer the same request. Waiting for apsReadEEWait lets the reset finish normally first.
      rig.sim.Avr.faults.SilentAfter = 0;
      for (uint8_t b : progsim::BuildDeviceFrame(0, 1, reply)) link->ProcessRx(b);
    }
    rig.Step();
  });
  EXPECT_FALSE(link->CMD_AVR_ReadEEROM(0, 256));
  EXPECT_EQ(rig.CountReports("AVR EEROM reply too short!"), 1);
  // None of the ten bytes that did arrive may be stored.
  EXPECT_EQ(link->AVR_EEROMData[0], 0xFF);
}

TEST(AvrSequence, EveryTimeOutWithASilentDevice) {
  using Op = std::function<bool(TUSB_ProgAVR&)>;
  const Op reset = [](TUSB_ProgAVR& l) { return l.CMD_AVR_Reset(); };
  const Op erase = [](TUSB_ProgAVR& l) { return l.CMD_AVR_Erase(); };
  const Op read = [](TUSB_ProgAVR& l) { return l.CMD_AVR_ReadFlash(0, 1024); };
  const Op readEE = [](TUSB_ProgAVR& l) { return l.CMD_AVR_ReadEEROM(0, 256); };
  const Op write = [](TUSB_ProgAVR& l) { return l.CMD_AVR_WriteFlash(0, 1024); };
  const Op writeEE = [](TUSB_ProgAVR& l) { return l.CMD_AVR_WriteEEROM(0, 256); };
  const Op fuses = [](TUSB_ProgAVR& l) { return l.CMD_AVR_SetFuses("low E2"); };
  struct Case {
    const char* wait;
    Op run;
    // The count picks the wait that is left hanging. For a flash write, 0 stops at the reset, 1 at
    // the erase and 2 at the first page.
    int answers;  // the device falls silent after this many replies
    unsigned long long ms;
  } cases[] = {
      {"apsResetWait", reset, 0, 10000},
      {"apsEraseResetWait", erase, 0, 10000},
      {"apsEraseWait", erase, 1, 10000},
      {"apsEraseReset2Wait", erase, 2, 10000},
      {"apsReadResetWait", read, 0, 5000},
      {"apsReadWait", read, 1, 5000},
      {"apsReadEEResetWait", readEE, 0, 5000},
      {"apsReadEEWait", readEE, 1, 5000},
      {"apsWriteResetWait", write, 0, 5000},
      {"apsWriteEraseWait", write, 1, 10000},
      {"apsWriteWait", write, 2, 5000},
      {"apsWriteEEResetWait", writeEE, 0, 5000},
      {"apsWriteEEWait", writeEE, 1, 10000},
      {"apsWriteFusesResetWait", fuses, 0, 10000},
      {"apsWriteFusesWait", fuses, 1, 10000},
      {"apsWriteFusesReset2Wait", fuses, 2, 10000},  // none of its own: the command's ends it
  };
  for (const Case& c : cases) {
    AvrLoopback rig;
    // Without a page that isn't blank the write would send no 'W' and never reach apsWriteWait.
    rig.link->AVR_FlashData[0] = 0;
    rig.sim.Avr.faults.SilentAfter = c.answers;
    const unsigned long long start = rig.clock.now;
    EXPECT_FALSE(c.run(*rig.link)) << c.wait;
    const unsigned long long waited = rig.clock.now - start;
    EXPECT_GE(waited, c.ms) << c.wait;
    // The allowance of 400 ms covers the replies that came before the silence and the 10 ms steps
    // of the clock.
    EXPECT_LE(waited, c.ms + 400) << c.wait;
    // Only the AVR side is silent; the programmer keeps the link alive, so the operation must end
    // by its own time-out.
    EXPECT_TRUE(rig.link->fbConnected) << c.wait;
    EXPECT_EQ(rig.link->State, programmer::TAVRProgStates::apsIdle) << c.wait;
    // A time-out sends no closing 'f': the programmer did not answer.
    EXPECT_EQ(rig.sim.Avr.Commands.back() == 'f', false) << c.wait;
  }
}

TEST(AvrSequence, ASilentProgrammerEndsTheWaitWithTheLink) {
  AvrLoopback rig;
  // This silences the whole programmer, not just its AVR side. The link is lost within 2400 ms,
  // well before the 5000 ms of the read, and the command has to end with it.
  rig.sim.faults.Silent = true;
  const unsigned long long start = rig.clock.now;
  EXPECT_FALSE(rig.link->CMD_AVR_ReadFlash(0, 1024));
  EXPECT_LE(rig.clock.now - start, 2400u);
  EXPECT_FALSE(rig.link->fbConnected);
}

TEST(AvrSequence, NoOperationStartsWhileAnotherRuns) {
  AvrLoopback rig;
  for (uint32_t i = 0; i < 8192; ++i) rig.sim.Avr.Flash[i] = static_cast<uint8_t>(i ^ 0x5A);
  std::vector<bool> nested;
  rig.link->Pump.SetHook([&](unsigned) {
    // The commands are tried from inside the wait of the running read, as an event handler could
    // do. The empty list lets this happen once; all five calls run in the same pass of the hook.
    if (nested.empty() && rig.link->State == programmer::TAVRProgStates::apsReadWait) {
      nested.push_back(rig.link->CMD_AVR_Erase());
      nested.push_back(rig.link->CMD_AVR_ReadEEROM(0, 16));
      nested.push_back(rig.link->CMD_AVR_SetFuses("low E2"));
      nested.push_back(rig.link->CMD_AVR_DISCONNECT());
      nested.push_back(rig.link->CMD_ResetProg());
    }
    rig.Step();
  });
  // Refusing the five calls must leave the running read untouched: it still succeeds, and the copy
  // matches the device.
  EXPECT_TRUE(rig.link->CMD_AVR_ReadFlash(0, 8192));
  EXPECT_EQ(nested, std::vector<bool>(5, false));
  EXPECT_EQ(rig.CountReports("Programmer busy - command refused"), 5);
  EXPECT_EQ(rig.SimFlash(8192), rig.HostFlash(8192));
  EXPECT_EQ(rig.sim.Avr.Erases, 0u);
  EXPECT_EQ(rig.sim.Resets, 0u);
}

TEST(AvrSequence, SingleCommandsAreSentWithoutWaiting) {
  AvrLoopback rig;
  EXPECT_TRUE(rig.link->CMD_AVR_DISCONNECT());
  EXPECT_TRUE(rig.link->CMD_AVR_Internal());
  EXPECT_TRUE(rig.link->CMD_AVR_CopyBootCode());
  // The calls return without pumping, so the loop has to run for a while to carry out what is
  // still waiting to be sent.
  rig.RunFor(200);
  // Each replaces one not yet sent: channel 1 was free, so the first left at once.
  EXPECT_EQ(rig.sim.Avr.Commands.front(), 'd');
  EXPECT_EQ(rig.sim.Avr.Commands.back(), 'u');
}

TEST(AvrSimulator, PacesBothDirectionsAtItsBaudRate) {
  progsim::ProgSim sim;
  // Without heartbeats the reply to the reset is the only output, so the first bytes seen are
  // those being timed.
  sim.HeartbeatMs = 0;
  sim.BaudRate = 10000;  // one byte a millisecond
  std::vector<uint8_t> out;
  unsigned long long firstOut = 0;
  sim.OnOutput = [&](const uint8_t* data, size_t count) { out.insert(out.end(), data, data + count); };
  const uint8_t reset[] = {0xA7, 0x01, 0x01, 0x00, 'r', 0, 0};
  std::vector<uint8_t> frame(reset, reset + 5);
  // The CRC leaves out the leading A7 and covers the four bytes after it: channel, length and 'r'.
  const uint16_t crc = progsim::Crc16(frame.data() + 1, 4);
  frame.push_back(static_cast<uint8_t>(crc));
  frame.push_back(static_cast<uint8_t>(crc >> 8));
  sim.FeedHost(frame.data(), frame.size());
  // The frame is 7 bytes long and needs 7000 microseconds on the line, so one microsecond earlier
  // it is still incomplete.
  sim.AdvanceUs(6999);
  EXPECT_TRUE(sim.Avr.Commands.empty());  // its last byte has not arrived yet
  sim.AdvanceUs(7000);
  EXPECT_EQ(sim.Avr.Commands, "r");
  const size_t replyBytes = progsim::BuildDeviceFrame(0, 1, sim.Avr.Status()).size();
  for (unsigned long long t = 7000; out.empty() && t < 200000; t += 100) {
    sim.AdvanceUs(t);
    firstOut = t;
  }
  // The reply is handed over in one piece when its last byte would have arrived, one millisecond
  // for each byte after the request was complete. The limit in the loop ends the search if no
  // reply comes.
  EXPECT_EQ(firstOut, 7000 + replyBytes * 1000);
  EXPECT_EQ(out.size(), replyBytes);
}

}  // namespace
