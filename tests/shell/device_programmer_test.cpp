// The programmer page's logic against the simulated programmer on an in-memory loopback: the
// settings a source placed in its images, the write sequence, the device reads and the files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/TextFile.h"
#include "shell/DeviceProgrammer.h"
#include "tests/programmer/LinkRig.h"

namespace {

using shell::DeviceProgrammer;

// Joins the page to the simulated programmer and keeps what it reports. Since lines is emptied
// whenever the page clears its reports, it holds those of the latest operation that cleared them.
// The callbacks capture this, so a rig must not be copied or moved.
struct PageRig : linktest::LoopbackRigFor<programmer::TUSB_ProgDBG> {
  assembler::MemoryImages images;
  assembler::PartModelState parts;
  DeviceProgrammer page{*link, images, parts};
  std::vector<std::string> lines;  // mProgRpt
  int clears = 0;
  int codeViews = 0;
  std::vector<bool> busy;

  PageRig() {
    page.OnReport = [this](const std::string& s) { lines.push_back(s); };
    page.OnClearReports = [this] {
      lines.clear();
      ++clears;
    };
    page.OnShowCodeHexDump = [this] { ++codeViews; };
    page.OnBusy = [this](bool b) { busy.push_back(b); };
  }

  // The voltage is a raw float in the first four bytes of the settings image, in the machine's own
  // byte order.
  void SetVoltage(float v) { std::memcpy(images.ProgSettingsImage.data(), &v, sizeof v); }
  // Stores the low byte first: 0x1F0 becomes F0 01 00 00.
  void Set32(size_t offset, uint32_t v) {
    for (int i = 0; i < 4; ++i) images.ProgSettingsImage[offset + i] = static_cast<uint8_t>(v >> (8 * i));
  }
  // Compares the whole line, not a part of it, so a report that goes on after the given text does
  // not match.
  bool Has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
};

// The process number keeps test processes that share a temporary folder out of each other's files.
std::string TempPath(const std::string& name) {
  return testing::TempDir() + "device_programmer_" + std::to_string(getpid()) + "_" + name;
}

// Fills the settings as an assembled source would and checks the reports in their fixed order. The
// 6 V asked for is cut to 5 V. Byte 5 stays 0, so the EEPROM is not written and its byte count is
// 0.
TEST(DeviceProgrammer, SettingsOfTheSourceAreReportedInOrder) {
  PageRig rig;
  rig.SetVoltage(6.0f);
  auto& s = rig.images.ProgSettingsImage;
  // Offset 4 holds the speed, 16 the device type, 6 the kind of calibration implant (2 is an LDI
  // instruction), 7 the calibration fuse and 8 its flash address; 32 holds the flash size.
  s[4] = 8;
  s[16] = 0x1A;
  s[6] = 2;
  s[7] = 1;
  rig.Set32(8, 0x1F0);
  rig.Set32(32, 0x1234);
  // Fuses are pairs of a "set" flag and a value. Bytes 2 and 3 are the high fuse, and the pairs
  // left at 0 do not appear in the report.
  rig.images.FuseImage[2] = 1;
  rig.images.FuseImage[3] = 0xD9;
  rig.page.UpdateDeviceProgrammer();
  const std::vector<std::string> expected = {
      "Programming voltage set to 5.00V",
      "Programming speed set to 8",
      "Device type is set to $1A but not used",
      "Fuse settings set to high D9",
      "FLASH size set to $001234",
      "EEROM will not be written (but may well be erased!)",
      "Calibration fuse 1 planted in FLASH as a LDI at $0001F0",
  };
  EXPECT_EQ(rig.lines, expected);
  EXPECT_EQ(rig.page.FuseSettingsStr, "high D9");
  EXPECT_EQ(rig.page.ProgVoltage, 5.0);
  EXPECT_EQ(rig.link->AVR_Speed, 8);
  EXPECT_EQ(rig.page.ProgCalType, programmer::TAVRImplantCalType::actInstruction);
  EXPECT_EQ(rig.page.ProgEEROMBytes, 0);
  EXPECT_EQ(rig.clears, 1);
  EXPECT_EQ(rig.busy, (std::vector<bool>{true, false}));
}

TEST(DeviceProgrammer, EveryFuseKindAndTheByteImplant) {
  PageRig rig;
  // Pair i lies at bytes 2i and 2i + 1, in the order low, high, extended, lock, so the values run
  // from E0 to E3.
  for (int i = 0; i < 4; ++i) {
    rig.images.FuseImage[2 * i] = 1;
    rig.images.FuseImage[2 * i + 1] = static_cast<uint8_t>(0xE0 + i);
  }
  // Byte 5 switches EEPROM writing on, with the size at offset 36. Kind 1 at offset 6 plants the
  // calibration value as a plain byte, where kind 2 makes an instruction.
  rig.images.ProgSettingsImage[5] = 1;
  rig.Set32(36, 0x200);
  rig.images.ProgSettingsImage[6] = 1;
  rig.images.ProgSettingsImage[7] = 3;
  rig.Set32(8, 0x3FFE);
  rig.page.UpdateDeviceProgrammer();
  EXPECT_EQ(rig.page.FuseSettingsStr, "low E0 high E1 ext E2 lock E3");
  EXPECT_TRUE(rig.Has("EEROM size set to $000200"));
  EXPECT_TRUE(rig.Has("Calibration fuse 3 planted in FLASH as a byte at $003FFE"));
  EXPECT_EQ(rig.page.ProgCalAddr, 0x3FFE);
}

// NaN and both infinities count as 0 V. A finite negative value passes through unchanged, for the
// page limits just the upper end.
TEST(DeviceProgrammer, VoltagesThatAreNotFiniteAreZero) {
  struct Case {
    float stored;
    double used;
    const char* report;
  };
  const Case cases[] = {
      {0.0f, 0.0, "Programming voltage set to 0.00V"},
      {3.3f, static_cast<double>(3.3f), "Programming voltage set to 3.30V"},
      {std::numeric_limits<float>::quiet_NaN(), 0.0, "Programming voltage set to 0.00V"},
      {std::numeric_limits<float>::infinity(), 0.0, "Programming voltage set to 0.00V"},
      {-std::numeric_limits<float>::infinity(), 0.0, "Programming voltage set to 0.00V"},
      {-1.5f, -1.5, "Programming voltage set to -1.50V"},
  };
  for (const Case& c : cases) {
    PageRig rig;
    rig.SetVoltage(c.stored);
    rig.page.UpdateDeviceProgrammer();
    EXPECT_EQ(rig.page.ProgVoltage, c.used) << c.report;
    EXPECT_EQ(rig.lines.at(0), c.report);
    // Without a calibration kind the address is set to 0x7FFFFFFF, a value far beyond the flash
    // image.
    EXPECT_EQ(rig.page.ProgCalAddr, 0x7FFFFFFF);
    EXPECT_TRUE(rig.Has("No calibration fuse loading will be performed."));
  }
}

TEST(DeviceProgrammer, AnAssemblyNeverRaisesTheSupplyButMayLowerIt) {
  PageRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.SetVoltage(5.0f);
  rig.page.UpdateDeviceProgrammer();
  // Gives a voltage command time to arrive, so that a count of zero 'V' messages means none was
  // sent and not that one was still on its way.
  rig.RunFor(300);
  EXPECT_EQ(rig.SimReceived(0, 'V'), 0);
  EXPECT_EQ(rig.sim.Pwm, 0);

  // A device operation raises it.
  rig.page.btnResetAVRClick();
  EXPECT_TRUE(rig.Has("Returned TRUE"));
  rig.page.btnEraseAVRClick();
  // At 5 V the simulated supply's PWM is at its full 255.
  EXPECT_EQ(rig.sim.Pwm, 255);
  EXPECT_TRUE(rig.Has("Setting AVR supply voltage to 5"));
  EXPECT_TRUE(rig.Has("AVR erased"));

  // The next assembly asks for less: that is applied at once.
  rig.SetVoltage(3.3f);
  rig.page.UpdateDeviceProgrammer();
  // The 5 V of the erase are still on when this assembly runs, so the lower value takes effect
  // without a button being pressed.
  EXPECT_EQ(rig.sim.Pwm, programmer::TUSB_Prog::VoltageToPWM(static_cast<double>(3.3f)));
}

// A source with something to write in each memory: 600 bytes of flash, 40 of EEPROM and the low
// fuse, at 5 V and speed 4. The patterns differ from the erased value FF at the start of each
// block. 600 is not a whole number of 64-byte pages (9 pages make 576), so the last one is partly
// filled.
struct WriteRig : PageRig {
  WriteRig() {
    for (uint32_t a = 0; a < 600; ++a) images.FlashImage[a] = static_cast<uint8_t>(a * 7 + 1);
    for (uint32_t a = 0; a < 40; ++a) images.EEROMImage[a] = static_cast<uint8_t>(0xA0 + a);
    SetVoltage(5.0f);
    images.ProgSettingsImage[4] = 4;
    Set32(32, 600);
    images.ProgSettingsImage[5] = 1;
    Set32(36, 40);
    images.FuseImage[0] = 1;
    images.FuseImage[1] = 0xE2;
  }
};

TEST(DeviceProgrammer, WriteAVRProgramsFlashEepromAndFuses) {
  WriteRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.page.btnWriteAVRClick();
  // Stops at the first wrong byte and names its address, instead of printing up to 600 failures.
  for (uint32_t a = 0; a < 600; ++a) ASSERT_EQ(rig.sim.Avr.Flash[a], rig.images.FlashImage[a]) << a;
  // The first byte after the program must still read as erased.
  EXPECT_EQ(rig.sim.Avr.Flash[600], 0xFF);
  for (uint32_t a = 0; a < 40; ++a) ASSERT_EQ(rig.sim.Avr.EEROM[a], rig.images.EEROMImage[a]) << a;
  EXPECT_EQ(rig.sim.Avr.Fuses[0], 0xE2);
  EXPECT_EQ(rig.sim.Pwm, 255);
  EXPECT_EQ(rig.sim.Avr.LastSpeed, 4);
  // Checks that these lines are present, not their order; the position of the closing line is
  // checked separately below.
  for (const char* line : {"Setting AVR supply voltage", "Writing AVR flash", "AVR flash written", "Writing AVR EEROM",
                           "AVR EEROM written", "Writing AVR fuses", "All done, AVR is now running the reset code"})
    EXPECT_TRUE(rig.Has(line)) << line;
  EXPECT_EQ(rig.lines.back(), "All done, AVR is now running the reset code");
  EXPECT_EQ(rig.busy, (std::vector<bool>{true, false}));
}

// The second write button does the same work but also hands the closing line to OnStatusText.
TEST(DeviceProgrammer, WriteAVR2AlsoReportsToTheStatusBar) {
  WriteRig rig;
  std::string status;
  rig.page.OnStatusText = [&](const std::string& s) { status = s; };
  ASSERT_TRUE(rig.Connect());
  rig.page.btnWriteAVR2Click();
  EXPECT_EQ(status, "All done, AVR is now running the reset code");
}

TEST(DeviceProgrammer, AFailedFlashWriteLeavesEepromAndFusesAlone) {
  WriteRig rig;
  ASSERT_TRUE(rig.Connect());
  // The simulated device falls silent during the flash write, and the shorter command timeout
  // keeps the test from waiting long for it.
  rig.sim.Avr.faults.SilentAfter = 2;
  rig.link->CMD_TO = 500;
  EXPECT_FALSE(rig.page.UpdateAVR("done"));
  EXPECT_TRUE(rig.Has("Couldn't write the AVR flash! ABORTING!"));
  EXPECT_FALSE(rig.Has("Writing AVR EEROM"));
  EXPECT_FALSE(rig.Has("Writing AVR fuses"));
  EXPECT_FALSE(rig.Has("done"));
  // FF and 62 are what the simulated device held before. Fuses written over a half-written program
  // would leave a device that is set up for code it does not have, so the sequence stops at the
  // first failure.
  EXPECT_EQ(rig.sim.Avr.EEROM[0], 0xFF);
  EXPECT_EQ(rig.sim.Avr.Fuses[0], 0x62);
}

TEST(DeviceProgrammer, NoSupplyNoWrite) {
  WriteRig rig;  // no programmer answers: the supply can't be set
  // With no port left to open, the supply step fails, and it must come before anything is written.
  rig.openable.clear();
  rig.link->CMD_TO = 200;
  EXPECT_FALSE(rig.page.UpdateAVR("done"));
  EXPECT_EQ(rig.lines.back(), "Couldn't set the programmer power supply voltage! ABORTING!");
  EXPECT_FALSE(rig.Has("Writing AVR flash"));
}

// The check comes before the first report, so a refused write leaves the report box untouched as
// well.
TEST(DeviceProgrammer, WithTheTabDisabledNothingIsDone) {
  WriteRig rig;
  rig.page.ProgTabEnabled = [] { return false; };
  EXPECT_FALSE(rig.page.UpdateAVR("done"));
  EXPECT_TRUE(rig.lines.empty());
  EXPECT_FALSE(rig.page.bProgEnabled);
}

TEST(DeviceProgrammer, ReadsGoIntoTheImagesAndTakeTheDeviceSizes) {
  PageRig rig;
  ASSERT_TRUE(rig.Connect());
  // The pattern makes a misplaced read visible: address 0xFF holds A5 in the device, so the FF
  // expected in the image below shows that it was not copied.
  for (uint32_t a = 0; a < 0x300; ++a) rig.sim.Avr.Flash[a] = static_cast<uint8_t>(a ^ 0x5A);
  rig.sim.Avr.EEROM[0x10] = 0x42;
  rig.page.btnResetAVRClick();
  rig.page.btnReadAVRSizeClick();
  EXPECT_EQ(rig.page.Edits.eAVRFlashReadLength, "02000");  // the ATmega88's 8 KB
  EXPECT_EQ(rig.page.Edits.eAVREEROMReadLength, "0200");
  // Both fields are hexadecimal: base 100 and length 200 cover 0x100 to 0x2FF.
  rig.page.Edits.eAVRFlashReadBase = "100";
  rig.page.Edits.eAVRFlashReadLength = "200";
  rig.page.btnReadAVRFLASHClick();
  EXPECT_TRUE(rig.Has("FLASH read"));
  EXPECT_EQ(rig.images.FlashImage[0xFF], 0xFF);  // outside the range asked for
  for (uint32_t a = 0x100; a < 0x300; ++a) ASSERT_EQ(rig.images.FlashImage[a], static_cast<uint8_t>(a ^ 0x5A)) << a;
  EXPECT_EQ(rig.images.FlashImage[0x300], 0xFF);
  // A read also sets the part's sizes from the device found, 8 KB of flash and 512 bytes of
  // EEPROM.
  EXPECT_EQ(rig.parts.FlashSize, 0x2000u);
  EXPECT_EQ(rig.parts.EEROMSize, 0x200u);
  EXPECT_EQ(rig.codeViews, 1);

  rig.page.Edits.eAVREEROMReadBase = "0";
  rig.page.Edits.eAVREEROMReadLength = "200";
  rig.page.btnReadAVREEROMClick();
  EXPECT_TRUE(rig.Has("EEROM read"));
  EXPECT_EQ(rig.images.EEROMImage[0x10], 0x42);

  // A range beyond the device fails and leaves the image alone.
  rig.page.Edits.eAVRFlashReadBase = "3FF00";
  rig.page.Edits.eAVRFlashReadLength = "1000";
  rig.page.btnReadAVRFLASHClick();
  EXPECT_TRUE(rig.Has("Couldn't read the FLASH"));
  EXPECT_EQ(rig.images.FlashImage[0x3FF00], 0xFF);
}

TEST(DeviceProgrammer, EepromWriteFromTheImage) {
  PageRig rig;
  ASSERT_TRUE(rig.Connect());
  rig.page.btnResetAVRClick();
  // Values 1 to 20 hex at 0x40 to 0x5F, so a shifted write shows up as a wrong value.
  for (uint32_t a = 0; a < 0x20; ++a) rig.images.EEROMImage[0x40 + a] = static_cast<uint8_t>(a + 1);
  rig.page.Edits.eAVREEROMWriteBase = "40";
  rig.page.Edits.eAVREEROMWriteLength = "20";
  rig.page.btnWriteAVREEROMClick();
  EXPECT_TRUE(rig.Has("EEROM written"));
  for (uint32_t a = 0; a < 0x20; ++a) ASSERT_EQ(rig.sim.Avr.EEROM[0x40 + a], a + 1) << a;
  EXPECT_EQ(rig.sim.Avr.EEROM[0x60], 0xFF);
}

TEST(DeviceProgrammer, FileSaveAndLoadStayInsideTheImages) {
  PageRig rig;
  // Each byte is the low byte of its own address, which lets the file's content show where it was
  // read from.
  for (size_t a = 0; a < rig.images.FlashImage.size(); ++a) rig.images.FlashImage[a] = static_cast<uint8_t>(a);
  const std::string flash = TempPath("flash.bin");
  rig.page.Edits.eAVRFlashFile = flash;
  rig.page.Edits.eAVRFlashReadBase = "10";
  rig.page.Edits.eAVRFlashReadLength = "";  // no number: 4096 bytes
  rig.page.btnSaveFLASHClick();
  std::string bytes;
  ASSERT_TRUE(platform::ReadFileBytes(flash, bytes));
  ASSERT_EQ(bytes.size(), 4096u);
  EXPECT_EQ(static_cast<uint8_t>(bytes[0]), 0x10);

  // At the image's end only what is there is written.
  rig.page.Edits.eAVRFlashReadBase = "3FFF0";
  rig.page.Edits.eAVRFlashReadLength = "100";
  rig.page.btnSaveFLASHClick();
  ASSERT_TRUE(platform::ReadFileBytes(flash, bytes));
  // The image ends at 0x40000, so of the 0x100 bytes asked for from 0x3FFF0 just 16 exist, with
  // the values F0 to FF.
  EXPECT_EQ(bytes.size(), 16u);

  // A load near the end of the EEPROM image takes only what fits.
  rig.page.Edits.eAVREEFile_Load = flash;
  rig.page.Edits.eAVREEROMWriteBase = "FFF8";
  rig.page.Edits.eAVREEROMWriteLength = "";
  rig.page.btnLoadEEROMClick();
  EXPECT_EQ(rig.lines.back(), "Read $0008 bytes to $00FFF8");
  EXPECT_EQ(rig.images.EEROMImage[0xFFF8], 0xF0);
  EXPECT_EQ(rig.images.EEROMImage[0xFFFF], 0xF7);
  EXPECT_EQ(rig.codeViews, 1);

  // A base beyond the image loads nothing.
  rig.page.Edits.eAVREEROMWriteBase = "20000";
  rig.page.btnLoadEEROMClick();
  EXPECT_EQ(rig.lines.back(), "Read $0000 bytes to $020000");

  rig.page.Edits.eAVREEFile_Load = TempPath("missing.bin");
  rig.page.btnLoadEEROMClick();
  EXPECT_EQ(rig.lines.back(), "File doesn't exist!");

  rig.page.Edits.eAVREEFile = TempPath("no/such/folder/ee.bin");
  // A missing file on load is reported as a line, but a save that fails throws, so whoever calls
  // the save buttons has to catch it.
  EXPECT_THROW(rig.page.btnSaveEEROMClick(), std::runtime_error);
  std::filesystem::remove(flash);
}

TEST(DeviceProgrammer, VoltageAndSpeedButtons) {
  PageRig rig;
  rig.page.btnSet3_3VClick();
  // The text has no more digits than it needs: "3.3", but "5" and "0" without a decimal point.
  EXPECT_EQ(shell::VoltageText(rig.page.ProgVoltage), "3.3");
  rig.page.btnSet5VClick();
  EXPECT_EQ(shell::VoltageText(rig.page.ProgVoltage), "5");
  EXPECT_EQ(shell::VoltageText(0), "0");
  // The handlers are held as member pointers, so that each button is tested together with the
  // speed it must set.
  const std::pair<void (DeviceProgrammer::*)(), int> speeds[] = {{&DeviceProgrammer::btnSetVFastClick, 0},
                                                                 {&DeviceProgrammer::btnSetFastClick, 4},
                                                                 {&DeviceProgrammer::btnSetNormalClick, 8},
                                                                 {&DeviceProgrammer::btnSetSlowClick, 32}};
  for (const auto& [button, speed] : speeds) {
    (rig.page.*button)();
    EXPECT_EQ(rig.page.ProgSpeed, speed);
  }
}

}  // namespace
