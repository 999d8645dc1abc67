#pragma once

#include "platform/registry.h"

namespace kelvora::platform::win32 {

// HKEY_LOCAL_MACHINE with full access (KEY_ALL_ACCESS). A key that was changed through its
// object is flushed (RegFlushKey) before it is closed: the system's lazy writing is not relied
// on for what setup leaves behind. Strings are REG_SZ, numbers REG_DWORD. The other width's
// view is named with KEY_WOW64_64KEY or KEY_WOW64_32KEY, only on 64-bit Windows.
class Win32Registry final : public Registry {
 public:
  std::unique_ptr<RegistryKey> OpenLocalMachineKey(const std::u16string& path) override;
  std::unique_ptr<RegistryKey> CreateLocalMachineKey(const std::u16string& path) override;
  std::vector<RegistryView> Views() const override;
  std::unique_ptr<RegistryKey> OpenLocalMachineKeyIn(RegistryView view,
                                                     const std::u16string& path) override;
};

}  // namespace kelvora::platform::win32
