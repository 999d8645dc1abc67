#pragma once

#include "platform/registry.h"

namespace kelvora::platform::win32 {

class Win32Registry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::u16string& path) override;
};

}  // namespace kelvora::platform::win32
