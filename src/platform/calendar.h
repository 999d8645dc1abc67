#pragma once

#include <cstdint>

namespace kelvora::platform {

// A day of the Gregorian calendar.
struct CalendarDate {
  std::uint16_t year = 0;   // four digits, e.g. 2024
  std::uint16_t month = 0;  // 1 to 12
  std::uint16_t day = 0;    // 1 to 31
};

// The date as the computer's user sees it; not for measuring time (see Clock).
class Calendar {
 public:
  virtual ~Calendar() = default;
  // Today in the computer's local time zone.
  virtual CalendarDate Today() const = 0;
};

}  // namespace kelvora::platform
