#pragma once
// The "Programmer" page without its window: the programmer settings an assembled source placed in
// its images, the write sequence of the assembled program (supply, flash, EEPROM, fuses), and the
// page's buttons, which turn the link's modal operations into user commands. The page's edits are
// plain texts here; what the page shows goes out through the On... members.
#include <cstdint>
#include <array>
#include <functional>
#include <string>

#include "assembler/MemoryImages.h"
#include "assembler/PartModels.h"
#include "programmer/USB_Prog_DBG.h"

namespace shell {

// The base, length and file edits of the page; bases and lengths hold hexadecimal numbers.
struct TProgrammerEdits {
  std::string eAVRFlashReadBase = "0";
  std::string eAVRFlashReadLength = "0";
  std::string eAVRFlashFile;
  std::string eAVREEROMReadBase = "0";
  std::string eAVREEROMReadLength = "0";
  std::string eAVREEFile;
  std::string eAVREEROMWriteBase = "0";
  std::string eAVREEROMWriteLength = "0";
  std::string eAVREEFile_Load;
};

// The default float text of a voltage ("3.3", "5", "0").
std::string VoltageText(double volts);

// The supply voltage a settings block asks for: the float at its start, 0 when it is not a
// finite number, at most 5.0.
double SettingsVoltage(const std::array<uint8_t, 48>& settings);

class DeviceProgrammer {
 public:
  DeviceProgrammer(programmer::TUSB_ProgDBG& link, assembler::MemoryImages& images, assembler::PartModelState& parts);

  // --- what the page shows ---
  std::function<void(const std::string&)> OnReport;       // a line for mProgRpt
  std::function<void()> OnClearReports;                   // mProgRpt emptied
  std::function<void(const std::string&)> OnStatusText;   // status panel 1
  std::function<void()> OnShowCodeHexDump;                // the images changed: redraw the code view
  // A command of the page starts (true) or ends (false); the page's buttons are disabled between.
  std::function<void(bool)> OnBusy;
  // The "Enable programming tab" box; empty: checked.
  std::function<bool()> ProgTabEnabled;

  // --- reports ---
  void ProgReport(const std::string& S);
  void ClearProgReports();
  void ProgReportBool(bool B);

  // --- the settings of the source and the write sequence ---
  // After every clean assembly and first in UpdateAVR. The supply is never raised here: a lower
  // voltage is applied at once, a higher one only by the next device operation.
  void UpdateDeviceProgrammer();
  // True when every step that was asked for succeeded.
  bool UpdateAVR(const std::string& SuccessStr);

  // --- the buttons ---
  void btnWriteAVRClick();
  void btnWriteAVR2Click();  // "WriteAVR" on the source page: reports go to the status bar too
  void btnGetVersionClick();
  void btnResetAVRClick();
  void btnEraseAVRClick();
  void btnReadAVRSizeClick();
  void btnReadAVRFLASHClick();
  void btnReadAVREEROMClick();
  void btnWriteAVREEROMClick();
  // The file commands throw std::runtime_error naming the file when it can't be written or read.
  void btnSaveFLASHClick();
  void btnSaveEEROMClick();
  void btnLoadEEROMClick();
  void btnSet3_3VClick() { ProgVoltage = 3.3; }
  void btnSet5VClick() { ProgVoltage = 5.0; }
  void btnSetVFastClick() { ProgSpeed = 0; }
  void btnSetFastClick() { ProgSpeed = 4; }
  void btnSetNormalClick() { ProgSpeed = 8; }
  void btnSetSlowClick() { ProgSpeed = 32; }
  void btnDbg_ISPClick() { link_.DBG_DebugOnISPPins(true); }
  void btnDbg_DBGClick() { link_.DBG_DebugOnISPPins(false); }
  void btnSetInternalClick();
  void btnUpdateProgrammerClick();
  void btnNextProgrammerClick() { link_.FindPort(); }
  void Button1Click() { link_.EnumAvailableProgrammers(); }

  // A command of the page is under way.
  bool Busy() const { return busy_ > 0; }

  // --- state, with the system's names ---
  TProgrammerEdits Edits;
  bool bProgEnabled = false;
  bool bProgReportToStatus = false;
  double ProgVoltage = 0;
  uint8_t ProgSpeed = 0;
  programmer::TAVRImplantCalType ProgCalType = programmer::TAVRImplantCalType::actNone;
  int32_t ProgCalAddr = 0;
  int32_t ProgCalFuse = 0;
  int32_t ProgFlashBytes = 0;
  int32_t ProgEEROMBytes = 0;
  std::string FuseSettingsStr;

 // Which memory a device read or write works on.
  struct MemoryRoad;

 private:
  class BusyScope;

  bool SetSupplyOrAbort();
  bool WriteImage(const MemoryRoad& m, int32_t count, const char* what);
  void ReadDevice(const MemoryRoad& m, const std::string& base, const std::string& length, const char* done,
                  const char* failed);
  void TakeDeviceSizes();
  void SaveImage(const std::vector<uint8_t>& image, const std::string& base, const std::string& length,
                 const std::string& file);

  programmer::TUSB_ProgDBG& link_;
  assembler::MemoryImages& images_;
  assembler::PartModelState& parts_;
  int busy_ = 0;
};

}  // namespace shell
