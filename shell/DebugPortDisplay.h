#pragma once
// The window's side of the debug ports' traffic, without the window: the chosen mode binds each
// port's byte sink (dropped, text lines, hex lines, or a message decoder), the ports' settings go
// to the programmer, and every finished line is shown with the time since the line before it.
// The page holds the controls and the memo and implements DebugDisplayView.
#include <cstdint>
#include <string>

#include "platform/Pump.h"
#include "programmer/Protocol.h"
#include "programmer/USB_Prog_DBG.h"

namespace shell {

// The captions of the mode list, by index.
inline constexpr const char* kDebugProtocolItems[] = {
    "No Debugging",           "Plain Ascii",            "Hex Values",
    "K1 - AVR<->Jennic",      "K1_5148 - AVR<->Jennic", "L1 - AVR<->Jennic",
    "L1_5148 - AVR<->Jennic", "L8_5148 - AVR<->Jennic", "JennicBootProtocol"};
inline constexpr int kDebugProtocolCount = 9;

// A partial text or hex line is shown when it reaches this length, so a port that never sends
// its end-of-message character cannot grow it without bound.
inline constexpr size_t kDebugLineLimit = 4096;

// One port's settings as its controls hold them.
struct TDebugPortControls {
  double Baud = 9600;                                        // jceProtocolPortN_Baud
  double Stop = 1;                                           // jceProtocolPortN_Stop
  programmer::TParity Parity = programmer::TParity::OddParity;  // rbPN_Odd / _Even / _None
  std::string SOMText = "0D";                                // eProtocolPortN_SOM
  bool bSOM = false;                                         // cbProtocolPortN_SOM
};

class DebugDisplayView {
 public:
  virtual ~DebugDisplayView() = default;
  // One more line of mDbgRx.
  virtual void AppendLine(const std::string& line) = 0;
  // The display has set a port's settings itself (1 or 2); the controls show them again.
  virtual void PortControlsChanged(int port) = 0;
  // A line for the programmer's report.
  virtual void ProgReport(const std::string& line) = 0;
};

// The debug display's lines and reports go to whichever view is attached (the "Serial Debug"
// page); with none they are dropped.
class DebugViewRelay : public DebugDisplayView {
 public:
  DebugDisplayView* Target = nullptr;
  void AppendLine(const std::string& line) override {
    if (Target) Target->AppendLine(line);
  }
  void PortControlsChanged(int port) override {
    if (Target) Target->PortControlsChanged(port);
  }
  void ProgReport(const std::string& line) override {
    if (Target) Target->ProgReport(line);
  }
};

// The SOM character a SOM text stands for: its hexadecimal value's low byte, or 13 when the text
// is not hexadecimal.
uint8_t SOMCharFromText(const std::string& text);

// Seconds in "%9.3f" with a "." whatever the locale.
std::string FormatSeconds(double seconds);

class DebugPortDisplay {
 public:
  // `programmer` may be null: the display then shows lines but binds and sends nothing.
  DebugPortDisplay(programmer::TUSB_ProgDBG* programmer, DebugDisplayView& view, platform::TickSource clock = {});
  DebugPortDisplay(const DebugPortDisplay&) = delete;
  DebugPortDisplay& operator=(const DebugPortDisplay&) = delete;

  // The link the display binds and sends to from now on (may be null); its sinks start dropped.
  void SetProgrammer(programmer::TUSB_ProgDBG* programmer);

  void SetDebugProtocol(int Index);
  void UpdateDebugSerialPort1();
  void UpdateDebugSerialPort2();

  void DBG1_AsciiByte(uint8_t B);
  void DBG2_AsciiByte(uint8_t B);
  void DBG1_HexByte(uint8_t B);
  void DBG2_HexByte(uint8_t B);
  void ShowAnsiChar(uint8_t B, std::string& S) const;

  void ShowDbgRx1Str(const std::string& S);
  void ShowDbgRx2Str(const std::string& S);
  std::string DeltaTime();

  void btnResetP1Click();

  // --- the controls' values ---
  TDebugPortControls Port1;
  TDebugPortControls Port2;
  bool bShowCtrlChars = false;  // cbShowCtrlChars

  // --- fields, with the system's names ---
  uint8_t DBG1_SOM_Char = 13;
  uint8_t DBG2_SOM_Char = 13;
  bool DBG1_SOMChar_Is_SOM = false;
  bool DBG2_SOMChar_Is_SOM = false;
  std::string DBG_Rx1Str;
  std::string DBG_Rx2Str;
  programmer::TProtocol_K1 Protocol_K1_P1, Protocol_K1_P2;
  programmer::TProtocol_K1_5148 Protocol_K1_5148_P1, Protocol_K1_5148_P2;
  programmer::TProtocol_L1 Protocol_L1_P1, Protocol_L1_P2;
  programmer::TProtocol_L1_5148 Protocol_L1_5148_P1, Protocol_L1_5148_P2;
  programmer::TProtocol_L8_5148 Protocol_L8_5148_P1, Protocol_L8_5148_P2;
  programmer::TProtocol_JennicBoot Protocol_JennicBoot_P1, Protocol_JennicBoot_P2;
  uint32_t RepMode = 1;
  unsigned long long OldTime = 0;  // ms of the injected clock when the previous line was shown

 private:
  // One port's state, so both ports share one routine per step.
  struct PortState {
    int Number;
    TDebugPortControls& Controls;
    uint8_t& SOM_Char;
    bool& SOMChar_Is_SOM;
    std::string& RxStr;
  };
  PortState Port(int number);

  void BindSinks(programmer::TReadBytes rx1, programmer::TReadBytes rx2);
  template <typename D>
  void BindDecoders(D& p1, D& p2);
  void ForceDecoderSettings(int number);
  void UpdateDebugSerialPort(int number);
  void TakeByte(int number, uint8_t B, bool hex);
  void ShowLine(int number, const std::string& S);
  void ShowPortLine(int number, std::string& line);
  void WireDecoderReports();

  programmer::TUSB_ProgDBG* programmer_ = nullptr;
  DebugDisplayView& view_;
  platform::TickSource clock_;
};

}  // namespace shell
