/*
 * Packs a std::tm into 32 bits and unpacks it again, with the range checks on the date and time
 * fields made while unpacking; packing checks the year alone.
 */
#include "editor/DosDateTime.h"

namespace editor {

int32_t PackDosDateTime(const std::tm& t) {
  const int year = t.tm_year + 1900;
  if (year < 1980 || year > 2107) return 0;
  // 15 March 2024 gives 44 * 512 + 3 * 32 + 15 = 22639.
  const uint32_t date = (static_cast<uint32_t>(year - 1980) << 9) | (static_cast<uint32_t>(t.tm_mon + 1) << 5) |
                        static_cast<uint32_t>(t.tm_mday);
  // Odd seconds are rounded down: 13:45:31 stores 15 and reads back as 13:45:30.
  const uint32_t time = (static_cast<uint32_t>(t.tm_hour) << 11) | (static_cast<uint32_t>(t.tm_min) << 5) |
                        static_cast<uint32_t>(t.tm_sec / 2);
  return static_cast<int32_t>((date << 16) | (time & 0xFFFF));
}

bool UnpackDosDateTime(int32_t Packed, std::tm& t) {
  // Years from 2044 set the top bit and make Packed negative; unsigned shifts keep the sign out of
  // the year.
  const uint32_t v = static_cast<uint32_t>(Packed);
  const uint32_t date = v >> 16, time = v & 0xFFFF;
  t = std::tm{};
  t.tm_year = static_cast<int>(date >> 9) + 80;
  t.tm_mon = static_cast<int>((date >> 5) & 15) - 1;
  t.tm_mday = static_cast<int>(date & 31);
  t.tm_hour = static_cast<int>(time >> 11);
  t.tm_min = static_cast<int>((time >> 5) & 63);
  t.tm_sec = static_cast<int>(time & 31) * 2;
  // The bit fields can hold more than a clock does, such as hour 31 or second 62. t is already
  // filled when false is returned.
  if (t.tm_mon < 0 || t.tm_mon > 11 || t.tm_mday < 1 || t.tm_hour > 23 || t.tm_min > 59 || t.tm_sec > 59) return false;
  static constexpr int kDays[12] = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const int year = t.tm_year + 1900;
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  if (t.tm_mday > kDays[t.tm_mon] || (t.tm_mon == 1 && t.tm_mday == 29 && !leap)) return false;
  return true;
}

}  // namespace editor
