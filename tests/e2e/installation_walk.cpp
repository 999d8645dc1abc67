/*
 * Drives a running setup wizard through its windows: it finds controls by id, presses buttons and
 * polls until the screen shows the result. The steps build on one another in screen order:
 * OpenWizard yields the wizard window, NextFromWelcome leads to the licence page, AcceptLicence to
 * the options page, and RunInstallation starts from there. They keep no shared state beyond the
 * process and window passed in. A step whose expected screen misses its deadline throws
 * DriverError, while RunInstallation reports a box, an early exit or a missing start as a result.
 */
#include "installation_walk.h"

#include <chrono>
#include <vector>

namespace kelvora::e2e {
namespace {

namespace wz = wizard;

// The control is looked up once, before the wait, so it must already exist, even if hidden; a
// missing one throws from ControlOf at once.
void WaitForControl(const Window& wizard, int id, const char* what) {
  const Window control = ControlOf(wizard, id);
  if (!WaitUntil([&] { return control.IsVisible(); }, kStepDeadline)) {
    throw DriverError(std::string(what) + " never showed", 0);
  }
}

std::optional<Window> FirstDialog(const ChildProcess& setup) {
  const std::vector<Window> shown = ShownDialogs(setup.Id());
  if (shown.empty()) return std::nullopt;
  return shown.front();
}

// What the screen shows where the progress view's waiting words and overall bar go, looked at
// while the options page is still there (those controls exist, hidden, from the start).
class ProgressViewPlaces {
 public:
  // The screen rectangles are fixed here, so the wizard must not move before the last Painted
  // call, or different pixels would be compared.
  explicit ProgressViewPlaces(const Window& wizard) {
    for (const int id : {wz::kWaitLab, wz::kMainPBar}) {
      const RECT rect = ControlOf(wizard, id).ScreenRect();
      places_.push_back({rect, CaptureScreen(rect)});
    }
  }

  // Whether each place shows something other than the options page did: the progress view is
  // painted, not only made visible. The installation keeps the window's thread busy, and it
  // repaints only when it handles its messages between two steps.
  bool Painted() const {
    // Both places must have changed; a drawn label with an untouched bar still gives false.
    for (const Place& place : places_) {
      if (MeanDifference(CaptureScreen(place.rect), place.before) < kChanged) return false;
    }
    return true;
  }

 private:
  // The same pixels taken twice differ by nothing; any drawing there differs by more.
  static constexpr double kChanged = 0.5;
  struct Place {
    RECT rect;
    Image before;
  };
  std::vector<Place> places_;
};

}  // namespace

Window ControlOf(const Window& wizard, int id) {
  // Throwing here lets callers use the result unchecked. ShowsProgressView and ShowsFinishPage
  // call Descendant themselves because for them a missing control just means "not yet".
  const std::optional<Window> control = wizard.Descendant(id);
  if (!control) throw DriverError("the wizard has no control " + std::to_string(id), 0);
  return *control;
}

const char* NameOf(InstallationEnd end) {
  switch (end) {
    case InstallationEnd::kFinishPage:
      return "the finish page";
    case InstallationEnd::kMessageBox:
      return "a message box";
    case InstallationEnd::kProgramEnded:
      return "the end of setup";
    case InstallationEnd::kNotStarted:
      return "the options page, no installation started";
  }
  return "?";
}

std::string NameOf(Language language) {
  return language == Language::kPersian ? "Persian" : "English";
}

std::wstring TagOf(Language language) { return language == Language::kPersian ? L"fa" : L"en"; }

Window OpenWizard(const ChildProcess& setup, Language language) {
  const std::optional<Window> dialog = WaitForLanguageDialog(setup.Id(), kStepDeadline);
  if (!dialog) throw DriverError("no language dialog", 0);
  // Only English is picked explicitly; for Persian, OK is pressed on whatever the dialog has
  // selected when it opens.
  if (language == Language::kEnglish) {
    PressDialogButton(*dialog, language_dialog::kEnglishItem);
  }
  PressDialogButton(*dialog, language_dialog::kLangOKBtn);
  const std::optional<Window> wizard = WaitForWizard(setup.Id(), kStepDeadline);
  if (!wizard) throw DriverError("no wizard after choosing " + NameOf(language), 0);
  return *wizard;
}

// Returns the box that came up, or nullopt when the licence page appeared instead.
std::optional<Window> NextFromWelcome(const ChildProcess& setup, const Window& wizard) {
  PressButton(ControlOf(wizard, wz::kNextBtn));
  const Window licenceBox = ControlOf(wizard, wz::kLicCB);
  std::optional<Window> box;
  if (!WaitUntil(
          [&] {
            // Reassigned on every poll and tested first, so a box wins if the licence page is
            // visible too.
            box = FirstDialog(setup);
            return box.has_value() || licenceBox.IsVisible();
          },
          kStepDeadline)) {
    throw DriverError("neither the licence page nor a box came after Next", 0);
  }
  return box;
}

void AcceptLicence(const Window& wizard) {
  const Window next = ControlOf(wizard, wz::kNextBtn);
  SetChecked(wizard, wz::kLicCB, true);
  if (!WaitUntil([&] { return next.IsEnabled(); }, kStepDeadline)) {
    throw DriverError("Next stays off with the licence box ticked", 0);
  }
  PressButton(next);
  WaitForControl(wizard, wz::kOptPanel, "the options page");
}

void SetChecked(const Window& wizard, int id, bool checked) {
  const Window box = ControlOf(wizard, id);
  // A press toggles the box, so pressing one that is already in the wanted state would reverse it.
  if (box.IsChecked() == checked) return;
  PressButton(box);
  if (!WaitUntil([&] { return box.IsChecked() == checked; }, kStepDeadline)) {
    throw DriverError("the check box " + std::to_string(id) + " does not follow the click", 0);
  }
}

bool ShowsProgressView(const Window& wizard) {
  const std::optional<Window> waitLabel = wizard.Descendant(wz::kWaitLab);
  return waitLabel && waitLabel->IsVisible();
}

bool ShowsFinishPage(const Window& wizard) {
  const std::optional<Window> endLabel = wizard.Descendant(wz::kEndLab);
  const std::optional<Window> exit = wizard.Descendant(wz::kExitBtn);
  return endLabel && exit && endLabel->IsVisible() && exit->IsEnabled();
}

InstallationRun RunInstallation(const ChildProcess& setup, const Window& wizard,
                                const std::function<void()>& onProgressView) {
  InstallationRun run;
  const auto started = std::chrono::steady_clock::now();
  const auto since = [&] {
    return std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - started);
  };
  // Must be captured before Next is pressed, while the options page is still on screen.
  const ProgressViewPlaces places(wizard);
  PressButton(ControlOf(wizard, wz::kNextBtn));
  const bool ended = WaitUntil(
      [&] {
        // The flag makes this block run once. A view that comes and goes between two polls is
        // never recorded.
        if (!run.progressViewShown && ShowsProgressView(wizard)) {
          run.progressViewShown = true;
          // A view that stays unpainted gives false here, not an exception, and the walk goes on.
          run.progressViewPainted =
              WaitUntil([&] { return places.Painted(); }, kStepDeadline, Duration{20});
          // Runs inside the poll: no end is noticed until it returns, and its time counts towards
          // elapsed.
          if (onProgressView) onProgressView();
        }
        if (ShowsFinishPage(wizard)) {
          run.end = InstallationEnd::kFinishPage;
          return true;
        }
        // The assignment is intended: it keeps the box for the caller, and stays empty on polls
        // that find none.
        if ((run.box = FirstDialog(setup))) {
          run.end = InstallationEnd::kMessageBox;
          return true;
        }
        if (!setup.IsRunning()) {
          run.end = InstallationEnd::kProgramEnded;
          return true;
        }
        // Applies only until the progress view has been seen; after that only
        // kInstallationDeadline limits the wait.
        if (!run.progressViewShown && since() > kStepDeadline) {
          run.end = InstallationEnd::kNotStarted;
          return true;
        }
        return false;
      },
      kInstallationDeadline, Duration{20});
  run.elapsed = since();
  if (!ended) throw DriverError("the installation came to no end", 0);
  return run;
}

std::optional<Window> FindProductWindow(std::wstring_view executableName, std::wstring_view title) {
  // Several processes may share the executable name; those without a matching window are passed
  // over.
  for (const DWORD id : ListedProcessIds(executableName)) {
    const std::vector<Window> windows =
        TopLevelWindows(id, WindowFilter{.caption = std::wstring(title)});
    if (!windows.empty()) return windows.front();
  }
  return std::nullopt;
}

}  // namespace kelvora::e2e
