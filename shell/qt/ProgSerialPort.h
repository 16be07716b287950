#pragma once
// The programmer's serial port on the window side: a QSerialPort at the link's line settings, the
// list of present ports from QSerialPortInfo, and a Qt timer that runs the link's tick.
#include <QObject>
#include <QSerialPort>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

#include "programmer/ProgrammerPort.h"
#include "programmer/USB_Prog.h"

namespace shell {

class ProgSerialPort : public QObject, public programmer::SerialDevice {
  Q_OBJECT

 public:
  static constexpr qint32 kBaudRate = 460800;
  static constexpr qint64 kReadBufferSize = 32768;

  explicit ProgSerialPort(QObject* parent = nullptr);
  ~ProgSerialPort() override;

  // 460800 baud, 8N1, no flow control, DTR and RTS cleared. A port that refuses the modem lines
  // (a pseudo-terminal does) is still used.
  bool Open(const std::string& devicePath) override;
  void Close() override;
  bool IsOpen() const override;
  int32_t Write(const uint8_t* data, int32_t count) override;

  // Received bytes, at most kReadBufferSize at a time, in order.
  std::function<void(const uint8_t*, size_t)> OnBytes;

  QSerialPort& Port() { return port_; }

 private slots:
  void HandleReadyRead();

 private:
  QSerialPort port_;
};

// The present serial ports, numbered 1 upward in the order of their device paths, followed by
// the extra entries (simulated programmers). The friendly name is the USB product string.
class SerialPortList : public programmer::PortListProvider {
 public:
  explicit SerialPortList(std::vector<std::string> extraDevicePaths = {});
  std::vector<programmer::PortEntry> ListPorts() override;
  // From now on that device alone is listed, as a programmer (a port named by the user).
  void UseOnly(std::string devicePath) { only_ = std::move(devicePath); }

 private:
  std::vector<std::string> extra_;
  std::string only_;
};

// Device paths from VESK_PROG_PORTS (separated by ':'), each listed as a programmer.
std::vector<std::string> ExtraProgrammerPortsFromEnvironment();
// The friendly name given to such an extra port.
inline constexpr const char* kExtraPortName = "USB CVT Programmer 1 (simulated)";

// The link's bounded pump in a Qt program: runs the pending events and, when there are none, waits
// for the next one at most `maxWaitMs` (a received byte ends the wait at once).
void PumpQtEvents(unsigned maxWaitMs);

// Runs the link's tick from the Qt event loop, rescheduled to the link's own timer interval.
class LinkTicker : public QObject {
  Q_OBJECT

 public:
  explicit LinkTicker(programmer::TUSB_Prog& link, QObject* parent = nullptr);

 private slots:
  void Fire();

 private:
  void Schedule();

  programmer::TUSB_Prog& link_;
  QTimer timer_;
};

}  // namespace shell
