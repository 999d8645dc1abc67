#pragma once

#include "platform/calendar.h"

namespace kelvora::fakes {

// A computer whose local date is whatever the test sets.
class FakeCalendar : public platform::Calendar {
 public:
  platform::CalendarDate today{.year = 2024, .month = 3, .day = 7};
  platform::CalendarDate Today() const override { return today; }
};

}  // namespace kelvora::fakes
