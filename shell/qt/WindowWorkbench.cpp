/*
 * Joins the serial device, the port list and the workbench, and lets the Qt event loop drive its
 * ticks and waits. The byte callback and the ticker refer to the bench, so both are cut off before
 * it is destroyed.
 */
#include "shell/qt/WindowWorkbench.h"

#include <QCoreApplication>

namespace shell {

WindowWorkbench::WindowWorkbench() : ports_(ExtraProgrammerPortsFromEnvironment()) {
  WorkbenchSetup setup;
  setup.Device = &serial_;
  setup.Ports = &ports_;
  bench_ = std::make_unique<Workbench>(std::move(setup));
  Workbench& b = *bench_;
  serial_.OnBytes = [&b](const uint8_t* data, size_t count) { b.Port.RxBytes(data, count); };
  b.A().Pump.SetHook([] { QCoreApplication::processEvents(); });
  b.Programmer.Pump.SetHook(PumpQtEvents);
  ticker_ = std::make_unique<LinkTicker>(b.Programmer);
}

WindowWorkbench::~WindowWorkbench() {
  // The port's bytes and the tick stop before the link goes.
  ticker_.reset();
  serial_.OnBytes = nullptr;
  serial_.Close();
}

void WindowWorkbench::UseProgrammerDevice(const std::string& devicePath) {
  // Narrowing the list comes first, so that the enumeration and search work on this device.
  ports_.UseOnly(devicePath);
  bench_->Programmer.EnumAvailableProgrammers();
  bench_->Programmer.FindPort();
}

}  // namespace shell
