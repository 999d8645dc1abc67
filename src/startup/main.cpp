// Entry point of setup.exe.
#include "build_settings.h"
#include "platform/win32/win32_platform.h"
#include "startup/persian_support_notice.h"
#include "startup/startup_sequence.h"

int main() {
  using namespace kelvora;
  // Process-wide preparation comes before the platform objects are built.
  platform::win32::PrepareProcess();
  platform::win32::Win32Platform os;
  // Declared after os and before services, so it outlives the run that uses it through a plain
  // pointer.
  startup::PersianSupportNotice persianSupport(os.boxes, os.application.Handle());
  // With language null, the language step leaves SetupLang unset unless the command line names
  // one. With wizard null, a start-up that passes its checks ends as kInstalled without opening a
  // window.
  startup::StartupServices services{.system = os.system,
                                    .files = os.files,
                                    .processes = os.processes,
                                    .iniFiles = os.iniFiles,
                                    .boxes = os.boxes,
                                    .launcher = os.launcher,
                                    .application = os.application,
                                    .sharedMemory = os.sharedMemory,
                                    .windows = os.windows,
                                    .persianSupport = &persianSupport,
                                    .language = nullptr,
                                    .wizard = nullptr,
                                    .supportEmail = build::kSupportEmail};
  return startup::RunSetupProgram(services);
}
