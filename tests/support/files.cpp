/*
 * Writes, reads, checks and copies files through Win32 calls, with handles closed by their owner
 * objects. Writing and copying throw a StepError that carries the system's error code, while
 * reading and the existence check report failure in their result, so a test can ask about a file
 * that may be absent.
 */
#include "support/files.h"

#include <windows.h>

#include <cstdint>

#include "platform/win32/scoped_handles.h"
#include "support/folders.h"
#include "support/step_error.h"

namespace kelvora::test_support {

using platform::win32::UniqueFileHandle;

std::string NoiseBytes(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t state = 0x4B454C56;
  for (char& byte : bytes) {
    state = state * 1664525U + 1013904223U;
    // The top byte is taken because the low bits of such a generator repeat after very short
    // cycles.
    byte = static_cast<char>(state >> 24);
  }
  return bytes;
}

void WriteBytes(const std::wstring& path, std::string_view bytes, std::source_location where) {
  const UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
  DWORD written = 0;
  if (!file ||
      !WriteFile(file.Get(), bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
      written != bytes.size()) {
    // The error is fetched before the message is built, since calls made for the message could
    // overwrite it.
    const DWORD error = GetLastError();
    throw StepError("cannot write " + Utf8(path), error, where);
  }
}

std::optional<std::string> ReadBytes(const std::wstring& path) {
  const UniqueFileHandle file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                          OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  for (;;) {
    DWORD read = 0;
    if (!ReadFile(file.Get(), buffer, sizeof(buffer), &read, nullptr)) return std::nullopt;
    // A successful read of zero bytes is the end of the file, so an empty file gives an empty
    // string, not nothing.
    if (read == 0) return bytes;
    bytes.append(buffer, read);
  }
}

bool Exists(const std::wstring& path, PathKind kind) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return false;
  const bool folder = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  switch (kind) {
    case PathKind::kFile:
      return !folder;
    case PathKind::kFolder:
      return folder;
    case PathKind::kFileOrFolder:
      break;
  }
  return true;
}

void CopyFromProgramFolder(std::wstring_view name, const std::wstring& target,
                           std::source_location where) {
  const std::wstring source = ProgramFolder(where) + std::wstring(name);
  // TRUE makes the copy fail when the target exists.
  if (!CopyFileW(source.c_str(), target.c_str(), TRUE)) {
    const DWORD error = GetLastError();
    throw StepError("cannot copy " + Utf8(source) + " to " + Utf8(target), error, where);
  }
}

}  // namespace kelvora::test_support
