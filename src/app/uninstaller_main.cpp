// Entry point of UnInst.exe, the product's uninstaller, and the place that composes its layers:
// the real system's adapters, the progress window and the removal run.
#include <exception>

#include "platform/message_boxes.h"
#include "platform/os_error.h"
#include "platform/win32/win32_platform.h"
#include "uninstall/progress_window.h"
#include "uninstall/uninstall_messages.h"
#include "uninstall/uninstall_run.h"

// The program's exit code when an error of the system ended the run.
constexpr int kExitFailed = 4;

int main() {
  using namespace kelvora;
  platform::win32::PrepareProcess();
  platform::win32::Win32Platform os;
  os.application.Initialize();
  os.application.SetTitle(uninstall::UninstallerTitle(lib::Language::kEnglish));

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
                                              .view = window};
  try {
    return uninstall::RunUninstaller(services);
  } catch (const std::exception& error) {
    // Whatever was removed stays removed; the user learns why the rest was not.
    window.Close();
    os.boxes.Show({.owner = os.application.Handle(),
                   .text = platform::ErrorText(error),
                   .caption = os.application.Title(),
                   .flags = platform::mb::kOk | platform::mb::kIconError,
                   .languageId = std::nullopt});
    return kExitFailed;
  }
}
