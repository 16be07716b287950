// Every test process gets a settings folder of its own, so that a window closed by one test (which
// writes its settings) never changes what a window of another test reads.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

class ConfigDirEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    std::string dir = (std::filesystem::path(testing::TempDir()) / "vesk-config-XXXXXX").string();
    if (::mkdtemp(dir.data())) {
      dir_ = dir;
      ::setenv("VESK_CONFIG_DIR", dir_.c_str(), 1);
    }
  }
  void TearDown() override {
    std::error_code ec;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ec);
  }

 private:
  std::string dir_;
};

const auto* const kEnvironment = ::testing::AddGlobalTestEnvironment(new ConfigDirEnvironment);

}  // namespace
