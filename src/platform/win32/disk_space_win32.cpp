/*
 * Asks Windows how many bytes may still be written at a root; a failed call gives no value.
 */
#include "platform/win32/disk_space_win32.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {

std::optional<std::int64_t> Win32DiskSpace::FreeBytesAvailable(const std::u16string& root) const {
  const std::wstring path = Wide(root);
  // The caller's share: under a disk quota it can be below the volume's free space.
  ULARGE_INTEGER available = {};
  // No path asks about the current drive.
  if (!GetDiskFreeSpaceExW(root.empty() ? nullptr : path.c_str(), &available, nullptr, nullptr)) {
    return std::nullopt;
  }
  return static_cast<std::int64_t>(available.QuadPart);
}

}  // namespace kelvora::platform::win32
