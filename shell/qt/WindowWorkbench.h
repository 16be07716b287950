#pragma once
// The workbench's objects as the window runs them: the link on a QSerialPort, the present ports
// from QSerialPortInfo (with the simulated programmers of VESK_PROG_PORTS), the link's tick on
// the event loop, and the assembler's and the link's waits pumping the window's messages.
#include <memory>
#include <string>

#include "shell/Workbench.h"
#include "shell/qt/ProgSerialPort.h"

namespace shell {

class WindowWorkbench {
 public:
  WindowWorkbench();
  ~WindowWorkbench();
  WindowWorkbench(const WindowWorkbench&) = delete;
  WindowWorkbench& operator=(const WindowWorkbench&) = delete;

  Workbench& Bench() { return *bench_; }
  ProgSerialPort& Serial() { return serial_; }
  // The programmer is the device at that path and no other (vesk --port): the link searches it.
  void UseProgrammerDevice(const std::string& devicePath);

 private:
  ProgSerialPort serial_;
  SerialPortList ports_;
  std::unique_ptr<Workbench> bench_;
  std::unique_ptr<LinkTicker> ticker_;
};

}  // namespace shell
