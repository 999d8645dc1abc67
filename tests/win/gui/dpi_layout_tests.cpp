// The program's own forms as the GUI layer makes them at the DPI of the prefix (the ctest runs
// set it to 120, 144 and 192): every control where its 96-DPI design puts it, scaled; no text
// clipped; no overlaps the design does not have; fonts scaled (support/form_layout_check.h).
// The wizard walks its pages in each language as the wizard's rules show and hide them; the
// language dialog, the missing-Persian-support dialog and the uninstaller's progress window in
// each language follow. A form told that it went to a monitor of another DPI (WM_DPICHANGED)
// takes the rectangle the system proposes and is laid out again at the new DPI.
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "build_settings.h"
#include "gui_test_support.h"
#include "platform/gui_scaling.h"
#include "startup/language_form.h"
#include "startup/persian_support_form.h"
#include "support/form_layout_check.h"
#include "uninstall/progress_window.h"
#include "wizard/main_form_layout.h"
#include "wizard/main_form_texts.h"

namespace kelvora::guitest {
namespace {

using lib::Language;
using test_support::CheckFormLayout;
using test_support::Listed;
namespace wz = wizard;

std::string NameOf(Language language) {
  return language == Language::kPersian ? "Persian" : "English";
}

class FormsAtDpi : public GuiTest {
 protected:
  void SetUp() override { dpi_ = test_support::DpiOfThisRun(); }

  // The form's layout against its design at `dpi`; texts too wide at 96 already are shown,
  // not failed.
  static void ExpectLaidOut(const gui::Form& form, const gui::FormSpec& design,
                            const std::string& name, int dpi) {
    const test_support::LayoutFindings findings = CheckFormLayout(Window(form), design, dpi, name);
    EXPECT_TRUE(findings.Clean()) << Listed(findings.faults);
    if (!findings.tightAtDesign.empty()) {
      std::cout << "Texts that do not fit at 96 DPI either:" << Listed(findings.tightAtDesign)
                << "\n";
    }
  }

  int dpi_ = 0;
};

// --- The wizard, page by page ------------------------------------------------------------------

// What the wizard's rules change when a page comes (main_form.cpp, installation_view.cpp).
struct PageChange {
  const char* page;
  std::vector<int> hide;
  std::vector<int> show;
  std::optional<POINT> movePanel = {};  // where the options panel goes, in 96-DPI units
};

const std::vector<PageChange>& WizardPages() {
  static const std::vector<PageChange> pages = {
      // As made: a limited account sees the warning and the words about Exit instead of Next.
      {"welcome page of a limited account",
       {wz::kNextLab, wz::kOptPanel, wz::kWaitLab, wz::kFilePBar, wz::kMainPBar, wz::kMainPBLab,
        wz::kFilePBLab, wz::kEndRunChk},
       {wz::kLimitLab, wz::kEndLab}},
      {"welcome page", {wz::kLimitLab, wz::kEndLab}, {wz::kNextLab}},
      {"licence page", {wz::kEmblemImg}, {wz::kLicMem, wz::kLicCB, wz::kLicLab}},
      // With too little free space, so that its warning shows as well.
      {"options page",
       {wz::kLicMem, wz::kLicCB, wz::kLicLab},
       {wz::kOptPanel, wz::kSpaceErrLab},
       POINT{25, 90}},
      {"progress page",
       {wz::kOptPanel, wz::kNextLab},
       {wz::kWaitLab, wz::kMainPBar, wz::kFilePBar, wz::kMainPBLab, wz::kFilePBLab}},
      {"finish page",
       {wz::kMainPBLab, wz::kFilePBLab, wz::kMainPBar, wz::kFilePBar, wz::kWaitLab},
       {wz::kEndLab, wz::kEndRunChk}},
  };
  return pages;
}

gui::FormSpec WizardDesign() { return wz::MainFormSpec(std::u16string(build::kFooterLine)); }

// The texts and state the wizard gives its window in `language` before it is shown.
void ApplyWizardLanguage(gui::Form& form, Language language) {
  wz::ApplyLanguageTexts(form, language);
  const bool persian = language == Language::kPersian;
  for (const int id : {wz::kLicMem, wz::kLicCB, wz::kLicLab}) form.SetRtlReading(id, persian);
  form.SetText(wz::kSponsorLab, wz::SponsorText(language, std::u16string(build::kSponsorHost)));
  form.SetText(wz::kSetupPath, u"C:\\Program Files\\Kelvora Dictionary\\");
  form.SetText(wz::kFreeAvailable, u"102400");
  form.SetText(wz::kFreeNeed, u"600");
}

// Applies `change` to the form and to the 96-DPI design it is held against.
void TurnTo(gui::Form& form, gui::FormSpec& design, const PageChange& change) {
  for (const int id : change.hide) form.SetVisible(id, false);
  if (change.movePanel) {
    form.Move(wz::kOptPanel, change.movePanel->x, change.movePanel->y);
    for (gui::ControlSpec& control : design.controls) {
      if (control.id == wz::kOptPanel) {
        control.rect.left = change.movePanel->x;
        control.rect.top = change.movePanel->y;
      }
    }
  }
  for (const int id : change.show) form.SetVisible(id, true);
}

class WizardAtDpi : public FormsAtDpi, public ::testing::WithParamInterface<Language> {};

TEST_P(WizardAtDpi, EveryPageIsLaidOutAtTheDpi) {
  gui::FormSpec design = WizardDesign();
  const auto form = Create(design);
  ApplyWizardLanguage(*form, GetParam());
  for (const PageChange& page : WizardPages()) {
    SCOPED_TRACE(page.page);
    TurnTo(*form, design, page);
    ExpectLaidOut(*form, design, "the wizard (" + NameOf(GetParam()) + ", " + page.page + ")",
                  dpi_);
  }
}

INSTANTIATE_TEST_SUITE_P(Languages, WizardAtDpi,
                         ::testing::Values(Language::kEnglish, Language::kPersian),
                         [](const auto& info) { return NameOf(info.param); });

// --- The other forms ---------------------------------------------------------------------------

struct FormCase {
  const char* name;
  gui::FormSpec (*design)();
  bool wizardTexts = false;  // the wizard's English texts applied once it is made
};
void PrintTo(const FormCase& c, std::ostream* out) { *out << c.name; }

gui::FormSpec EnglishProgress() { return uninstall::ProgressFormSpec(Language::kEnglish); }
gui::FormSpec PersianProgress() { return uninstall::ProgressFormSpec(Language::kPersian); }

const FormCase kForms[] = {
    {"LanguageDialog", startup::LanguageFormSpec},
    {"PersianSupportDialog", startup::PersianSupportFormSpec},
    {"UninstallProgressEnglish", EnglishProgress},
    {"UninstallProgressPersian", PersianProgress},
};

class FormAtDpi : public FormsAtDpi, public ::testing::WithParamInterface<FormCase> {};

TEST_P(FormAtDpi, IsLaidOutAtTheDpi) {
  const gui::FormSpec design = GetParam().design();
  const auto form = Create(design);
  ExpectLaidOut(*form, design, GetParam().name, dpi_);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormAtDpi, ::testing::ValuesIn(kForms),
                         [](const auto& info) { return std::string(info.param.name); });

// --- Another monitor's DPI ---------------------------------------------------------------------

// A DPI other than the prefix's, at which the form still fits the test's screen.
int OtherDpi(int dpi) { return dpi == 144 ? 192 : 144; }

gui::FormSpec WizardOnItsOptionsPage() {
  gui::FormSpec design = WizardDesign();
  for (gui::ControlSpec& control : design.controls) {
    if (control.id == wz::kOptPanel) control.visible = true;
    if (control.id == wz::kEmblemImg) control.visible = false;
  }
  return design;
}

const FormCase kMovedForms[] = {
    {"Wizard", WizardOnItsOptionsPage, true},
    {"LanguageDialog", startup::LanguageFormSpec},
};

class FormMovedToAnotherDpi : public FormsAtDpi, public ::testing::WithParamInterface<FormCase> {};

// WM_DPICHANGED: LOWORD(wParam) the new DPI, lParam the window rectangle the system proposes
// (here one whose client area is the form's at the new DPI, well inside the screen).
TEST_P(FormMovedToAnotherDpi, TakesTheProposedRectangleAndIsLaidOutAgain) {
  const gui::FormSpec design = GetParam().design();
  const auto form = Create(design);
  if (GetParam().wizardTexts) ApplyWizardLanguage(*form, Language::kEnglish);
  const HWND window = Window(*form);
  const int newDpi = OtherDpi(dpi_);
  // Wine draws a window's frame and caption at the system's DPI whatever the window's own:
  // the rectangle it would propose keeps the frame the window has now.
  RECT proposed = {};
  RECT client = {};
  GetWindowRect(window, &proposed);
  GetClientRect(window, &client);
  proposed.right += gui::ScaleLength(design.clientWidth, newDpi) - client.right;
  proposed.bottom += gui::ScaleLength(design.clientHeight, newDpi) - client.bottom;
  OffsetRect(&proposed, 40 - proposed.left, 30 - proposed.top);

  SendMessageW(window, WM_DPICHANGED, MAKEWPARAM(newDpi, newDpi),
               reinterpret_cast<LPARAM>(&proposed));

  RECT now = {};
  GetWindowRect(window, &now);
  EXPECT_TRUE(EqualRect(&now, &proposed))
      << "window at {" << now.left << ", " << now.top << ", " << now.right << ", " << now.bottom
      << "}, proposed {" << proposed.left << ", " << proposed.top << ", " << proposed.right << ", "
      << proposed.bottom << "}";
  ExpectLaidOut(*form, design,
                std::string(GetParam().name) + " moved from " + std::to_string(dpi_) + " DPI",
                newDpi);
}

INSTANTIATE_TEST_SUITE_P(Forms, FormMovedToAnotherDpi, ::testing::ValuesIn(kMovedForms),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace kelvora::guitest
