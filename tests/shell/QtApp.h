#pragma once
// The one application object of the shell tests, made on first use, whichever test file asks.
//
// It is deleted when the tests end, before the process's exit handlers run: deleted by them
// instead, it would free input devices (a shown window's, Qt's fallback mouse) after Qt's own
// globals are gone, and crash.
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
