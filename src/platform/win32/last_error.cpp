/*
 * Turns a system error code into an OsError that carries the system's message, taken from the
 * caller or from the thread's last error.
 */
#include "platform/win32/last_error.h"

#include <windows.h>

#include "platform/os_error.h"
#include "platform/win32/wide_text.h"

namespace kelvora::platform::win32 {

std::u16string SystemErrorText(std::uint32_t code) {
  wchar_t buffer[512] = {};
  const DWORD length =
      FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr, code, 0,
                     buffer, static_cast<DWORD>(std::size(buffer)), nullptr);
  // When the system has no text, length is 0 and the error is raised with an empty message.
  std::wstring text(buffer, length);
  while (!text.empty() && (text.back() == L'\r' || text.back() == L'\n')) text.pop_back();
  return FromWide(text);
}

void RaiseOsError(std::uint32_t code) { throw OsError(code, SystemErrorText(code)); }

void RaiseLastOsError() { RaiseOsError(GetLastError()); }

}  // namespace kelvora::platform::win32
