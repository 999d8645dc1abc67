#pragma once

#include <cstdint>

namespace kelvora::platform {

// The time that has passed, for spacing out work; not a time of day.
class Clock {
 public:
  virtual ~Clock() = default;
  // Milliseconds since an arbitrary start, never going back.
  virtual std::uint64_t Milliseconds() const = 0;
};

}  // namespace kelvora::platform
