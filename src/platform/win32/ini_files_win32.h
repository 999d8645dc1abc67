#pragma once

#include "platform/ini_file.h"

namespace kelvora::platform::win32 {

// INI files through the system's profile functions. Reading: UTF-16 or ANSI files, as the
// system reads them; blanks around a value are dropped, as are one pair of quotes. Writing:
// a new file is written in the system's ANSI code page (characters it lacks become its
// default character, "?"); an existing file keeps its encoding, so a UTF-16 file with its
// byte-order mark keeps every character.
class Win32IniFiles final : public IniFiles {
 public:
  std::unique_ptr<IniReader> OpenForReading(const std::u16string& path) override;
  std::unique_ptr<IniWriter> OpenForWriting(const std::u16string& path) override;
};

}  // namespace kelvora::platform::win32
