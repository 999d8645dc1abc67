#pragma once

#include "platform/shell_starter.h"

namespace kelvora::platform::win32 {

// ShellExecuteExW, handing back the started process; its wait wakes for the thread's messages.
class Win32ShellStarter final : public ShellStarter {
 public:
  std::unique_ptr<StartedProcess> Start(WindowHandle owner, const std::u16string& file,
                                        const std::u16string& parameters,
                                        const std::u16string& directory) override;
};

}  // namespace kelvora::platform::win32
