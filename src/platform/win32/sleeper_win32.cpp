/*
 * Hands the wait to the system; the leading `::` keeps Sleep from calling itself.
 */
#include "platform/win32/sleeper_win32.h"

#include <windows.h>

namespace kelvora::platform::win32 {

void Win32Sleeper::Sleep(std::uint32_t milliseconds) { ::Sleep(milliseconds); }

}  // namespace kelvora::platform::win32
