/*
 * Answers questions about files and changes them through the wide-character Win32 calls. The
 * changes from RemoveFolder to DeleteAtRestart pass their outcome through Kept, which stores the
 * error code of a failure for LastFailure to put into words. The queries and
 * ChangeCurrentDirectory leave the stored code alone.
 */
#include "platform/win32/file_system_win32.h"

#include <windows.h>

#include "platform/win32/last_error.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {

// SetAttributes hands its bits to Windows unconverted, so the portable constants must have the
// system's values.
static_assert(file_attributes::kReadOnly == FILE_ATTRIBUTE_READONLY &&
              file_attributes::kHidden == FILE_ATTRIBUTE_HIDDEN &&
              file_attributes::kSystem == FILE_ATTRIBUTE_SYSTEM &&
              file_attributes::kArchive == FILE_ATTRIBUTE_ARCHIVE);

bool Win32FileSystem::FileExists(const std::u16string& path) const {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool Win32FileSystem::DirectoryExists(const std::u16string& path) const {
  const DWORD attributes = GetFileAttributesW(Wide(path).c_str());
  // INVALID_FILE_ATTRIBUTES has all bits set, the folder bit too, so without the first test a
  // missing path would pass for a folder.
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

std::optional<std::uint64_t> Win32FileSystem::FileSize(const std::u16string& path) const {
  WIN32_FILE_ATTRIBUTE_DATA data = {};
  if (GetFileAttributesExW(Wide(path).c_str(), GetFileExInfoStandard, &data) == FALSE ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
    return std::nullopt;
  }
  // Widened before the shift, which would be undefined on 32 bits. High 1 and low 5 give
  // 4,294,967,301.
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32U) | data.nFileSizeLow;
}

bool Win32FileSystem::ChangeCurrentDirectory(const std::u16string& path) {
  return SetCurrentDirectoryW(Wide(path).c_str()) != FALSE;
}

bool Win32FileSystem::RemoveFolder(const std::u16string& path) {
  // RemoveDirectoryW takes only an empty folder.
  return Kept(RemoveDirectoryW(Wide(path).c_str()) != FALSE);
}

bool Win32FileSystem::CreateFolder(const std::u16string& path) {
  return Kept(CreateDirectoryW(Wide(path).c_str(), nullptr) != FALSE);
}

bool Win32FileSystem::SetAttributes(const std::u16string& path, std::uint32_t attributes) {
  return Kept(SetFileAttributesW(Wide(path).c_str(), attributes) != FALSE);
}

bool Win32FileSystem::RemoveFile(const std::u16string& path) {
  return Kept(DeleteFileW(Wide(path).c_str()) != FALSE);
}

bool Win32FileSystem::CopyReplacing(const std::u16string& source, const std::u16string& target) {
  const BOOL failIfExists = FALSE;
  return Kept(CopyFileW(Wide(source).c_str(), Wide(target).c_str(), failIfExists) != FALSE);
}

// Needs administrator rights: the system keeps the request in the registry until it restarts.
bool Win32FileSystem::DeleteAtRestart(const std::u16string& path) {
  return Kept(MoveFileExW(Wide(path).c_str(), nullptr, MOVEFILE_DELAY_UNTIL_REBOOT) != FALSE);
}

SystemFailure Win32FileSystem::LastFailure() const {
  return {.code = lastError_, .text = SystemErrorText(lastError_)};
}

bool Win32FileSystem::Kept(bool done) {
  // Must come before any other system call can change the code. The callers' Wide() temporaries
  // live until their whole return expression ends, so freeing them comes later.
  if (!done) lastError_ = GetLastError();
  return done;
}

}  // namespace kelvora::platform::win32
