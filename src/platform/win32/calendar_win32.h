/*
 * Supplies the local date through the Calendar interface, keeping no state.
 */
#pragma once

#include "platform/calendar.h"

namespace kelvora::platform::win32 {

class Win32Calendar final : public Calendar {
 public:
  CalendarDate Today() const override;
};

}  // namespace kelvora::platform::win32
