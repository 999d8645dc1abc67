#pragma once

#include <string>

#include "platform/application.h"
#include "platform/shell_starter.h"

namespace kelvora::lib {

// Starts `program` through the shell with `parameters` in `directory` (each handed on as it
// is), owned by the application's window, and keeps the GUI thread's messages flowing until
// the program has ended: the window repaints and its handlers run meanwhile. A quit request
// (the application told to terminate) ends the wait at once and leaves the program running.
// The program's exit code is not examined. False when nothing was started (an empty program,
// or one the shell could not start); true otherwise.
bool RunAndWait(platform::Application& application, platform::ShellStarter& shell,
                const std::u16string& program, const std::u16string& parameters,
                const std::u16string& directory);

}  // namespace kelvora::lib
