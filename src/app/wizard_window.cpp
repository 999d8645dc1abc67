/*
 * Runs the wizard for start-up, either as a form under the application's message loop or
 * unattended from the state kept by CreateMainForm.
 */
#include "app/wizard_window.h"

namespace kelvora::app {

void WizardWindow::CreateMainForm(const lib::SetupState& state) {
  mainForm_ = std::make_unique<wizard::MainForm>(services_, state, choices_);
  mainForm_->Create();
}

lib::SetupOutcome WizardWindow::Run() {
  services_.application.Run();
  return lib::SetupOutcome::kInstalled;
}

lib::SetupOutcome UnattendedWizard::Run() {
  // Without an earlier CreateMainForm there is no state to install from.
  if (!state_) return lib::SetupOutcome::kFailed;
  return wizard::UnattendedSetup(services_, *state_, choices_, log_).Run();
}

}  // namespace kelvora::app
