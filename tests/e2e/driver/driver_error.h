#pragma once

// The one error type of the driver: a step that could not be carried out (a program that
// would not start, a file that could not be written). Failures of the program under test are
// never errors here; they are answers (no window found, still running) for the test to judge.
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvora::e2e {

class DriverError : public std::runtime_error {
 public:
  // `what` names the step; the system's error code is appended when not 0.
  DriverError(std::string_view what, std::uint32_t systemError);

  std::uint32_t SystemError() const { return systemError_; }

 private:
  std::uint32_t systemError_;
};

// Throws a DriverError for the calling thread's last system error.
[[noreturn]] void ThrowLastError(std::string_view what);

// UTF-8 for messages of assertions and errors (GoogleTest prints narrow text).
std::string Utf8(std::wstring_view text);

}  // namespace kelvora::e2e
