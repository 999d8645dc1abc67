#pragma once

#include <memory>
#include <optional>
#include <utility>

#include "lib/event_log.h"
#include "lib/setup_state.h"
#include "startup/startup_dialogs.h"
#include "wizard/main_form.h"
#include "wizard/unattended_setup.h"

namespace kelvora::app {

// The wizard window as start-up opens it: made as the application's main form once every
// check passed, then the message loop until the application is told to end.
class WizardWindow final : public startup::Wizard {
 public:
  WizardWindow(wizard::WizardServices& services, wizard::OptionsChoices choices)
      : services_(services), choices_(std::move(choices)) {}
  void CreateMainForm(const lib::SetupState& state) override;
  lib::SetupOutcome Run() override;

 private:
  wizard::WizardServices& services_;
  wizard::OptionsChoices choices_;
  std::unique_ptr<wizard::MainForm> mainForm_;
};

// What stands in for the wizard in an unattended run: its rules and the installation, with no
// page shown (or the progress page alone), ending by itself.
class UnattendedWizard final : public startup::Wizard {
 public:
  UnattendedWizard(wizard::WizardServices& services, wizard::UnattendedChoices choices,
                   lib::EventLog& log)
      : services_(services), choices_(std::move(choices)), log_(log) {}
  void CreateMainForm(const lib::SetupState& state) override { state_ = state; }
  lib::SetupOutcome Run() override;

 private:
  wizard::WizardServices& services_;
  wizard::UnattendedChoices choices_;
  lib::EventLog& log_;
  std::optional<lib::SetupState> state_;
};

}  // namespace kelvora::app
