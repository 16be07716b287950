#pragma once
// The owner's side of the programmer's serial port, without any window: opening a port for the
// link's search, handing received bytes to the link and the link's bytes to the port. The port
// itself is behind SerialDevice (a QSerialPort in the workbench, anything in tests).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "programmer/USB_Prog.h"

namespace programmer {

class SerialDevice {
 public:
  virtual ~SerialDevice() = default;
  // Opens the device at the link's line settings; false when it cannot be opened.
  virtual bool Open(const std::string& devicePath) = 0;
  virtual void Close() = 0;
  virtual bool IsOpen() const = 0;
  virtual int32_t Write(const uint8_t* data, int32_t count) = 0;
};

// One device path alone, listed as port 1 under `friendlyName`: the port a user names, or a
// simulator's pseudo-terminal.
class SinglePortList : public PortListProvider {
 public:
  SinglePortList(std::string devicePath, std::string friendlyName)
      : path_(std::move(devicePath)), name_(std::move(friendlyName)) {}
  std::vector<PortEntry> ListPorts() override { return {{1, path_, name_}}; }

 private:
  std::string path_;
  std::string name_;
};

class ProgrammerPort {
 public:
  ProgrammerPort(TUSB_Prog& link, SerialDevice& device, PortListProvider& ports);

  // Wires the link's port handler and byte writer to this object.
  void Attach();

  // The link's port handler: true only when `Port` is now really open.
  bool TryPort(uint32_t Port);
  // Also used with the remembered port when the settings are loaded.
  void ProgTryToOpenSerialPort(uint32_t Port);
  bool bCommPortExists(uint32_t Port);
  // Received bytes, in order, to the link.
  void RxBytes(const uint8_t* data, size_t count);
  int32_t WriteBuf(const uint8_t* data, int32_t count);

  // The "Enable programming tab" check box.
  bool bEnableProgTab = false;
  // The port the programmer was last opened on (0 after a failed open); kept in the settings.
  int32_t cProgPort = 0;
  // The number the device was last asked to open (the component's own port number).
  uint32_t DevicePort = 0;
  TReport OnProgReport;

 private:
  void ProgReport(const std::string& S);
  bool FindEntry(uint32_t Port, PortEntry& entry);

  TUSB_Prog& link_;
  SerialDevice& device_;
  PortListProvider& ports_;
};

}  // namespace programmer
