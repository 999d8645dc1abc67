/*
 * Blocks the calling thread, which handles no window messages meanwhile.
 */
#pragma once

#include "platform/sleeper.h"

namespace kelvora::platform::win32 {

class Win32Sleeper final : public Sleeper {
 public:
  void Sleep(std::uint32_t milliseconds) override;
};

}  // namespace kelvora::platform::win32
