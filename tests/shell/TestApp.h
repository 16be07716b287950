#pragma once
// The one QApplication of a GUI test process (offscreen in the tests' environment), and a mouse
// for synthesised events.
//
// The application is deleted when the tests end, before the process's exit handlers run: deleted
// by them instead, it would free input devices (the shown windows' and Qt's fallback mouse) after
// Qt's own globals are gone, and crash.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointingDevice>

namespace guitest {

class AppEnvironment : public ::testing::Environment {
 public:
  void TearDown() override {
    delete app;
    app = nullptr;
  }
  static inline QApplication* app = nullptr;
};

inline QApplication& App() {
  if (AppEnvironment::app == nullptr) {
    static int argc = 1;
    static char name[] = "test_shell";
    static char* argv[] = {name, nullptr};
    AppEnvironment::app = new QApplication(argc, argv);
    ::testing::AddGlobalTestEnvironment(new AppEnvironment);
  }
  return *AppEnvironment::app;
}

// A mouse of the test's own for synthesised events; it is never freed.
inline const QPointingDevice* TestMouse() {
  static const QPointingDevice* mouse =
      new QPointingDevice(QStringLiteral("test mouse"), 1, QInputDevice::DeviceType::Mouse,
                          QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3);
  return mouse;
}

}  // namespace guitest
