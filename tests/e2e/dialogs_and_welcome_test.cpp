// What setup.exe shows once its start-up checks pass, seen from outside: the language
// dialog, answered by keyboard and by mouse; the wizard's welcome page in each language; a
// second copy started from the same folder meanwhile; and the wizard's refusal to close.
//
// The dialog about missing Persian support is not reached here: the Wine prefix has the
// Persian locale.
#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "build_settings.h"
#include "setup_run.h"
#include "setup_windows.h"
#include "window_checks.h"

namespace kelvora::e2e {
namespace {

namespace ld = language_dialog;
namespace wz = wizard;

// Deadlines that only a hung program reaches: a window shows within a second or two.
constexpr Duration kPaintDeadline{2'000};

// --- What the windows show ------------------------------------------------------------------

enum class Language { kPersian, kEnglish };

// Also names the WelcomePage instances, where GoogleTest accepts only letters, digits and
// underscores, so the words must stay free of blanks and punctuation.
std::string NameOf(Language language) {
  return language == Language::kPersian ? "Persian" : "English";
}

// A control's text in each language. Persian is written as code points: most texts use the
// Arabic yeh and kaf (U+064A, U+0643), the licence texts the Persian ones (U+06CC, U+06A9).
struct LanguageText {
  // The control's id in the wizard, by which the tests look the control up and name it in their
  // messages.
  int id;
  const wchar_t* persian;
  const wchar_t* english;

  // Returns the stored pointer itself, so the text lives only as long as the string the table
  // entry was made from.
  const wchar_t* In(Language language) const {
    return language == Language::kPersian ? persian : english;
  }
};

// Widened unit by unit: wchar_t is 16 bits on Windows, so each UTF-16 unit becomes exactly one
// wchar_t and nothing needs decoding.
const std::wstring kSponsorHost = [] {
  const std::u16string host(build::kSponsorHost);
  return std::wstring(host.begin(), host.end());
}();

// Converted the same way as the host. The string must outlive the table in WizardTexts, which
// keeps a pointer into it.
const std::wstring kFooterLine = [] {
  const std::u16string line(build::kFooterLine);
  return std::wstring(line.begin(), line.end());
}();

// The texts of the wizard that follow the chosen language.
std::vector<LanguageText> WizardTexts() {
  // Static because the returned entries hold c_str() pointers into these two strings: as plain
  // locals they would be destroyed on return and leave the table pointing at freed text.
  static const std::wstring persianSponsor =
      L"\u062D\u0645\u0627\u06CC\u062A \u0634\u062F\u0647 \u062A\u0648\u0633\u0637 " + kSponsorHost;
  static const std::wstring englishSponsor = L"Supported by " + kSponsorHost;
  return {
      {wz::kEndLab,
       L"\u0628\u0631\u0627\u064A \u062E\u0631\u0648\u062C \u0631\u0648\u064A \u0643\u0644\u064A"
       L"\u062F \"\u062E\u0631\u0648\u062C\" \u0643\u0644\u064A\u0643 \u0643\u0646\u064A\u062F",
       L"To quit setup press \"Exit\""},
      {wz::kEndRunChk,
       L"\u0644\u063A\u0627\u062A \u0641\u0631\u0647\u0646\u06AF \u0627\u062C\u0631\u0627\u064A",
       L"Lunch Dictionary"},
      {wz::kExitBtn, L"\u062E\u0631\u0648\u062C", L"E&xit"},
      {wz::kLimitLab,
       L"\u0646\u0635\u0628 \u0628\u0631\u0646\u0627\u0645\u0647 \u0627\u0632 \u0637\u0631\u064A"
       L"\u0642 \u0643\u0627\u0631\u0628\u0631 \u0645\u062D\u062F\u0648\u062F \u0627\u0645\u0643"
       L"\u0627\u0646 \u067E\u0630\u064A\u0631 \u0646\u064A\u0633\u062A. \u0634\u0645\u0627 "
       L"\u0628\u0627\u064A\u062F \u062A\u0648\u0633\u0637 \u0643\u0627\u0631\u0628\u0631 \u0645"
       L"\u062F\u064A\u0631 \u0648\u0627\u0631\u062F \u0648\u064A\u0646\u062F\u0648\u0632 \u0634"
       L"\u0648\u064A\u062F \u0648 \u064A\u0627 \u0627\u0632 \u0645\u062F\u064A\u0631 \u0628\u062E"
       L"\u0648\u0627\u0647\u064A\u062F \u062A\u0627 \u0628\u0631\u0646\u0627\u0645\u0647 \u0631"
       L"\u0627 \u0646\u0635\u0628 \u0643\u0646\u062F",
       L"It's not possible to install this application under a limited user account. You have "
       L"to logon with an administrator accont or ask your computer/network administrator to "
       L"intall this program."},
      {wz::kFilePBLab,
       L"\u067E\u064A\u0634\u0631\u0641\u062A \u0639\u0645\u0644\u064A\u0627\u062A \u062C\u0627"
       L"\u0631\u064A",
       L"Current Operation progress"},
      {wz::kMainPBLab,
       L"\u067E\u064A\u0634\u0631\u0641\u062A \u0643\u0644\u064A \u0646\u0635\u0628",
       L"Installation progress"},
      {wz::kNextBtn, L"< \u0627\u062F\u0627\u0645\u0647", L"&Next >"},
      {wz::kNextLab,
       L"\u0628\u0631\u0627\u064A \u0627\u062F\u0627\u0645\u0647 \u0639\u0645\u0644\u064A\u0627"
       L"\u062A \u0631\u0648\u064A \u0643\u0644\u064A\u062F \"\u0627\u062F\u0627\u0645\u0647\" "
       L"\u0643\u0644\u064A\u0643 \u0643\u0646\u064A\u062F",
       L"Click \"Next\" to continue"},
      {wz::kWaitLab,
       L"\u0639\u0645\u0644\u064A\u0627\u062A \u0646\u0635\u0628 \u062F\u0631 \u062D\u0627\u0644 "
       L"\u0627\u0646\u062C\u0627\u0645 \u0627\u0633\u062A\u060C \u0644\u0637\u0641\u0627\u064B "
       L"\u0635\u0628\u0631 \u0643\u0646\u064A\u062F",
       L"Installation is in progress, Please wait..."},
      {wz::kWelcomeLab,
       L"\u0628\u0647 \u0628\u0631\u0646\u0627\u0645\u0647 \u0646\u0635\u0628 \u0641\u0631\u0647"
       L"\u0646\u06AF \u0644\u063A\u062A Kelvora \u062E\u0648\u0634 \u0622\u0645\u062F\u064A\u062F",
       L"Welcome to Kelvora Dictionary Setup!"},
      {wz::kBrowseBtn, L"\u062A\u063A\u064A\u064A\u0631...", L"Change..."},
      {wz::kDeskSC,
       L"Desktop \u0627\u064A\u062C\u0627\u062F \u0645\u064A\u0627\u0646\u0628\u0631 \u0631\u0648"
       L"\u064A",
       L"Create shortcut on desktop"},
      {wz::kSpaceErrLab,
       L"\u0641\u0636\u0627\u064A \u062E\u0627\u0644\u064A \u062F\u0631 \u0645\u0633\u064A\u0631 "
       L"\u0627\u0646\u062A\u062E\u0627\u0628 \u0634\u062F\u0647 \u0643\u0645\u062A\u0631 \u0627"
       L"\u0632 \u0645\u0642\u062F\u0627\u0631 \u0645\u0648\u0631\u062F \u0646\u064A\u0627\u0632 "
       L"\u0627\u0633\u062A. \u0644\u0637\u0641\u0627\u064B \u0645\u0633\u064A\u0631 \u062F\u064A"
       L"\u06AF\u0631\u064A \u062A\u0639\u064A\u064A\u0646 \u0643\u0646\u064A\u062F",
       L"Free space on selected drive is less than required, Please change the installation "
       L"path."},
      {wz::kStartSC,
       L"All programs \u0627\u064A\u062C\u0627\u062F \u06AF\u0631\u0648\u0647 \u062F\u0631",
       L"Create a group in \"All programs\""},
      {wz::kPathLab, L"\u0645\u0633\u064A\u0631 \u0646\u0635\u0628", L"Installation Path"},
      {wz::kFSpaceLab,
       L"\u0641\u0636\u0627\u064A \u062E\u0627\u0644\u064A \u0645\u0648\u062C\u0648\u062F:",
       L"Free space available:"},
      {wz::kRSpaceLab,
       L"\u0641\u0636\u0627\u064A \u062E\u0627\u0644\u064A \u0645\u0648\u0631\u062F \u0646\u064A"
       L"\u0627\u0632:",
       L"Required free space:"},
      {wz::kLicCB,
       L"\u0634\u0631\u0627\u06CC\u0637 \u0627\u0633\u062A\u0641\u0627\u062F\u0647 \u0631\u0627 "
       L"\u062E\u0648\u0627\u0646\u062F\u0645 \u0648 \u067E\u0630\u06CC\u0631\u0641\u062A\u0645",
       L"I accept the terms in the license agreement"},
      {wz::kLicLab,
       L"\u0644\u0637\u0641\u0627\u064B \u067E\u06CC\u0634 \u0627\u0632 \u0646\u0635\u0628 \u0634"
       L"\u0631\u0627\u06CC\u0637 \u0627\u0633\u062A\u0641\u0627\u062F\u0647 \u0632\u06CC\u0631 "
       L"\u0631\u0627 \u0628\u0647 \u062F\u0642\u062A \u062E\u0648\u0627\u0646\u062F\u0647 \u0648 "
       L"\u062A\u0627\u06CC\u06CC\u062F \u06A9\u0646\u06CC\u062F",
       L"Please read and agree to the license terms below before installing"},
      // Not one of the language texts, but made of the language's words and the build's host.
      {wz::kSponsorLab, persianSponsor.c_str(), englishSponsor.c_str()},
      // The same in both languages.
      {wz::kFooterLab, kFooterLine.c_str(), kFooterLine.c_str()},
      {wz::kFreeUnitLab, L"(Mb.)", L"(Mb.)"},
      {wz::kNeedUnitLab, L"(Mb.)", L"(Mb.)"},
  };
}

// Looks the greeting up in the table rather than repeating it, so the language choice tests and
// the welcome page tests expect the same words. An id that is not in the table would give an empty
// text.
std::wstring WelcomeText(Language language) {
  for (const LanguageText& text : WizardTexts()) {
    if (text.id == wz::kWelcomeLab) return text.In(language);
  }
  return {};
}

// --- The fixture ------------------------------------------------------------------------------

// Waits until the keyboard focus of `form`'s thread is on the control `id`.
::testing::AssertionResult FocusComesTo(const Window& form, int id) {
  // A control that does not exist fails at once instead of using up the deadline, and the message
  // names it.
  const std::optional<Window> control = form.Descendant(id);
  if (!control) return ::testing::AssertionFailure() << "no " << ControlName(id);
  // Focus moves asynchronously in another process, so it is polled until it matches or the
  // deadline passes.
  if (WaitUntil([&] { return form.KeyboardFocus() == control; }, kWindowDeadline)) {
    return ::testing::AssertionSuccess();
  }
  // The focus is read afresh for the message, so it shows where the focus is after the deadline,
  // next to the control it was expected on.
  return ::testing::AssertionFailure()
         << "the focus stays on " << ::testing::PrintToString(form.KeyboardFocus())
         << " instead of " << ::testing::PrintToString(*control);
}

// Shared base of the suites below: it starts setup, opens the wizard and watches a process to its
// end. The tests reach the started process through setup_ and the opened wizard through wizard_,
// both empty until the matching helper has run.
class SetupWindows : public SetupTest {
 protected:
  // A fatal failure here makes GoogleTest skip the test body. A derived SetUp that calls this one
  // must test HasFatalFailure itself, since the assertion returns from this function alone.
  void SetUp() override {
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth)
        << "run with a screen of 800 pixels or wider: the start-up checks need it";
  }

  // Starts setup.exe (setup_) and waits for its language dialog.
  std::optional<Window> StartToLanguageDialog() {
    // Set before the wait, so a test can still reach the process when the dialog does not appear.
    // Only the address is kept; the object belongs to whatever StartSetup returned it from.
    setup_ = &StartSetup();
    return WaitForLanguageDialog(setup_->Id(), kWindowDeadline);
  }

  // Starts setup.exe and opens its wizard (wizard_) in `language`, choosing with the mouse;
  // fails the test when it does not open.
  void OpenWizard(Language language) {
    // The assertions in this helper leave the helper, not the test that called it. Callers
    // therefore check HasFatalFailure before they dereference setup_ or wizard_.
    const std::optional<Window> dialog = StartToLanguageDialog();
    ASSERT_TRUE(dialog) << "no language dialog";
    // Persian is checked when the dialog opens, so only English needs a click before OK.
    if (language == Language::kEnglish) PressDialogButton(*dialog, ld::kEnglishItem);
    PressDialogButton(*dialog, ld::kLangOKBtn);
    wizard_ = WaitForWizard(setup_->Id(), kWindowDeadline);
    ASSERT_TRUE(wizard_) << "no wizard window after choosing " << NameOf(language);
  }

  // Waits until the process has ended, watching meanwhile whether it ever showed the wizard.
  struct Ending {
    // Empty when the process was still running at the deadline, so comparing with
    // optional<DWORD>(0) fails both for a hung setup and for a nonzero code.
    std::optional<DWORD> exitCode;
    bool showedWizard = false;
  };
  static Ending WatchToEnd(const ChildProcess& setup) {
    Ending ending;
    // The condition does two jobs: each poll records whether the wizard's caption is there, then
    // asks whether the process has ended. The flag is sticky, so a wizard that showed and closed
    // again before the end still counts. The result of the wait is dropped because the exit code
    // below tells the same.
    WaitUntil(
        [&] {
          ending.showedWizard = ending.showedWizard || HasWizardCaption(setup.Id());
          return !setup.IsRunning();
        },
        kWindowDeadline);
    // A zero wait, as the loop above has already spent the time: it only collects the code of a
    // process that has ended.
    ending.exitCode = setup.WaitForExit(Duration{0});
    return ending;
  }

  // Not owned. It stays on the process started by StartToLanguageDialog even when a test calls
  // StartSetup again for a second copy.
  const ChildProcess* setup_ = nullptr;
  std::optional<Window> wizard_;
};

// --- The language dialog ----------------------------------------------------------------------

using LanguageDialog = SetupWindows;

// Checks the dialog as it first stands, before any input: size, texts, the checked item and the
// focus. The keyboard cases further down build on this state, since their arrow and Tab counts
// start from the Persian item.
TEST_F(LanguageDialog, ShowsBothLanguagesWithPersianChosenAndFocused) {
  const std::optional<Window> dialog = StartToLanguageDialog();
  ASSERT_TRUE(dialog) << "no top-level window captioned \"" << Escaped(ld::kCaption) << "\"";

  // Width 400 and height 175 of the client area, so the frame and title bar, which vary with the
  // window manager, do not count.
  EXPECT_EQ(ClientBox(*dialog), (Box{0, 0, 400, 175}));
  struct Expected {
    int id;
    const wchar_t* text;
  };
  const Expected controls[] = {
      {ld::kPersianPromptLab,
       L"\u0644\u0637\u0641\u0627\u064B \u0632\u0628\u0627\u0646 \u0628\u0631\u0646\u0627\u0645"
       L"\u0647 \u0646\u0635\u0628 \u0631\u0627 \u0627\u0646\u062A\u062E\u0627\u0628 \u0643\u0646"
       L"\u064A\u062F."},
      {ld::kEnglishPromptLab, L"Please select setup program language."},
      {ld::kLangRG, L" Language / \u0632\u0628\u0627\u0646 "},
      {ld::kPersianItem, L"Persian / \u067E\u0627\u0631\u0633\u064A"},
      {ld::kEnglishItem, L"English / \u0627\u0646\u06AF\u0644\u064A\u0633\u064A"},
      {ld::kLangExitBtn, L"Exit / \u062E\u0631\u0648\u062C"},
      {ld::kLangOKBtn, L"OK / \u062A\u0627\u064A\u064A\u062F"},
  };
  // The fatal assertion on each control ends the test at the first one missing, which is what lets
  // the lines after the loop dereference Child() for the two items without asking again.
  for (const Expected& expected : controls) {
    SCOPED_TRACE(ControlName(expected.id));
    const std::optional<Window> control = dialog->Child(expected.id);
    ASSERT_TRUE(control);
    EXPECT_EQ(Escaped(control->Text()), Escaped(expected.text));
    EXPECT_TRUE(control->IsVisible());
    EXPECT_TRUE(control->IsEnabled());
  }

  // The two items are radio buttons, the first one checked, and the keyboard starts there.
  for (const int id : {ld::kPersianItem, ld::kEnglishItem}) {
    SCOPED_TRACE(ControlName(id));
    // The button type is a number in the low bits of the style, not a set of flags, so it is
    // masked out and compared whole. Both the plain and the automatic radio type are accepted.
    const DWORD type = dialog->Child(id)->Style() & BS_TYPEMASK;
    EXPECT_TRUE(type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON) << "button type " << type;
  }
  EXPECT_TRUE(dialog->Child(ld::kPersianItem)->IsChecked());
  EXPECT_FALSE(dialog->Child(ld::kEnglishItem)->IsChecked());
  // The keyboard has to be on the dialog before its focus means anything, so this comes first and
  // is fatal.
  ASSERT_TRUE(TakeKeyboard(*dialog));
  EXPECT_TRUE(FocusComesTo(*dialog, ld::kPersianItem));

  // The picture is taken only after the dialog has stopped changing, or it could show a
  // half-painted window.
  WaitForSteadyPicture(dialog->ScreenRect(), kPaintDeadline);
  SaveScreenshot(L"language-dialog", dialog->ScreenRect());
}

// A user's action on the language dialog.
struct Action {
  // Selects how code is read: a virtual key for kKey, a control id for kClick, and nothing for
  // kCloseBox.
  enum class Kind { kKey, kClick, kCloseBox } kind;
  int code;          // the virtual key, or the id of the control clicked
  // 0 stands for no held key, and is what sends the action through SendKey instead of
  // SendKeyChord.
  WORD heldKey = 0;  // a key held down while `code` is typed
};
Action Key(WORD virtualKey) { return {Action::Kind::kKey, virtualKey}; }
Action KeyChord(WORD heldKey, WORD virtualKey) { return {Action::Kind::kKey, virtualKey, heldKey}; }
Action Click(int id) { return {Action::Kind::kClick, id}; }
Action CloseBox() { return {Action::Kind::kCloseBox, 0}; }

// One row of the table for LanguageChoice: the input to give and the outcome to expect. A wizard
// left empty turns the expectation round, so that setup must end and must not show a wizard.
struct ChoiceCase {
  std::string name;
  // Typed keys, or clicks and the close box: never both in one case, since a typed key waits
  // in the input queue behind anything posted to the dialog.
  std::vector<Action> actions;
  // The wizard's language; nothing: setup ends without one.
  std::optional<Language> wizard;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in its reports; without
// it the parameter would appear as raw bytes.
void PrintTo(const ChoiceCase& c, std::ostream* out) { *out << c.name; }

// WithParamInterface is mixed in rather than deriving from TestWithParam, because SetupWindows
// already brings the GoogleTest base class and a second one would clash.
class LanguageChoice : public SetupWindows, public ::testing::WithParamInterface<ChoiceCase> {};

// Plays the actions of the case on a fresh dialog, then follows one of two paths: the wizard must
// open with the welcome text of the expected language, or the process must end with code 0 without
// having shown a wizard.
TEST_P(LanguageChoice, OpensTheWizardInTheChosenLanguageOrEndsSetup) {
  const ChoiceCase& c = GetParam();
  const std::optional<Window> dialog = StartToLanguageDialog();
  ASSERT_TRUE(dialog) << "no language dialog";

  // The keyboard is taken once, before the first key. Repeating the focus check before later keys
  // would fail: after Down, for instance, the focus has left the Persian item.
  bool keyboardTaken = false;
  for (const Action& action : c.actions) {
    switch (action.kind) {
      case Action::Kind::kKey:
        if (!keyboardTaken) {
          ASSERT_TRUE(TakeKeyboard(*dialog));
          // The starting point of all keyboard cases: with the focus elsewhere, the same Tab or
          // arrow would lead to another control and the case would test something else.
          ASSERT_TRUE(FocusComesTo(*dialog, ld::kPersianItem));
          keyboardTaken = true;
        }
        if (action.heldKey != 0) {
          // The held key goes first in the call, as in VK_MENU with VK_F4 for Alt+F4.
          SendKeyChord(action.heldKey, static_cast<WORD>(action.code));
        } else {
          SendKey(static_cast<WORD>(action.code));
        }
        break;
      case Action::Kind::kClick:
        // Fatal, as the clicks that follow depend on this one: OK after a missed click on English
        // would open the Persian wizard and blame the wrong step.
        ASSERT_TRUE(PressDialogButton(*dialog, action.code)) << "no " << ControlName(action.code);
        break;
      case Action::Kind::kCloseBox:
        // The command Windows itself sends when the close box of a title bar is clicked, so no
        // mouse position has to be worked out.
        PostMessageW(dialog->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
        break;
    }
  }

  if (c.wizard) {
    const std::optional<Window> wizard = WaitForWizard(setup_->Id(), kWindowDeadline);
    ASSERT_TRUE(wizard) << "no wizard window";
    // The greeting differs between the languages, so this one label tells which was taken. The
    // null Window stands in for a missing label, so that the comparison does not dereference an
    // empty optional.
    EXPECT_EQ(Escaped(wizard->Descendant(wz::kWelcomeLab).value_or(Window(nullptr)).Text()),
              Escaped(WelcomeText(*c.wizard)));
    EXPECT_FALSE(dialog->IsVisible()) << "the language dialog stays on the screen";
  } else {
    // Leaving at the dialog counts as a normal end: the code must be 0, whether the user pressed
    // Exit, Escape, Alt+F4 or the close box.
    const Ending ending = WatchToEnd(*setup_);
    EXPECT_EQ(ending.exitCode, std::optional<DWORD>(0));
    EXPECT_FALSE(ending.showedWizard);
  }
}

// The starting focus is on the Persian item. One Tab reaches Exit and two reach OK, so the pair of
// items takes up a single Tab stop, while the arrows move within the pair and check the item they
// reach. Enter then acts on what is focused: on an item it accepts the dialog, on Exit it ends
// setup.
INSTANTIATE_TEST_SUITE_P(
    Keyboard, LanguageChoice,
    ::testing::Values(
        ChoiceCase{"Enter_takes_the_checked_Persian", {Key(VK_RETURN)}, Language::kPersian},
        ChoiceCase{
            "Down_then_Enter_takes_English", {Key(VK_DOWN), Key(VK_RETURN)}, Language::kEnglish},
        // The items stand side by side: Right moves as well.
        ChoiceCase{
            "Right_then_Enter_takes_English", {Key(VK_RIGHT), Key(VK_RETURN)}, Language::kEnglish},
        ChoiceCase{"Down_Up_then_Enter_takes_Persian_again",
                   {Key(VK_DOWN), Key(VK_UP), Key(VK_RETURN)},
                   Language::kPersian},
        ChoiceCase{"Escape_ends_setup", {Key(VK_ESCAPE)}, std::nullopt},
        ChoiceCase{"Alt_F4_ends_setup", {KeyChord(VK_MENU, VK_F4)}, std::nullopt},
        ChoiceCase{"Escape_after_choosing_English_ends_setup",
                   {Key(VK_DOWN), Key(VK_ESCAPE)},
                   std::nullopt},
        // Enter presses the focused button, not the default one.
        ChoiceCase{
            "Tab_to_Exit_then_Enter_ends_setup", {Key(VK_TAB), Key(VK_RETURN)}, std::nullopt},
        ChoiceCase{"Tab_twice_to_OK_then_Enter_takes_Persian",
                   {Key(VK_TAB), Key(VK_TAB), Key(VK_RETURN)},
                   Language::kPersian}),
    [](const auto& info) { return info.param.name; });

// The same outcomes reached by clicks alone. The case that picks English and then Persian shows
// that the last choice counts, and the one that picks English and then Exit shows that a choice by
// itself does not open the wizard.
INSTANTIATE_TEST_SUITE_P(
    Mouse, LanguageChoice,
    ::testing::Values(
        ChoiceCase{"OK_takes_the_checked_Persian", {Click(ld::kLangOKBtn)}, Language::kPersian},
        ChoiceCase{"English_then_OK_takes_English",
                   {Click(ld::kEnglishItem), Click(ld::kLangOKBtn)},
                   Language::kEnglish},
        ChoiceCase{"English_Persian_then_OK_takes_Persian",
                   {Click(ld::kEnglishItem), Click(ld::kPersianItem), Click(ld::kLangOKBtn)},
                   Language::kPersian},
        ChoiceCase{"Exit_ends_setup", {Click(ld::kLangExitBtn)}, std::nullopt},
        ChoiceCase{"English_then_Exit_ends_setup",
                   {Click(ld::kEnglishItem), Click(ld::kLangExitBtn)},
                   std::nullopt},
        ChoiceCase{"close_box_ends_setup", {CloseBox()}, std::nullopt}),
    [](const auto& info) { return info.param.name; });

// --- The welcome page -------------------------------------------------------------------------

class WelcomePage : public SetupWindows, public ::testing::WithParamInterface<Language> {
 protected:
  // Opens the wizard in the parameter's language before each test. If that fails fatally
  // GoogleTest skips the body, so the tests of this suite may dereference wizard_ directly.
  void SetUp() override {
    SetupWindows::SetUp();
    // The assertion in the base SetUp returns only from there; without this check setup would
    // still be started on a screen that is too narrow.
    if (HasFatalFailure()) return;
    OpenWizard(GetParam());
  }

  // Records a missing control as a non-fatal failure, since the ASSERT macros cannot be used in a
  // function that returns a value. The caller gets a null Window and goes on, so one run can
  // report several missing controls.
  Window Control(int id) {
    const std::optional<Window> control = wizard_->Descendant(id);
    if (!control) ADD_FAILURE() << "the wizard has no " << ControlName(id);
    return control.value_or(Window(nullptr));
  }
};

// Covers what the user meets first: the size of the page, the owner window with its title, the
// wizard in the foreground and Enter ready to press Next.
TEST_P(WelcomePage, ComesUpInFrontTitledWithTheFocusOnNext) {
  EXPECT_EQ(ClientBox(*wizard_), (Box{0, 0, 600, 400}));
  // The application window, the program's taskbar button, carries the same title.
  const std::optional<Window> application = wizard_->Owner();
  ASSERT_TRUE(application) << "the wizard has no owner window";
  EXPECT_EQ(application->Text(), wz::kCaption);
  EXPECT_TRUE(application->IsVisible());

  // Polled, because the window can exist a moment before the system brings it to the front.
  EXPECT_TRUE(WaitUntil([&] { return ForegroundWindow() == wizard_; }, kWindowDeadline))
      << "the wizard is not the foreground window";
  EXPECT_TRUE(FocusComesTo(*wizard_, wz::kNextBtn));

  WaitForSteadyPicture(wizard_->ScreenRect(), kPaintDeadline);
  // A separate name for each language, so the two instances of this test save distinct pictures.
  SaveScreenshot(GetParam() == Language::kPersian ? L"welcome-fa" : L"welcome-en",
                 wizard_->ScreenRect());
}

// Goes through the whole table, not just what the welcome page shows: texts of later pages, such
// as the wait notice and the licence prompt, must already be in the chosen language while their
// controls are hidden.
TEST_P(WelcomePage, ShowsTheTextsOfTheChosenLanguage) {
  for (const LanguageText& text : WizardTexts()) {
    SCOPED_TRACE(ControlName(text.id));
    EXPECT_EQ(Escaped(Control(text.id).Text()), Escaped(text.In(GetParam())));
  }
}

// The Wine prefix's user is an administrator: Next is offered, the limit notice is not.
TEST_P(WelcomePage, ShowsOnlyTheWelcomeControls) {
  // Whatever is absent from this set is expected to be hidden. A control newly added to the
  // welcome page has to be entered here or the test fails.
  const std::set<int> shown = {wz::kBkgPanel,  wz::kWelcomeLab, wz::kFooterLab, wz::kNextLab,
                               wz::kEmblemImg, wz::kExitBtn,    wz::kNextBtn};
  // Walks each id from first to last, so the ids must run without a gap: one without a control
  // behind it is reported by Control as missing.
  for (int id = wz::kFirstControl; id <= wz::kLastControl; ++id) {
    SCOPED_TRACE(ControlName(id));
    EXPECT_EQ(Control(id).IsVisible(), shown.contains(id));
  }
  EXPECT_TRUE(Control(wz::kNextBtn).IsEnabled());
  EXPECT_TRUE(Control(wz::kExitBtn).IsEnabled());
  EXPECT_FALSE(Control(wz::kFooterLab).IsEnabled()) << "the footer is drawn greyed";
}

TEST_P(WelcomePage, LaysOutThePage) {
  struct Place {
    int id;
    Box box;  // in the client area of the control's parent
  };
  // The numbers hang together in the 600 by 400 client area. Next ends at 518 + 75 = 593 and 368 +
  // 25 = 393, 7 short of the right and bottom edges, and Exit ends at 513, 5 before Next. The
  // emblem is centred: 222 on the left, and 600 - 222 - 156 = 222 on the right. The labels leave 3
  // on either side.
  const Place places[] = {
      {wz::kBkgPanel, {0, 0, 600, 400}},
      {wz::kWelcomeLab, {3, 10, 594, 13}},
      {wz::kEmblemImg, {222, 156, 156, 200}},
      // Docked at the bottom: the footer, then the hint above it; the hidden wait notice
      // takes no room.
      {wz::kFooterLab, {3, 384, 594, 13}},
      {wz::kNextLab, {3, 358, 594, 13}},
      {wz::kExitBtn, {438, 368, 75, 25}},
      {wz::kNextBtn, {518, 368, 75, 25}},
  };
  for (const Place& place : places) {
    SCOPED_TRACE(ControlName(place.id));
    // Compared relative to the direct parent, so the position of the wizard on the screen has no
    // influence.
    EXPECT_EQ(BoxOf(Control(place.id).RectInParent()), place.box);
  }
  // Control finds a control at any depth, so a wrong parent would go unnoticed there. The boxes
  // above are meant relative to the panel, which makes the parent part of the layout. The panel
  // itself is left out, as it cannot be its own parent.
  for (const int id : {wz::kWelcomeLab, wz::kFooterLab, wz::kNextLab, wz::kEmblemImg, wz::kExitBtn,
                       wz::kNextBtn}) {
    EXPECT_EQ(GetParent(Control(id).Handle()), Control(wz::kBkgPanel).Handle())
        << ControlName(id) << " does not lie on the shaded panel";
  }
}

// The empty text is refused separately because all_of is true for an empty range. Signs,
// separators, blanks and non-ASCII digits are refused too, so std::stod below reads the whole text
// and does not stop early.
bool IsDecimal(const std::wstring& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// The options page is filled in before it shows: the folder under Program Files named after
// the product, and the space free on the Windows drive in megabytes.
TEST_P(WelcomePage, PreparesTheOptionsPage) {
  // The same folder is expected in both languages: the path does not follow the choice made in the
  // dialog.
  EXPECT_EQ(Control(wz::kSetupPath).SentText(), L"C:\\Program Files\\Kelvora Dictionary");

  // Fatal when not a plain number, since std::stod would throw on a text without one.
  const std::wstring shown = Control(wz::kFreeAvailable).Text();
  ASSERT_TRUE(IsDecimal(shown)) << Escaped(shown);
  ULARGE_INTEGER available = {};
  // The second argument receives the bytes available to the calling user, which can be less than
  // the free bytes of the whole drive when quotas apply.
  ASSERT_TRUE(GetDiskFreeSpaceExW(L"C:\\", &available, nullptr, nullptr));
  // The allowance below is one per cent but at least 16: with 50000 megabytes free the figure may
  // be off by 500, with 1000 free by 16 instead of 10.
  const double megabytes = static_cast<double>(available.QuadPart) / (1024.0 * 1024.0);
  // Other programs write to the disk meanwhile: near enough, and far from kilobytes or bytes.
  EXPECT_NEAR(std::stod(shown), megabytes, std::max(16.0, megabytes / 100));
}

// Runs each WelcomePage test twice, each time with a setup process of its own, and puts the
// language into the test's name.
INSTANTIATE_TEST_SUITE_P(Language, WelcomePage,
                         ::testing::Values(Language::kPersian, Language::kEnglish),
                         [](const auto& info) { return NameOf(info.param); });

// --- A second copy ----------------------------------------------------------------------------

// How the first copy was left before the second one started.
enum class FirstCopy { kInFront, kMinimizedFromTaskbar, kApplicationMinimized, kWizardMinimized };

// The state to bring the first copy into; the expected outcome is the same for each state, so the
// case holds none.
struct SecondCopyCase {
  std::string name;
  FirstCopy first;
};

void PrintTo(const SecondCopyCase& c, std::ostream* out) { *out << c.name; }

class SecondCopy : public SetupWindows, public ::testing::WithParamInterface<SecondCopyCase> {};

// Opens a wizard, leaves it in the state of the case, then starts setup again and answers its
// dialog. The second process must end by itself with code 0, and the first must be back in front
// and still running.
TEST_P(SecondCopy, EndsAfterItsLanguageDialogAndBringsTheFirstWizardForward) {
  OpenWizard(Language::kEnglish);
  if (HasFatalFailure()) return;
  // Both are fixed before the second start, so the checks at the end speak of the first copy. The
  // reference has to stay valid across the next StartSetup call.
  const ChildProcess& first = *setup_;
  const Window firstWizard = *wizard_;
  // The wizard is owned by the application window, and either of the two can be minimised, so the
  // test needs a hold on both.
  const std::optional<Window> application = firstWizard.Owner();
  ASSERT_TRUE(application) << "the wizard has no owner window";

  // Each minimising case waits until the window reports the state. Without the wait the second
  // copy could start while the first is still in front, and the case would pass without testing a
  // restore.
  switch (GetParam().first) {
    case FirstCopy::kInFront:
      break;
    case FirstCopy::kMinimizedFromTaskbar:
      MinimizeAsTaskbar(*application);
      ASSERT_TRUE(WaitUntil([&] { return application->IsMinimized(); }, kWindowDeadline));
      break;
    case FirstCopy::kApplicationMinimized:
      MinimizeDirectly(*application);
      ASSERT_TRUE(WaitUntil([&] { return application->IsMinimized(); }, kWindowDeadline));
      break;
    case FirstCopy::kWizardMinimized:
      // Here the wizard itself is minimised and not its owner, which is why the wait asks
      // firstWizard.
      MinimizeDirectly(firstWizard);
      ASSERT_TRUE(WaitUntil([&] { return firstWizard.IsMinimized(); }, kWindowDeadline));
      break;
  }

  const ChildProcess& second = StartSetup();
  const std::optional<Window> dialog = WaitForLanguageDialog(second.Id(), kWindowDeadline);
  ASSERT_TRUE(dialog) << "the second copy shows no language dialog";
  // OK without choosing, so the second copy runs in Persian while the first is in English: the
  // first must be found whatever the language.
  ASSERT_TRUE(PressDialogButton(*dialog, ld::kLangOKBtn));
  // The second copy may end quickly, so the watch for a wizard starts right after the click.
  const Ending ending = WatchToEnd(second);
  EXPECT_EQ(ending.exitCode, std::optional<DWORD>(0));
  EXPECT_FALSE(ending.showedWizard) << "the second copy opened a wizard of its own";

  // The first copy faces the user again: its wizard shown, not minimised, in front.
  EXPECT_TRUE(WaitUntil([&] { return ForegroundWindow() == firstWizard; }, kWindowDeadline))
      << "the first copy's wizard did not come to the front";
  EXPECT_TRUE(firstWizard.IsVisible());
  // Asked of both windows, since the cases minimise one or the other and restoring only one would
  // leave the user without a usable wizard.
  EXPECT_FALSE(firstWizard.IsMinimized());
  EXPECT_FALSE(application->IsMinimized());
  // Rules out that the second copy took over by ending the first.
  EXPECT_TRUE(first.IsRunning());
}

INSTANTIATE_TEST_SUITE_P(FirstCopyLeft, SecondCopy,
                         ::testing::Values(SecondCopyCase{"in_front", FirstCopy::kInFront},
                                           SecondCopyCase{"minimized_from_the_taskbar",
                                                          FirstCopy::kMinimizedFromTaskbar},
                                           SecondCopyCase{"application_window_minimized",
                                                          FirstCopy::kApplicationMinimized},
                                           SecondCopyCase{"wizard_minimized",
                                                          FirstCopy::kWizardMinimized}),
                         [](const auto& info) { return info.param.name; });

// --- Closing the wizard -----------------------------------------------------------------------

// Only Exit ends setup: every request to close the window is refused.
enum class CloseRequest { kCloseMessage, kCloseCommand, kAltF4, kApplicationClose };

// One way of asking the wizard to close. All of them must have the same result, so only the
// request is stored.
struct CloseCase {
  std::string name;
  CloseRequest request;
};

void PrintTo(const CloseCase& c, std::ostream* out) { *out << c.name; }

class WizardClose : public SetupWindows, public ::testing::WithParamInterface<CloseCase> {};

// Sends one close request, then types a Tab as a probe. If the wizard is still visible, the
// process runs and the Tab has moved the focus to Exit, the request was refused and the window
// still answers.
TEST_P(WizardClose, IsRefused) {
  OpenWizard(Language::kEnglish);
  if (HasFatalFailure()) return;
  const std::optional<Window> application = wizard_->Owner();
  ASSERT_TRUE(application) << "the wizard has no owner window";
  // The probe needs a known start: with the focus on Next one Tab leads to Exit. Alt+F4 also goes
  // to whichever window has the keyboard, so this must be settled before the request.
  ASSERT_TRUE(TakeKeyboard(*wizard_));
  ASSERT_TRUE(FocusComesTo(*wizard_, wz::kNextBtn));

  switch (GetParam().request) {
    case CloseRequest::kCloseMessage:
      PostMessageW(wizard_->Handle(), WM_CLOSE, 0, 0);
      break;
    case CloseRequest::kCloseCommand:
      PostMessageW(wizard_->Handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
      break;
    case CloseRequest::kAltF4:
      SendKeyChord(VK_MENU, VK_F4);
      break;
    case CloseRequest::kApplicationClose:
      // Goes to the owner window, as closing that from the taskbar would, and must not take the
      // wizard down with it.
      PostMessageW(application->Handle(), WM_CLOSE, 0, 0);
      break;
  }
  // A typed Tab, moving the focus from Next to Exit, shows that the request has been dealt
  // with: the program takes posted messages before typed keys, and the request's own
  // follow-up messages before the next key.
  SendKey(VK_TAB);
  const std::optional<Window> exitButton = wizard_->Descendant(wz::kExitBtn);
  ASSERT_TRUE(exitButton);
  // Stops at the first of three outcomes: the Tab arrived, the wizard vanished or the process
  // ended. This spares a failing case the full deadline. The result is ignored because the three
  // expectations below tell which outcome it was.
  WaitUntil(
      [&] {
        return wizard_->KeyboardFocus() == exitButton || !wizard_->IsVisible() ||
               !setup_->IsRunning();
      },
      kWindowDeadline);

  EXPECT_TRUE(wizard_->IsVisible()) << "the wizard closed";
  EXPECT_TRUE(setup_->IsRunning()) << "setup ended";
  // Fails as well when the wizard is visible but hung, which the two checks before would let
  // through.
  EXPECT_EQ(wizard_->KeyboardFocus(), exitButton) << "the wizard stopped taking keys";
}

// The four requests take different routes: a message to the wizard, the close box's command, the
// keyboard, and a message to the owner window. Refusing one does not imply refusing the others.
INSTANTIATE_TEST_SUITE_P(Request, WizardClose,
                         ::testing::Values(CloseCase{"WM_CLOSE", CloseRequest::kCloseMessage},
                                           CloseCase{"close_command", CloseRequest::kCloseCommand},
                                           CloseCase{"Alt_F4", CloseRequest::kAltF4},
                                           CloseCase{"WM_CLOSE_to_the_application_window",
                                                     CloseRequest::kApplicationClose}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace kelvora::e2e
