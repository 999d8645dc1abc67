#include "platform/win32/file_system_win32.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {

bool Win32FileSystem::FileExists(const std::u16string& path) const {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

}  // namespace kelvora::platform::win32
