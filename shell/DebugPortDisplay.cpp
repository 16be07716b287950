/*
 * Turns the bytes of two debug ports into timed lines for a view. SetDebugProtocol picks where
 * each port's bytes go: the text and hex modes collect them in TakeByte until a message boundary
 * or the length limit, while the decoder modes feed a protocol object whose OnReport comes back
 * here. Both ways end in ShowLine, so the ports share one clock and one record of the port shown
 * last. The sinks and reports point into this object, which must outlive their use.
 */
#include "shell/DebugPortDisplay.h"

#include <charconv>
#include <utility>

#include "assembler/Common.h"
#include "platform/Strings.h"

namespace shell {

uint8_t SOMCharFromText(const std::string& text) {
  uint32_t value = 0;
  const char* end = text.data() + text.size();
  // from_chars takes no "0x", sign or leading blank, and the `ptr` test refuses trailing text.
  // "141" gives 65, its low byte; a value over 32 bits gives 13.
  const auto result = std::from_chars(text.data(), end, value, 16);
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return 13;
  return static_cast<uint8_t>(value & 0xFF);
}

std::string FormatSeconds(double seconds) {
  char digits[64];
  const auto result = std::to_chars(digits, digits + sizeof digits, seconds, std::chars_format::fixed, 3);
  // A number too long for the buffer comes out as nine blanks. 1.5 gives "1.500" with four blanks
  // before it.
  std::string text(digits, result.ec == std::errc() ? result.ptr : digits);
  if (text.size() < 9) text.insert(0, 9 - text.size(), ' ');
  return text;
}

DebugPortDisplay::DebugPortDisplay(programmer::TUSB_ProgDBG* programmer, DebugDisplayView& view,
                                   platform::TickSource clock)
    : view_(view), clock_(std::move(clock)) {
  if (!clock_) clock_ = platform::MonotonicMs;
  OldTime = clock_();
  WireDecoderReports();
  // The ports' bytes are dropped until a mode is chosen.
  SetProgrammer(programmer);
}

void DebugPortDisplay::WireDecoderReports() {
  auto port1 = [this](const std::string& s) { ShowDbgRx1Str(s); };
  auto port2 = [this](const std::string& s) { ShowDbgRx2Str(s); };
  programmer::TProtocol* p1[] = {&Protocol_K1_P1,   &Protocol_K1_5148_P1, &Protocol_L1_P1,
                                 &Protocol_L1_5148_P1, &Protocol_L8_5148_P1, &Protocol_JennicBoot_P1};
  programmer::TProtocol* p2[] = {&Protocol_K1_P2,   &Protocol_K1_5148_P2, &Protocol_L1_P2,
                                 &Protocol_L1_5148_P2, &Protocol_L8_5148_P2, &Protocol_JennicBoot_P2};
  for (auto* p : p1) p->OnReport = port1;
  for (auto* p : p2) p->OnReport = port2;
}

void DebugPortDisplay::SetProgrammer(programmer::TUSB_ProgDBG* programmer) {
  programmer_ = programmer;
  // No mode is carried over to the new link: SetDebugProtocol has to be called again before its
  // bytes arrive here.
  BindSinks(nullptr, nullptr);
}

// The result holds references, so writing through it changes the display's own fields. Any number
// other than 1 means port 2.
DebugPortDisplay::PortState DebugPortDisplay::Port(int number) {
  if (number == 1) return {1, Port1, DBG1_SOM_Char, DBG1_SOMChar_Is_SOM, DBG_Rx1Str};
  return {2, Port2, DBG2_SOM_Char, DBG2_SOMChar_Is_SOM, DBG_Rx2Str};
}

// --- the mode ---

void DebugPortDisplay::BindSinks(programmer::TReadBytes rx1, programmer::TReadBytes rx2) {
  if (programmer_ == nullptr) return;
  programmer_->DBG_OnRx1 = std::move(rx1);
  programmer_->DBG_OnRx2 = std::move(rx2);
}

template <typename D>
void DebugPortDisplay::BindDecoders(D& p1, D& p2) {
  BindSinks([&p1](uint8_t B) { p1.NewByte(B); }, [&p2](uint8_t B) { p2.NewByte(B); });
}

void DebugPortDisplay::SetDebugProtocol(int Index) {
  switch (Index) {
    case 0:
      BindSinks(nullptr, nullptr);
      return;
    case 1:
      BindSinks([this](uint8_t B) { DBG1_AsciiByte(B); }, [this](uint8_t B) { DBG2_AsciiByte(B); });
      break;
    case 2:
      BindSinks([this](uint8_t B) { DBG1_HexByte(B); }, [this](uint8_t B) { DBG2_HexByte(B); });
      break;
    case 3:
      BindDecoders(Protocol_K1_P1, Protocol_K1_P2);
      break;
    case 4:
      BindDecoders(Protocol_K1_5148_P1, Protocol_K1_5148_P2);
      break;
    case 5:
      BindDecoders(Protocol_L1_P1, Protocol_L1_P2);
      break;
    case 6:
      BindDecoders(Protocol_L1_5148_P1, Protocol_L1_5148_P2);
      break;
    case 7:
      BindDecoders(Protocol_L8_5148_P1, Protocol_L8_5148_P2);
      break;
    case 8:
      BindDecoders(Protocol_JennicBoot_P1, Protocol_JennicBoot_P2);
      break;
    default:
      view_.ProgReport("Not yet supported");
      // An unknown index leaves the previous mode's sinks in place.
      return;
  }
  // Text left over from the previous mode must not run into the first line of the new one.
  DBG_Rx1Str.clear();
  DBG_Rx2Str.clear();
  // The decoder modes overwrite the controls first, because the update sends what the controls
  // hold. Nothing here restores the earlier settings when a text mode is chosen later.
  if (Index >= 3) {
    ForceDecoderSettings(1);
    UpdateDebugSerialPort1();
    ForceDecoderSettings(2);
    UpdateDebugSerialPort2();
  } else {
    UpdateDebugSerialPort1();
    UpdateDebugSerialPort2();
  }
}

// The boards' lines run at 38400 baud, one stop bit, no parity.
void DebugPortDisplay::ForceDecoderSettings(int number) {
  TDebugPortControls& controls = Port(number).Controls;
  controls.Baud = 38400;
  controls.Stop = 1;
  controls.Parity = programmer::TParity::NoParity;
  view_.PortControlsChanged(number);
}

void DebugPortDisplay::UpdateDebugSerialPort1() { UpdateDebugSerialPort(1); }

void DebugPortDisplay::UpdateDebugSerialPort2() { UpdateDebugSerialPort(2); }

void DebugPortDisplay::UpdateDebugSerialPort(int number) {
  PortState port = Port(number);
  // TakeByte works with these copies, so an edited control has no effect until this runs. They are
  // set even without a programmer.
  port.SOMChar_Is_SOM = port.Controls.bSOM;
  port.SOM_Char = SOMCharFromText(port.Controls.SOMText);
  if (programmer_ == nullptr) return;
  programmer_->DBG_SerialPortSetup(number, static_cast<int32_t>(assembler::RoundHalfUp(port.Controls.Baud)),
                                   static_cast<int32_t>(assembler::RoundHalfUp(port.Controls.Stop)),
                                   port.Controls.Parity);
}

// --- the text and hex sinks ---

void DebugPortDisplay::DBG1_AsciiByte(uint8_t B) { TakeByte(1, B, false); }
void DebugPortDisplay::DBG2_AsciiByte(uint8_t B) { TakeByte(2, B, false); }
void DebugPortDisplay::DBG1_HexByte(uint8_t B) { TakeByte(1, B, true); }
void DebugPortDisplay::DBG2_HexByte(uint8_t B) { TakeByte(2, B, true); }

void DebugPortDisplay::TakeByte(int number, uint8_t B, bool hex) {
  PortState port = Port(number);
  std::string& line = port.RxStr;
  // A start character closes the line before it and opens the next; an end character belongs to
  // the line it closes. In hex mode with 0D as the end, 41 0D is shown as "41 0D". With 0D as the
  // start, 0D 41 0D shows an empty line, then "0D 41 ", and leaves "0D " collected.
  const bool som = B == port.SOM_Char;
  if (som && port.SOMChar_Is_SOM) ShowPortLine(number, line);
  if (hex) {
    platform::AppendHex(line, B, 2);
  } else {
    std::string text;
    ShowAnsiChar(B, text);
    line += text;
  }
  if (som && !port.SOMChar_Is_SOM) {
    ShowPortLine(number, line);
    return;
  }
  if (hex) line += ' ';
  // A hex byte takes three characters, so 1366 bytes (4098 characters) reach the limit.
  if (line.size() >= kDebugLineLimit) ShowPortLine(number, line);
}

// Shows a port's collected line and starts it afresh.
void DebugPortDisplay::ShowPortLine(int number, std::string& line) {
  const std::string shown = std::move(line);
  line.clear();
  ShowLine(number, shown);
}

// S is replaced, not appended to. With control characters shown, 10 becomes "{0A}"; otherwise CR
// and LF vanish and other bytes go through unchanged.
void DebugPortDisplay::ShowAnsiChar(uint8_t B, std::string& S) const {
  if (bShowCtrlChars) {
    if (B < 32 || B >= 127) {
      S = "{";
      platform::AppendHex(S, B, 2);
      S += '}';
    } else {
      S.assign(1, static_cast<char>(B));
    }
  } else if (B == 13 || B == 10) {
    S.clear();
  } else {
    S.assign(1, static_cast<char>(B));
  }
}

// --- shown lines ---

void DebugPortDisplay::ShowDbgRx1Str(const std::string& S) { ShowLine(1, S); }

void DebugPortDisplay::ShowDbgRx2Str(const std::string& S) { ShowLine(2, S); }

void DebugPortDisplay::ShowLine(int number, const std::string& S) {
  // A blank line marks a change of port. RepMode starts at 1, so a first line from port 1 has none
  // before it.
  if (RepMode != uint32_t(number)) {
    view_.AppendLine(std::string());
    RepMode = static_cast<uint32_t>(number);
  }
  std::string line = number == 1 ? "[T " : "[R ";
  line += DeltaTime();
  line += "] ";
  line += S;
  view_.AppendLine(line);
}

// The clock is monotonic, so the time never runs backwards (at midnight or when the clock is set).
std::string DebugPortDisplay::DeltaTime() {
  const unsigned long long now = clock_();
  // The subtraction is unsigned, so a smaller `now` would wrap to a huge time and counts as 0
  // instead. Each call restarts the interval, so call this once per shown line.
  const double seconds = now >= OldTime ? double(now - OldTime) / 1000.0 : 0.0;
  OldTime = now;
  return FormatSeconds(seconds);
}

// Resets the boot decoders of both ports, whatever the mode; the other decoders keep their state.
void DebugPortDisplay::btnResetP1Click() {
  Protocol_JennicBoot_P1.Reset();
  Protocol_JennicBoot_P2.Reset();
}

}  // namespace shell
