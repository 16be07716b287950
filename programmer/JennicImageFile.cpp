/*
 * Moves whole flash images between a caller's buffer and a raw file, turning each failure into a
 * message that names the path.
 */
#include "programmer/JennicImageFile.h"

#include <algorithm>

#include "platform/TextFile.h"

namespace programmer {

bool LoadJennicImage(const std::string& path, std::vector<uint8_t>& flash, std::string& error) {
  std::string bytes;
  std::string reason;
  if (!platform::ReadFileBytes(path, bytes, &reason)) {
    error = "Cannot read " + path + ": " + reason;
    return false;
  }
  if (bytes.empty()) {
    error = path + " is empty";
    return false;
  }
  if (bytes.size() > flash.size()) {
    error = path + " has " + std::to_string(bytes.size()) + " bytes, more than the " +
            std::to_string(flash.size()) + " of the flash";
    return false;
  }
  // Reached only after every check has passed, so a failure leaves the old contents. A 100-byte
  // file leaves flash[100] onward at 0xFF.
  std::fill(flash.begin(), flash.end(), 0xFF);
  std::copy(bytes.begin(), bytes.end(), flash.begin());
  return true;
}

bool SaveJennicImage(const std::string& path, const std::vector<uint8_t>& flash, uint32_t count,
                     std::string& error) {
  // A count beyond the buffer is cut to its size without an error, which keeps the end iterator
  // below in range.
  count = std::min<uint32_t>(count, static_cast<uint32_t>(flash.size()));
  std::string reason;
  if (!platform::WriteFileAtomic(path, std::string(flash.begin(), flash.begin() + count), &reason)) {
    error = "Cannot write " + path + ": " + reason;
    return false;
  }
  return true;
}

}  // namespace programmer
