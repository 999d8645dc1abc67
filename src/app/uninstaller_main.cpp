// Entry point of UnInst.exe, the product's uninstaller, and the place that composes its layers:
// the real system's adapters, the progress window, the command line and the removal run.
#include <exception>
#include <optional>
#include <string>

#include "app/unbuilt_run.h"
#include "lib/command_line.h"
#include "platform/win32/win32_platform.h"
#include "uninstall/progress_window.h"
#include "uninstall/uninstall_messages.h"
#include "uninstall/uninstall_run.h"
#include "uninstall/uninstaller_command.h"

int main() {
  using namespace kelvora;
  platform::win32::PrepareProcess();
  const std::u16string commandLine = platform::win32::ProcessCommandLine();
  const platform::ProgramPath program = platform::win32::ProcessProgramPath();
  // A run with nobody at the screen shows no window of its own, not even the taskbar's.
  const lib::UninstallSwitches switches =
      lib::ParseUninstallCommandLine(commandLine, program).switches;
  const bool unattended = switches.Unattended();
  std::optional<platform::win32::Win32Platform> built;
  try {
    built.emplace(unattended ? platform::win32::ApplicationWindow::kHidden
                             : platform::win32::ApplicationWindow::kShown);
  } catch (const std::exception& error) {
    // The system refused the window class or the application window: nothing was touched.
    return app::EndUnbuiltRun(
        {.commandLine = commandLine,
         .unattended = unattended,
         .exitCode = uninstall::kExitFailed,
         .outcome = std::u16string(uninstall::ExitCodeText(uninstall::kExitFailed)),
         .caption = uninstall::UninstallerTitle(lib::Language::kEnglish)},
        switches.logFile, uninstall::kUninstallerLogName, error);
  }
  platform::win32::Win32Platform& os = *built;
  os.application.Initialize();
  os.application.SetTitle(uninstall::UninstallerTitle(lib::Language::kEnglish));

  // The window an interactive or silent run shows; the switches decide whether it is used.
  uninstall::ProgressWindow window(os.application);
  const uninstall::UninstallServices services{.system = os.system,
                                              .files = os.files,
                                              .textFiles = os.textFiles,
                                              .iniFiles = os.iniFiles,
                                              .registry = os.registry,
                                              .processes = os.processes,
                                              .boxes = os.boxes,
                                              .sharedMemory = os.sharedMemory,
                                              .shell = os.shell,
                                              .security = os.security,
                                              .view = window};
  return uninstall::RunUninstallerCommand(commandLine, program, services, os.logFiles, os.clock);
}
