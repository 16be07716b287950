#pragma once
// The system's clock read as local time.
#include <ctime>

namespace platform {

std::tm CurrentLocalTime();

}  // namespace platform
