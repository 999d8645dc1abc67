/*
 * Starts programs by command line and opens targets through the shell; neither method returns a
 * result.
 */
#pragma once

#include "platform/program_launcher.h"

namespace kelvora::platform::win32 {

class Win32ProgramLauncher final : public ProgramLauncher {
 public:
  void StartDetached(const std::u16string& commandLine) override;
  void ShellOpen(WindowHandle owner, const std::u16string& target) override;
};

}  // namespace kelvora::platform::win32
