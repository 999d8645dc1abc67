/*
 * Composes the message a StepError carries and turns wide text into UTF-8 for such messages.
 */
#include "support/step_error.h"

#include <windows.h>

namespace kelvora::test_support {
namespace {

std::string Describe(std::string_view what, std::uint32_t systemError,
                     const std::source_location& where) {
  std::string message = std::string(where.file_name()) + ":" + std::to_string(where.line()) + ": ";
  message += what;
  if (systemError != 0) message += " (system error " + std::to_string(systemError) + ")";
  return message;
}

}  // namespace

StepError::StepError(std::string_view what, std::uint32_t systemError, std::source_location where)
    : std::runtime_error(Describe(what, systemError, where)),
      systemError_(systemError),
      where_(where) {}

void ThrowLastError(std::string_view what, std::source_location where) {
  throw StepError(what, GetLastError(), where);
}

std::string Utf8(std::wstring_view text) {
  // WideCharToMultiByte treats a length of 0 as an error, so empty text is answered here.
  if (text.empty()) return {};
  const int length = static_cast<int>(text.size());
  // The first call only measures: "aé" is two units but three bytes. A failed measurement yields
  // an empty string.
  const int size =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(size > 0 ? size : 0), '\0');
  if (size > 0) {
    WideCharToMultiByte(CP_UTF8, 0, text.data(), length, utf8.data(), size, nullptr, nullptr);
  }
  return utf8;
}

}  // namespace kelvora::test_support
