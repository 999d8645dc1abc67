#pragma once

#include <cstdint>

namespace kelvora::platform {

// An opaque window handle as the system gives it. Portable code only stores and passes it on.
using WindowHandle = std::uintptr_t;

inline constexpr WindowHandle kNoWindow = 0;

}  // namespace kelvora::platform
