/*
 * localtime_r fills the caller's own tm, not a shared static buffer.
 */
#include "platform/LocalTime.h"

namespace platform {

std::tm CurrentLocalTime() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

}  // namespace platform
