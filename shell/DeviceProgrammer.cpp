/*
 * Decodes the settings and fuse images of an assembled program into the Prog... fields and drives
 * the programmer link with them. A full write runs as a chain that stops at its first failure:
 * settings, supply, flash, EEPROM, fuses. The single read, write and erase commands skip the
 * decoding and use the fields as they stand. Data passes through two sets of buffers, the images
 * and the link's own copies: a write fills the link's copy before its command, a read copies back
 * after it.
 */
#include "shell/DeviceProgrammer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "platform/Strings.h"
#include "platform/TextFile.h"

namespace shell {

using programmer::TAVRImplantCalType;
using programmer::TUSB_ProgAVR;

namespace {

constexpr const char* kVoltageAbort = "Couldn't set the programmer power supply voltage! ABORTING!";
// The length of a file save or load when its edit holds no number.
constexpr int64_t kFileLengthDefault = 4096;

// Puts the lowest byte first, whatever the host's byte order: 00 80 00 00 gives 0x8000. Each byte
// is widened before its shift, so a top byte of 0x80 or more can't run into the sign of an int.
// There is no bounds check; offset may be at most 44.
uint32_t Le32(const std::array<uint8_t, 48>& s, size_t offset) {
  return static_cast<uint32_t>(s[offset]) | static_cast<uint32_t>(s[offset + 1]) << 8 |
         static_cast<uint32_t>(s[offset + 2]) << 16 | static_cast<uint32_t>(s[offset + 3]) << 24;
}

std::string Hex(uint32_t value, int digits) { return platform::IntToHex(value, digits); }

int64_t EditNumber(const std::string& text, int64_t def) { return platform::HexStrToInt64Def(text, def); }

// The part of [base, base + length) that lies inside [0, size), as a start and a count.
struct Span {
  size_t start = 0;
  size_t count = 0;
};

// The test of base against size comes first, so size - start can't wrap, and base + length is
// never formed, so it can't overflow. With size 0x200, base 0x1F0 and length 0x20 give start 0x1F0
// and count 0x10; base 0x200 gives an empty span.
Span Within(int64_t base, int64_t length, size_t size) {
  if (base < 0 || length <= 0 || static_cast<uint64_t>(base) >= size) return {};
  const size_t start = static_cast<size_t>(base);
  return {start, static_cast<size_t>(std::min<uint64_t>(static_cast<uint64_t>(length), size - start))};
}

}  // namespace

// Which memory a device read or write works on.
struct DeviceProgrammer::MemoryRoad {
  // Pointers to members hold no object; they are applied to images_ and link_ at the point of use,
  // so one routine serves both flash and EEPROM.
  std::vector<uint8_t> assembler::MemoryImages::*image;
  std::vector<uint8_t> TUSB_ProgAVR::*copy;
  bool (TUSB_ProgAVR::*read)(uint32_t, uint32_t);
  bool (TUSB_ProgAVR::*write)(uint32_t, uint32_t);
};

namespace {
const DeviceProgrammer::MemoryRoad kFlashRoad{&assembler::MemoryImages::FlashImage, &TUSB_ProgAVR::AVR_FlashData,
                                              &TUSB_ProgAVR::CMD_AVR_ReadFlash, &TUSB_ProgAVR::CMD_AVR_WriteFlash};
const DeviceProgrammer::MemoryRoad kEEROMRoad{&assembler::MemoryImages::EEROMImage, &TUSB_ProgAVR::AVR_EEROMData,
                                              &TUSB_ProgAVR::CMD_AVR_ReadEEROM, &TUSB_ProgAVR::CMD_AVR_WriteEEROM};
}  // namespace

// Marks the page busy for one command; commands may nest (UpdateAVR runs UpdateDeviceProgrammer).
class DeviceProgrammer::BusyScope {
 public:
  explicit BusyScope(DeviceProgrammer& page) : page_(page) {
    // Only the step from 0 to 1 is signalled here, and only the step back to 0 in the destructor.
    // A button that runs UpdateAVR, which runs UpdateDeviceProgrammer, counts up to 3 but reports
    // busy once. The destructor also covers the early returns.
    if (page_.busy_++ == 0 && page_.OnBusy) page_.OnBusy(true);
  }
  ~BusyScope() {
    if (--page_.busy_ == 0 && page_.OnBusy) page_.OnBusy(false);
  }
  // A copy would count down a second time for a single count up.
  BusyScope(const BusyScope&) = delete;
  BusyScope& operator=(const BusyScope&) = delete;

 private:
  DeviceProgrammer& page_;
};

std::string VoltageText(double volts) {
  char text[32];
  // %.15g drops trailing zeros and hides the binary rounding of a double, so 3.3 prints as "3.3"
  // and 5.0 as "5".
  std::snprintf(text, sizeof text, "%.15g", volts);
  return text;
}

double SettingsVoltage(const std::array<uint8_t, 48>& settings) {
  float stored = 0;
  std::memcpy(&stored, settings.data(), sizeof stored);
  double v = static_cast<double>(stored);
  if (!std::isfinite(v)) return 0;
  // Adding and subtracting 1 rounds away what is too small to matter beside 1: a stored 1e-20
  // becomes exactly 0, while ordinary voltages keep their value to about 15 decimals.
  v = (1 + v) - 1;
  return v > 5.0 ? 5.0 : v;
}

DeviceProgrammer::DeviceProgrammer(programmer::TUSB_ProgDBG& link, assembler::MemoryImages& images,
                                   assembler::PartModelState& parts)
    : link_(link), images_(images), parts_(parts) {}

void DeviceProgrammer::ProgReport(const std::string& S) {
  if (OnReport) OnReport(S);
  if (bProgReportToStatus && OnStatusText) OnStatusText(S);
}

void DeviceProgrammer::ClearProgReports() {
  if (OnClearReports) OnClearReports();
}

void DeviceProgrammer::ProgReportBool(bool B) { ProgReport(B ? "Returned TRUE" : "Returned FALSE"); }

void DeviceProgrammer::UpdateDeviceProgrammer() {
  BusyScope busy(*this);
  ClearProgReports();
  // With the tab disabled the old settings stay in the fields, and UpdateAVR learns from
  // bProgEnabled that it must not go on.
  bProgEnabled = !ProgTabEnabled || ProgTabEnabled();
  if (!bProgEnabled) return;
  const auto& s = images_.ProgSettingsImage;
  const auto& f = images_.FuseImage;

  // The comparison below is made in PWM steps, the unit in which the link keeps its present
  // supply. The result of that call isn't checked, because each device operation sets the supply
  // again through SetSupplyOrAbort.
  ProgVoltage = SettingsVoltage(s);
  // An assembly alone never raises the target's supply; the next device operation sets it.
  if (programmer::TUSB_Prog::VoltageToPWM(ProgVoltage) <= link_.Prog_PWM_Voltage) link_.CMD_SetVoltage(ProgVoltage);
  char text[64];
  std::snprintf(text, sizeof text, "Programming voltage set to %3.2fV", ProgVoltage);
  ProgReport(text);

  ProgSpeed = s[4];
  link_.AVR_Speed = ProgSpeed;
  ProgReport("Programming speed set to " + std::to_string(ProgSpeed));
  ProgReport("Device type is set to $" + Hex(s[16], 2) + " but not used");

  static constexpr const char* kFuseWords[] = {"low ", "high ", "ext ", "lock "};
  FuseSettingsStr.clear();
  for (int i = 0; i < 4; ++i) {
    // Each fuse takes two bytes, a flag and a value, so a fuse value of 0 can still be asked for.
    // The bytes 1, 0x62, 0, 0, 1, 0x07, 0, 0 give "low 62 ext 07". If no flag is set the text
    // stays empty and UpdateAVR leaves the fuses alone.
    if (f[2 * i] == 0) continue;
    if (!FuseSettingsStr.empty()) FuseSettingsStr += ' ';
    FuseSettingsStr += kFuseWords[i] + Hex(f[2 * i + 1], 2);
  }
  ProgReport("Fuse settings set to " + FuseSettingsStr);

  // A stored size with its top bit set turns negative here, and UpdateAVR writes a memory only
  // when its size is above 0.
  ProgFlashBytes = static_cast<int32_t>(Le32(s, 32));
  ProgReport("FLASH size set to $" + Hex(static_cast<uint32_t>(ProgFlashBytes), 6));
  if (s[5] != 0) {
    ProgEEROMBytes = static_cast<int32_t>(Le32(s, 36));
    ProgReport("EEROM size set to $" + Hex(static_cast<uint32_t>(ProgEEROMBytes), 6));
  } else {
    ProgEEROMBytes = 0;
    ProgReport("EEROM will not be written (but may well be erased!)");
  }

  if (s[6] == 1 || s[6] == 2) {
    ProgCalType = s[6] == 1 ? TAVRImplantCalType::actByte : TAVRImplantCalType::actInstruction;
    ProgCalFuse = s[7];
    ProgCalAddr = static_cast<int32_t>(Le32(s, 8));
    ProgReport("Calibration fuse " + std::to_string(ProgCalFuse) +
               (s[6] == 1 ? " planted in FLASH as a byte at $" : " planted in FLASH as a LDI at $") +
               Hex(static_cast<uint32_t>(ProgCalAddr), 6));
  } else {
    ProgCalType = TAVRImplantCalType::actNone;
    ProgCalFuse = 0;
    // Address 0 is a real flash location, so "no calibration" takes the largest int32_t instead.
    ProgCalAddr = 0x7FFFFFFF;
    ProgReport("No calibration fuse loading will be performed.");
  }
}

// Must succeed before any command that reads, writes or erases the device. On false the message
// has already been reported and the caller only has to return.
bool DeviceProgrammer::SetSupplyOrAbort() {
  if (link_.CMD_SetVoltage(ProgVoltage)) return true;
  ProgReport(kVoltageAbort);
  return false;
}

// The first `count` bytes of an image to the device, from address 0.
bool DeviceProgrammer::WriteImage(const MemoryRoad& m, int32_t count, const char* what) {
  ProgReport(std::string("Writing AVR ") + what);
  const std::vector<uint8_t>& image = images_.*m.image;
  std::vector<uint8_t>& copy = link_.*m.copy;
  // The write command takes just an address and a count, so the bytes must be in the link's copy
  // before it is called. The smallest of the three sizes keeps the copying inside both buffers.
  std::copy_n(image.begin(), std::min({static_cast<size_t>(count), image.size(), copy.size()}), copy.begin());
  if (!(link_.*m.write)(0, static_cast<uint32_t>(count))) {
    ProgReport(std::string("Couldn't write the AVR ") + what + "! ABORTING!");
    return false;
  }
  ProgReport(std::string("AVR ") + what + " written");
  return true;
}

bool DeviceProgrammer::UpdateAVR(const std::string& SuccessStr) {
  BusyScope busy(*this);
  // Decodes the images afresh, so a voltage or speed chosen with the page's buttons is replaced by
  // what the source asks for.
  UpdateDeviceProgrammer();
  if (!bProgEnabled) return false;
  link_.AVR_ImplantCalType = ProgCalType;
  link_.AVR_ImplantCalAddr = static_cast<uint32_t>(ProgCalAddr);
  link_.AVR_ImplantCalFuse = static_cast<uint32_t>(ProgCalFuse);
  link_.AVR_Speed = ProgSpeed;

  ProgReport("Setting AVR supply voltage");
  if (!SetSupplyOrAbort()) return false;

  // A size of 0 skips its memory. Fuses come last, so a failed flash or EEPROM write returns
  // before any fuse command is sent.
  if (ProgFlashBytes > 0 && !WriteImage(kFlashRoad, ProgFlashBytes, "flash")) return false;
  if (ProgEEROMBytes > 0 && !WriteImage(kEEROMRoad, ProgEEROMBytes, "EEROM")) return false;
  if (!FuseSettingsStr.empty()) {
    ProgReport("Writing AVR fuses");
    if (!link_.CMD_AVR_SetFuses(FuseSettingsStr)) {
      ProgReport("Couldn't write the AVR fuses! ABORTING!");
      return false;
    }
    ProgReport(SuccessStr);
  }
  return true;
}

void DeviceProgrammer::btnWriteAVRClick() {
  BusyScope busy(*this);
  ClearProgReports();
  link_.AVR_EraseProgData();
  UpdateAVR("All done, AVR is now running the reset code");
}

void DeviceProgrammer::btnWriteAVR2Click() {
  // Set before the write starts, so that its first report already reaches the status text.
  bProgReportToStatus = true;
  btnWriteAVRClick();
}

void DeviceProgrammer::btnGetVersionClick() { link_.Send_RequestVersion(); }

void DeviceProgrammer::btnResetAVRClick() {
  BusyScope busy(*this);
  ProgReportBool(link_.CMD_AVR_Reset());
}

void DeviceProgrammer::btnEraseAVRClick() {
  BusyScope busy(*this);
  ClearProgReports();
  // Speed and voltage are taken from the fields without decoding the settings image, so here the
  // choices made with the page's buttons count.
  link_.AVR_Speed = ProgSpeed;
  ProgReport("Setting AVR supply voltage to " + VoltageText(ProgVoltage));
  if (!SetSupplyOrAbort()) return;
  ProgReport(link_.CMD_AVR_Erase() ? "AVR erased" : "Couldn't erase the AVR");
}

void DeviceProgrammer::btnReadAVRSizeClick() {
  // A size of 0 means the link holds none yet, and the edits keep their text. A flash size of
  // 0x8000 fills in "08000", an EEPROM size of 0x400 "0400".
  if (link_.AVR_FlashSize != 0) {
    Edits.eAVRFlashReadBase = "0";
    Edits.eAVRFlashReadLength = Hex(link_.AVR_FlashSize, 5);
  }
  if (link_.AVR_EEROMSize != 0) {
    Edits.eAVREEROMReadBase = "0";
    Edits.eAVREEROMReadLength = Hex(link_.AVR_EEROMSize, 4);
  }
}

void DeviceProgrammer::TakeDeviceSizes() {
  parts_.FlashSize = link_.AVR_FlashSize;
  parts_.EEROMSize = link_.AVR_EEROMSize;
  // Comes after the sizes are stored, so the redraw already sees the new ones.
  if (OnShowCodeHexDump) OnShowCodeHexDump();
}

void DeviceProgrammer::ReadDevice(const MemoryRoad& m, const std::string& base, const std::string& length,
                                  const char* done, const char* failed) {
  BusyScope busy(*this);
  // The edits are hexadecimal, so "10" means 16. Text that isn't a number counts as 0, and a
  // length of 0 copies nothing into the image.
  const int64_t B = EditNumber(base, 0);
  const int64_t L = EditNumber(length, 0);
  link_.AVR_Speed = ProgSpeed;
  ProgReport("Setting AVR supply voltage to " + VoltageText(ProgVoltage));
  if (!SetSupplyOrAbort()) return;
  if (!(link_.*m.read)(static_cast<uint32_t>(B), static_cast<uint32_t>(L))) {
    ProgReport(failed);
    return;
  }
  ProgReport(done);
  std::vector<uint8_t>& image = images_.*m.image;
  const std::vector<uint8_t>& copy = link_.*m.copy;
  // Bytes keep their device address in both buffers: base 0x10 and length 0x20 copy 0x10 to 0x2F
  // onto the same offsets. The rest of the image stays as it was, and a failed read never gets
  // this far.
  const Span span = Within(B, L, std::min(image.size(), copy.size()));
  std::copy_n(copy.begin() + static_cast<std::ptrdiff_t>(span.start), span.count,
              image.begin() + static_cast<std::ptrdiff_t>(span.start));
  TakeDeviceSizes();
}

void DeviceProgrammer::btnReadAVRFLASHClick() {
  ReadDevice(kFlashRoad, Edits.eAVRFlashReadBase, Edits.eAVRFlashReadLength, "FLASH read", "Couldn't read the FLASH");
}

void DeviceProgrammer::btnReadAVREEROMClick() {
  ReadDevice(kEEROMRoad, Edits.eAVREEROMReadBase, Edits.eAVREEROMReadLength, "EEROM read", "Couldn't read the EEROM");
}

void DeviceProgrammer::btnWriteAVREEROMClick() {
  BusyScope busy(*this);
  const int64_t B = EditNumber(Edits.eAVREEROMWriteBase, 0);
  const int64_t L = EditNumber(Edits.eAVREEROMWriteLength, 0);
  link_.AVR_Speed = ProgSpeed;
  ProgReport("Setting AVR supply voltage to " + VoltageText(ProgVoltage));
  if (!SetSupplyOrAbort()) return;
  // Only the addressed range is refreshed in the link's copy, and this has to happen before the
  // write command below.
  const Span span = Within(B, L, std::min(images_.EEROMImage.size(), link_.AVR_EEROMData.size()));
  std::copy_n(images_.EEROMImage.begin() + static_cast<std::ptrdiff_t>(span.start), span.count,
              link_.AVR_EEROMData.begin() + static_cast<std::ptrdiff_t>(span.start));
  if (!link_.CMD_AVR_WriteEEROM(static_cast<uint32_t>(B), static_cast<uint32_t>(L))) {
    ProgReport("Couldn't write the EEROM");
    return;
  }
  ProgReport("EEROM written");
  TakeDeviceSizes();
}

void DeviceProgrammer::SaveImage(const std::vector<uint8_t>& image, const std::string& base, const std::string& length,
                                 const std::string& file) {
  // Text that isn't a number falls back to 4096 bytes, but "0" is a number and gives an empty
  // file, as does a base beyond the image.
  const Span span = Within(EditNumber(base, 0), EditNumber(length, kFileLengthDefault), image.size());
  const std::string bytes(image.begin() + static_cast<std::ptrdiff_t>(span.start),
                          image.begin() + static_cast<std::ptrdiff_t>(span.start + span.count));
  std::string error;
  if (!platform::WriteFileAtomic(file, bytes, &error)) throw std::runtime_error(file + ": " + error);
}

void DeviceProgrammer::btnSaveFLASHClick() {
  SaveImage(images_.FlashImage, Edits.eAVRFlashReadBase, Edits.eAVRFlashReadLength, Edits.eAVRFlashFile);
}

void DeviceProgrammer::btnSaveEEROMClick() {
  SaveImage(images_.EEROMImage, Edits.eAVREEROMReadBase, Edits.eAVREEROMReadLength, Edits.eAVREEFile);
}

void DeviceProgrammer::btnLoadEEROMClick() {
  const std::string& file = Edits.eAVREEFile_Load;
  std::error_code ec;
  // The error_code form doesn't throw, so a missing file or a folder ends in a report; a file that
  // exists but can't be read throws below.
  if (file.empty() || !std::filesystem::is_regular_file(file, ec)) {
    ProgReport("File doesn't exist!");
    return;
  }
  std::string bytes;
  std::string error;
  if (!platform::ReadFileBytes(file, bytes, &error)) throw std::runtime_error(file + ": " + error);
  const int64_t B = EditNumber(Edits.eAVREEROMWriteBase, 0);
  const int64_t L = EditNumber(Edits.eAVREEROMWriteLength, kFileLengthDefault);
  // The length is first cut to the file's size, so the copy can't read past the loaded bytes. A
  // file of 0x30 bytes with length 0x100 and base 0x1E0 in an image of 0x200 loads 0x20 bytes.
  const Span span = Within(B, std::min<int64_t>(L, static_cast<int64_t>(bytes.size())), images_.EEROMImage.size());
  std::copy_n(bytes.begin(), span.count, images_.EEROMImage.begin() + static_cast<std::ptrdiff_t>(span.start));
  TakeDeviceSizes();
  ProgReport("Read $" + Hex(static_cast<uint32_t>(span.count), 4) + " bytes to $" + Hex(static_cast<uint32_t>(B), 6));
}

void DeviceProgrammer::btnSetInternalClick() { link_.CMD_AVR_Internal(); }

void DeviceProgrammer::btnUpdateProgrammerClick() { link_.CMD_AVR_CopyBootCode(); }

}  // namespace shell
