#pragma once

// The one error type of the test support and the end-to-end driver: a step a test asked for
// that could not be carried out (a folder that could not be made, a program that would not
// start). Failures of the code under test are never errors here; they are answers for the
// test to judge.
//
// A helper takes the place it was called from (a defaulted std::source_location) and puts it
// in front of the message, so that the report of a failed step names the test's own line:
// GoogleTest reports an exception escaping a test with its message.
#include <cstdint>
#include <source_location>
#include <stdexcept>
#include <string>
#include <string_view>

namespace kelvora::test_support {

class StepError : public std::runtime_error {
 public:
  // `what` names the step; the system's error code is appended when not 0.
  StepError(std::string_view what, std::uint32_t systemError,
            std::source_location where = std::source_location::current());

  std::uint32_t SystemError() const { return systemError_; }
  const std::source_location& Where() const { return where_; }

 private:
  std::uint32_t systemError_;
  std::source_location where_;
};

// Throws a StepError for the calling thread's last system error.
[[noreturn]] void ThrowLastError(std::string_view what,
                                 std::source_location where = std::source_location::current());

// UTF-8 for messages of assertions and errors (GoogleTest prints narrow text).
std::string Utf8(std::wstring_view text);

}  // namespace kelvora::test_support
