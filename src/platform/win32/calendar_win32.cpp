/*
 * Takes today's date from the system's local time, so it changes at local midnight.
 */
#include "platform/win32/calendar_win32.h"

#include <windows.h>

namespace kelvora::platform::win32 {

CalendarDate Win32Calendar::Today() const {
  SYSTEMTIME now = {};
  GetLocalTime(&now);
  return {.year = now.wYear, .month = now.wMonth, .day = now.wDay};
}

}  // namespace kelvora::platform::win32
