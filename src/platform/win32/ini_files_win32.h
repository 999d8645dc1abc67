#pragma once

#include "platform/ini_file.h"

namespace kelvora::platform::win32 {

// INI files through the system's profile-string reader (UTF-16 or ANSI files, as the
// system reads them; blanks around a value are dropped, as are one pair of quotes).
class Win32IniFiles final : public IniFiles {
 public:
  std::unique_ptr<IniReader> OpenForReading(const std::u16string& path) override;
};

}  // namespace kelvora::platform::win32
