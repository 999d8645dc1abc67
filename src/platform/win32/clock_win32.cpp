/*
 * Counts milliseconds since Windows started, preferring the 64-bit counter.
 */
#include "platform/win32/clock_win32.h"

#include <windows.h>

#include "platform/win32/system_libraries.h"

namespace kelvora::platform::win32 {

std::uint64_t Win32Clock::Milliseconds() const {
  using GetTickCount64Function = ULONGLONG(WINAPI*)();
  // Looked up once, at run time: a static import would keep the program from loading where it is
  // missing.
  static const auto getTickCount64 =
      LoadedFunction<GetTickCount64Function>(L"kernel32.dll", "GetTickCount64");
  if (getTickCount64 != nullptr) return getTickCount64();
  return ticks_.Extend(GetTickCount());
}

}  // namespace kelvora::platform::win32
