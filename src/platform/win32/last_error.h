#pragma once

#include <cstdint>

namespace kelvora::platform::win32 {

// Raises the thread's last system error as an OsError with the system's text for it.
[[noreturn]] void RaiseLastOsError();
[[noreturn]] void RaiseOsError(std::uint32_t code);

}  // namespace kelvora::platform::win32
