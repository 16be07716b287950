#pragma once
// A temporary folder for the files an assembly writes, removed with everything in it; and the
// independent reader of hex files (avr-objcopy), which tests skip without.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/TextFile.h"

namespace asmtest {

class OutputDir {
 public:
  OutputDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "vesk-out5-XXXXXX").string();
    if (::mkdtemp(templ.data())) path = templ;
  }
  ~OutputDir() {
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
  }
  OutputDir(const OutputDir&) = delete;
  OutputDir& operator=(const OutputDir&) = delete;

  std::string operator/(const std::string& name) const { return path + "/" + name; }

  std::string Read(const std::string& name) const {
    std::string bytes;
    EXPECT_TRUE(platform::ReadFileBytes(*this / name, bytes)) << name;
    return bytes;
  }
  bool Exists(const std::string& name) const { return std::filesystem::exists(*this / name); }

  std::string path;
};

inline bool HaveObjcopy() { return std::system("avr-objcopy --version >/dev/null 2>&1") == 0; }

// Decodes a hex file ("ihex" or "srec") of the folder to the binary of its lowest to highest
// address; the names are the test's own.
inline std::string DecodeWithObjcopy(const OutputDir& dir, const std::string& format, const std::string& name) {
  const std::string out = dir / (name + ".decoded");
  const std::string cmd = "avr-objcopy -I " + format + " -O binary '" + (dir / name) + "' '" + out + "' 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string bytes;
  EXPECT_TRUE(platform::ReadFileBytes(out, bytes)) << out;
  return bytes;
}

// What the independent tool writes in `format` for the binary file `name` placed at `start`.
inline std::string EncodeWithObjcopy(const OutputDir& dir, const std::string& format, const std::string& name,
                                     uint32_t start) {
  const std::string out = dir / (name + "." + format);
  const std::string cmd = "avr-objcopy -I binary -O " + format + " --change-addresses " + std::to_string(start) +
                          " '" + (dir / name) + "' '" + out + "' 2>/dev/null";
  EXPECT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::string bytes;
  EXPECT_TRUE(platform::ReadFileBytes(out, bytes)) << out;
  return bytes;
}

}  // namespace asmtest
