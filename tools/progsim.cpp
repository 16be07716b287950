// progsim: runs the simulated programmer on a pseudo-terminal and prints the slave's path.
// Point the workbench at it with VESK_PROG_PORTS=<path>; stop it with Ctrl-C.
//
//   progsim [--version TEXT] [--heartbeat MS] [--busy MASK] [--delay MS] [--bad-crc] [--short]
//           [--stuffed] [--baud N] [--no-avr] [--avr-silent-after N]
//           [--jennic-flash-id MANU_DEVICE] [--jennic-user-mac MAC] [--jennic-factory-mac MAC]
//           [--debug-script FILE]
//
// Numbers are decimal or 0x-prefixed hexadecimal; the flash identity is the manufacturer byte
// and the device byte as one 16-bit number (0x1010: ST M25P10-A). --debug-script plays a script
// of debug-port traffic (its form is in simulator/DebugPorts.h; examples/debug_ports.txt is one)
// once the port is open.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

#include "PtyProgrammer.h"
#include "platform/Pump.h"
#include "platform/TextFile.h"

namespace {

volatile std::sig_atomic_t gStop = 0;

void OnSignal(int) { gStop = 1; }

bool ParseNumber(const char* text, unsigned long long& value) {
  const char* end = text + std::strlen(text);
  int base = 10;
  if (end - text > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text += 2;
    base = 16;
  }
  const auto result = std::from_chars(text, end, value, base);
  return result.ec == std::errc() && result.ptr == end;
}

int Usage() {
  std::fprintf(stderr,
               "usage: progsim [--version TEXT] [--heartbeat MS] [--busy MASK] [--delay MS]"
               " [--bad-crc] [--short] [--stuffed] [--baud N] [--no-avr] [--avr-silent-after N]"
               " [--jennic-flash-id MANU_DEVICE] [--jennic-user-mac MAC] [--jennic-factory-mac MAC]"
               " [--debug-script FILE]\n");
  return 2;
}

// Reads and parses a debug-port script; false with a message on standard error.
bool LoadDebugScript(const char* path, progsim::DebugScript& script) {
  std::string text;
  std::string error;
  if (!platform::ReadFileBytes(path, text, &error)) {
    std::fprintf(stderr, "progsim: %s: %s\n", path, error.c_str());
    return false;
  }
  if (!progsim::ParseDebugScript(text, script, error)) {
    std::fprintf(stderr, "progsim: %s: %s\n", path, error.c_str());
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  progsim::ProgSim sim;
  progsim::DebugScript script;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    unsigned long long number = 0;
    const bool hasValue = i + 1 < argc;
    if (arg == "--version" && hasValue) {
      sim.Version = argv[++i];
    } else if (arg == "--heartbeat" && hasValue && ParseNumber(argv[i + 1], number)) {
      sim.HeartbeatMs = static_cast<uint32_t>(number);
      ++i;
    } else if (arg == "--busy" && hasValue && ParseNumber(argv[i + 1], number) && number < 256) {
      sim.faults.HeldBusy = static_cast<uint8_t>(number);
      ++i;
    } else if (arg == "--delay" && hasValue && ParseNumber(argv[i + 1], number)) {
      sim.faults.ReplyDelayMs = static_cast<uint32_t>(number);
      ++i;
    } else if (arg == "--bad-crc") {
      sim.faults.BadCrc = true;
    } else if (arg == "--short") {
      sim.faults.ShortReplies = true;
    } else if (arg == "--stuffed") {
      sim.faults.StuffedPayloads = true;
    } else if (arg == "--debug-script" && hasValue) {
      if (!LoadDebugScript(argv[++i], script)) return 2;
    } else if (arg == "--jennic-flash-id" && hasValue && ParseNumber(argv[i + 1], number) && number < 0x10000) {
      sim.Jennic.FlashManufacturer = static_cast<uint8_t>(number >> 8);
      sim.Jennic.FlashDevice = static_cast<uint8_t>(number & 0xFF);
      ++i;
    } else if (arg == "--jennic-user-mac" && hasValue && ParseNumber(argv[i + 1], number)) {
      sim.Jennic.UserMAC = number;
      ++i;
    } else if (arg == "--jennic-factory-mac" && hasValue && ParseNumber(argv[i + 1], number)) {
      sim.Jennic.FactoryMAC = number;
      ++i;
    } else if (arg == "--baud" && hasValue && ParseNumber(argv[i + 1], number) && number > 0) {
      sim.BaudRate = static_cast<uint32_t>(number);
      ++i;
    } else if (arg == "--no-avr") {
      sim.Avr.Present = false;
    } else if (arg == "--avr-silent-after" && hasValue && ParseNumber(argv[i + 1], number)) {
      sim.Avr.faults.SilentAfter = static_cast<int>(number);
      ++i;
    } else {
      return Usage();
    }
  }

  progsim::PtyProgrammer pty(sim);
  if (!pty.Ok()) {
    std::fprintf(stderr, "progsim: %s\n", pty.Error().c_str());
    return 1;
  }
  std::signal(SIGINT, OnSignal);
  std::signal(SIGTERM, OnSignal);
  std::printf("%s\n", pty.SlavePath().c_str());
  std::fflush(stdout);
  sim.Debug.Start(script, platform::MonotonicMs());
  // Paced, the wire is modelled in microseconds, so the loop must not sleep whole milliseconds.
  const int waitMs = sim.BaudRate != 0 ? 0 : 5;
  while (!gStop) {
    pty.Service(waitMs);
    sim.AdvanceUs(platform::MonotonicUs());
    if (waitMs == 0) usleep(20);
  }
  return 0;
}
