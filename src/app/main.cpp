// Entry point of setup.exe and the one place that composes the layers: the real system's
// adapters, the command line and the run's log, the two start-up dialogs, the wizard window
// (or its unattended stand-in) and the installation it hands over to, all given to the
// start-up sequence.
#include <exception>
#include <optional>

#include "app/unbuilt_run.h"
#include "app/wizard_window.h"
#include "build_settings.h"
#include "install/installation_sequence.h"
#include "lib/command_line.h"
#include "lib/logged_message_boxes.h"
#include "lib/regsvr32_registration.h"
#include "lib/run_log.h"
#include "lib/setup_outcome.h"
#include "platform/utf.h"
#include "platform/win32/win32_platform.h"
#include "startup/language_form.h"
#include "startup/payload_check_form.h"
#include "startup/persian_support_form.h"
#include "startup/startup_sequence.h"

int main() {
  using namespace kelvora;
  platform::win32::PrepareProcess();
  const std::u16string commandLine = platform::win32::ProcessCommandLine();
  const lib::ParsedSwitches<lib::SetupSwitches> parsed =
      lib::ParseSetupCommandLine(commandLine, platform::win32::ProcessProgramPath());
  const lib::SetupSwitches& switches = parsed.switches;
  const std::u16string logName = u"Kelvora Dictionary Setup";
  std::optional<platform::win32::Win32Platform> built;
  try {
    built.emplace(switches.Unattended() ? platform::win32::ApplicationWindow::kHidden
                                        : platform::win32::ApplicationWindow::kShown);
  } catch (const std::exception& error) {
    // The system refused the window class or the application window: an error that escaped
    // start-up, before anything was tested.
    const lib::SetupOutcome failed = lib::SetupOutcome::kFailed;
    return app::EndUnbuiltRun(
        {.commandLine = commandLine,
         .unattended = switches.Unattended(),
         .exitCode = switches.Unattended() ? lib::UnattendedExitCode(failed) : 1,
         .outcome = platform::Utf8ToUtf16(lib::OutcomeText(failed)),
         .caption = u"Application Error"},
        switches.logFile, logName, error);
  }
  platform::win32::Win32Platform& os = *built;

  lib::RunLog runLog = lib::OpenRunLog(switches.logFile, os.logFiles, os.clock, logName);
  // Every box goes to the log; in an unattended run it goes there alone.
  lib::LoggedMessageBoxes boxes(os.boxes, runLog.log, switches.Unattended());
  os.application.ReportHandlerErrorsTo(boxes);

  startup::PayloadCheckForm payloadCheckForm(os.application);
  startup::PersianSupportFormStep persianSupport(os.application);
  startup::LanguageFormStep language(os.application);
  lib::Regsvr32Registration registration(os.application, os.shellStarter, os.dlls, os.shell);
  install::InstallationSequence installation(
      {.archives = os.archives,
       .boxes = boxes,
       .textFiles = os.textFiles,
       .files = os.files,
       .sleeper = os.sleeper,
       .clock = os.clock,
       .calendar = os.calendar,
       .shell = os.shell,
       .iniFiles = os.iniFiles,
       .registry = os.registry,
       .registration = registration,
       .archivePassword = platform::Utf16ToUtf8(build::kArchivePassword),
       .sponsorHost = build::kSponsorHost,
       .log = runLog.log});
  wizard::WizardServices wizardServices{.application = os.application,
                                        .boxes = boxes,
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
  // /DIR, /NOICONS and /NODESKTOPICON act in every mode: an interactive run shows them on the
  // options page, where the user may change them; an unattended run takes them as they are.
  const wizard::OptionsChoices options{.folder = switches.folder,
                                       .desktopShortcut = !switches.noDesktopIcon,
                                       .programGroup = !switches.noIcons};
  app::WizardWindow wizardWindow(wizardServices, options);
  app::UnattendedWizard unattendedWizard(
      wizardServices,
      {.options = options, .showProgress = switches.Mode() == lib::RunMode::kSilent}, runLog.log);

  // An unattended run takes the language the dialog proposes unless the command line names one.
  std::optional<lib::Language> presetLanguage = switches.language;
  if (switches.Unattended() && !presetLanguage) presetLanguage = lib::Language::kPersian;

  startup::StartupServices services{.system = os.system,
                                    .files = os.files,
                                    .processes = os.processes,
                                    .iniFiles = os.iniFiles,
                                    .boxes = boxes,
                                    .launcher = os.launcher,
                                    .application = os.application,
                                    .sharedMemory = os.sharedMemory,
                                    .windows = os.windows,
                                    .digests = os.digests,
                                    .clock = os.clock,
                                    .persianSupport = &persianSupport,
                                    .language = &language,
                                    .wizard = switches.Unattended()
                                                  ? static_cast<startup::Wizard*>(&unattendedWizard)
                                                  : &wizardWindow,
                                    .payloadCheckWindow = &payloadCheckForm,
                                    .supportEmail = build::kSupportEmail,
                                    .run = {.mode = switches.Mode(),
                                            .commandLine = commandLine,
                                            .error = parsed.error,
                                            .badLogFile = runLog.unwritable,
                                            .logFileInUse = runLog.inUse,
                                            .help = switches.help,
                                            .language = presetLanguage},
                                    .log = runLog.log,
                                    .sleeper = &os.sleeper};
  return startup::RunSetupProgram(services);
}
