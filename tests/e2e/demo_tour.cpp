// The demo's guided tour on a display nobody watches: starts setup.exe from the payload folder
// given as the first argument and installs the product in the language given as the second,
// as a user clicks through it (language dialog, welcome, licence, options, Next), saves a
// screenshot of every window it meets into the artefact folder (the progress view and the
// finish page included), leaves through Exit with the run box ticked and takes a picture of
// the product that starts. tools/demo.sh runs it once per language, each on a fresh prefix.
//
//   demo_tour.exe <payload folder> persian|english <number of the first screenshot>
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "driver/driver.h"
#include "installation_walk.h"
#include "setup_windows.h"

namespace e2e = kelvora::e2e;
namespace wz = kelvora::e2e::wizard;

namespace {

constexpr e2e::Duration kPatience{20000};
// The sample's main program shows a window with this title.
constexpr wchar_t kProductWindowTitle[] = L"Kelvora Dictionary";

void Say(const std::wstring& text) {
  std::fwprintf(stdout, L"demo: %ls\n", text.c_str());
  std::fflush(stdout);
}

e2e::Window Present(const std::optional<e2e::Window>& window) {
  if (!window) throw e2e::DriverError("the expected window did not appear", 0);
  e2e::WaitForSteadyPicture(window->ScreenRect(), kPatience);
  return *window;
}

// The screenshots of one language's run, numbered in the order the tour takes them.
class Shots {
 public:
  Shots(int first, std::wstring language) : number_(first), language_(std::move(language)) {}

  // The whole screen: a box with the wizard behind it.
  void Screen(const wchar_t* what) { Say(L"saved " + e2e::SaveScreenshot(Name(what)).wstring()); }

  void Window(const wchar_t* what, const e2e::Window& window, e2e::Duration settle = kPatience) {
    e2e::WaitForSteadyPicture(window.ScreenRect(), settle);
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

// Exit before the installation is complete, and Yes to the question whether setup should end.
void ExitSetup(e2e::ChildProcess& setup, const e2e::Window& wizard, Shots& shots) {
  e2e::PressButton(e2e::ControlOf(wizard, wz::kExitBtn));
  const e2e::Window question = Present(e2e::WaitForDialog(setup.Id(), kPatience));
  shots.Screen(L"exit-question");
  e2e::PressDialogButton(question, IDYES);
  if (!setup.WaitForExit(kPatience)) throw e2e::DriverError("setup did not end after Yes", 0);
}

// A box that came instead of the next page: its picture, OK, and setup ends.
void AnswerBox(const e2e::Window& box, Shots& shots, const wchar_t* name) {
  e2e::WaitForSteadyPicture(box.ScreenRect(), kPatience);
  shots.Screen(name);
  e2e::PressDialogButton(box, IDOK);
  e2e::WaitUntil([&] { return !box.Exists(); }, kPatience);
}

std::wstring ProductExecutable(const std::filesystem::path& payload) {
  wchar_t value[MAX_PATH] = {};
  GetPrivateProfileStringW(L"Setup", L"LinkExe", L"", value, MAX_PATH,
                           (payload / L"Setup.ini").c_str());
  return value;
}

// One run of setup: the language dialog, then the chosen language's pages, the installation
// and its finish page, Exit, and the product it starts.
void Tour(const std::filesystem::path& payload, e2e::Language language, int first) {
  const bool english = language == e2e::Language::kEnglish;
  Shots shots(first, english ? L"english" : L"persian");

  e2e::ChildProcess setup((payload / L"setup.exe").wstring(), {}, payload.wstring());
  const e2e::Window dialog = Present(e2e::WaitForLanguageDialog(setup.Id(), kPatience));
  e2e::BringToForeground(dialog, kPatience);
  // The dialog is the same in both runs: one picture of it, in the first.
  if (!english) shots.Window(L"language-dialog", dialog);
  if (english) e2e::PostKey(dialog, VK_DOWN);
  e2e::PostKey(dialog, VK_RETURN);
  const e2e::Window wizard = Present(e2e::WaitForWizard(setup.Id(), kPatience));
  shots.Window(L"welcome", wizard);

  if (const std::optional<e2e::Window> box = e2e::NextFromWelcome(setup, wizard)) {
    AnswerBox(*box, shots, L"already-installed");
    Say(L"a previous installation holds the welcome page: the tour stops there");
    ExitSetup(setup, wizard, shots);
    return;
  }
  shots.Window(L"licence", wizard);
  e2e::AcceptLicence(wizard);
  shots.Window(L"options", wizard);
  const std::wstring installDir = e2e::ControlOf(wizard, wz::kSetupPath).SentText();

  // The picture is taken once the progress view is painted: the window only repaints when the
  // installation lets it handle its messages, and until then it still shows the options page.
  const e2e::InstallationRun run = e2e::RunInstallation(setup, wizard, [&] {
    // The bars move while the archives unpack: a short look for a still picture.
    shots.Window(L"progress", wizard, e2e::Duration{400});
  });
  if (run.progressViewShown && !run.progressViewPainted) {
    throw e2e::DriverError(
        "the progress view was never painted: its picture shows the options page", 0);
  }
  if (run.end == e2e::InstallationEnd::kMessageBox) {
    AnswerBox(*run.box, shots, L"installation-stopped");
    setup.WaitForExit(kPatience);
    throw e2e::DriverError("the installation stopped with a box", 0);
  }
  if (run.end != e2e::InstallationEnd::kFinishPage) {
    throw e2e::DriverError(std::string("the installation ended with ") + e2e::NameOf(run.end), 0);
  }
  wchar_t seconds[32] = {};
  std::swprintf(seconds, std::size(seconds), L"%.1f s", run.elapsed.count() / 1000.0);
  Say(L"installed into " + installDir + L" in " + seconds);
  shots.Window(L"finish", wizard);

  // Exit with the run box ticked: setup ends and the product starts.
  e2e::SetChecked(wizard, wz::kEndRunChk, true);
  e2e::PressButton(e2e::ControlOf(wizard, wz::kExitBtn));
  if (setup.WaitForExit(kPatience) != std::optional<DWORD>(0)) {
    throw e2e::DriverError("setup did not end well after Exit", 0);
  }
  const std::wstring product = ProductExecutable(payload);
  const std::optional<e2e::Window> window =
      e2e::WaitFor([&] { return e2e::FindProductWindow(product, kProductWindowTitle); }, kPatience);
  shots.Window(L"product-started", Present(window));
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  if (argc < 4 ||
      (std::wcscmp(argv[2], L"persian") != 0 && std::wcscmp(argv[2], L"english") != 0)) {
    std::fwprintf(stderr, L"usage: demo_tour <payload folder> persian|english <first number>\n");
    return 2;
  }
  try {
    e2e::SetWineUnmanagedWindows(L"setup.exe");
    const e2e::Language language =
        std::wcscmp(argv[2], L"english") == 0 ? e2e::Language::kEnglish : e2e::Language::kPersian;
    Tour(argv[1], language, _wtoi(argv[3]));
    Say(L"screenshots are in " + e2e::ArtefactFolder().wstring());
    return 0;
  } catch (const std::exception& error) {
    std::fprintf(stderr, "demo: %s\n", error.what());
  }
  return 1;
}
