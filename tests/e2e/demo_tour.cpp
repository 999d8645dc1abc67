// The demo's guided tour on a display nobody watches: starts setup.exe from the payload folder
// given as the first argument, walks through what the wizard offers so far in both languages,
// saves a screenshot of every window it meets into the artefact folder, and ends setup.
//
//   demo_tour.exe <payload folder>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "driver/driver.h"
#include "setup_windows.h"

namespace e2e = kelvora::e2e;

namespace {

constexpr e2e::Duration kPatience{20000};

void Say(const std::wstring& text) { std::fwprintf(stdout, L"demo: %ls\n", text.c_str()); }

e2e::Window Present(const std::optional<e2e::Window>& window) {
  if (!window) throw e2e::DriverError("the expected window did not appear", 0);
  e2e::WaitForSteadyPicture(window->ScreenRect(), kPatience);
  return *window;
}

// One run of setup: the language dialog, the chosen language's welcome page.
void Tour(const std::filesystem::path& payload, bool english) {
  e2e::Process setup = e2e::Process::Start(payload / L"setup.exe", {}, payload);
  const e2e::Window dialog = Present(e2e::WaitForLanguageDialog(setup.Id(), kPatience));
  e2e::BringToForeground(dialog, kPatience);
  if (!english) e2e::SaveScreenshot(L"01-language-dialog", dialog.ScreenRect());
  if (english) e2e::PostKey(dialog, VK_DOWN);
  e2e::PostKey(dialog, VK_RETURN);
  const e2e::Window wizard = Present(e2e::WaitForWizard(setup.Id(), kPatience));
  const std::wstring name = english ? L"02-welcome-english" : L"03-welcome-persian";
  Say(L"saved " + e2e::SaveScreenshot(name, wizard.ScreenRect()).wstring());
  setup.Terminate();
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fwprintf(stderr, L"usage: demo_tour <payload folder>\n");
    return 2;
  }
  try {
    e2e::SetWineUnmanagedWindows(L"setup.exe");
    Tour(argv[1], false);
    Tour(argv[1], true);
    Say(L"screenshots are in " + e2e::ArtefactFolder().wstring());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo: %s\n", error.what());
  }
  return 1;
}
