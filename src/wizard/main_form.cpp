#include "wizard/main_form.h"

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "lib/application_title.h"
#include "lib/integer_text.h"
#include "lib/path_text.h"
#include "lib/shell_folders.h"
#include "platform/utf.h"
#include "wizard/free_megabytes.h"
#include "wizard/install_folder.h"
#include "wizard/installation_request.h"
#include "wizard/installation_view.h"
#include "wizard/licence_text.h"
#include "wizard/main_form_layout.h"
#include "wizard/main_form_texts.h"
#include "wizard/previous_installation.h"
#include "wizard/wizard_messages.h"

namespace kelvora::wizard {
namespace {

// The text without the spaces and control characters (up to U+0020) at either end.
std::u16string_view Trimmed(std::u16string_view text) {
  while (!text.empty() && text.front() <= u' ') text.remove_prefix(1);
  while (!text.empty() && text.back() <= u' ') text.remove_suffix(1);
  return text;
}

// A number the wizard wrote into a label, read back as a signed 32-bit integer.
std::int32_t LabelNumber(const std::u16string& text) {
  const std::optional<std::int32_t> number = lib::ParseInteger(text);
  if (!number) {
    throw std::invalid_argument("'" + platform::Utf16ToUtf8(text) +
                                "' is not a valid integer value");
  }
  return *number;
}

// Keeps the wizard's step busy for as long as it runs.
class BusyFlag {
 public:
  explicit BusyFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~BusyFlag() { flag_ = false; }
  BusyFlag(const BusyFlag&) = delete;
  BusyFlag& operator=(const BusyFlag&) = delete;

 private:
  bool& flag_;
};

}  // namespace

MainForm::MainForm(WizardServices& services, const lib::SetupState& state, OptionsChoices choices)
    : s_(services), state_(state), choices_(std::move(choices)) {}

void MainForm::Create() {
  form_ = s_.application.CreateForm(MainFormSpec(s_.footerLine), *this);
  FormCreate();
  form_->Show();
}

void MainForm::OnCreate() {}

void MainForm::FormCreate() {
  // Double buffering of the window and both progress bars is part of their layout.
  ApplyLanguage();
  ApplyAdministratorGate();
  HideLaterPages();
  ProposeInstallFolder();
  PresetShortcutOptions();
  ShowWindowsDriveSpace();
  installedFiles_ = std::make_unique<install::InstalledFiles>(s_.collation);
}

void MainForm::ApplyLanguage() {
  // The language dialog has always set one of the two before the window is made.
  if (!state_.SetupLang) return;
  const bool persian = *state_.SetupLang == lib::Language::kPersian;
  ApplyLanguageTexts(*form_, *state_.SetupLang);
  // Only the licence controls read right to left in the Persian interface; nothing is
  // mirrored.
  for (const int id : {kLicMem, kLicCB, kLicLab}) form_->SetRtlReading(id, persian);
  const std::u16string licenceFile = persian ? u"la_fa.txt" : u"la_en.txt";
  form_->SetLines(kLicMem, LoadLicenceLines(state_.SetupDir + licenceFile, s_.textFiles));
  form_->SetText(kSponsorLab, SponsorText(*state_.SetupLang, s_.sponsorHost));
}

void MainForm::ApplyAdministratorGate() {
  const bool administrator = s_.security.IsAdministrator();
  form_->SetVisible(kNextLab, administrator);
  form_->SetVisible(kEndLab, !administrator);
  form_->SetEnabled(kNextBtn, administrator);
  form_->SetVisible(kLimitLab, !administrator);
}

void MainForm::HideLaterPages() {
  for (const int id :
       {kOptPanel, kWaitLab, kFilePBar, kMainPBar, kMainPBLab, kFilePBLab, kEndRunChk}) {
    form_->SetVisible(id, false);
  }
}

// The command line's folder (/DIR) as given, or the one under the program-files folder. No
// trailing backslash yet: the options page measures the folder and adds it when it opens, as
// if the user had typed the text there.
void MainForm::ProposeInstallFolder() {
  form_->SetText(kSetupPath, choices_.folder
                                 ? *choices_.folder
                                 : lib::GetSpecialFolder(s_.shell, platform::csidl::kProgramFiles) +
                                       u"\\" + state_.AppName);
}

// Both boxes are ticked unless the command line said otherwise (/NODESKTOPICON, /NOICONS).
void MainForm::PresetShortcutOptions() {
  form_->SetChecked(kDeskSC, choices_.desktopShortcut);
  form_->SetChecked(kStartSC, choices_.programGroup);
}

void MainForm::ShowWindowsDriveSpace() {
  const char16_t drive = lib::GetWindowsDrive(s_.shell);
  form_->SetText(kFreeAvailable, lib::DecimalText(FreeMegabytes(drive, s_.disks)));
}

void MainForm::OnClick(int controlId) {
  switch (controlId) {
    case kNextBtn:
      NextBtnClick();
      break;
    case kLicCB:
      LicCBClick();
      break;
    case kExitBtn:
      ExitBtnClick();
      break;
    case kSponsorLab:
      SponsorLabClick();
      break;
    case kBrowseBtn:
      BrowseBtnClick();
      break;
    default:
      break;
  }
}

void MainForm::NextBtnClick() {
  switch (wizardStep_) {
    case WizardStep::kWelcome:
      if (!HeldByPreviousInstallation()) LeaveWelcomePage();
      break;
    case WizardStep::kLicence:
      LeaveLicencePage();
      break;
    case WizardStep::kOptions:
      LeaveOptionsPage();
      break;
    case WizardStep::kFinished:
      break;
  }
}

// A previous installation registered under the product's uninstall entry: its folder gives
// the already-installed message, and while the product's executable is still there the
// wizard stays on the welcome page.
bool MainForm::HeldByPreviousInstallation() {
  const PreviousInstallation previous =
      FindPreviousInstallation(s_.registry, s_.files, state_.AppName, state_.LinkExe);
  if (previous.folderExists) {
    s_.boxes.Show(AlreadyInstalledMessage(form_->Handle(), MessageLanguage()));
  }
  return previous.blocks;
}

void MainForm::LeaveWelcomePage() {
  wizardStep_ = WizardStep::kLicence;
  form_->SetVisible(kEmblemImg, false);
  for (const int id : {kLicMem, kLicCB, kLicLab}) form_->SetVisible(id, true);
  form_->SetEnabled(kNextBtn, false);
}

void MainForm::LicCBClick() { form_->SetEnabled(kNextBtn, form_->IsChecked(kLicCB)); }

void MainForm::LeaveLicencePage() {
  wizardStep_ = WizardStep::kOptions;
  for (const int id : {kLicMem, kLicCB, kLicLab}) form_->SetVisible(id, false);
  form_->SetText(kFreeNeed, lib::DecimalText(state_.ReqFreeSpace));
  form_->Move(kOptPanel, 25, 90);
  form_->SetVisible(kOptPanel, true);
  // The folder check decides Next from here on, on entry too: with too little free space the
  // page opens with Next off beside the error label.
  SetupPathChange();
}

// Step 3: the installation folder is made afresh and empty, then the installation takes over
// within this same press of Next.
void MainForm::LeaveOptionsPage() {
  if (leavingOptionsPage_) return;
  const BusyFlag busy(leavingOptionsPage_);
  const std::u16string text = form_->Text(kSetupPath);
  if (text.empty() || text.back() != u'\\') form_->SetText(kSetupPath, text + u"\\");
  const std::u16string directory = DirectoryPathOf(form_->Text(kSetupPath));
  switch (PrepareInstallFolder(directory, s_.files, s_.application)) {
    case FolderPreparation::kNotEmpty:
      RefuseFolder(FolderNotEmptyMessage(form_->Handle(), MessageLanguage()));
      return;
    case FolderPreparation::kNotCreated:
      RefuseFolder(FolderNotCreatedMessage(form_->Handle(), MessageLanguage()));
      return;
    case FolderPreparation::kReady:
      RunInstallation();
      return;
  }
}

// The installation runs within this press of Next, on the folder and options the page shows
// now; only a complete run leads to the finish page.
void MainForm::RunInstallation() {
  const install::InstallationRequest request =
      InstallationRequestFor(state_, {.installDir = form_->Text(kSetupPath),
                                      .language = MessageLanguage(),
                                      .desktopShortcut = form_->IsChecked(kDeskSC),
                                      .programGroup = form_->IsChecked(kStartSC)});
  InstallationWindowView view(*form_, s_.application);
  install::InstallationOutcome outcome = install::InstallationOutcome::kStopped;
  try {
    outcome = s_.installation.Run(request, view, installedFiles_);
  } catch (...) {
    // An error raised midway leaves the progress page with both buttons disabled, and the
    // window refuses to close: Exit is the way out, through its not-completed question, once
    // the error's box (modal to this window) has been closed.
    form_->SetEnabled(kExitBtn, true);
    throw;
  }
  if (outcome == install::InstallationOutcome::kFinished) wizardStep_ = WizardStep::kFinished;
}

// The options page stays for another try, with the folder field ready to be typed over.
void MainForm::RefuseFolder(const platform::MessageBoxRequest& message) {
  s_.boxes.Show(message);
  form_->SetFocus(kSetupPath);
  form_->SelectAll(kSetupPath);
}

void MainForm::ExitBtnClick() {
  if (form_->IsVisible(kLimitLab)) {
    s_.application.Terminate();
    return;
  }
  if (wizardStep_ != WizardStep::kFinished) {
    if (s_.boxes.Show(NotCompletedQuestion(form_->Handle(), MessageLanguage())) ==
        platform::kIdYes) {
      s_.application.Terminate();
    }
    return;
  }
  // The finish page: a product started now inherits the installation folder as its own.
  const std::u16string installDir = form_->Text(kSetupPath);
  const bool inInstallDir = s_.files.ChangeCurrentDirectory(installDir);
  // A folder that has gone meanwhile holds no product to start.
  if (inInstallDir && form_->IsChecked(kEndRunChk)) {
    form_->Hide();
    s_.application.ProcessMessages();
    s_.launcher.StartDetached(u"\"" + installDir + state_.LinkExe + u"\"");
  }
  s_.application.Terminate();
}

void MainForm::SponsorLabClick() {
  s_.launcher.ShellOpen(s_.application.Handle(), u"http://" + s_.sponsorHost);
}

void MainForm::OnChange(int controlId) {
  if (controlId == kSetupPath) SetupPathChange();
}

// The folder field: while the options page shows, every text of two characters or more gets
// the free space of its drive measured and its trailing backslash.
void MainForm::SetupPathChange() {
  const std::u16string text = form_->Text(kSetupPath);
  if (Trimmed(text).size() < 2) return;
  if (!form_->IsVisible(kOptPanel)) return;
  form_->SetText(kFreeAvailable, lib::DecimalText(FreeMegabytes(text.front(), s_.disks)));
  ApplyFreeSpaceRule();
  if (text.back() != u'\\') {
    // The caret stays where the user typed, in front of the backslash added for them.
    const int caret = form_->CaretPosition(kSetupPath);
    form_->SetText(kSetupPath, text + u"\\");
    form_->SetCaretPosition(kSetupPath, caret);
  }
}

// The drive has room when it holds more than the requirement plus a margin of 10 megabytes,
// both read back from the page's labels.
void MainForm::ApplyFreeSpaceRule() {
  const std::int64_t available = LabelNumber(form_->Text(kFreeAvailable));
  const std::int64_t needed = LabelNumber(form_->Text(kFreeNeed));
  const bool hasRoom = HasRoomFor(available, needed);
  form_->SetVisible(kSpaceErrLab, !hasRoom);
  form_->SetEnabled(kNextBtn, hasRoom);
}

void MainForm::BrowseBtnClick() {
  const std::optional<std::u16string> folder = s_.folderDialog.ChooseFolder(
      {.owner = form_->Handle(),
       .title = u"Select Folder",
       .flags = platform::bif::kReturnOnlyFileSystemFolders | platform::bif::kNewDialogStyle |
                platform::bif::kNoNewFolderButton});
  if (!folder) return;
  form_->SetText(kSetupPath, lib::IncludeTrailingBackslash(*folder) + state_.AppName);
}

// Messages follow the chosen language; the language dialog has always chosen one by now.
lib::Language MainForm::MessageLanguage() const {
  return state_.SetupLang.value_or(lib::Language::kEnglish);
}

bool MainForm::OnCloseQuery() {
  // The window never closes by the close box, Alt+F4 or the system: only Exit ends setup.
  return false;
}

}  // namespace kelvora::wizard
