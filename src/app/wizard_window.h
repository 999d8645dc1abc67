#pragma once

#include <memory>

#include "lib/setup_state.h"
#include "startup/startup_dialogs.h"
#include "wizard/main_form.h"

namespace kelvora::app {

// The wizard window as start-up opens it: made as the application's main form once every
// check passed, then the message loop until the application is told to end.
class WizardWindow final : public startup::Wizard {
 public:
  explicit WizardWindow(wizard::WizardServices& services) : services_(services) {}
  void CreateMainForm(const lib::SetupState& state) override;
  void Run() override;

 private:
  wizard::WizardServices& services_;
  std::unique_ptr<wizard::MainForm> mainForm_;
};

}  // namespace kelvora::app
