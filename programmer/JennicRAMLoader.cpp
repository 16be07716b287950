/*
 * Seals loader code with a CRC-16 and checks that seal on loading. Sealing and loading compute the
 * check through the same function, so they cannot drift apart.
 */
#include "programmer/JennicRAMLoader.h"

#include "platform/TextFile.h"
#include "programmer/USB_Prog_Common.h"

namespace programmer {

uint16_t JennicRAMLoaderCheck(const std::vector<uint8_t>& code) {
  return CalcCRC16(code.data(), code.size());
}

// The length of `code` is not checked here; the loader accepts the result only if `code` has
// kJenRAMLoaderSize bytes. A check of 0x1234 is stored as 0x34, 0x12.
std::string SealJennicRAMLoader(const std::vector<uint8_t>& code) {
  const uint16_t check = JennicRAMLoaderCheck(code);
  std::string bytes(code.begin(), code.end());
  bytes.push_back(static_cast<char>(check & 0xFF));
  bytes.push_back(static_cast<char>(check >> 8));
  return bytes;
}

bool LoadJennicRAMLoader(const std::string& path, std::vector<uint8_t>& code, std::string& error) {
  code.clear();
  if (path.empty()) {
    error = "No RAM bootloader file is set";
    return false;
  }
  std::string bytes;
  std::string reason;
  if (!platform::ReadFileBytes(path, bytes, &reason)) {
    error = "Cannot read the RAM bootloader file " + path + ": " + reason;
    return false;
  }
  if (bytes.size() != kJenRAMLoaderFileSize) {
    error = "The RAM bootloader file " + path + " has " + std::to_string(bytes.size()) +
            " bytes, not " + std::to_string(kJenRAMLoaderFileSize);
    return false;
  }
  std::vector<uint8_t> loaded(bytes.begin(), bytes.begin() + kJenRAMLoaderSize);
  // The inner casts matter where char is signed: a low byte of 0x80 or more would otherwise spread
  // its sign over the high byte.
  const uint16_t stored = static_cast<uint16_t>(static_cast<uint8_t>(bytes[kJenRAMLoaderSize]) |
                                                static_cast<uint8_t>(bytes[kJenRAMLoaderSize + 1]) << 8);
  if (JennicRAMLoaderCheck(loaded) != stored) {
    error = "The RAM bootloader file " + path + " fails its checksum";
    return false;
  }
  // The caller's vector is filled only now, so it stays empty on every failure path.
  code = std::move(loaded);
  return true;
}

}  // namespace programmer
