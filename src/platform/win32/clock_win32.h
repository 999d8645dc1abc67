#pragma once

#include "platform/clock.h"
#include "platform/wrapping_ticks.h"

namespace kelvora::platform::win32 {

// GetTickCount64 where Windows has it (Vista and later), else GetTickCount carried over its
// wrap. Read from one thread.
class Win32Clock final : public Clock {
 public:
  std::uint64_t Milliseconds() const override;

 private:
  mutable WrappingTicks ticks_;
};

}  // namespace kelvora::platform::win32
