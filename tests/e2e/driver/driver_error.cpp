/*
 * Builds the exception for a failed step from its description and system error number, and
 * converts UTF-16 text to UTF-8 for such messages.
 */
#include "driver/driver_error.h"

#include <windows.h>

namespace kelvora::e2e {
namespace {

std::string Describe(std::string_view what, std::uint32_t systemError) {
  std::string message(what);
  // Zero stands for no system error and adds nothing; 5 adds " (system error 5)".
  if (systemError != 0) message += " (system error " + std::to_string(systemError) + ")";
  return message;
}

}  // namespace

DriverError::DriverError(std::string_view what, std::uint32_t systemError)
    : std::runtime_error(Describe(what, systemError)), systemError_(systemError) {}

void ThrowLastError(std::string_view what) { throw DriverError(what, GetLastError()); }

std::string Utf8(std::wstring_view text) {
  // WideCharToMultiByte rejects a length of zero, so empty text is answered here.
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
  }
  return utf8;
}

}  // namespace kelvora::e2e
