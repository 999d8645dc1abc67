/*
 * Looks up the program's two forms among a process's top-level windows by caption; the waiting
 * variants repeat the same search through WaitFor, under the caller's timeout.
 */
#include "setup_windows.h"

#include <vector>

namespace kelvora::e2e {

std::optional<Window> FindLanguageDialog(DWORD processId) {
  const std::vector<Window> found =
      TopLevelWindows(processId, WindowFilter{.caption = language_dialog::kCaption});
  if (found.empty()) return std::nullopt;
  return found.front();
}

std::optional<Window> WaitForLanguageDialog(DWORD processId, Duration timeout) {
  return WaitFor([&] { return FindLanguageDialog(processId); }, timeout);
}

std::optional<Window> FindWizard(DWORD processId) {
  for (const Window& window :
       TopLevelWindows(processId, WindowFilter{.caption = wizard::kCaption})) {
    if (window.Child(wizard::kBkgPanel)) return window;
  }
  return std::nullopt;
}

std::optional<Window> WaitForWizard(DWORD processId, Duration timeout) {
  return WaitFor([&] { return FindWizard(processId); }, timeout);
}

// With visibleOnly off, a window that exists but is not shown counts too. No panel is asked for,
// so the application window alone is enough.
bool HasWizardCaption(DWORD processId) {
  return !TopLevelWindows(processId,
                          WindowFilter{.caption = wizard::kCaption, .visibleOnly = false})
              .empty();
}

}  // namespace kelvora::e2e
