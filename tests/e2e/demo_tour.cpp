// The demo's guided tour on a display nobody watches: starts setup.exe from the payload folder
// given as the first argument, walks through what the wizard offers so far in both languages
// (welcome, licence agreement, options page), saves a screenshot of every window it meets into
// the artefact folder, and ends setup with Exit, answering its question with Yes.
//
//   demo_tour.exe <payload folder>
#include <windows.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "setup_windows.h"

namespace e2e = kelvora::e2e;
namespace wz = kelvora::e2e::wizard;

namespace {

constexpr e2e::Duration kPatience{20000};

void Say(const std::wstring& text) { std::fwprintf(stdout, L"demo: %ls\n", text.c_str()); }

e2e::Window Present(const std::optional<e2e::Window>& window) {
  if (!window) throw e2e::DriverError("the expected window did not appear", 0);
  e2e::WaitForSteadyPicture(window->ScreenRect(), kPatience);
  return *window;
}

e2e::Window ControlOf(const e2e::Window& wizard, int id) {
  const std::optional<e2e::Window> control = wizard.Descendant(id);
  if (!control) throw e2e::DriverError("the wizard has no control " + std::to_string(id), 0);
  return *control;
}

// The screenshots of one language's run, numbered in the order the tour takes them.
class Shots {
 public:
  Shots(int first, std::wstring language) : number_(first), language_(std::move(language)) {}

  // The whole screen: a box with the wizard behind it.
  void Screen(const wchar_t* what) { Say(L"saved " + e2e::SaveScreenshot(Name(what)).wstring()); }

  void Window(const wchar_t* what, const e2e::Window& window) {
    e2e::WaitForSteadyPicture(window.ScreenRect(), kPatience);
    Say(L"saved " + e2e::SaveScreenshot(Name(what), window.ScreenRect()).wstring());
  }

 private:
  std::wstring Name(const wchar_t* what) {
    wchar_t prefix[8] = {};
    std::swprintf(prefix, std::size(prefix), L"%02d-", number_++);
    return prefix + std::wstring(what) + L"-" + language_;
  }

  int number_;
  std::wstring language_;
};

// Waits until the control `id` of the wizard shows, or a box comes first (answered with OK
// after its screenshot); answers whether the control showed.
bool Reached(const e2e::ChildProcess& setup, const e2e::Window& wizard, int id, Shots& shots,
             const wchar_t* boxName) {
  const e2e::Window control = ControlOf(wizard, id);
  std::optional<e2e::Window> box;
  e2e::WaitUntil(
      [&] {
        const std::vector<e2e::Window> shown = e2e::ShownDialogs(setup.Id());
        if (!shown.empty()) box = shown.front();
        return box.has_value() || control.IsVisible();
      },
      kPatience);
  if (box) {
    e2e::WaitForSteadyPicture(box->ScreenRect(), kPatience);
    shots.Screen(boxName);
    e2e::PressDialogButton(*box, IDOK);
    e2e::WaitUntil([&] { return !box->Exists(); }, kPatience);
  }
  return e2e::WaitUntil([&] { return control.IsVisible(); }, box ? kPatience : e2e::Duration{0});
}

// Exit, and Yes to the question whether setup should end.
void ExitSetup(e2e::ChildProcess& setup, const e2e::Window& wizard, Shots& shots) {
  e2e::PressButton(ControlOf(wizard, wz::kExitBtn));
  const e2e::Window question = Present(e2e::WaitForDialog(setup.Id(), kPatience));
  shots.Screen(L"exit-question");
  e2e::PressDialogButton(question, IDYES);
  if (!setup.WaitForExit(kPatience)) throw e2e::DriverError("setup did not end after Yes", 0);
}

// One run of setup: the language dialog, then the chosen language's pages up to the options
// page. Screenshots are numbered in the order of the tour; `first` is the first number.
void Tour(const std::filesystem::path& payload, bool english, int first) {
  Shots shots(first, english ? L"english" : L"persian");

  e2e::ChildProcess setup((payload / L"setup.exe").wstring(), {}, payload.wstring());
  const e2e::Window dialog = Present(e2e::WaitForLanguageDialog(setup.Id(), kPatience));
  e2e::BringToForeground(dialog, kPatience);
  if (!english) shots.Window(L"language-dialog", dialog);
  if (english) e2e::PostKey(dialog, VK_DOWN);
  e2e::PostKey(dialog, VK_RETURN);
  const e2e::Window wizard = Present(e2e::WaitForWizard(setup.Id(), kPatience));
  shots.Window(L"welcome", wizard);

  e2e::PressButton(ControlOf(wizard, wz::kNextBtn));
  if (!Reached(setup, wizard, wz::kLicCB, shots, L"already-installed")) {
    Say(L"a previous installation holds the welcome page: the tour stops there");
    ExitSetup(setup, wizard, shots);
    return;
  }
  shots.Window(L"licence", wizard);
  e2e::PressButton(ControlOf(wizard, wz::kLicCB));
  e2e::WaitUntil([&] { return ControlOf(wizard, wz::kNextBtn).IsEnabled(); }, kPatience);
  e2e::PressButton(ControlOf(wizard, wz::kNextBtn));
  if (!Reached(setup, wizard, wz::kOptPanel, shots, L"box")) {
    throw e2e::DriverError("the options page did not open", 0);
  }
  shots.Window(L"options", wizard);
  ExitSetup(setup, wizard, shots);
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 2) {
    std::fwprintf(stderr, L"usage: demo_tour <payload folder>\n");
    return 2;
  }
  try {
    e2e::SetWineUnmanagedWindows(L"setup.exe");
    Tour(argv[1], false, 1);
    Tour(argv[1], true, 11);
    Say(L"screenshots are in " + e2e::ArtefactFolder().wstring());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo: %s\n", error.what());
  }
  return 1;
}
