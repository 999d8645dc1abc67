// setup.exe at the display scales users pick: each ctest run sets its prefixes to 120, 144 or
// 192 DPI (tools/wine-set-dpi.sh) and runs every scenario on a fresh one. The language dialog
// and the wizard's pages as a user walks them, in each language, from the welcome page to the
// finish page of a real installation, are held against their 96-DPI design scaled
// (support/form_layout_check.h: rectangles, texts that fit, no new overlaps), and each window
// lies inside the work area of its screen. A wizard told that it went to a monitor of another
// DPI is laid out again at that DPI. On an 800-pixel screen at 192 DPI setup still passes its
// start-up width check, which counts physical pixels, and shows the language dialog.
//
// At 144 DPI the welcome and options pages of each language are saved as pictures
// ("welcome-en-144dpi", ...) for the documentation.
#include <windows.h>

#include <gtest/gtest.h>

#include <deque>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>

#include "build_settings.h"
#include "installation_walk.h"
#include "platform/gui_scaling.h"
#include "platform/win32/scoped_handles.h"
#include "sample_payload.h"
#include "setup_run.h"
#include "setup_windows.h"
#include "startup/language_form.h"
#include "support/form_layout_check.h"
#include "wizard/main_form_layout.h"

namespace kelvora::e2e {
namespace {

namespace gui = platform::gui;
namespace wz = kelvora::wizard;
using test_support::CheckFormLayout;
using test_support::Listed;

// The DPI at which the pages are saved as pictures for the documentation.
constexpr int kPictureDpi = 144;

std::string Shown(const RECT& r) {
  std::ostringstream text;
  text << "{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
  return text.str();
}

// Inside the work area of its monitor; a window larger than the work area keeps its caption
// and its left side on the screen (its top or left edge on the work area's).
::testing::AssertionResult KeptInWorkArea(const Window& form) {
  const RECT r = form.ScreenRect();
  MONITORINFO monitor = {};
  monitor.cbSize = sizeof(monitor);
  GetMonitorInfoW(MonitorFromWindow(form.Handle(), MONITOR_DEFAULTTONEAREST), &monitor);
  const RECT& area = monitor.rcWork;
  const bool across = r.left >= area.left && (r.right <= area.right || r.left == area.left);
  const bool down = r.top >= area.top && (r.bottom <= area.bottom || r.top == area.top);
  if (across && down) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "the window " << Shown(r) << " is not kept in the work area " << Shown(area);
}

// The wizard's design with the options panel where the options page moves it.
gui::FormSpec WizardDesign(bool optionsPage) {
  gui::FormSpec design = wz::MainFormSpec(std::u16string(build::kFooterLine));
  if (optionsPage) {
    for (gui::ControlSpec& control : design.controls) {
      if (control.id == wz::kOptPanel) control.rect.top = 90;
    }
  }
  return design;
}

// Sends WM_DPICHANGED to a window of another process. Its lParam points to the proposed
// window rectangle, so the RECT is written into memory of the receiving process: Wine passes
// the message's lParam on as it is, without copying what it points to into the receiver.
void SendDpiChanged(const Window& window, int dpi, const RECT& proposed) {
  const platform::win32::UniqueHandle process(
      OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, window.ProcessId()));
  if (!process) throw DriverError("OpenProcess", GetLastError());
  struct RemoteMemory {
    HANDLE process;
    void* address;
    ~RemoteMemory() {
      if (address != nullptr) VirtualFreeEx(process, address, 0, MEM_RELEASE);
    }
  } remote{process.Get(), VirtualAllocEx(process.Get(), nullptr, sizeof(proposed),
                                         MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE)};
  SIZE_T written = 0;
  if (remote.address == nullptr ||
      !WriteProcessMemory(process.Get(), remote.address, &proposed, sizeof(proposed), &written)) {
    throw DriverError("the proposed rectangle could not be written into the program", 0);
  }
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(window.Handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                           reinterpret_cast<LPARAM>(remote.address), SMTO_ABORTIFHUNG,
                           static_cast<UINT>(kStepDeadline.count()), &result)) {
    throw DriverError("WM_DPICHANGED was not taken", GetLastError());
  }
}

class DpiRun : public ::testing::Test {
 protected:
  void SetUp() override { dpi_ = test_support::DpiOfThisRun(); }

  void TearDown() override {
    for (ChildProcess& setup : setups_) setup.Terminate();
    setups_.clear();
  }

  ChildProcess& StartSetup() {
    return setups_.emplace_back(ChildProcess(payload_.SetupExe(), {}, payload_.Folder()));
  }

  // The form against its design at `dpi` (the run's by default); texts too wide at 96 already
  // are shown, not failed.
  void ExpectLaidOut(const Window& form, const gui::FormSpec& design, const std::string& name,
                     int dpi = 0) const {
    WaitForSteadyPicture(form.ScreenRect(), Duration{2'000});
    const test_support::LayoutFindings findings =
        CheckFormLayout(form.Handle(), design, dpi == 0 ? dpi_ : dpi, name);
    EXPECT_TRUE(findings.Clean()) << Listed(findings.faults);
    if (!findings.tightAtDesign.empty()) {
      std::cout << "Texts that do not fit at 96 DPI either:" << Listed(findings.tightAtDesign)
                << "\n";
    }
  }

  void SavePicture(const Window& form, const std::wstring& name) const {
    if (dpi_ != kPictureDpi) return;
    WaitForSteadyPicture(form.ScreenRect(), Duration{2'000});
    SaveScreenshot(name + L"-" + std::to_wstring(dpi_) + L"dpi", form.ScreenRect());
  }

  int dpi_ = 0;
  PayloadCopy payload_;
  std::deque<ChildProcess> setups_;
};

// --- The language dialog ----------------------------------------------------------------------

using LanguageDialogAtDpi = DpiRun;

TEST_F(LanguageDialogAtDpi, IsLaidOutInsideTheWorkArea) {
  ChildProcess& setup = StartSetup();
  const std::optional<Window> dialog = WaitForLanguageDialog(setup.Id(), kStepDeadline);
  ASSERT_TRUE(dialog) << "no language dialog";
  ExpectLaidOut(*dialog, startup::LanguageFormSpec(), "the language dialog");
  EXPECT_TRUE(KeptInWorkArea(*dialog));
}

// --- The wizard, page by page -----------------------------------------------------------------

class WizardAtDpi : public DpiRun, public ::testing::WithParamInterface<Language> {};

TEST_P(WizardAtDpi, EveryPageIsLaidOutFromWelcomeToFinish) {
  const Language language = GetParam();
  std::string name = "the wizard (";
  name += NameOf(language) + ", ";
  ChildProcess& setup = StartSetup();
  const Window wizard = OpenWizard(setup, language);

  ExpectLaidOut(wizard, WizardDesign(false), name + "welcome page)");
  EXPECT_TRUE(KeptInWorkArea(wizard));
  SavePicture(wizard, L"welcome-" + TagOf(language));

  const std::optional<Window> box = NextFromWelcome(setup, wizard);
  ASSERT_FALSE(box) << "a box on Next of the welcome page: "
                    << ::testing::PrintToString(ReadMessageBox(*box));
  ExpectLaidOut(wizard, WizardDesign(false), name + "licence page)");

  AcceptLicence(wizard);
  ExpectLaidOut(wizard, WizardDesign(true), name + "options page)");
  SavePicture(wizard, L"options-" + TagOf(language));

  // The progress view lasts a few seconds; what is read after it gave way to the finish page
  // says nothing about either.
  const InstallationRun run = RunInstallation(setup, wizard, [&] {
    const test_support::LayoutFindings findings =
        CheckFormLayout(wizard.Handle(), WizardDesign(true), dpi_, name + "progress page)");
    if (ShowsProgressView(wizard) && !ShowsFinishPage(wizard)) {
      EXPECT_TRUE(findings.Clean()) << Listed(findings.faults);
    } else {
      std::cout << "The progress page went before it was read through.\n";
    }
  });
  ASSERT_EQ(run.end, InstallationEnd::kFinishPage)
      << "the installation ended with " << NameOf(run.end);
  ExpectLaidOut(wizard, WizardDesign(true), name + "finish page)");

  SetChecked(wizard, wz::kEndRunChk, false);
  PressButton(ControlOf(wizard, wz::kExitBtn));
  EXPECT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));
}

INSTANTIATE_TEST_SUITE_P(Languages, WizardAtDpi,
                         ::testing::Values(Language::kEnglish, Language::kPersian),
                         [](const auto& info) { return NameOf(info.param); });

// --- Another monitor's DPI --------------------------------------------------------------------

using WizardMovedToAnotherDpi = DpiRun;

// A DPI other than the run's, at which the wizard still fits the run's screen.
int OtherDpi(int dpi) { return dpi == 144 ? 120 : 144; }

TEST_F(WizardMovedToAnotherDpi, TakesTheProposedRectangleAndIsLaidOutAgain) {
  ChildProcess& setup = StartSetup();
  const Window wizard = OpenWizard(setup, Language::kEnglish);
  const gui::FormSpec design = WizardDesign(false);
  const int newDpi = OtherDpi(dpi_);
  const SIZE client = {gui::ScaleLength(design.clientWidth, newDpi),
                       gui::ScaleLength(design.clientHeight, newDpi)};
  // Wine draws a window's frame and caption at the system's DPI whatever the window's own: the
  // rectangle it would propose keeps the frame the window has now.
  const RECT now = wizard.ScreenRect();
  const SIZE frame = {now.right - now.left - wizard.ClientSize().cx,
                      now.bottom - now.top - wizard.ClientSize().cy};
  const RECT proposed = {20, 20, 20 + client.cx + frame.cx, 20 + client.cy + frame.cy};

  SendDpiChanged(wizard, newDpi, proposed);

  const bool resized = WaitUntil(
      [&] {
        const SIZE size = wizard.ClientSize();
        return size.cx == client.cx && size.cy == client.cy;
      },
      kStepDeadline);
  EXPECT_TRUE(resized) << "the client area stays " << wizard.ClientSize().cx << " x "
                       << wizard.ClientSize().cy << ", expected " << client.cx << " x "
                       << client.cy;
  const RECT moved = wizard.ScreenRect();
  EXPECT_TRUE(EqualRect(&moved, &proposed))
      << "the window is at " << Shown(moved) << ", proposed " << Shown(proposed);
  std::ostringstream name;
  name << "the wizard (English, welcome page) moved from " << dpi_ << " DPI";
  ExpectLaidOut(wizard, design, name.str(), newDpi);
}

// --- A small screen ---------------------------------------------------------------------------

// Run on its own: an 800 x 600 screen at 192 DPI.
using SmallScreen = DpiRun;

TEST_F(SmallScreen, PassesTheWidthCheckAndShowsTheLanguageDialog) {
  ASSERT_EQ(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth)
      << "run with a screen exactly 800 pixels wide";
  ChildProcess& setup = StartSetup();
  const std::optional<Window> dialog = WaitForLanguageDialog(setup.Id(), kStepDeadline);
  ASSERT_TRUE(dialog) << "no language dialog; setup ended with "
                      << ::testing::PrintToString(setup.WaitForExit(Duration{0}));
  ExpectLaidOut(*dialog, startup::LanguageFormSpec(), "the language dialog");
  EXPECT_TRUE(KeptInWorkArea(*dialog));
}

}  // namespace
}  // namespace kelvora::e2e
