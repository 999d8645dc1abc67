#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace kelvora::platform {

// An operating-system failure raised as an error of the program: it carries the system's
// error code and the system's own text for it.
class OsError : public std::runtime_error {
 public:
  OsError(std::uint32_t code, const std::u16string& systemText);

  std::uint32_t Code() const { return code_; }
  // "System Error.  Code: <code>.\r\n<system text>", the text shown to the user.
  const std::u16string& Message() const { return message_; }

 private:
  std::uint32_t code_;
  std::u16string message_;
};

// A file that cannot be created or written, with the text shown to the user:
// "Cannot create file "<path>". <system text>" or "Stream write error".
class FileError : public std::runtime_error {
 public:
  explicit FileError(const std::u16string& message);
  static FileError CannotCreate(const std::u16string& path, const std::u16string& systemText);
  static FileError CannotWrite();

  const std::u16string& Message() const { return message_; }

 private:
  std::u16string message_;
};

// Text of any error that reaches a user: the OS error's own message, else the UTF-8 what().
std::u16string ErrorText(const std::exception& error);

}  // namespace kelvora::platform
