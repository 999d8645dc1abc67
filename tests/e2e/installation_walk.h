#pragma once

// setup.exe led through a whole installation as a user clicks through it: the language dialog,
// the welcome and licence pages, the options page with its two boxes, Next, and what the
// installation shows until it ends. The end-to-end tests and the demo's tour share it. A step
// that cannot be carried out (a window that never comes) throws DriverError; every wait ends.
#include <windows.h>

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "driver/driver.h"
#include "setup_windows.h"

namespace kelvora::e2e {

enum class Language { kPersian, kEnglish };

std::string NameOf(Language language);  // "Persian", "English"
std::wstring TagOf(Language language);  // "fa", "en": short names for artefacts

// How long one step may take: a window shows within a second or two.
inline constexpr Duration kStepDeadline{15'000};
// How long the whole installation of the sample may take: seconds; only a hung program or a
// box nobody answers reaches it.
inline constexpr Duration kInstallationDeadline{120'000};

// The wizard's control `id`; throws DriverError when the wizard has none.
Window ControlOf(const Window& wizard, int id);

// Chooses `language` in the language dialog of `setup` with the mouse, then OK; answers the
// wizard once it shows.
Window OpenWizard(const ChildProcess& setup, Language language);

// Next on the welcome page. Answers the box that keeps the welcome page (a previous
// installation), unanswered, or nothing once the licence page shows.
std::optional<Window> NextFromWelcome(const ChildProcess& setup, const Window& wizard);

// On the licence page: ticks the licence box and goes on with Next to the options page.
void AcceptLicence(const Window& wizard);

// Ticks or clears the check box `id` of the wizard as a click does, when it is not so yet.
void SetChecked(const Window& wizard, int id, bool checked);

// The pages of the installation, as the window shows them.
bool ShowsProgressView(const Window& wizard);
bool ShowsFinishPage(const Window& wizard);

// How the installation that Next started on the options page came to its end.
enum class InstallationEnd {
  kFinishPage,    // the finish page shows, Exit enabled
  kMessageBox,    // a box came first (unanswered: `box`)
  kProgramEnded,  // setup ended without either
  kNotStarted     // the options page stayed: no progress view within kStepDeadline
};
const char* NameOf(InstallationEnd end);

struct InstallationRun {
  InstallationEnd end = InstallationEnd::kProgramEnded;
  std::optional<Window> box;
  bool progressViewShown = false;
  // The progress view's waiting words and overall bar were on the screen, painted over the
  // options page, within kStepDeadline of its controls showing.
  bool progressViewPainted = false;
  Duration elapsed{0};  // from Next to the end
};

// Presses Next on the options page and follows the installation to its end (finish page, a
// box, or the program's end). `onProgressView` runs once when the progress view shows, for its
// picture: once it is painted (or kStepDeadline after its controls showed, when it is not). Throws
// DriverError when none of the ends comes within kInstallationDeadline.
InstallationRun RunInstallation(const ChildProcess& setup, const Window& wizard,
                                const std::function<void()>& onProgressView = {});

// The product started from the finish page: a shown top-level window titled `title` of a
// process named `executableName`.
std::optional<Window> FindProductWindow(std::wstring_view executableName, std::wstring_view title);

}  // namespace kelvora::e2e
