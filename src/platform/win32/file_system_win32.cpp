#include "platform/win32/file_system_win32.h"

#include <windows.h>

#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {

bool Win32FileSystem::FileExists(const std::u16string& path) const {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::DirectoryExists(const std::u16string& path) const {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Win32FileSystem::ChangeCurrentDirectory(const std::u16string& path) {
  return SetCurrentDirectoryW(Wide(path).c_str()) != FALSE;
}

bool Win32FileSystem::RemoveFolder(const std::u16string& path) {
  return RemoveDirectoryW(Wide(path).c_str()) != FALSE;
}

bool Win32FileSystem::CreateFolder(const std::u16string& path) {
  return CreateDirectoryW(Wide(path).c_str(), nullptr) != FALSE;
}

}  // namespace kelvora::platform::win32
