#include "startup/startup_sequence.h"

#include <algorithm>
#include <array>
#include <variant>

#include "lib/application_title.h"
#include "lib/integer_text.h"
#include "lib/path_text.h"
#include "lib/process_running.h"
#include "lib/product_programs.h"
#include "platform/os_error.h"
#include "platform/utf.h"
#include "startup/instance_guard.h"
#include "startup/payload_files.h"
#include "startup/payload_records.h"
#include "startup/setup_config.h"
#include "startup/startup_messages.h"

namespace kelvora::startup {
namespace {

// A command line that cannot be followed: the reason goes to the log, and to a box when
// somebody is at the screen.
lib::SetupOutcome RefuseCommandLine(StartupServices& s, const std::u16string& refusal) {
  s.log.Write(refusal);
  if (!s.run.Unattended()) s.boxes.Show(CommandLineMessage(s.application.Handle(), refusal));
  return lib::SetupOutcome::kBadSwitch;
}

std::u16string LogRefusal(const std::u16string& badLogFile) {
  return u"The log file cannot be written: " + badLogFile;
}

class StartupSequence {
 public:
  StartupSequence(StartupServices& services, lib::SetupState& state, InstanceGuard& guard)
      : s_(services), state_(state), guard_(guard) {}

  // How the run ended: the first check that failed, else what the wizard reports.
  lib::SetupOutcome Run() {
    FixSetupDir();
    ReadSystemVersion();
    TestPayload();
    TestRunningProduct();
    TestRequirements();
    TestPersianLocale();
    ReadSetupConfig(s_.iniFiles, state_);
    ValidateConfig();
    ChooseLanguage();
    const bool refused =
        guard_.CheckPreviousInstance(modulePath_, s_.application.Handle(), kInstanceLimit);
    s_.log.Write(refused ? "Single-instance guard: another copy of setup runs"
                         : "Single-instance guard: this copy may go on");
    if (refused) Fail(lib::SetupOutcome::kAnotherCopyRuns);
    if (!refused && !state_.AbortSetup) return OpenWizard();
    return failure_.value_or(lib::SetupOutcome::kInstalled);
  }

 private:
  bool Unattended() const { return s_.run.Unattended(); }

  // Only the first failure tells how the run ended.
  void Fail(lib::SetupOutcome outcome) {
    if (!failure_) failure_ = outcome;
  }

  // Shows a start-up box; a box that returned OK sets AbortSetup.
  void ShowAndAbortOnOk(const platform::MessageBoxRequest& request) {
    if (s_.boxes.Show(request) == platform::kIdOk) state_.AbortSetup = true;
  }

  void FixSetupDir() {
    modulePath_ = s_.system.ModuleFileName();
    state_.SetupDir = lib::IncludeTrailingBackslash(lib::ExtractFilePath(modulePath_));
    s_.log.Write(u"Payload folder: " + state_.SetupDir);
  }

  void ReadSystemVersion() { majorVersion_ = s_.system.MajorVersion(); }

  void TestPayload() {
    const auto* missing = std::find_if(
        kPayloadFiles.begin(), kPayloadFiles.end(),
        [this](const char16_t* name) { return !s_.files.FileExists(state_.SetupDir + name); });
    if (missing != kPayloadFiles.end()) {
      RefusePayload(u"Payload: " + state_.SetupDir + *missing + u" is missing");
      return;
    }
    if (const std::optional<std::u16string> difference = PayloadDifferenceFromRecords()) {
      RefusePayload(*difference);
    }
  }

  // Where Setup.ini records the payload's sizes and digests, the files are compared with them
  // before anything else of the computer is looked at. Answers the log line of the first
  // difference.
  std::optional<std::u16string> PayloadDifferenceFromRecords() {
    const auto read = [this] {
      const std::unique_ptr<platform::IniReader> reader =
          s_.iniFiles.OpenForReading(state_.SetupDir + kSetupIniName);
      return ReadPayloadRecords(*reader);
    }();
    if (const auto* malformed = std::get_if<MalformedPayloadKey>(&read)) {
      return u"Payload: Setup.ini's " + malformed->key + u"=" + malformed->value +
             u" is not a size in bytes or a SHA-256 digest (64 hexadecimal digits)";
    }
    const auto& records = std::get<std::vector<PayloadRecord>>(read);
    if (records.empty()) {
      s_.log.Write("Payload: complete (Setup.ini records no sizes or digests)");
      return std::nullopt;
    }
    const PayloadCheckResult result =
        ComparePayload(state_.SetupDir, records,
                       {.files = s_.files,
                        .digests = s_.digests,
                        .clock = s_.clock,
                        .window = Unattended() ? nullptr : s_.payloadCheckWindow});
    const std::u16string timing = lib::DecimalText(result.bytesDigested) + u" bytes digested in " +
                                  lib::DecimalText(result.milliseconds) + u" ms";
    if (result.difference) {
      return u"Payload: " + result.difference->file + u" is not as Setup.ini records it: " +
             result.difference->expected + u" expected, " + result.difference->found +
             u" found (checked in " + lib::DecimalText(result.milliseconds) + u" ms)";
    }
    s_.log.Write(u"Payload: complete; " + lib::DecimalText(records.size()) +
                 u" files match Setup.ini's " +
                 (result.digestsCompared ? u"sizes and digests"
                                         : u"sizes (this Windows has no SHA-256 to compare "
                                           u"the digests with)") +
                 u" (" + timing + u")");
    return std::nullopt;
  }

  void RefusePayload(const std::u16string& logLine) {
    s_.log.Write(logLine);
    Fail(lib::SetupOutcome::kPayloadInvalid);
    ShowAndAbortOnOk(PayloadMessage(s_.application.Handle()));
  }

  void TestRunningProduct() {
    const auto* running = std::find_if(
        lib::kProductExecutables.begin(), lib::kProductExecutables.end(),
        [this](const char16_t* name) { return lib::IsProcessRunning(name, s_.processes); });
    if (running == lib::kProductExecutables.end()) {
      s_.log.Write("Programs of the product: none runs");
      return;
    }
    s_.log.Write(u"Programs of the product: " + std::u16string(*running) + u" runs");
    Fail(lib::SetupOutcome::kProductRunning);
    if (!state_.AbortSetup) s_.boxes.Show(RunningProductMessage(s_.application.Handle()));
    state_.AbortSetup = true;
  }

  // What of the requirements is missing, tested in order up to the first; nothing when all
  // are met. An unattended run may have no screen: its width is not tested then.
  std::optional<std::u16string> MissingRequirement() const {
    if (majorVersion_ < kMinimumMajorVersion) {
      return u"Windows major version " + lib::DecimalText(majorVersion_) + u" is older than 5";
    }
    if (!Unattended()) {
      const int width = s_.system.PrimaryScreenWidth();
      if (width < kMinimumScreenWidth) {
        return u"the screen is " + lib::DecimalText(width) + u" pixels wide, less than 800";
      }
    }
    const std::vector<std::u16string> fonts = s_.system.FontFamilies();
    const bool tahoma = std::any_of(fonts.begin(), fonts.end(), [](const std::u16string& family) {
      return lib::AsciiEqualIgnoringCase(family, u"Tahoma");
    });
    if (!tahoma) return u"the Tahoma font is not installed";
    return std::nullopt;
  }

  void TestRequirements() {
    const std::optional<std::u16string> missing = MissingRequirement();
    if (!missing) {
      s_.log.Write(u"Requirements: met (Windows major version " + lib::DecimalText(majorVersion_) +
                   u", Tahoma installed)");
      return;
    }
    s_.log.Write(u"Requirements: not met: " + *missing);
    Fail(lib::SetupOutcome::kRequirementsNotMet);
    if (!state_.AbortSetup) {
      ShowAndAbortOnOk(RequirementsMessage(s_.application.Handle(), s_.supportEmail));
    }
  }

  void TestPersianLocale() {
    const bool installed = s_.system.IsLocaleInstalled(kPersianLcid);
    s_.log.Write(installed ? "Persian locale (1065): installed"
                           : "Persian locale (1065): not installed");
    if (installed || state_.AbortSetup) return;
    if (Unattended()) {
      // Nobody is there to follow what "Farsi.exe" shows: the run stops without it.
      s_.log.Write(
          "Windows' Persian support must be installed first; Farsi.exe in the payload folder "
          "shows how");
      Fail(lib::SetupOutcome::kRequirementsNotMet);
      state_.AbortSetup = true;
      return;
    }
    if (s_.persianSupport == nullptr) return;
    // "Farsi.exe" starts after the dialog on every path, also when showing it failed.
    struct StartFarsiAfterwards {
      platform::ProgramLauncher& launcher;
      std::u16string commandLine;
      ~StartFarsiAfterwards() { launcher.StartDetached(commandLine); }
    } startFarsi{s_.launcher, u"\"" + state_.SetupDir + u"Farsi.exe\""};
    if (s_.persianSupport->Show()) {
      Fail(lib::SetupOutcome::kRequirementsNotMet);
      state_.AbortSetup = true;
    }
  }

  void ValidateConfig() {
    s_.log.Write(u"Setup.ini: AppName=" + state_.AppName + u", LinkExe=" + state_.LinkExe +
                 u", ReqFreeSpace=" + lib::DecimalText(state_.ReqFreeSpace) + u", LinkName=" +
                 state_.LinkName);
    if (IsSetupConfigUsable(state_)) return;
    s_.log.Write("Setup.ini: not usable (AppName, LinkExe and ReqFreeSpace are required)");
    Fail(lib::SetupOutcome::kPayloadInvalid);
    if (!state_.AbortSetup) ShowAndAbortOnOk(ConfigurationMessage(s_.application.Handle()));
  }

  void ChooseLanguage() {
    if (state_.AbortSetup) return;
    if (s_.run.language) {
      state_.SetupLang = *s_.run.language;
    } else {
      if (s_.language == nullptr) return;
      const LanguageChoice choice = s_.language->Show();
      if (!choice.confirmed) {
        s_.log.Write("Language: the dialog was left through Exit");
        state_.AbortSetup = true;
        return;
      }
      if (choice.itemIndex == 0) state_.SetupLang = lib::Language::kPersian;
      if (choice.itemIndex == 1) state_.SetupLang = lib::Language::kEnglish;
    }
    if (state_.SetupLang) {
      s_.log.Write(*state_.SetupLang == lib::Language::kPersian ? "Language: Persian"
                                                                : "Language: English");
    }
  }

  lib::SetupOutcome OpenWizard() {
    if (s_.wizard == nullptr) return lib::SetupOutcome::kInstalled;
    s_.application.Initialize();
    s_.application.SetTitle(lib::kApplicationTitle);
    s_.wizard->CreateMainForm(state_);
    return s_.wizard->Run();
  }

  StartupServices& s_;
  lib::SetupState& state_;
  InstanceGuard& guard_;
  std::u16string modulePath_;
  std::uint32_t majorVersion_ = 0;
  std::optional<lib::SetupOutcome> failure_;
};

// A log file another program holds open is most often the one another copy of setup writes,
// started with the same switches: admitted by the guard already, or about to be once its own
// start-up checks are done. This copy waits for that, a while, without a log and without a
// place in the guard (taking one would turn the other copy away), and then ends as every
// second copy does. When no copy is admitted in that time, the log cannot be written.
lib::SetupOutcome WaitForTheCopyWritingTheLog(StartupServices& s, InstanceGuard& guard) {
  const std::u16string modulePath = s.system.ModuleFileName();
  for (std::uint32_t waited = 0; s.sleeper != nullptr && waited < kLogHolderWaitMs;
       waited += kLogHolderLookMs) {
    if (guard.AnotherCopyAdmitted(modulePath)) break;
    s.sleeper->Sleep(kLogHolderLookMs);
  }
  if (guard.CheckPreviousInstance(modulePath, s.application.Handle(), kInstanceLimit)) {
    return lib::SetupOutcome::kAnotherCopyRuns;
  }
  return RefuseCommandLine(s, LogRefusal(*s.run.badLogFile));
}

// What the command line itself decides before anything is tested: a bad switch or an
// unwritable log ends the run with nothing written; /HELP shows the switches and ends.
std::optional<lib::SetupOutcome> CommandLineOutcome(StartupServices& s, InstanceGuard& guard) {
  if (s.run.error) return RefuseCommandLine(s, lib::SwitchErrorLine(*s.run.error));
  if (s.run.badLogFile) {
    if (s.run.logFileInUse) return WaitForTheCopyWritingTheLog(s, guard);
    return RefuseCommandLine(s, LogRefusal(*s.run.badLogFile));
  }
  if (s.run.help) {
    if (s.run.Unattended()) {
      s.log.Write(lib::SetupHelpText());
    } else {
      s.boxes.Show(HelpMessage(s.application.Handle()));
    }
    return lib::SetupOutcome::kInstalled;
  }
  return std::nullopt;
}

}  // namespace

int RunSetupProgram(StartupServices& services) {
  services.log.Write(u"Command line: " + services.run.commandLine);
  lib::SetupState state;
  InstanceGuard guard(services.sharedMemory, services.windows);
  lib::SetupOutcome outcome = lib::SetupOutcome::kInstalled;
  int interactiveCode = 0;
  try {
    const std::optional<lib::SetupOutcome> refused = CommandLineOutcome(services, guard);
    outcome = refused ? *refused : StartupSequence(services, state, guard).Run();
  } catch (const std::exception& error) {
    services.boxes.Show(ApplicationErrorMessage(platform::ErrorText(error)));
    outcome = lib::SetupOutcome::kFailed;
    interactiveCode = 1;
  }
  guard.Release();
  const int code = services.run.Unattended() ? lib::UnattendedExitCode(outcome) : interactiveCode;
  services.log.Write(u"Exit code " + lib::DecimalText(code) + u": " +
                     platform::Utf8ToUtf16(lib::OutcomeText(outcome)));
  return code;
}

platform::MessageBoxRequest HelpMessage(platform::WindowHandle owner) {
  return {.owner = owner,
          .text = lib::SetupHelpText(),
          .caption = lib::kApplicationTitle,
          .flags = platform::mb::kOk | platform::mb::kIconInformation,
          .languageId = std::nullopt};
}

platform::MessageBoxRequest CommandLineMessage(platform::WindowHandle owner,
                                               const std::u16string& text) {
  return {.owner = owner,
          .text = text + u"\r\n\r\nSee setup.exe /HELP for the switches it takes.",
          .caption = lib::kApplicationTitle,
          .flags = platform::mb::kOk | platform::mb::kIconError,
          .languageId = std::nullopt};
}

}  // namespace kelvora::startup
