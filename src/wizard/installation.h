#pragma once

namespace kelvora::wizard {

class MainForm;

// The installation sequence. Step 3 of the wizard hands over to it once the installation
// folder exists, within the same press of Next: the options page still shows, the folder
// field holds the folder with its trailing backslash, and the shortcut options hold the
// user's choices.
class Installation {
 public:
  virtual ~Installation() = default;
  virtual void Run(MainForm& wizard) = 0;
};

// Where the wizard stops while setup has no installation sequence: the folder has been made
// and the options page stays as it is; nothing is installed and nothing claims otherwise.
class NoInstallation final : public Installation {
 public:
  void Run(MainForm& /*wizard*/) override {}
};

}  // namespace kelvora::wizard
