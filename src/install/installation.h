#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "install/installed_files.h"
#include "lib/interface_language.h"
#include "platform/window_handle.h"

namespace kelvora::install {

// The start menu that holds the program group.
enum class ProgramGroupPlace : std::uint8_t {
  kUserPrograms,    // the running user's programs folder
  kCommonPrograms,  // the all-users programs folder
};

// What the wizard asks to install, fixed at the hand-over: the installation folder exists and
// is empty by then, and nothing in this request changes while the installation runs.
struct InstallationRequest {
  std::u16string installDir;  // InstallDir, with its trailing backslash
  std::u16string setupDir;    // SetupDir, the payload folder, with its trailing backslash
  lib::Language language = lib::Language::kEnglish;  // of the failure messages and Config.INI
  std::u16string appName;
  std::u16string linkName;
  std::u16string linkExe;
  std::u16string displayVersion;  // of the uninstall entry; empty: none written
  std::u16string publisher;       // of the uninstall entry; empty: none written
  bool desktopShortcut = true;    // the desktop-shortcut box was ticked
  bool programGroup = true;       // the program-group box was ticked
  // Where the program group goes: the user's own start menu, as the wizard makes it, or the
  // all-users one, for a run as the local system account, whose own profile nobody sees.
  ProgramGroupPlace programGroupPlace = ProgramGroupPlace::kUserPrograms;
};

// The two progress bars: the current file's and the whole installation's.
enum class ProgressBar { kFile, kMain };

// The wizard window as the installation drives it. Every call happens on the GUI thread,
// within the press of Next that started the installation.
class InstallationView {
 public:
  virtual ~InstallationView() = default;

  // From the options page to the progress page: Next and Exit disabled, both bars shown. The
  // window repaints at the next pump.
  virtual void ShowProgressView() = 0;
  // percent: 0 to 100.
  virtual void SetProgress(ProgressBar bar, int percent) = 0;
  // Paints the window now rather than when the message loop comes round.
  virtual void Repaint() = 0;
  // Handles every window message already queued, then returns.
  virtual void ProcessMessages() = 0;
  // The window that owns the installation's message boxes.
  virtual platform::WindowHandle MessageOwner() const = 0;
  // From the progress page to the finish page: the bars and their labels hidden, the closing
  // words and the run box shown, Exit enabled; Next stays disabled.
  virtual void ShowFinishView() = 0;
  // Asks the application to end once the click handler has returned to the message loop.
  virtual void RequestTermination() = 0;
};

enum class InstallationOutcome {
  kFinished,  // the finish page shows and the installed-files list was saved
  kStopped,   // ended before the finish page; after a failure termination was requested
  // Ended before anything was installed: older capture components are held by a running
  // program and were left for the system to delete at the next restart.
  kRestartRequired,
};

// The installation sequence, run within the press of Next that accepted the folder. It fills
// the installed-files list the wizard created with its window, and saves and releases it at
// the end of a complete run.
class Installation {
 public:
  virtual ~Installation() = default;
  virtual InstallationOutcome Run(const InstallationRequest& request, InstallationView& view,
                                  std::unique_ptr<InstalledFiles>& installedFiles) = 0;
};

}  // namespace kelvora::install
