// The wizard walked through as a user walks it: welcome, licence agreement and the options
// page, in both languages; a previous installation registered in the prefix; typing in the
// installation folder field; folders refused, and a folder made for the installation; the
// folder and the option boxes filled in from setup.exe's command line.
//
// Each run of setup.exe costs seconds under Wine, so one run checks many things in the order a
// user meets them. setup.exe has no installation sequence yet: once the installation folder
// has been made, the options page stays as it is.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "install/uninstall_entry.h"
#include "setup_run.h"
#include "setup_windows.h"
#include "support/folders.h"
#include "window_checks.h"

namespace kelvora::e2e {
namespace {

namespace ld = language_dialog;
namespace wz = wizard;

// Deadlines that only a hung program reaches: a window shows within a second or two.
constexpr Duration kPaintDeadline{2'000};

// The configuration of these runs: a product name and a requirement of their own, so that
// the options page shows what Setup.ini says and not what another test left behind.
constexpr wchar_t kAppName[] = L"Kelvora Walk Dictionary";
constexpr wchar_t kLinkExe[] = L"KelvoraWalk.exe";
// The uninstaller a previous installation left in its folder, named in its uninstall entry.
const std::wstring kUninstaller = Wide(install::kUninstallerName);
constexpr int kReqFreeSpace = 750;
// A requirement no test machine's disk meets (megabytes: 2 terabytes).
constexpr int kHugeReqFreeSpace = 2'000'000;

std::string SetupIni(int reqFreeSpace) {
  return "[Setup]\r\nAppName=" + Utf8(kAppName) + "\r\nLinkExe=" + Utf8(kLinkExe) +
         "\r\nReqFreeSpace=" + std::to_string(reqFreeSpace) + "\r\n";
}

enum class Language { kPersian, kEnglish };

std::string NameOf(Language language) {
  return language == Language::kPersian ? "Persian" : "English";
}

// Short names for artefacts.
std::wstring TagOf(Language language) { return language == Language::kPersian ? L"fa" : L"en"; }

// --- The boxes the wizard shows ---------------------------------------------------------------

// Persian is written as code points: these texts mix the Arabic yeh and kaf (U+064A, U+0643)
// with the Persian ones (U+06CC, U+06A9) exactly as shipped.
constexpr wchar_t kPersianErrorCaption[] = L"\u062E\u0637\u0627";

MessageBoxInfo ErrorBox(Language language, const wchar_t* english, const wchar_t* persian) {
  const bool fa = language == Language::kPersian;
  return {.caption = fa ? kPersianErrorCaption : L"Error",
          .text = fa ? persian : english,
          .buttons = {IDOK},
          .hasIcon = true,
          .rightToLeft = fa};
}

MessageBoxInfo AlreadyInstalledBox(Language language) {
  return ErrorBox(language, L"You have already installed this product.",
                  L"\u0634\u0645\u0627 \u0627\u06CC\u0646 \u0628\u0631\u0646\u0627\u0645\u0647 "
                  L"\u0631\u0627 \u0642\u0628\u0644\u0627\u064B \u0646\u0635\u0628 \u06A9\u0631"
                  L"\u062F\u0647 \u0627\u06CC\u062F.");
}

MessageBoxInfo NotEmptyBox(Language language) {
  return ErrorBox(language,
                  L"Error deleting the specified folder because it is not empty. Please change "
                  L"the installation path.",
                  L"\u067E\u0648\u0634\u0647 \u0627\u0646\u062A\u062E\u0627\u0628 \u0634\u062F"
                  L"\u0647 \u062E\u0627\u0644\u064A \u0646\u064A\u0633\u062A. \u0644\u0637\u0641"
                  L"\u0627\u064B \u064A\u0643 \u0645\u0633\u064A\u0631 \u062F\u064A\u06AF\u0631 "
                  L"\u0627\u0646\u062A\u062E\u0627\u0628 \u0643\u0646\u064A\u062F.");
}

MessageBoxInfo CannotCreateBox() {
  return ErrorBox(Language::kEnglish,
                  L"Error creating the specified folder. Please change the installation path.",
                  L"");
}

MessageBoxInfo NotCompletedQuestion(Language language) {
  if (language == Language::kEnglish) {
    return {.caption = L"Warning",
            .text = L"Setup is not completed yet, Are you sure?",
            .buttons = {IDYES, IDNO},
            .hasIcon = true,
            .rightToLeft = false};
  }
  return {.caption = L"\u0627\u062E\u0637\u0627\u0631",
          .text =
              L"\u0639\u0645\u0644\u064A\u0627\u062A \u0646\u0635\u0628 \u0647\u0646\u0648"
              L"\u0632 \u0628\u0647 \u0627\u062A\u0645\u0627\u0645 \u0646\u0631\u0633\u064A"
              L"\u062F\u0647 \u0627\u0633\u062A\u060C \u0622\u064A\u0627 \u0645\u0637\u0645"
              L"\u0626\u0646 \u0647\u0633\u062A\u064A\u062F\u061F",
          .buttons = {IDYES, IDNO},
          .hasIcon = true,
          .rightToLeft = true};
}

// --- What the pages show ----------------------------------------------------------------------

// The controls each page shows (with the Wine prefix's administrator); every other control of
// the window is hidden.
const std::set<int> kWelcomeControls = {wz::kBkgPanel, wz::kWelcomeLab, wz::kFooterLab,
                                        wz::kNextLab,  wz::kEmblemImg,  wz::kExitBtn,
                                        wz::kNextBtn};
const std::set<int> kLicenceControls = {wz::kBkgPanel, wz::kWelcomeLab, wz::kFooterLab,
                                        wz::kNextLab,  wz::kLicLab,     wz::kLicMem,
                                        wz::kLicCB,    wz::kExitBtn,    wz::kNextBtn};
// With room on the folder's drive: the error label stays hidden.
const std::set<int> kOptionsControls = {
    wz::kBkgPanel,    wz::kWelcomeLab,   wz::kFooterLab, wz::kNextLab,       wz::kExitBtn,
    wz::kNextBtn,     wz::kOptPanel,     wz::kPathLab,   wz::kSetupPath,     wz::kBrowseBtn,
    wz::kFSpaceLab,   wz::kFreeUnitLab,  wz::kRSpaceLab, wz::kFreeAvailable, wz::kFreeNeed,
    wz::kNeedUnitLab, wz::kOptionsBevel, wz::kDeskSC,    wz::kStartSC};

// The selection of an edit box (the caret when empty), in characters.
struct Selection {
  DWORD start = 0;
  DWORD end = 0;
  bool operator==(const Selection&) const = default;
};

void PrintTo(const Selection& selection, std::ostream* out) {
  *out << "[" << selection.start << ", " << selection.end << ")";
}

// EM_GETSEL without pointers: the answer carries both ends (texts below 64K characters).
std::optional<Selection> SelectionOf(const Window& edit) {
  DWORD_PTR answer = 0;
  if (!SendMessageTimeoutW(edit.Handle(), EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, 2000, &answer)) {
    return std::nullopt;
  }
  return Selection{LOWORD(answer), HIWORD(answer)};
}

Selection Caret(std::size_t position) {
  return {static_cast<DWORD>(position), static_cast<DWORD>(position)};
}

Selection WholeText(const std::wstring& text) { return {0, static_cast<DWORD>(text.size())}; }

// --- The machine around setup.exe -------------------------------------------------------------

std::wstring ProgramFilesFolder() {
  wchar_t path[MAX_PATH] = {};
  if (FAILED(SHGetFolderPathW(nullptr, CSIDL_PROGRAM_FILES, nullptr, 0, path))) {
    throw DriverError("no program files folder", 0);
  }
  return path;
}

// Free megabytes of a drive as the system reports them now; nothing for a missing drive.
std::optional<double> FreeMegabytesOf(wchar_t drive) {
  const wchar_t root[] = {drive, L':', L'\\', L'\0'};
  ULARGE_INTEGER available = {};
  if (!GetDiskFreeSpaceExW(root, &available, nullptr, nullptr)) return std::nullopt;
  return static_cast<double>(available.QuadPart) / (1024.0 * 1024.0);
}

bool IsDecimal(const std::wstring& text) {
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= L'0' && c <= L'9'; });
}

// Whether a label shows the free megabytes of `drive`: other programs write to the disk
// meanwhile, so near enough, and far from kilobytes or bytes.
::testing::AssertionResult ShowsFreeMegabytesOf(const std::wstring& shown, wchar_t drive) {
  if (!IsDecimal(shown)) return ::testing::AssertionFailure() << "shows " << Escaped(shown);
  const std::optional<double> expected = FreeMegabytesOf(drive);
  if (!expected) return ::testing::AssertionFailure() << "the drive cannot be measured here";
  const double number = std::stod(shown);
  if (std::abs(number - *expected) <= std::max(16.0, *expected / 100)) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "shows " << number << " instead of about " << *expected;
}

// The uninstall entry a previous installation left in the registry: the test runs in the
// same Wine prefix as setup.exe, so this is the registry setup.exe reads. Removed when its
// owner goes away.
class UninstallEntry {
 public:
  UninstallEntry(std::wstring_view appName, std::wstring_view uninstallString)
      : path_(L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
              std::wstring(appName)) {
    HKEY key = nullptr;
    if (const LSTATUS status = RegCreateKeyExW(HKEY_LOCAL_MACHINE, path_.c_str(), 0, nullptr, 0,
                                               KEY_ALL_ACCESS, nullptr, &key, nullptr);
        status != ERROR_SUCCESS) {
      throw DriverError("cannot create the uninstall entry", static_cast<std::uint32_t>(status));
    }
    const std::wstring value(uninstallString);
    const LSTATUS status = RegSetValueExW(key, L"UninstallString", 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(value.c_str()),
                                          static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    RegCloseKey(key);
    if (status != ERROR_SUCCESS) {
      Remove();
      throw DriverError("cannot write UninstallString", static_cast<std::uint32_t>(status));
    }
  }
  UninstallEntry(const UninstallEntry&) = delete;
  UninstallEntry& operator=(const UninstallEntry&) = delete;
  ~UninstallEntry() { Remove(); }

 private:
  void Remove() noexcept { RegDeleteTreeW(HKEY_LOCAL_MACHINE, path_.c_str()); }

  std::wstring path_;
};

// A folder on the prefix's C: drive, with everything in it removed afterwards.
TempFolder FolderOnDriveC(std::wstring_view prefix) {
  TempFolder folder(prefix);
  const std::wstring& path = folder.Path();
  if (path.size() < 2 || (path[0] != L'C' && path[0] != L'c') || path[1] != L':') {
    throw DriverError("the temporary folder is not on drive C: " + Utf8(path), 0);
  }
  return folder;
}

// --- The fixture ------------------------------------------------------------------------------

class WizardWalkTest : public SetupTest {
 protected:
  void SetUp() override {
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth)
        << "run with a screen of 800 pixels or wider: the start-up checks need it";
  }

  // Lays out the payload with this file's Setup.ini, starts setup.exe and opens its wizard
  // (wizard_) in `language`, choosing with the mouse.
  void OpenWizard(Language language, int reqFreeSpace = kReqFreeSpace,
                  const std::vector<std::wstring>& arguments = {}) {
    LayOutPayload({.setupIni = SetupIni(reqFreeSpace)});
    setup_ = &StartSetup(arguments);
    const std::optional<Window> dialog = WaitForLanguageDialog(setup_->Id(), kWindowDeadline);
    ASSERT_TRUE(dialog) << "no language dialog";
    if (language == Language::kEnglish) PressDialogButton(*dialog, ld::kEnglishItem);
    PressDialogButton(*dialog, ld::kLangOKBtn);
    wizard_ = WaitForWizard(setup_->Id(), kWindowDeadline);
    ASSERT_TRUE(wizard_) << "no wizard window after choosing " << NameOf(language);
  }

  Window Control(int id) const {
    const std::optional<Window> control = wizard_->Descendant(id);
    if (!control) ADD_FAILURE() << "the wizard has no " << ControlName(id);
    return control.value_or(Window(nullptr));
  }

  void Press(int id) const { PressButton(Control(id)); }

  std::wstring FieldText() const { return Control(wz::kSetupPath).SentText(); }
  std::optional<Selection> FieldSelection() const { return SelectionOf(Control(wz::kSetupPath)); }

  // Waits until the wizard's thread has dealt with everything that reached it so far: a sent
  // message is answered only between two handlers (none of this page's handlers processes
  // messages once its box is gone).
  ::testing::AssertionResult Settled() const {
    DWORD_PTR ignored = 0;
    if (SendMessageTimeoutW(wizard_->Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG,
                            static_cast<UINT>(kWindowDeadline.count()), &ignored)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the wizard does not answer";
  }

  // Waits until `id` shows: the first control only the next page shows.
  ::testing::AssertionResult PageComes(int id) const {
    if (!WaitUntil([&] { return Control(id).IsVisible(); }, kWindowDeadline)) {
      return ::testing::AssertionFailure() << ControlName(id) << " never showed";
    }
    return Settled();
  }

  ::testing::AssertionResult NextComesTo(bool enabled) const {
    if (WaitUntil([&] { return Control(wz::kNextBtn).IsEnabled() == enabled; }, kWindowDeadline)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "Next stays " << (enabled ? "off" : "on");
  }

  void ExpectShownOnly(const std::set<int>& shown) const {
    for (int id = wz::kFirstControl; id <= wz::kLastControl; ++id) {
      EXPECT_EQ(Control(id).IsVisible(), shown.contains(id)) << ControlName(id);
    }
  }

  // The box the wizard shows now, once painted; fails the test when none comes.
  std::optional<Window> WaitForBox() const {
    const std::optional<Window> box = WaitForDialog(setup_->Id(), kWindowDeadline);
    if (!box) {
      ADD_FAILURE() << "no message box";
      return std::nullopt;
    }
    WaitForSteadyPicture(box->ScreenRect(), kPaintDeadline);
    return box;
  }

  // Answers `box` with `button` and waits until it has gone and the wizard has gone on.
  ::testing::AssertionResult Answer(const Window& box, int button) const {
    if (!PressDialogButton(box, button)) {
      return ::testing::AssertionFailure() << "the box has no button " << button;
    }
    if (!WaitUntil([&] { return !box.Exists(); }, kWindowDeadline)) {
      return ::testing::AssertionFailure() << "the box stays after its button was pressed";
    }
    return Settled();
  }

  // Reads the box that comes now, with its icon, and answers it with `button`.
  void ExpectBoxAndAnswer(const MessageBoxInfo& expected, LPCWSTR icon, int button,
                          const std::wstring& screenshot = {}) const {
    const std::optional<Window> box = WaitForBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(ReadMessageBox(*box), expected);
    EXPECT_TRUE(ShowsStandardIcon(*box, icon));
    if (!screenshot.empty()) SaveScreenshot(screenshot);
    EXPECT_TRUE(Answer(*box, button));
  }

  // Moves the focus to the control `id` with Tab, as a user does.
  ::testing::AssertionResult TabTo(int id) const {
    const Window target = Control(id);
    // More presses than the page has stops: Tab goes round.
    for (int presses = 0; presses < 12 && wizard_->KeyboardFocus() != target; ++presses) {
      const std::optional<Window> before = wizard_->KeyboardFocus();
      SendKey(VK_TAB);
      WaitUntil([&] { return wizard_->KeyboardFocus() != before; }, kWindowDeadline);
    }
    if (wizard_->KeyboardFocus() == target) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "Tab never reaches " << ControlName(id);
  }

  // Waits until the field's selection is `expected`: typed keys have been dealt with.
  ::testing::AssertionResult SelectionComesTo(const Selection& expected) const {
    std::optional<Selection> seen;
    if (WaitUntil([&] { return (seen = FieldSelection()) == expected; }, kWindowDeadline)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "the field's selection stays " << ::testing::PrintToString(seen) << " instead of "
           << ::testing::PrintToString(expected) << " in \"" << Escaped(FieldText()) << "\"";
  }

  // Types `typed` into the field, which has the focus (posted characters, one by one), and
  // waits until the field shows `expected`.
  ::testing::AssertionResult TypeIntoField(std::wstring_view typed,
                                           const std::wstring& expected) const {
    PostText(Control(wz::kSetupPath), typed);
    if (WaitUntil([&] { return FieldText() == expected; }, kWindowDeadline)) {
      return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "after typing \"" << Escaped(typed) << "\" the field shows \"" << Escaped(FieldText())
           << "\" instead of \"" << Escaped(expected) << "\"";
  }

  // From the welcome page to the licence page, the box ticked, then to the options page.
  void WalkToOptionsPage() {
    Press(wz::kNextBtn);
    ASSERT_TRUE(PageComes(wz::kLicCB));
    Press(wz::kLicCB);
    ASSERT_TRUE(NextComesTo(true));
    Press(wz::kNextBtn);
    ASSERT_TRUE(PageComes(wz::kOptPanel));
  }

  void ExpectOptionsPageStays() const {
    EXPECT_TRUE(setup_->IsRunning()) << "setup ended";
    EXPECT_TRUE(wizard_->IsVisible()) << "the wizard closed";
    EXPECT_TRUE(Control(wz::kOptPanel).IsVisible()) << "the options page went";
    EXPECT_FALSE(Control(wz::kLicCB).IsVisible());
    EXPECT_FALSE(Control(wz::kWaitLab).IsVisible());
    EXPECT_TRUE(ShownDialogs(setup_->Id()).empty()) << "a box shows";
  }

  void SaveWizardScreenshot(const std::wstring& name) const {
    WaitForSteadyPicture(wizard_->ScreenRect(), kPaintDeadline);
    SaveScreenshot(name, wizard_->ScreenRect());
  }

  const ChildProcess* setup_ = nullptr;
  std::optional<Window> wizard_;
};

// --- Welcome, licence and options in each language --------------------------------------------

class WizardWalk : public WizardWalkTest, public ::testing::WithParamInterface<Language> {};

// One walk from the welcome page to a folder made for the installation; Exit and Alt+F4 on
// the way change nothing, and Exit answered with Yes ends it.
TEST_P(WizardWalk, FromWelcomeThroughLicenceToAFolderMadeOnTheOptionsPage) {
  const Language language = GetParam();
  const std::wstring tag = TagOf(language);
  // An entry whose folder has gone: the wizard goes on without a word.
  const TempFolder work = FolderOnDriveC(L"kelvora-walk");
  const UninstallEntry entry(kAppName, work / (L"gone\\" + kUninstaller));
  OpenWizard(language);
  ASSERT_FALSE(HasFatalFailure());

  // The licence page: Next follows the box, which starts unticked.
  Press(wz::kNextBtn);
  ASSERT_TRUE(PageComes(wz::kLicCB));
  EXPECT_TRUE(ShownDialogs(setup_->Id()).empty()) << "a box for a folder that does not exist";
  ExpectShownOnly(kLicenceControls);
  EXPECT_FALSE(Control(wz::kLicCB).IsChecked());
  EXPECT_FALSE(Control(wz::kNextBtn).IsEnabled());
  EXPECT_TRUE(Control(wz::kExitBtn).IsEnabled());
  SaveWizardScreenshot(L"licence-" + tag);
  Press(wz::kLicCB);
  EXPECT_TRUE(NextComesTo(true)) << "after ticking the box";
  EXPECT_TRUE(Control(wz::kLicCB).IsChecked());
  Press(wz::kLicCB);
  EXPECT_TRUE(NextComesTo(false)) << "after unticking the box";
  EXPECT_FALSE(Control(wz::kLicCB).IsChecked());
  Press(wz::kLicCB);
  ASSERT_TRUE(NextComesTo(true)) << "after ticking the box again";

  // The options page: the panel in its place, the proposed folder with its backslash, the
  // free space of its drive beside the requirement.
  Press(wz::kNextBtn);
  ASSERT_TRUE(PageComes(wz::kOptPanel));
  ExpectShownOnly(kOptionsControls);
  EXPECT_EQ(BoxOf(Control(wz::kOptPanel).RectInParent()), (Box{25, 90, 550, 215}));
  EXPECT_EQ(GetParent(Control(wz::kOptPanel).Handle()), wizard_->Handle());
  const std::wstring proposed = ProgramFilesFolder() + L"\\" + kAppName + L"\\";
  EXPECT_EQ(Escaped(FieldText()), Escaped(proposed));
  EXPECT_TRUE(ShowsFreeMegabytesOf(Control(wz::kFreeAvailable).Text(), proposed.front()));
  EXPECT_EQ(Control(wz::kFreeNeed).Text(), std::to_wstring(kReqFreeSpace));
  EXPECT_TRUE(Control(wz::kNextBtn).IsEnabled());
  EXPECT_TRUE(Control(wz::kExitBtn).IsEnabled());
  EXPECT_TRUE(Control(wz::kDeskSC).IsChecked());
  EXPECT_TRUE(Control(wz::kStartSC).IsChecked());
  SaveWizardScreenshot(L"options-" + tag);

  // Exit asks; No leaves the page as it was.
  Press(wz::kExitBtn);
  ExpectBoxAndAnswer(NotCompletedQuestion(language), IDI_WARNING, IDNO);
  ExpectOptionsPageStays();
  EXPECT_EQ(Escaped(FieldText()), Escaped(proposed));

  // Alt+F4 does nothing. A Tab typed afterwards shows that the keys have been dealt with.
  ASSERT_TRUE(TakeKeyboard(*wizard_));
  ASSERT_TRUE(TabTo(wz::kSetupPath));
  SendKeyChord(VK_MENU, VK_F4);
  SendKey(VK_TAB);
  EXPECT_TRUE(WaitUntil([&] { return wizard_->KeyboardFocus() != Control(wz::kSetupPath); },
                        kWindowDeadline))
      << "the wizard stopped taking keys";
  ExpectOptionsPageStays();

  // A folder that holds a file is refused; the field is ready to be typed over.
  const std::filesystem::path full = work / L"full";
  std::filesystem::create_directory(full);
  WriteBytes(full / L"kept.txt", "kept\r\n");
  ASSERT_TRUE(TabTo(wz::kSetupPath));
  ASSERT_TRUE(TypeIntoField(full.wstring(), full.wstring() + L"\\"));
  Press(wz::kNextBtn);
  ExpectBoxAndAnswer(NotEmptyBox(language), IDI_ERROR, IDOK, L"not-empty-box-" + tag);
  ExpectOptionsPageStays();
  EXPECT_EQ(Escaped(FieldText()), Escaped(full.wstring() + L"\\"));
  EXPECT_EQ(wizard_->KeyboardFocus(), Control(wz::kSetupPath));
  EXPECT_EQ(FieldSelection(), WholeText(FieldText()));
  EXPECT_TRUE(Control(wz::kNextBtn).IsEnabled());
  EXPECT_TRUE(std::filesystem::exists(full / L"kept.txt"));

  // A folder several levels below an existing one is made, every level of it, and the
  // installation starts in it: the progress page, Next and Exit disabled. This payload's
  // archives are stand-ins, so the first one is refused with its tag and setup ends.
  const std::filesystem::path fresh = work / L"fresh\\one\\two";
  ASSERT_TRUE(TypeIntoField(fresh.wstring(), fresh.wstring() + L"\\"));
  Press(wz::kNextBtn);
  const std::optional<Window> box = WaitForBox();
  ASSERT_TRUE(box);
  EXPECT_TRUE(std::filesystem::is_directory(fresh)) << "no folder " << Utf8(fresh.wstring());
  EXPECT_FALSE(Control(wz::kOptPanel).IsVisible());
  EXPECT_TRUE(Control(wz::kWaitLab).IsVisible());
  EXPECT_FALSE(Control(wz::kNextBtn).IsEnabled());
  EXPECT_FALSE(Control(wz::kExitBtn).IsEnabled());
  EXPECT_EQ(ReadMessageBox(*box),
            ErrorBox(language, L"Invalid archive file. (Comp)",
                     L"\u0641\u0627\u064A\u0644 \u0622\u0631\u0634\u064A\u0648 "
                     L"\u0645\u0639\u062A\u0628\u0631 \u0646\u064A\u0633\u062A. (Comp)"));
  EXPECT_TRUE(PressDialogButton(*box, IDOK));
  EXPECT_EQ(setup_->WaitForExit(kWindowDeadline), std::optional<DWORD>(0));
  // Nothing was unpacked into the folder, and no list of installed files was written.
  EXPECT_TRUE(std::filesystem::is_directory(fresh) && std::filesystem::is_empty(fresh))
      << "the folder made is not empty";
}

INSTANTIATE_TEST_SUITE_P(Language, WizardWalk,
                         ::testing::Values(Language::kPersian, Language::kEnglish),
                         [](const auto& info) { return NameOf(info.param); });

// --- A previous installation ------------------------------------------------------------------

using PreviousInstallation = WizardWalkTest;

// The product is still in the registered folder: the box, and the welcome page stays, as
// often as Next is pressed.
TEST_F(PreviousInstallation, WithTheProductInItsFolderHoldsTheWelcomePage) {
  const TempFolder previous = FolderOnDriveC(L"kelvora-previous");
  WriteBytes(previous / kUninstaller, "stand-in uninstaller\r\n");
  WriteBytes(previous / kLinkExe, "stand-in product\r\n");
  const UninstallEntry entry(kAppName, previous / kUninstaller);
  OpenWizard(Language::kEnglish);
  ASSERT_FALSE(HasFatalFailure());

  for (int press = 1; press <= 2; ++press) {
    SCOPED_TRACE("Next pressed " + std::to_string(press) + " times");
    Press(wz::kNextBtn);
    ExpectBoxAndAnswer(AlreadyInstalledBox(Language::kEnglish), IDI_ERROR, IDOK);
    ExpectShownOnly(kWelcomeControls);
    EXPECT_TRUE(Control(wz::kNextBtn).IsEnabled());
  }
}

// The registered folder is there without the product: the box, then the licence page. The
// requirement here is beyond the disk, so the options page opens with its error label and
// Next off.
TEST_F(PreviousInstallation, WithoutTheProductGoesOnToTheLicenceAndTheOptionsPage) {
  const TempFolder previous = FolderOnDriveC(L"kelvora-previous");
  WriteBytes(previous / kUninstaller, "stand-in uninstaller\r\n");
  const UninstallEntry entry(kAppName, previous / kUninstaller);
  OpenWizard(Language::kPersian, kHugeReqFreeSpace);
  ASSERT_FALSE(HasFatalFailure());

  Press(wz::kNextBtn);
  ExpectBoxAndAnswer(AlreadyInstalledBox(Language::kPersian), IDI_ERROR, IDOK);
  ASSERT_TRUE(PageComes(wz::kLicCB));
  ExpectShownOnly(kLicenceControls);
  EXPECT_FALSE(Control(wz::kNextBtn).IsEnabled());

  Press(wz::kLicCB);
  ASSERT_TRUE(NextComesTo(true));
  Press(wz::kNextBtn);
  ASSERT_TRUE(PageComes(wz::kOptPanel));
  EXPECT_EQ(Control(wz::kFreeNeed).Text(), std::to_wstring(kHugeReqFreeSpace));
  EXPECT_TRUE(Control(wz::kSpaceErrLab).IsVisible());
  EXPECT_FALSE(Control(wz::kNextBtn).IsEnabled());
  EXPECT_TRUE(Control(wz::kExitBtn).IsEnabled());
}

// --- Typing in the folder field ---------------------------------------------------------------

using FolderField = WizardWalkTest;

// The trailing backslash comes back whatever is typed, with the caret before it; the free
// space follows the drive letter; an emptied field is refused.
TEST_F(FolderField, KeepsItsBackslashAndMeasuresTheDriveTyped) {
  OpenWizard(Language::kEnglish);
  ASSERT_FALSE(HasFatalFailure());
  WalkToOptionsPage();
  ASSERT_FALSE(HasFatalFailure());
  const std::wstring proposed = FieldText();
  ASSERT_FALSE(proposed.empty());
  ASSERT_EQ(proposed.back(), L'\\');

  ASSERT_TRUE(TakeKeyboard(*wizard_));
  ASSERT_TRUE(TabTo(wz::kSetupPath));
  SendKey(VK_END);
  ASSERT_TRUE(SelectionComesTo(Caret(proposed.size())));

  // Backspace takes the backslash away; it comes back, with the caret before it.
  SendKey(VK_BACK);
  EXPECT_TRUE(SelectionComesTo(Caret(proposed.size() - 1)));
  EXPECT_EQ(Escaped(FieldText()), Escaped(proposed));

  // What is typed goes before the backslash, which stays last.
  const std::wstring typed = proposed.substr(0, proposed.size() - 1) + L"\\Sub\\";
  EXPECT_TRUE(TypeIntoField(L"\\Sub", typed));
  EXPECT_TRUE(SelectionComesTo(Caret(typed.size() - 1)));

  // The first character names the drive measured; a lower-case letter names its drive too.
  struct DriveCase {
    wchar_t letter;
    bool exists;
  };
  const DriveCase drives[] = {
      {test_support::MissingDriveLetter(), false}, {L'z', true}, {L'C', true}};
  for (const DriveCase& drive : drives) {
    SCOPED_TRACE("drive letter " + Utf8(std::wstring(1, drive.letter)));
    SendKey(VK_HOME);
    ASSERT_TRUE(SelectionComesTo(Caret(0)));
    SendKeyChord(VK_SHIFT, VK_RIGHT);
    ASSERT_TRUE(SelectionComesTo({0, 1}));
    ASSERT_TRUE(TypeIntoField(std::wstring(1, drive.letter), drive.letter + typed.substr(1)));
    const std::wstring shown = Control(wz::kFreeAvailable).Text();
    if (drive.exists) {
      EXPECT_TRUE(ShowsFreeMegabytesOf(shown, drive.letter));
    } else {
      EXPECT_EQ(shown, L"0");
    }
    // This machine has room on its drives.
    EXPECT_EQ(Control(wz::kSpaceErrLab).IsVisible(), !drive.exists);
    EXPECT_EQ(Control(wz::kNextBtn).IsEnabled(), drive.exists);
  }
  SaveWizardScreenshot(L"options-typed-en");

  // An emptied field leaves Next as it was; Next then refuses it, and the page stays.
  SendKey(VK_HOME);
  SendKeyChord(VK_SHIFT, VK_END);
  ASSERT_TRUE(SelectionComesTo(WholeText(FieldText())));
  SendKey(VK_DELETE);
  ASSERT_TRUE(WaitUntil([&] { return FieldText().empty(); }, kWindowDeadline));
  ASSERT_TRUE(Settled());
  EXPECT_TRUE(Control(wz::kNextBtn).IsEnabled());
  Press(wz::kNextBtn);
  ExpectBoxAndAnswer(CannotCreateBox(), IDI_ERROR, IDOK);
  ExpectOptionsPageStays();
  EXPECT_EQ(FieldText(), L"\\");
  EXPECT_EQ(wizard_->KeyboardFocus(), Control(wz::kSetupPath));
  EXPECT_EQ(FieldSelection(), WholeText(FieldText()));
}

// --- The command line's choices in an interactive run ------------------------------------------

using CommandLineChoices = WizardWalkTest;

// A package manager's interactive install passes /DIR (here with /NOICONS): the options page
// opens with that folder in its field, measured and ended by its backslash as if typed, and
// with the program-group box unticked; the desktop box keeps its tick.
TEST_F(CommandLineChoices, FillTheFolderFieldAndTheBoxes) {
  const std::wstring folder = L"C:\\Kelvora Preset\\Dictionary";
  OpenWizard(Language::kEnglish, kReqFreeSpace, {L"/DIR=" + folder, L"/NOICONS"});
  ASSERT_FALSE(HasFatalFailure());
  WalkToOptionsPage();
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_EQ(Escaped(FieldText()), Escaped(folder + L"\\"));
  EXPECT_TRUE(ShowsFreeMegabytesOf(Control(wz::kFreeAvailable).Text(), L'C'));
  EXPECT_TRUE(Control(wz::kNextBtn).IsEnabled());
  EXPECT_TRUE(Control(wz::kDeskSC).IsChecked());
  EXPECT_FALSE(Control(wz::kStartSC).IsChecked());
  ExpectShownOnly(kOptionsControls);
  SaveWizardScreenshot(L"options-from-command-line-en");
}

}  // namespace
}  // namespace kelvora::e2e
