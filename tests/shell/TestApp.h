#pragma once
// The one QApplication of a GUI test process (offscreen in the tests' environment), and a mouse
// for synthesised events.
#include <QApplication>
#include <QPointingDevice>

namespace guitest {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Qt's own fallback mouse belongs to the application and cannot be freed after its teardown at
// exit, so synthesised events use this one, which is never freed.
inline const QPointingDevice* TestMouse() {
  static const QPointingDevice* mouse =
      new QPointingDevice(QStringLiteral("test mouse"), 1, QInputDevice::DeviceType::Mouse,
                          QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3);
  return mouse;
}

}  // namespace guitest
