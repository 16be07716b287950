/*
 * Connects the link to a serial device. After Attach, the link's port search comes in through
 * TryPort and its outgoing bytes through WriteBuf, while RxBytes carries received bytes the other
 * way. bEnableProgTab gates opening and receiving.
 */
#include "programmer/ProgrammerPort.h"

#include <string>

namespace programmer {

ProgrammerPort::ProgrammerPort(TUSB_Prog& link, SerialDevice& device, PortListProvider& ports)
    : link_(link), device_(device), ports_(ports) {}

// Both handlers capture this object, so it must stay alive and in place while the link can call
// them.
void ProgrammerPort::Attach() {
  link_.OnTryCommPort = [this](uint32_t Port) { return TryPort(Port); };
  link_.OnWriteBuf = [this](const uint8_t* data, int32_t count) { return WriteBuf(data, count); };
}

void ProgrammerPort::ProgReport(const std::string& S) {
  if (OnProgReport) OnProgReport(S);
}

bool ProgrammerPort::FindEntry(uint32_t Port, PortEntry& entry) {
  // Port 0 means no port and matches nothing, even if the list holds such an entry.
  if (Port == 0) return false;
  for (const PortEntry& e : ports_.ListPorts()) {
    if (e.Number == Port) {
      entry = e;
      return true;
    }
  }
  return false;
}

bool ProgrammerPort::bCommPortExists(uint32_t Port) {
  PortEntry entry;
  return FindEntry(Port, entry);
}

bool ProgrammerPort::TryPort(uint32_t Port) {
  if (!bEnableProgTab) return false;
  ProgTryToOpenSerialPort(Port);
  // The remembered number alone proves nothing: the port may have vanished or refused to open.
  return device_.IsOpen() && DevicePort == Port && cProgPort == static_cast<int32_t>(Port);
}

void ProgrammerPort::ProgTryToOpenSerialPort(uint32_t Port) {
  if (!bEnableProgTab) return;
  link_.ProvisionalPort = Port;
  PortEntry entry;
  if (!FindEntry(Port, entry)) {
    // A port that is not listed closes the device but leaves cProgPort and DevicePort as they
    // were, so those numbers may name a closed port.
    device_.Close();
    return;
  }
  cProgPort = static_cast<int32_t>(DevicePort);
  device_.Close();
  // The link is marked disconnected before the new port is tried, since the device it was talking
  // through has just been closed.
  link_.Set_bConnected(false);
  ProgReport("Looking for a programmer on com port " + std::to_string(Port));
  DevicePort = Port;
  if (!device_.Open(entry.DevicePath)) {
    device_.Close();
    cProgPort = 0;
    return;
  }
  cProgPort = static_cast<int32_t>(DevicePort);
  link_.SetProvisionalPort(Port);
  ProgReport("Trying com port " + std::to_string(cProgPort));
}

void ProgrammerPort::RxBytes(const uint8_t* data, size_t count) {
  if (!bEnableProgTab || !device_.IsOpen()) return;
  for (size_t i = 0; i < count; ++i) link_.ProcessRx(data[i]);
}

int32_t ProgrammerPort::WriteBuf(const uint8_t* data, int32_t count) {
  // With the port closed, 0 tells the link that nothing was written.
  if (!device_.IsOpen()) return 0;
  return device_.Write(data, count);
}

}  // namespace programmer
