#pragma once

#include <cstdint>

namespace kelvora::platform {

// A 32-bit millisecond count that starts again from 0 every 49.7 days (Windows' GetTickCount
// before GetTickCount64), carried on in 64 bits. Each wrap is seen as a count lower than the one
// before, so it must be read at least once in every 49.7 days; setup reads it every few
// seconds at most.
class WrappingTicks {
 public:
  std::uint64_t Extend(std::uint32_t ticks) {
    if (ticks < last_) wraps_ += std::uint64_t{1} << 32;
    last_ = ticks;
    return wraps_ + ticks;
  }

 private:
  std::uint32_t last_ = 0;
  std::uint64_t wraps_ = 0;
};

}  // namespace kelvora::platform
