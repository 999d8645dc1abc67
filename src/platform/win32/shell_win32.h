#pragma once

#include "platform/shell.h"

namespace kelvora::platform::win32 {

// The shell's folders and its link objects (CLSID_ShellLink). COM must be initialised on the
// calling thread (see ComApartment).
class Win32Shell final : public Shell {
 public:
  std::u16string SpecialFolderPath(int csidl) const override;
  std::u16string SystemDirectory() const override;
  std::u16string WindowsDirectory() const override;
  std::unique_ptr<ShellLink> CreateShellLink() override;
};

}  // namespace kelvora::platform::win32
