#pragma once

#include <string>

#include "platform/window_handle.h"

namespace kelvora::platform {

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Starts a program from a command line converted to the system's ANSI code page, shown
  // normally, and returns at once without waiting; the outcome is not reported.
  virtual void StartDetached(const std::u16string& commandLine) = 0;
  // Opens a document or web address through the shell ("open", shown normally), owned by the
  // given window; the outcome is not reported.
  virtual void ShellOpen(WindowHandle owner, const std::u16string& target) = 0;
};

}  // namespace kelvora::platform
