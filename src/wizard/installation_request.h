#pragma once

#include <string>

#include "install/installation.h"
#include "lib/setup_state.h"

namespace kelvora::wizard {

// The options the user (or the command line) chose for the installation.
struct InstallationChoices {
  std::u16string installDir;  // with its trailing backslash
  lib::Language language = lib::Language::kEnglish;
  bool desktopShortcut = true;
  bool programGroup = true;
  install::ProgramGroupPlace programGroupPlace = install::ProgramGroupPlace::kUserPrograms;
};

// What the installation is asked to do: the choices and what start-up read from Setup.ini.
install::InstallationRequest InstallationRequestFor(const lib::SetupState& state,
                                                    const InstallationChoices& choices);

}  // namespace kelvora::wizard
