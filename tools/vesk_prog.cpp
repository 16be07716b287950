// vesk-prog: the programmer road without the window. It finds the programmer as the workbench does
// (or uses the device given by --port), runs one command through the same link and QSerialPort
// host, with a Qt core event loop and no window. The link's reports go to standard output, the
// progress to standard error (a bar on a terminal, nothing otherwise).
//
// Exit status: 0 success, 1 the device or the command failed, 2 a usage, file or port error (one
// line on standard error naming the file or port and the reason).
#include <QCoreApplication>

#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Strings.h"
#include "platform/TextFile.h"
#include "programmer/JennicRAMLoader.h"
#include "programmer/ProgrammerPort.h"
#include "programmer/USB_Prog_DBG.h"
#include "shell/DeviceProgrammer.h"
#include "shell/HeadlessAssembly.h"
#include "shell/ProgImageFile.h"
#include "shell/Workbench.h"
#include "shell/qt/ProgSerialPort.h"

namespace {

constexpr int kExitSuccess = 0;
constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;
// The speed code the workbench sets after creating the link.
constexpr uint8_t kDefaultSpeed = 127;

struct Options {
  std::string port;  // empty: search as the workbench does
  std::optional<double> voltage;
  uint8_t speed = kDefaultSpeed;
  // The Jennic's RAM bootloader file (needed only to write a MAC) and the MAC to give it.
  std::string jennicLoader;
  std::optional<uint64_t> jennicMAC;
  std::string command;
  std::string argument;
};

int Fail(int code, const std::string& what, const std::string& why) {
  std::fprintf(stderr, "vesk-prog: %s: %s\n", what.c_str(), why.c_str());
  return code;
}

// A progress bar on standard error, drawn only when that is a terminal.
class TerminalProgress : public programmer::ProgressView {
 public:
  TerminalProgress() : shown_(isatty(STDERR_FILENO) != 0) {}
  ~TerminalProgress() override { Finish(); }
  int Min() const override { return 0; }
  int Max() const override { return 100; }
  void SetPosition(int position) override {
    // The link sets the bar back to 0 when a sequence ends: that closes the line at its last
    // position, and the next operation draws a bar of its own.
    if (position == 0) {
      Finish();
      return;
    }
    if (!shown_ || position == last_) return;
    last_ = position;
    const int filled = position * kWidth / 100;
    std::fprintf(stderr, "\r[%s%s] %3d%%", std::string(filled, '#').c_str(),
                 std::string(kWidth - filled, ' ').c_str(), position);
    std::fflush(stderr);
    drawn_ = true;
  }
  void Finish() {
    if (drawn_) std::fputc('\n', stderr);
    drawn_ = false;
    last_ = -1;
  }

 private:
  static constexpr int kWidth = 40;
  bool shown_;
  bool drawn_ = false;
  int last_ = -1;
};

// The workbench's objects, with the link on the serial port as the window wires it.
struct Session {
  explicit Session(const Options& o)
      : options(o),
        portList(o.port.empty() ? std::unique_ptr<programmer::PortListProvider>(
                                    new shell::SerialPortList(shell::ExtraProgrammerPortsFromEnvironment()))
                                : std::unique_ptr<programmer::PortListProvider>(
                                      new programmer::SinglePortList(o.port, shell::kExtraPortName))),
        bench(Setup(serial, portList.get())),
        link(bench.Programmer),
        host(bench.Port) {
    bench.OnProgReport = Print;
    // The version command prints the version itself.
    link.OnHaveVersionString = nullptr;
    serial.OnBytes = [this](const uint8_t* data, size_t count) { host.RxBytes(data, count); };
    link.Pump.SetHook(shell::PumpQtEvents);
    link.ProgressBar = &progress;
    link.AVR_Speed = o.speed;
    link.SetJennicRAMLoaderFile(o.jennicLoader);
    if (o.jennicMAC) link.MAC_New = *o.jennicMAC;
  }

  static shell::WorkbenchSetup Setup(shell::ProgSerialPort& serial, programmer::PortListProvider* ports) {
    shell::WorkbenchSetup setup;
    setup.Device = &serial;
    setup.Ports = ports;
    return setup;
  }

  static void Print(const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
  }

  const Options& options;
  std::unique_ptr<programmer::PortListProvider> portList;
  shell::ProgSerialPort serial;
  shell::Workbench bench;
  programmer::TUSB_ProgDBG& link;
  programmer::ProgrammerPort& host;
  // The source `update` assembled, before any port is opened.
  std::unique_ptr<shell::HeadlessAssembly> assembly;
  TerminalProgress progress;
  // The image a write command was given, read before any port is opened.
  std::vector<uint8_t> input;
};

// --- the commands ---

enum class Arg { None, File, Text };

struct Command {
  const char* name;
  Arg arg;
  // The FILE is an image to write: it is read before any port is opened.
  bool readsImage;
  // Checks the argument before any port is opened: 0, or the exit status of an error reported.
  int (*check)(const std::string& arg);
  // Runs with the link connected; returns an exit status.
  int (*run)(Session& s, const std::string& arg);
  const char* help;
};

int Result(bool ok, const std::string& command) {
  return ok ? kExitSuccess : Fail(kExitFailed, command, "failed");
}

int RunVersion(Session& s, const std::string&) {
  std::string version;
  if (!s.link.CMD_RequestVersion(version)) return Fail(kExitFailed, "version", "no answer");
  Session::Print(version);
  return kExitSuccess;
}

int RunIdentify(Session& s, const std::string&) { return Result(s.link.CMD_AVR_Reset(), "identify"); }

int RunErase(Session& s, const std::string&) { return Result(s.link.CMD_AVR_Erase(), "erase"); }

// Which memory a file command works on.
struct Memory {
  const char* name;
  std::vector<uint8_t> programmer::TUSB_ProgAVR::*copy;
  uint32_t programmer::TUSB_ProgAVR::*size;
  bool (programmer::TUSB_ProgAVR::*read)(uint32_t, uint32_t);
  bool (programmer::TUSB_ProgAVR::*write)(uint32_t, uint32_t);
};

constexpr Memory kFlash = {"flash", &programmer::TUSB_ProgAVR::AVR_FlashData, &programmer::TUSB_ProgAVR::AVR_FlashSize,
                           &programmer::TUSB_ProgAVR::CMD_AVR_ReadFlash, &programmer::TUSB_ProgAVR::CMD_AVR_WriteFlash};
constexpr Memory kEEROM = {"EEPROM", &programmer::TUSB_ProgAVR::AVR_EEROMData,
                           &programmer::TUSB_ProgAVR::AVR_EEROMSize, &programmer::TUSB_ProgAVR::CMD_AVR_ReadEEROM,
                           &programmer::TUSB_ProgAVR::CMD_AVR_WriteEEROM};

int WriteMemory(Session& s, const std::string& file, const Memory& m) {
  const std::vector<uint8_t>& image = s.input;
  auto& link = s.link;
  std::vector<uint8_t>& copy = link.*m.copy;
  const uint32_t size = static_cast<uint32_t>(image.size());
  link.AVR_EraseProgData();
  std::copy(image.begin(), image.begin() + std::min(image.size(), copy.size()), copy.begin());
  if (!(link.*m.write)(0, size)) return Fail(kExitFailed, file, std::string("writing the ") + m.name + " failed");
  // Verify: read the same range back into an erased copy and compare.
  std::fill(copy.begin(), copy.end(), 0xFF);
  if (!(link.*m.read)(0, size)) return Fail(kExitFailed, file, std::string("reading the ") + m.name + " back failed");
  for (uint32_t a = 0; a < size; ++a) {
    if (copy[a] != image[a]) {
      return Fail(kExitFailed, file,
                  std::string("verify failed: ") + m.name + " at $" + platform::IntToHex(a, 6) + " reads $" +
                      platform::IntToHex(copy[a], 2) + ", $" + platform::IntToHex(image[a], 2) + " written");
    }
  }
  Session::Print(std::string("Wrote and verified ") + std::to_string(size) + " bytes of " + m.name);
  return kExitSuccess;
}

int ReadMemory(Session& s, const std::string& file, const Memory& m) {
  auto& link = s.link;
  // The device's size comes from its status: identify first.
  if (!link.CMD_AVR_Reset()) return Fail(kExitFailed, "identify", "failed");
  const uint32_t size = link.*m.size;
  if (!(link.*m.read)(0, size)) return Fail(kExitFailed, file, std::string("reading the ") + m.name + " failed");
  std::string error;
  if (!shell::WriteProgImage(file, (link.*m.copy).data(), size, error)) return Fail(kExitUsage, file, error);
  Session::Print(std::string("Read ") + std::to_string(size) + " bytes of " + m.name);
  return kExitSuccess;
}

int RunWriteFlash(Session& s, const std::string& file) { return WriteMemory(s, file, kFlash); }
int RunReadFlash(Session& s, const std::string& file) { return ReadMemory(s, file, kFlash); }
int RunWriteEEPROM(Session& s, const std::string& file) { return WriteMemory(s, file, kEEROM); }
int RunReadEEPROM(Session& s, const std::string& file) { return ReadMemory(s, file, kEEROM); }

// A bad fuse text sends nothing, so it is a usage error.
int CheckFuses(const std::string& text) {
  programmer::TUSB_ProgAVR parser;
  return parser.bParseFuseText(text) ? 0 : Fail(kExitUsage, "fuses", "not a fuse text: " + text);
}

int RunFuses(Session& s, const std::string& text) { return Result(s.link.CMD_AVR_SetFuses(text), "fuses"); }

// The Jennic: its flash is written whole (erase, blocks, the MAC when --jennic-mac asks for one)
// and verified by reading it back.
int RunJennicWrite(Session& s, const std::string& file) {
  auto& link = s.link;
  link.Jennic_EraseFlashData();
  std::copy(s.input.begin(), s.input.end(), link.Jennic_FlashData.begin());
  link.Jennic_bVerifyCode = true;
  const bool ok = link.CMD_Jennic_Programme();
  s.progress.Finish();
  if (!ok) return Fail(kExitFailed, file, "writing the Jennic's flash failed");
  Session::Print("Wrote and verified " + std::to_string(link.TxEndAddr + 1) + " bytes of the Jennic's flash");
  return kExitSuccess;
}

int RunJennicRead(Session& s, const std::string& file) {
  auto& link = s.link;
  const bool ok = link.CMD_Jennic_ReadFlash();
  s.progress.Finish();
  // The chip stays in its bootloader after a read; the board should run again.
  link.CMD_Jennic_Reset();
  if (!ok) return Fail(kExitFailed, file, "reading the Jennic's flash failed");
  const uint32_t size = link.RxEndAddr + 1 - link.RxBaseAddr;
  std::string error;
  if (!shell::WriteProgImage(file, link.JennicRxCode.data(), size, error)) return Fail(kExitUsage, file, error);
  Session::Print("Read " + std::to_string(size) + " bytes of the Jennic's flash");
  return kExitSuccess;
}

// Makes the RAM bootloader file named by --jennic-loader from the loader's bare code in FILE
// (2426 bytes): the code and its check. It needs no programmer; main runs it before any port.
int RunJennicSealLoader(const std::string& file, const std::string& loaderFile) {
  if (loaderFile.empty()) return Fail(kExitUsage, "jennic-seal-loader", "needs --jennic-loader, the file to make");
  std::string bytes;
  std::string error;
  if (!platform::ReadFileBytes(file, bytes, &error)) return Fail(kExitUsage, file, error);
  if (bytes.size() != programmer::kJenRAMLoaderSize) {
    return Fail(kExitUsage, file,
                "has " + std::to_string(bytes.size()) + " bytes, not " + std::to_string(programmer::kJenRAMLoaderSize));
  }
  const std::vector<uint8_t> code(bytes.begin(), bytes.end());
  if (!platform::WriteFileAtomic(loaderFile, programmer::SealJennicRAMLoader(code), &error)) {
    return Fail(kExitUsage, loaderFile, error);
  }
  Session::Print("Made the RAM bootloader file " + loaderFile);
  return kExitSuccess;
}

int RunJennicSealLoaderInSession(Session& s, const std::string& file) {
  return RunJennicSealLoader(file, s.options.jennicLoader);
}

// The Write AVR button of the window: the settings the source placed in its images decide the
// supply, the flash and EEPROM bytes and the fuses; the page's report lines are printed.
int RunUpdate(Session& s, const std::string& source) {
  assembler::AsmContext& A = s.assembly->Context();
  shell::DeviceProgrammer page(s.link, A.Images, A.Parts);
  page.OnReport = Session::Print;
  s.link.AVR_EraseProgData();
  const bool ok = page.UpdateAVR("All done, AVR is now running the reset code");
  s.progress.Finish();
  return ok ? kExitSuccess : Fail(kExitFailed, source, "the device was not updated");
}

// Assembles the source of `update`; an exit status when it does not assemble.
std::optional<int> AssembleSource(Session& s, const std::string& source) {
  s.assembly = std::make_unique<shell::HeadlessAssembly>();
  std::string error;
  const bool ok = s.assembly->RunFile(source, error);
  if (!error.empty()) return Fail(kExitUsage, source, error);
  if (ok) return std::nullopt;
  for (const std::string& line : s.assembly->ReportLines()) std::fprintf(stderr, "%s\n", line.c_str());
  return Fail(kExitUsage, source, "did not assemble");
}

// Another command joins by adding its line here.
const Command kCommands[] = {
    {"version", Arg::None, false, nullptr, RunVersion, "print the programmer's version"},
    {"identify", Arg::None, false, nullptr, RunIdentify, "reset the AVR and print its details line"},
    {"erase", Arg::None, false, nullptr, RunErase, "erase the AVR"},
    {"write-flash", Arg::File, true, nullptr, RunWriteFlash, "write FILE to the flash and verify it"},
    {"read-flash", Arg::File, false, nullptr, RunReadFlash, "read the whole flash into FILE"},
    {"write-eeprom", Arg::File, true, nullptr, RunWriteEEPROM, "write FILE to the EEPROM and verify it"},
    {"read-eeprom", Arg::File, false, nullptr, RunReadEEPROM, "read the whole EEPROM into FILE"},
    {"fuses", Arg::Text, false, CheckFuses, RunFuses, "write the fuses of TEXT, e.g. \"low E2 high D9\""},
    {"jennic-write", Arg::File, true, nullptr, RunJennicWrite, "write FILE to the Jennic's flash and verify it"},
    {"jennic-read", Arg::File, false, nullptr, RunJennicRead, "read the Jennic's whole flash into FILE"},
    {"jennic-seal-loader", Arg::File, false, nullptr, RunJennicSealLoaderInSession,
     "make the --jennic-loader file from the RAM bootloader's 2426 bytes of code in FILE"},
    {"update", Arg::File, false, nullptr, RunUpdate,
     "assemble FILE and write it as the Write AVR button does: supply, flash, EEPROM, fuses"},
};

const Command* FindCommand(const std::string& name) {
  for (const Command& c : kCommands) {
    if (name == c.name) return &c;
  }
  return nullptr;
}

int Usage(const std::string& why) {
  std::fprintf(stderr, "vesk-prog: %s\n", why.c_str());
  std::fprintf(stderr,
               "usage: vesk-prog [--port DEVICE] [--voltage V] [--speed N] [--jennic-loader FILE]"
               " [--jennic-mac MAC] COMMAND [FILE|TEXT]\n");
  for (const Command& c : kCommands) {
    const std::string head = std::string(c.name) + (c.arg == Arg::File ? " FILE" : c.arg == Arg::Text ? " TEXT" : "");
    std::fprintf(stderr, "  %-24s %s\n", head.c_str(), c.help);
  }
  return kExitUsage;
}

bool ParseDouble(const char* text, double& value) {
  const char* end = text + std::strlen(text);
  const auto result = std::from_chars(text, end, value);
  return result.ec == std::errc() && result.ptr == end;
}

bool ParseSpeed(const char* text, uint8_t& value) {
  const char* end = text + std::strlen(text);
  unsigned number = 0;
  const auto result = std::from_chars(text, end, number);
  if (result.ec != std::errc() || result.ptr != end || number > 255) return false;
  value = static_cast<uint8_t>(number);
  return true;
}

// Up to 16 hexadecimal digits, with or without a leading "0x" or "$".
bool ParseMAC(const char* text, uint64_t& value) {
  if (text[0] == '$') {
    ++text;
  } else if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text += 2;
  }
  const char* end = text + std::strlen(text);
  if (end == text || end - text > 16) return false;
  const auto result = std::from_chars(text, end, value, 16);
  return result.ec == std::errc() && result.ptr == end;
}

// 0 when the arguments are good; else the exit status of the usage error already reported.
int ParseArguments(int argc, char** argv, Options& o) {
  std::vector<std::string> rest;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--port" && hasValue) {
      o.port = argv[++i];
    } else if (arg == "--voltage" && hasValue) {
      double v = 0;
      if (!ParseDouble(argv[++i], v)) return Usage(std::string("--voltage: not a number: ") + argv[i]);
      o.voltage = v;
    } else if (arg == "--speed" && hasValue) {
      if (!ParseSpeed(argv[++i], o.speed)) return Usage(std::string("--speed: not 0 to 255: ") + argv[i]);
    } else if (arg == "--jennic-loader" && hasValue) {
      o.jennicLoader = argv[++i];
    } else if (arg == "--jennic-mac" && hasValue) {
      uint64_t mac = 0;
      if (!ParseMAC(argv[++i], mac)) return Usage(std::string("--jennic-mac: not a MAC of hex digits: ") + argv[i]);
      o.jennicMAC = mac;
    } else if (arg.size() > 1 && arg[0] == '-' && rest.empty()) {
      return Usage("unknown option " + arg);
    } else {
      rest.push_back(arg);
    }
  }
  if (rest.empty()) return Usage("no command");
  o.command = rest[0];
  const Command* c = FindCommand(o.command);
  if (c == nullptr) return Usage("unknown command " + o.command);
  const size_t wanted = c->arg == Arg::None ? 1 : 2;
  if (rest.size() != wanted) return Usage(o.command + (wanted == 1 ? " takes no argument" : " needs one argument"));
  if (wanted == 2) o.argument = rest[1];
  return 0;
}

// Opens the port and waits for the programmer; an exit status when that fails, else nothing.
std::optional<int> Connect(Session& s) {
  if (!s.options.port.empty()) {
    // Tried once here so that a missing or unusable device is named with its reason.
    if (!s.serial.Open(s.options.port)) {
      return Fail(kExitUsage, s.options.port, s.serial.Port().errorString().toStdString());
    }
    s.serial.Close();
  } else {
    s.link.EnumAvailableProgrammers();
    bool any = false;
    for (uint32_t port = 0; port < 256; ++port) any = any || s.link.bIsPortAProgrammer(static_cast<int32_t>(port));
    if (!any) return Fail(kExitUsage, "port", std::string("no serial port is named \"") + programmer::kProgrammerName + "\"");
  }
  s.link.CheckForConnection();
  if (!s.link.fbConnected) {
    return Fail(kExitFailed, s.options.port.empty() ? "port" : s.options.port, "no programmer answers");
  }
  return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (const int usage = ParseArguments(argc, argv, options); usage != 0) return usage;
  const Command& command = *FindCommand(options.command);
  if (command.check != nullptr) {
    if (const int status = command.check(options.argument); status != 0) return status;
  }
  std::vector<uint8_t> input;
  if (command.readsImage) {
    std::string error;
    if (!shell::ReadProgImage(options.argument, input, error)) return Fail(kExitUsage, options.argument, error);
    // Writing nothing would still erase the chip.
    if (input.empty()) return Fail(kExitUsage, options.argument, "the image is empty");
  }
  if (command.run == RunJennicWrite && input.size() > programmer::kJennicFlashBytes) {
    return Fail(kExitUsage, options.argument,
                "has " + std::to_string(input.size()) + " bytes, more than the Jennic's " +
                    std::to_string(programmer::kJennicFlashBytes));
  }
  if (command.run == RunJennicSealLoaderInSession) return RunJennicSealLoader(options.argument, options.jennicLoader);
  // A RAM bootloader named is checked before any port is opened: a bad one sends nothing.
  if (!options.jennicLoader.empty()) {
    std::vector<uint8_t> loader;
    std::string error;
    if (!programmer::LoadJennicRAMLoader(options.jennicLoader, loader, error)) {
      return Fail(kExitUsage, "--jennic-loader", error);
    }
  }
  QCoreApplication app(argc, argv);
  Session session(options);
  session.input = std::move(input);
  if (command.run == RunUpdate) {
    if (const auto failed = AssembleSource(session, options.argument)) return *failed;
  }
  if (const auto failed = Connect(session)) return *failed;
  if (options.voltage && !session.link.CMD_SetVoltage(*options.voltage)) {
    return Fail(kExitFailed, "voltage", "the supply did not reach " + std::to_string(*options.voltage) + " V");
  }
  return command.run(session, options.argument);
}
