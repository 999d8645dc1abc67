#pragma once

#include <cstdint>

namespace kelvora::platform {

// Pauses the calling thread; the window handles no messages meanwhile.
class Sleeper {
 public:
  virtual ~Sleeper() = default;
  virtual void Sleep(std::uint32_t milliseconds) = 0;
};

}  // namespace kelvora::platform
