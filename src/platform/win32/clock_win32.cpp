#include "platform/win32/clock_win32.h"

#include <windows.h>

namespace kelvora::platform::win32 {

std::uint64_t Win32Clock::Milliseconds() const { return GetTickCount64(); }

}  // namespace kelvora::platform::win32
