#pragma once

#include "platform/clock.h"

namespace kelvora::platform::win32 {

class Win32Clock final : public Clock {
 public:
  std::uint64_t Milliseconds() const override;
};

}  // namespace kelvora::platform::win32
