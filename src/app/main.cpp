// Entry point of setup.exe and the one place that composes the layers: the real system's
// adapters, the two start-up dialogs, the wizard window and the installation it hands over to,
// all given to the start-up sequence.
#include "app/wizard_window.h"
#include "build_settings.h"
#include "install/installation_sequence.h"
#include "lib/regsvr32_registration.h"
#include "platform/utf.h"
#include "platform/win32/win32_platform.h"
#include "startup/language_form.h"
#include "startup/persian_support_form.h"
#include "startup/startup_sequence.h"

int main() {
  using namespace kelvora;
  platform::win32::PrepareProcess();
  platform::win32::Win32Platform os;

  startup::PersianSupportFormStep persianSupport(os.application);
  startup::LanguageFormStep language(os.application);
  lib::Regsvr32Registration registration(os.application, os.shellStarter, os.dlls);
  install::InstallationSequence installation(
      {.archives = os.archives,
       .boxes = os.boxes,
       .textFiles = os.textFiles,
       .files = os.files,
       .sleeper = os.sleeper,
       .clock = os.clock,
       .shell = os.shell,
       .iniFiles = os.iniFiles,
       .registry = os.registry,
       .registration = registration,
       .archivePassword = platform::Utf16ToUtf8(build::kArchivePassword)});
  wizard::WizardServices wizardServices{.application = os.application,
                                        .boxes = os.boxes,
                                        .shell = os.shell,
                                        .security = os.security,
                                        .disks = os.disks,
                                        .textFiles = os.textFiles,
                                        .collation = os.collation,
                                        .files = os.files,
                                        .registry = os.registry,
                                        .launcher = os.launcher,
                                        .folderDialog = os.folderDialog,
                                        .installation = installation,
                                        .footerLine = build::kFooterLine,
                                        .sponsorHost = build::kSponsorHost};
  app::WizardWindow wizardWindow(wizardServices);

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
                                    .language = &language,
                                    .wizard = &wizardWindow,
                                    .supportEmail = build::kSupportEmail};
  return startup::RunSetupProgram(services);
}
