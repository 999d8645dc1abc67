#include "startup/startup_sequence.h"

#include <algorithm>
#include <array>

#include "lib/application_title.h"
#include "lib/path_text.h"
#include "lib/process_running.h"
#include "lib/product_programs.h"
#include "platform/os_error.h"
#include "startup/instance_guard.h"
#include "startup/setup_config.h"
#include "startup/startup_messages.h"

namespace kelvora::startup {
namespace {

// Tested in this order; the first missing one is reported.
constexpr std::array<const char16_t*, 10> kPayloadFiles = {
    u"KData.pak", u"unrar.dll", u"KCore.pak", u"CompMod.pak", u"GdiPlus.dll",
    u"setup.ini", u"Farsi.exe", u"la_fa.txt", u"la_en.txt",   u"msvcr71.dll"};

class StartupSequence {
 public:
  StartupSequence(StartupServices& services, lib::SetupState& state, InstanceGuard& guard)
      : s_(services), state_(state), guard_(guard) {}

  void Run() {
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
    if (!refused && !state_.AbortSetup) OpenWizard();
  }

 private:
  // Shows a start-up box; a box that returned OK sets AbortSetup.
  void ShowAndAbortOnOk(const platform::MessageBoxRequest& request) {
    if (s_.boxes.Show(request) == platform::kIdOk) state_.AbortSetup = true;
  }

  void FixSetupDir() {
    modulePath_ = s_.system.ModuleFileName();
    state_.SetupDir = lib::IncludeTrailingBackslash(lib::ExtractFilePath(modulePath_));
  }

  void ReadSystemVersion() { majorVersion_ = s_.system.MajorVersion(); }

  void TestPayload() {
    const bool complete = std::all_of(
        kPayloadFiles.begin(), kPayloadFiles.end(),
        [this](const char16_t* name) { return s_.files.FileExists(state_.SetupDir + name); });
    if (!complete) ShowAndAbortOnOk(PayloadMessage(s_.application.Handle()));
  }

  void TestRunningProduct() {
    const bool running = std::any_of(
        lib::kProductExecutables.begin(), lib::kProductExecutables.end(),
        [this](const char16_t* name) { return lib::IsProcessRunning(name, s_.processes); });
    if (!running) return;
    if (!state_.AbortSetup) s_.boxes.Show(RunningProductMessage(s_.application.Handle()));
    state_.AbortSetup = true;
  }

  bool MeetsRequirements() const {
    if (majorVersion_ < kMinimumMajorVersion) return false;
    if (s_.system.PrimaryScreenWidth() < kMinimumScreenWidth) return false;
    const std::vector<std::u16string> fonts = s_.system.FontFamilies();
    return std::any_of(fonts.begin(), fonts.end(), [](const std::u16string& family) {
      return lib::AsciiEqualIgnoringCase(family, u"Tahoma");
    });
  }

  void TestRequirements() {
    if (!MeetsRequirements() && !state_.AbortSetup) {
      ShowAndAbortOnOk(RequirementsMessage(s_.application.Handle(), s_.supportEmail));
    }
  }

  void TestPersianLocale() {
    const bool installed = s_.system.IsLocaleInstalled(kPersianLcid);
    if (installed || state_.AbortSetup || s_.persianSupport == nullptr) return;
    // "Farsi.exe" starts after the dialog on every path, also when showing it failed.
    struct StartFarsiAfterwards {
      platform::ProgramLauncher& launcher;
      std::u16string commandLine;
      ~StartFarsiAfterwards() { launcher.StartDetached(commandLine); }
    } startFarsi{s_.launcher, u"\"" + state_.SetupDir + u"Farsi.exe\""};
    if (s_.persianSupport->Show()) state_.AbortSetup = true;
  }

  void ValidateConfig() {
    if (!IsSetupConfigUsable(state_) && !state_.AbortSetup) {
      ShowAndAbortOnOk(ConfigurationMessage(s_.application.Handle()));
    }
  }

  void ChooseLanguage() {
    if (state_.AbortSetup || s_.language == nullptr) return;
    const LanguageChoice choice = s_.language->Show();
    if (!choice.confirmed) {
      state_.AbortSetup = true;
      return;
    }
    if (choice.itemIndex == 0) state_.SetupLang = lib::Language::kPersian;
    if (choice.itemIndex == 1) state_.SetupLang = lib::Language::kEnglish;
  }

  void OpenWizard() {
    if (s_.wizard == nullptr) return;
    s_.application.Initialize();
    s_.application.SetTitle(lib::kApplicationTitle);
    s_.wizard->CreateMainForm(state_);
    s_.wizard->Run();
  }

  StartupServices& s_;
  lib::SetupState& state_;
  InstanceGuard& guard_;
  std::u16string modulePath_;
  std::uint32_t majorVersion_ = 0;
};

}  // namespace

int RunSetupProgram(StartupServices& services) {
  lib::SetupState state;
  InstanceGuard guard(services.sharedMemory, services.windows);
  try {
    StartupSequence(services, state, guard).Run();
    guard.Release();
    return 0;
  } catch (const std::exception& error) {
    services.boxes.Show(ApplicationErrorMessage(platform::ErrorText(error)));
    guard.Release();
    return 1;
  }
}

}  // namespace kelvora::startup
