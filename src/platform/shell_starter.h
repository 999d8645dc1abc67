#pragma once

#include <memory>
#include <string>

#include "platform/window_handle.h"

namespace kelvora::platform {

// A program the shell has started, followed through its process handle, which is closed when
// the object goes. The program itself is never stopped by this object: it runs on by itself.
class StartedProcess {
 public:
  virtual ~StartedProcess() = default;
  // True once the program has ended; also when there is nothing to follow (the shell handed
  // back no process) or its state cannot be read, so that no wait on it goes on for ever.
  virtual bool HasEnded() const = 0;
  // Blocks the calling thread until the program has ended or a new message has arrived in the
  // thread's queue, whichever comes first. Without a time-out: the thread sleeps meanwhile.
  virtual void WaitForEndOrMessage() const = 0;
};

// Starting programs through the shell, which finds a bare program name on the system's
// search path.
class ShellStarter {
 public:
  virtual ~ShellStarter() = default;
  // Starts `file` with `parameters` and the working directory `directory`, each handed to the
  // shell exactly as given, shown normally, with `owner` as the owner of anything the shell
  // shows. Nothing when the shell could not start it.
  virtual std::unique_ptr<StartedProcess> Start(WindowHandle owner, const std::u16string& file,
                                                const std::u16string& parameters,
                                                const std::u16string& directory) = 0;
};

}  // namespace kelvora::platform
