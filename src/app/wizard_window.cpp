#include "app/wizard_window.h"

namespace kelvora::app {

void WizardWindow::CreateMainForm(const lib::SetupState& state) {
  mainForm_ = std::make_unique<wizard::MainForm>(services_, state);
  mainForm_->Create();
}

void WizardWindow::Run() { services_.application.Run(); }

}  // namespace kelvora::app
