#pragma once

#include <string>

namespace kelvora::platform {

class ProgramLauncher {
 public:
  virtual ~ProgramLauncher() = default;
  // Starts a program from a command line converted to the system's ANSI code page, shown
  // normally, and returns at once without waiting; the outcome is not reported.
  virtual void StartDetached(const std::u16string& commandLine) = 0;
};

}  // namespace kelvora::platform
