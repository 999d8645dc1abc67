#pragma once

#include "platform/dll_loader.h"

namespace kelvora::platform::win32 {

// LoadLibraryW, GetProcAddress and FreeLibrary.
class Win32DllLoader final : public DllLoader {
 public:
  std::unique_ptr<LoadedDll> Load(const std::u16string& fullPath) override;
};

}  // namespace kelvora::platform::win32
