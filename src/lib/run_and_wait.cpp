#include "lib/run_and_wait.h"

#include <memory>

namespace kelvora::lib {

bool RunAndWait(platform::Application& application, platform::ShellStarter& shell,
                const std::u16string& program, const std::u16string& parameters,
                const std::u16string& directory) {
  if (program.empty()) return false;
  const std::unique_ptr<platform::StartedProcess> process =
      shell.Start(application.Handle(), program, parameters, directory);
  if (!process) return false;
  // Each pass empties the message queue, then looks at the program once. Between passes the
  // thread sleeps until the program ends or a message arrives, instead of asking again at
  // once: the window answers just as soon, without keeping a processor busy.
  for (;;) {
    application.ProcessMessages();
    if (process->HasEnded() || application.Terminated()) break;
    process->WaitForEndOrMessage();
  }
  return true;
}

}  // namespace kelvora::lib
