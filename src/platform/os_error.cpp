/*
 * Builds the UTF-16 text of system and file errors and keeps it beside the UTF-8 copy in what(),
 * so that ErrorText can return it without converting back.
 */
#include "platform/os_error.h"

#include <string>

#include "platform/utf.h"

namespace kelvora::platform {
namespace {

std::u16string FormatOsError(std::uint32_t code, const std::u16string& systemText) {
  // The digits are ASCII, so widening each char gives valid UTF-16: code 5 yields "System Error.
  // Code: 5." and a line break.
  const std::string number = std::to_string(code);
  return u"System Error.  Code: " + std::u16string(number.begin(), number.end()) + u".\r\n" +
         systemText;
}

}  // namespace

OsError::OsError(std::uint32_t code, const std::u16string& systemText)
    : std::runtime_error(Utf16ToUtf8(FormatOsError(code, systemText))),
      code_(code),
      message_(FormatOsError(code, systemText)) {}

FileError::FileError(const std::u16string& message)
    : std::runtime_error(Utf16ToUtf8(message)), message_(message) {}

FileError FileError::CannotCreate(const std::u16string& path, const std::u16string& systemText) {
  return FileError(u"Cannot create file \"" + path + u"\". " + systemText);
}

FileError FileError::CannotWrite() { return FileError(u"Stream write error"); }

std::u16string ErrorText(const std::exception& error) {
  // The stored text comes first because what() has already lost any unpaired surrogate to U+FFFD.
  if (const auto* os = dynamic_cast<const OsError*>(&error)) return os->Message();
  if (const auto* file = dynamic_cast<const FileError*>(&error)) return file->Message();
  return Utf8ToUtf16(error.what());
}

}  // namespace kelvora::platform
