#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "install/installation.h"
#include "install/installed_files.h"
#include "lib/setup_state.h"
#include "platform/application.h"
#include "platform/collation.h"
#include "platform/disk_space.h"
#include "platform/file_system.h"
#include "platform/folder_dialog.h"
#include "platform/gui.h"
#include "platform/message_boxes.h"
#include "platform/program_launcher.h"
#include "platform/registry.h"
#include "platform/security.h"
#include "platform/shell.h"
#include "platform/text_files.h"
#include "wizard/options_choices.h"
#include "wizard/wizard_step.h"

namespace kelvora::wizard {

// What the wizard window reaches outside itself.
struct WizardServices {
  platform::Application& application;
  platform::MessageBoxes& boxes;
  platform::Shell& shell;
  platform::Security& security;
  platform::DiskSpace& disks;
  platform::TextFiles& textFiles;
  platform::Collation& collation;
  platform::FileSystem& files;
  platform::Registry& registry;
  platform::ProgramLauncher& launcher;
  platform::FolderDialog& folderDialog;
  install::Installation& installation;  // takes over once the installation folder exists
  std::u16string footerLine;
  std::u16string sponsorHost;
};

// The wizard window TMainF: one window for every page, created once as the application's main
// window after the language was chosen. The command line's choices for the options page fill
// in its folder field and its two option boxes when the window is made.
class MainForm final : public platform::gui::FormEvents {
 public:
  MainForm(WizardServices& services, const lib::SetupState& state, OptionsChoices choices = {});

  // Creates the window, runs FormCreate before it is first shown, and shows it.
  void Create();

  platform::gui::Form& View() { return *form_; }
  // The list the installation fills: created empty with the window, released once saved.
  const install::InstalledFiles* InstalledFiles() const { return installedFiles_.get(); }
  wizard::WizardStep Step() const { return wizardStep_; }

  void OnCreate() override;
  void OnClick(int controlId) override;
  void OnChange(int controlId) override;
  bool OnCloseQuery() override;

 private:
  void FormCreate();
  void ApplyLanguage();
  void ApplyAdministratorGate();
  void HideLaterPages();
  void ProposeInstallFolder();
  void PresetShortcutOptions();
  void ShowWindowsDriveSpace();

  void NextBtnClick();
  bool HeldByPreviousInstallation();
  void LeaveWelcomePage();
  void LeaveLicencePage();
  void LeaveOptionsPage();
  void RefuseFolder(const platform::MessageBoxRequest& message);
  void RunInstallation();
  lib::Language MessageLanguage() const;
  void LicCBClick();
  void SetupPathChange();
  void ApplyFreeSpaceRule();
  void BrowseBtnClick();
  void ExitBtnClick();
  void SponsorLabClick();

  WizardServices& s_;
  const lib::SetupState& state_;
  OptionsChoices choices_;
  std::unique_ptr<platform::gui::Form> form_;
  std::unique_ptr<install::InstalledFiles> installedFiles_;
  wizard::WizardStep wizardStep_ = WizardStep::kWelcome;
  // Step 3 and the installation it hands over to pump messages: a press of Next that arrives
  // meanwhile does nothing.
  bool leavingOptionsPage_ = false;
};

}  // namespace kelvora::wizard
