#pragma once
// The one application object of the shell tests, made on first use, whichever test file asks.
//
// It is deleted when the tests end, before the process's exit handlers run, as the workbench's
// main() deletes its own on return. A function-local static application would be destroyed by the
// exit handlers instead: the input devices a shown window brings up (the platform's mouse and
// keyboard) are its children, and they unregister themselves from Qt's device list, a global that
// was made after the application and so is already gone by then: a crash at exit after the tests
// passed. The window-life tests show the window and run the event loop to keep this caught.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPointingDevice>

#include <filesystem>
#include <string>

namespace shelltest {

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

// A mouse of the tests' own for synthesised events; it is never freed.
inline const QPointingDevice* TestMouse() {
  static const QPointingDevice* mouse =
      new QPointingDevice(QStringLiteral("test mouse"), 1, QInputDevice::DeviceType::Mouse,
                          QPointingDevice::PointerType::Generic, QInputDevice::Capability::Position, 1, 3);
  return mouse;
}

// Where screenshots of pages and windows go: below the build folder.
inline std::string ScreenshotPath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VESK_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}

}  // namespace shelltest
