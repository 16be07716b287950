#pragma once
// The shell tests' application object (the one of TestApp.h) and where their screenshots go.
#include <QApplication>

#include <filesystem>
#include <string>

#include "TestApp.h"

namespace shelltest {

inline QApplication& App() { return guitest::App(); }

// Where screenshots of pages and windows go: below the build folder.
inline std::string ScreenshotPath(const std::string& name) {
  const std::filesystem::path dir = std::filesystem::path(VESK_BINARY_DIR) / "screenshots";
  std::filesystem::create_directories(dir);
  return (dir / (name + ".png")).string();
}

}  // namespace shelltest
