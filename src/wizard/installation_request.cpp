/*
 * Joins two sources into one request: the folder, language and shortcut options come from the
 * choices, the rest from the state that start-up filled.
 */
#include "wizard/installation_request.h"

namespace kelvora::wizard {

install::InstallationRequest InstallationRequestFor(const lib::SetupState& state,
                                                    const InstallationChoices& choices) {
  // Designated initializers have to follow the order in which the request declares its fields.
  return {.installDir = choices.installDir,
          .setupDir = state.SetupDir,
          .language = choices.language,
          .appName = state.AppName,
          .linkName = state.LinkName,
          .linkExe = state.LinkExe,
          .displayVersion = state.DisplayVersion,
          .publisher = state.Publisher,
          .desktopShortcut = choices.desktopShortcut,
          .programGroup = choices.programGroup,
          .programGroupPlace = choices.programGroupPlace};
}

}  // namespace kelvora::wizard
