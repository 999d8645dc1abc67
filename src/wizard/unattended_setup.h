#pragma once

#include <optional>
#include <string>

#include "lib/event_log.h"
#include "lib/setup_outcome.h"
#include "lib/setup_state.h"
#include "wizard/install_folder.h"
#include "wizard/main_form.h"
#include "wizard/options_choices.h"

namespace kelvora::wizard {

// What an unattended run was asked for on the command line.
struct UnattendedChoices {
  OptionsChoices options;
  bool showProgress = false;  // /SILENT: the wizard window's progress page
};

// The wizard's part of an unattended run, once start-up has passed: the pages' rules applied
// to the command line's choices without a page shown, then the same installation that Next
// on the options page starts. The licence counts as accepted by whoever ran setup
// unattended. Every message goes where the message boxes send it (the log); a rule that would
// keep the wizard from going on ends the run, and the answer tells how.
class UnattendedSetup {
 public:
  UnattendedSetup(WizardServices& services, const lib::SetupState& state, UnattendedChoices choices,
                  lib::EventLog& log);

  lib::SetupOutcome Run();

 private:
  std::optional<lib::SetupOutcome> ApplyWizardRules(const std::u16string& installDir);
  lib::SetupOutcome RefuseFolder(FolderPreparation why, const std::u16string& line);
  std::u16string InstallDir() const;
  lib::Language Language() const;
  install::ProgramGroupPlace ProgramGroupPlace() const;
  lib::SetupOutcome Install(const std::u16string& installDir);

  WizardServices& s_;
  const lib::SetupState& state_;
  UnattendedChoices choices_;
  lib::EventLog& log_;
};

}  // namespace kelvora::wizard
