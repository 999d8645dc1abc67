#include "platform/win32/text_files_win32.h"

#include <windows.h>

#include <algorithm>

#include "platform/os_error.h"
#include "platform/win32/last_error.h"
#include "platform/win32/scoped_handles.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {
namespace {

// The files read whole here are licences and lists; a larger file is refused rather than
// held in memory.
constexpr LONGLONG kMaxReadBytes = 64LL * 1024 * 1024;

}  // namespace

std::optional<std::string> Win32TextFiles::ReadAllBytes(const std::u16string& path) const {
  // Others may read the file meanwhile, but not write it.
  const UniqueFileHandle file(CreateFileW(Wide(path).c_str(), GENERIC_READ, FILE_SHARE_READ,
                                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  LARGE_INTEGER size = {};
  if (!GetFileSizeEx(file.Get(), &size) || size.QuadPart > kMaxReadBytes) return std::nullopt;
  std::string bytes(static_cast<std::size_t>(size.QuadPart), '\0');
  std::size_t done = 0;
  while (done < bytes.size()) {
    DWORD read = 0;
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    if (!ReadFile(file.Get(), bytes.data() + done, chunk, &read, nullptr) || read == 0) {
      return std::nullopt;
    }
    done += read;
  }
  return bytes;
}

void Win32TextFiles::WriteAllBytes(const std::u16string& path, std::string_view bytes) {
  // Nobody else may open the file while it is written.
  const UniqueFileHandle file(CreateFileW(Wide(path).c_str(), GENERIC_WRITE, 0, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) throw FileError::CannotCreate(path, SystemErrorText(GetLastError()));
  std::size_t done = 0;
  while (done < bytes.size()) {
    const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1 << 20));
    DWORD written = 0;
    if (!WriteFile(file.Get(), bytes.data() + done, chunk, &written, nullptr) || written != chunk) {
      throw FileError::CannotWrite();
    }
    done += written;
  }
}

std::u16string Win32TextFiles::DecodeAnsi(std::string_view bytes) const { return FromAnsi(bytes); }

std::string Win32TextFiles::EncodeAnsi(const std::u16string& text) const { return ToAnsi(text); }

}  // namespace kelvora::platform::win32
