#include "wizard/unattended_setup.h"

#include <exception>
#include <memory>
#include <utility>

#include "lib/application_title.h"
#include "lib/integer_text.h"
#include "lib/path_text.h"
#include "lib/shell_folders.h"
#include "platform/os_error.h"
#include "wizard/free_megabytes.h"
#include "wizard/install_folder.h"
#include "wizard/installation_request.h"
#include "wizard/main_form_layout.h"
#include "wizard/main_form_texts.h"
#include "wizard/previous_installation.h"
#include "wizard/unattended_views.h"
#include "wizard/wizard_messages.h"

namespace kelvora::wizard {
namespace {

// The words the welcome page shows a limited account, in English.
std::u16string LimitedAccountWords() {
  for (const LanguageText& text : LanguageTexts()) {
    if (text.controlId == kLimitLab) return text.english;
  }
  return {};
}

}  // namespace

UnattendedSetup::UnattendedSetup(WizardServices& services, const lib::SetupState& state,
                                 UnattendedChoices choices, lib::EventLog& log)
    : s_(services), state_(state), choices_(std::move(choices)), log_(log) {}

lib::SetupOutcome UnattendedSetup::Run() {
  const std::u16string installDir = InstallDir();
  if (const std::optional<lib::SetupOutcome> stop = ApplyWizardRules(installDir)) return *stop;
  return Install(installDir);
}

// The folder as the options page would hand it over: the command line's or the proposed
// one, with its trailing backslash.
std::u16string UnattendedSetup::InstallDir() const {
  const std::u16string folder =
      choices_.options.folder ? *choices_.options.folder
                              : lib::GetSpecialFolder(s_.shell, platform::csidl::kProgramFiles) +
                                    u"\\" + state_.AppName;
  return lib::IncludeTrailingBackslash(folder);
}

lib::Language UnattendedSetup::Language() const {
  return state_.SetupLang.value_or(lib::Language::kPersian);
}

// The rules of the welcome and options pages, in the order a user meets them.
std::optional<lib::SetupOutcome> UnattendedSetup::ApplyWizardRules(
    const std::u16string& installDir) {
  if (!s_.security.IsAdministrator()) {
    log_.Write(u"Administrator rights: missing: " + LimitedAccountWords());
    return lib::SetupOutcome::kNotAdministrator;
  }
  log_.Write("Administrator rights: present");

  const PreviousInstallation previous =
      FindPreviousInstallation(s_.registry, s_.files, state_.AppName, state_.LinkExe);
  if (previous.folderExists) {
    s_.boxes.Show(AlreadyInstalledMessage(s_.application.Handle(), Language()));
  }
  if (previous.blocks) {
    log_.Write("Previous installation: the product is installed; setup goes no further");
    return lib::SetupOutcome::kAlreadyInstalled;
  }
  log_.Write(u"Installation folder: " + installDir);

  // A folder on a drive that is not there cannot be made, however much room it would need:
  // the same refusal as the options page gives it, before any free space is asked for.
  if (!FolderDriveExists(installDir, s_.files)) {
    return RefuseFolder(FolderPreparation::kNotCreated,
                        u"Installation folder: cannot be created: its drive " +
                            installDir.substr(0, 2) + u" does not exist");
  }

  const std::int64_t available = FreeMegabytes(installDir.front(), s_.disks);
  if (!HasRoomFor(available, state_.ReqFreeSpace)) {
    log_.Write(u"Free space: " + lib::DecimalText(available) + u" MB on the folder's drive; " +
               lib::DecimalText(state_.ReqFreeSpace) + u" MB needed and 10 MB more");
    return lib::SetupOutcome::kTooLittleSpace;
  }
  log_.Write(u"Free space: " + lib::DecimalText(available) + u" MB, " +
             lib::DecimalText(state_.ReqFreeSpace) + u" MB needed");

  switch (PrepareInstallFolder(DirectoryPathOf(installDir), s_.files, s_.application)) {
    case FolderPreparation::kNotEmpty:
      return RefuseFolder(FolderPreparation::kNotEmpty,
                          u"Installation folder: exists and is not empty");
    case FolderPreparation::kNotCreated:
      return RefuseFolder(FolderPreparation::kNotCreated,
                          u"Installation folder: cannot be created");
    case FolderPreparation::kReady:
      log_.Write("Installation folder: created empty");
      return std::nullopt;
  }
  return std::nullopt;
}

// The options page's box for a refused folder, in the log, and the run ends with 1603.
lib::SetupOutcome UnattendedSetup::RefuseFolder(FolderPreparation why, const std::u16string& line) {
  log_.Write(line);
  s_.boxes.Show(why == FolderPreparation::kNotEmpty
                    ? FolderNotEmptyMessage(s_.application.Handle(), Language())
                    : FolderNotCreatedMessage(s_.application.Handle(), Language()));
  return lib::SetupOutcome::kFolderRefused;
}

// A device-management service runs setup as the local system account, whose own start menu
// nobody sees: its program group goes to the all-users start menu, where Config.INI's Start
// value points.
install::ProgramGroupPlace UnattendedSetup::ProgramGroupPlace() const {
  if (!choices_.options.programGroup) return install::ProgramGroupPlace::kUserPrograms;
  if (s_.security.IsLocalSystem()) {
    log_.Write(
        "Program group: the local system account runs setup; the group goes to the "
        "all-users start menu");
    return install::ProgramGroupPlace::kCommonPrograms;
  }
  return install::ProgramGroupPlace::kUserPrograms;
}

lib::SetupOutcome UnattendedSetup::Install(const std::u16string& installDir) {
  const install::InstallationRequest request =
      InstallationRequestFor(state_, {.installDir = installDir,
                                      .language = Language(),
                                      .desktopShortcut = choices_.options.desktopShortcut,
                                      .programGroup = choices_.options.programGroup,
                                      .programGroupPlace = ProgramGroupPlace()});
  auto installedFiles = std::make_unique<install::InstalledFiles>(s_.collation);
  std::unique_ptr<install::InstallationView> view;
  if (choices_.showProgress) {
    view = std::make_unique<SilentProgressWindow>(s_.application, s_.footerLine, s_.sponsorHost,
                                                  Language());
  } else {
    view = std::make_unique<HiddenInstallationView>(s_.application);
  }
  try {
    switch (s_.installation.Run(request, *view, installedFiles)) {
      case install::InstallationOutcome::kFinished:
        return lib::SetupOutcome::kInstalled;
      case install::InstallationOutcome::kRestartRequired:
        return lib::SetupOutcome::kRestartRequired;
      case install::InstallationOutcome::kStopped:
        return lib::SetupOutcome::kFailed;
    }
  } catch (const std::exception& error) {
    // The box the application shows for an error raised inside a handler.
    s_.boxes.Show({.owner = s_.application.Handle(),
                   .text = platform::ErrorText(error),
                   .caption = lib::kApplicationTitle,
                   .flags = platform::mb::kOk | platform::mb::kIconError,
                   .languageId = std::nullopt});
  }
  return lib::SetupOutcome::kFailed;
}

}  // namespace kelvora::wizard
