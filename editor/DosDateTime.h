#pragma once
// Dates and times in the packed DOS form: the date in the high 16 bits (years from 1980, month,
// day), the time in the low 16 (hours, minutes, seconds halved).
#include <cstdint>
#include <ctime>
#include <functional>

namespace editor {

// 0 for years outside 1980 to 2107.
int32_t PackDosDateTime(const std::tm& t);

// The date and time of a packed value; false when it holds no real date or time (a month or
// day of 0, the 30th of February, an hour of 24 ...).
bool UnpackDosDateTime(int32_t Packed, std::tm& t);

// The current local date and time: platform::CurrentLocalTime unless a test injects another.
using TLocalClock = std::function<std::tm()>;

}  // namespace editor
