/*
 * Gives a test files of its own through names relative to `root`: the constructor empties and
 * creates the folder, the helpers join names onto it, and the destructor deletes the tree. Build
 * it only while a test is running, since the folder name is read from the current test's info.
 */
#pragma once
// A fresh folder below the test scratch folder, named after the running test, removed afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "platform/TextFile.h"

namespace shelltest {

class ScratchDir {
 public:
  explicit ScratchDir(const std::string& tag) {
    const auto* info = testing::UnitTest::GetInstance()->current_test_info();
    root = std::filesystem::path(testing::TempDir()) /
           ("vesk_" + tag + "_" + std::string(info->test_suite_name()) + "_" + info->name());
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root);
  }
  ~ScratchDir() {
    // With an error code, a failed removal is ignored instead of being thrown out of the
    // destructor.
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string operator/(const std::string& name) const { return (root / name).string(); }

  std::string Read(const std::string& name) const {
    std::string bytes;
    platform::ReadFileBytes(*this / name, bytes);
    return bytes;
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::filesystem::create_directories((root / name).parent_path());
    ASSERT_TRUE(platform::WriteFileAtomic(*this / name, bytes)) << name;
  }
  bool Exists(const std::string& name) const {
    std::error_code ec;
    // The link itself is looked at, so a link whose target is gone still counts as existing.
    return std::filesystem::exists(std::filesystem::symlink_status(root / name, ec));
  }

  std::filesystem::path root;
};

}  // namespace shelltest
