#pragma once
// The one application object of the shell tests, made on first use, whichever test file asks.
#include <QApplication>

#include <filesystem>
#include <string>

namespace shelltest {

inline QApplication& App() {
  static int argc = 1;
  static char name[] = "test_shell";
  static char* argv[] = {name, nullptr};
  static QApplication app(argc, argv);
  return app;
}

// Where screenshots of pages and windows go: below the build folder.
inline std::string ScreenshotPath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VESK_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}

}  // namespace shelltest
