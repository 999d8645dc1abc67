#include "wizard/main_form.h"

#include <string>

#include "lib/shell_folders.h"
#include "wizard/free_megabytes.h"
#include "wizard/licence_text.h"
#include "wizard/main_form_layout.h"
#include "wizard/main_form_texts.h"

namespace kelvora::wizard {
namespace {

std::u16string DecimalText(std::int64_t value) {
  const std::string digits = std::to_string(value);
  return {digits.begin(), digits.end()};
}

}  // namespace

MainForm::MainForm(WizardServices& services, const startup::SetupState& state)
    : s_(services), state_(state) {}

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
  ShowWindowsDriveSpace();
  installedFiles_ = std::make_unique<install::InstalledFiles>(s_.collation);
}

void MainForm::ApplyLanguage() {
  // The language dialog always sets one of the two; each test is made on its own.
  const bool persian = state_.SetupLang == startup::kPersian;
  const bool english = state_.SetupLang == startup::kEnglish;
  if (!persian && !english) return;
  for (const LanguageText& text : LanguageTexts()) {
    form_->SetText(text.controlId, persian ? text.persian : text.english);
  }
  // Only the licence controls read right to left in the Persian interface; nothing is
  // mirrored.
  for (const int id : {kLicMem, kLicCB, kLicLab}) form_->SetRtlReading(id, persian);
  const std::u16string licenceFile = persian ? u"la_fa.txt" : u"la_en.txt";
  form_->SetLines(kLicMem, LoadLicenceLines(state_.SetupDir + licenceFile, s_.textFiles));
  const std::u16string sponsorWords = persian ? u"حمایت شده توسط" : u"Supported by";
  form_->SetText(kSponserLab, sponsorWords + u" " + s_.sponsorHost);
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

void MainForm::ProposeInstallFolder() {
  // No trailing backslash yet: the options page adds it when it opens.
  form_->SetText(kSetupPath, lib::GetSpecialFolder(s_.shell, platform::csidl::kProgramFiles) +
                                 u"\\" + state_.AppName);
}

void MainForm::ShowWindowsDriveSpace() {
  const char16_t drive = lib::GetWindowsDrive(s_.shell);
  form_->SetText(kFreeAvailable, DecimalText(FreeMegabytes(drive, s_.disks)));
}

void MainForm::OnClick(int /*controlId*/) {
  // Navigation, the licence box, Exit and the sponsor link come with the wizard's steps.
}

void MainForm::OnChange(int /*controlId*/) {
  // The folder field's rule comes with the options page; while the panel is hidden it does
  // nothing.
}

bool MainForm::OnCloseQuery() {
  // The window never closes by the close box, Alt+F4 or the system: only Exit ends setup.
  return false;
}

void WizardWindow::CreateMainForm(const startup::SetupState& state) {
  mainForm_ = std::make_unique<MainForm>(services_, state);
  mainForm_->Create();
}

void WizardWindow::Run() { services_.application.Run(); }

}  // namespace kelvora::wizard
