#pragma once

#include <cstdint>
#include <string>

namespace kelvora::platform::win32 {

// Raises the thread's last system error as an OsError with the system's text for it.
[[noreturn]] void RaiseLastOsError();
[[noreturn]] void RaiseOsError(std::uint32_t code);
// The system's text for an error code (a Win32 error or an HRESULT), without the line break
// the system ends it with.
std::u16string SystemErrorText(std::uint32_t code);

}  // namespace kelvora::platform::win32
