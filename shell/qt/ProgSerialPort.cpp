/*
 * Connects the programmer link to Qt. The port object opens and configures a serial device and
 * hands received bytes to OnBytes from the event loop, so reception and ticks need that loop to
 * run. The list class numbers the present ports and adds extra ones, which can come from an
 * environment variable. PumpQtEvents lets waiting code keep the loop alive, and LinkTicker calls
 * the link's timer routine whenever it falls due.
 */
#include "shell/qt/ProgSerialPort.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEventLoop>
#include <QSerialPortInfo>
#include <QString>

#include <algorithm>
#include <cstdlib>

namespace shell {

ProgSerialPort::ProgSerialPort(QObject* parent) : QObject(parent) {
  connect(&port_, &QSerialPort::readyRead, this, &ProgSerialPort::HandleReadyRead);
}

ProgSerialPort::~ProgSerialPort() { Close(); }

bool ProgSerialPort::Open(const std::string& devicePath) {
  // Closing first lets the same object be opened again on another device.
  Close();
  port_.setPortName(QString::fromLocal8Bit(devicePath.data(), static_cast<qsizetype>(devicePath.size())));
  port_.setReadBufferSize(kReadBufferSize);
  if (!port_.open(QIODevice::ReadWrite)) return false;
  // These settings are required: the chain stops at the first refusal, and the port is then closed
  // again so that a failed Open leaves nothing open.
  const bool lineOk = port_.setBaudRate(kBaudRate) && port_.setDataBits(QSerialPort::Data8) &&
                      port_.setParity(QSerialPort::NoParity) &&
                      port_.setStopBits(QSerialPort::OneStop) &&
                      port_.setFlowControl(QSerialPort::NoFlowControl);
  if (!lineOk) {
    port_.close();
    return false;
  }
  // Pseudo-terminals and some adapters have no modem lines; that refusal is harmless.
  port_.setDataTerminalReady(false);
  port_.setRequestToSend(false);
  // Bytes that waited in the port from before it was opened belong to no frame of ours.
  port_.clear(QSerialPort::AllDirections);
  // Drops an error left by the optional steps above, so a refused modem line doesn't linger as the
  // port's error state.
  port_.clearError();
  return true;
}

void ProgSerialPort::Close() {
  if (port_.isOpen()) port_.close();
}

bool ProgSerialPort::IsOpen() const { return port_.isOpen(); }

// Returns the number of bytes the port accepted, which may still be in its buffer. A closed port,
// a count of 0 or less and a write error all give 0.
int32_t ProgSerialPort::Write(const uint8_t* data, int32_t count) {
  if (!port_.isOpen() || count <= 0) return 0;
  const qint64 written = port_.write(reinterpret_cast<const char*>(data), count);
  // Starts sending now, without waiting for the event loop; it doesn't block until all bytes are
  // out.
  port_.flush();
  return static_cast<int32_t>(std::max<qint64>(written, 0));
}

void ProgSerialPort::HandleReadyRead() {
  // The open state is tested again each round because OnBytes may close the port.
  while (port_.isOpen() && port_.bytesAvailable() > 0) {
    const QByteArray bytes = port_.read(kReadBufferSize);
    if (bytes.isEmpty()) break;
    // The pointer is valid only during the call, as the buffer goes at the end of the round.
    // Without a callback the bytes are read and dropped.
    if (OnBytes) OnBytes(reinterpret_cast<const uint8_t*>(bytes.constData()), static_cast<size_t>(bytes.size()));
  }
}

SerialPortList::SerialPortList(std::vector<std::string> extraDevicePaths)
    : extra_(std::move(extraDevicePaths)) {}

std::vector<programmer::PortEntry> SerialPortList::ListPorts() {
  if (!only_.empty()) return {{1, only_, kExtraPortName}};
  QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
  // The order is that of the path text, so a path ending in USB10 comes before one ending in USB2.
  std::sort(infos.begin(), infos.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
    return a.systemLocation() < b.systemLocation();
  });
  std::vector<programmer::PortEntry> entries;
  uint32_t number = 1;
  for (const QSerialPortInfo& info : infos) {
    // Numbers run from 1 to 255. Real ports are numbered first, so extra entries are the ones left
    // out when the numbers run out.
    if (number > 255) break;
    const QByteArray path = info.systemLocation().toLocal8Bit();
    const QByteArray name = info.description().toUtf8();
    entries.push_back({number++, std::string(path.constData(), static_cast<size_t>(path.size())),
                       std::string(name.constData(), static_cast<size_t>(name.size()))});
  }
  for (const std::string& path : extra_) {
    if (number > 255) break;
    entries.push_back({number++, path, kExtraPortName});
  }
  return entries;
}

std::vector<std::string> ExtraProgrammerPortsFromEnvironment() {
  std::vector<std::string> paths;
  const char* value = std::getenv("VESK_PROG_PORTS");
  if (value == nullptr) return paths;
  std::string text(value);
  size_t start = 0;
  while (start <= text.size()) {
    // The end of the text counts as a last separator. "a::b" gives "a" from 0 to 1, nothing at 2,
    // and "b" from 3 to 4; start then becomes 5, past the size of 4, and the loop ends.
    const size_t end = std::min(text.find(':', start), text.size());
    if (end > start) paths.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return paths;
}

void PumpQtEvents(unsigned maxWaitMs) {
  if (maxWaitMs == 0) {
    QCoreApplication::processEvents();
    return;
  }
  // The timer only wakes the wait: processEvents returns once it has handled at least one event.
  QTimer wake;
  wake.setSingleShot(true);
  wake.setTimerType(Qt::PreciseTimer);
  wake.start(static_cast<int>(maxWaitMs));
  QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// The link is held by reference and must outlive the ticker. The first Schedule() call here starts
// the cycle.
LinkTicker::LinkTicker(programmer::TUSB_Prog& link, QObject* parent) : QObject(parent), link_(link) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, &LinkTicker::Fire);
  Schedule();
}

// The timer is single-shot and set again only after the tick has run, so each wait uses the link's
// current interval.
void LinkTicker::Fire() {
  link_.ProcessATimerMessage();
  Schedule();
}

void LinkTicker::Schedule() {
  // Never 0: a due tick that the link has not taken yet is picked up a millisecond later.
  timer_.start(static_cast<int>(std::max<uint32_t>(link_.MsUntilTick(), 1)));
}

}  // namespace shell
