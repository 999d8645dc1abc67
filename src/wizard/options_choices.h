#pragma once

#include <optional>
#include <string>

namespace kelvora::wizard {

// What the command line chose for the options page: the folder and the two shortcut options.
// An interactive run shows them on the page, where the user may still change them; an
// unattended run takes them as they are.
struct OptionsChoices {
  std::optional<std::u16string> folder;  // /DIR; otherwise the folder the wizard proposes
  bool desktopShortcut = true;           // cleared by /NODESKTOPICON
  bool programGroup = true;              // cleared by /NOICONS
};

}  // namespace kelvora::wizard
