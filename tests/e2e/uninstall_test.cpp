// UnInst.exe, the product's uninstaller, as a user meets it: the sample product installed by
// the real setup.exe from the real payload, then the command of its uninstall entry run as the
// system's list of programs runs it, its question answered Yes and its last message read. What
// is checked is what the system holds afterwards: the folders setup writes to, the system
// folder and the registry, compared with what they held before the installation; then setup
// run again, which must find no earlier installation and install anew.
//
// Every test is one scenario on a Wine prefix of its own (run_on_fresh_prefixes.sh).
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "install/uninstall_entry.h"
#include "installation_walk.h"
#include "sample_payload.h"
#include "setup_run.h"
#include "setup_windows.h"
#include "support/named_event.h"
#include "system_state.h"

namespace kelvora::e2e {
namespace {

namespace wz = wizard;
using test_support::Exists;
using test_support::PathKind;

const std::wstring kMakerKey = Wide(install::kMakerKeyPath);
const std::wstring kUninstaller = Wide(install::kUninstallerName);
// The capture components stay in the system folder: other products share them.
const std::set<std::wstring> kCaptureComponents = {
    L"WMonitorX.dll", L"WCaptureX.dll", L"WMonitor.dll", L"WCapture.dll",
    L"WCustom.dll",   L"WHook.dll",     L"TCCons.dll"};
// How long the removal may take from Yes to the last message: seconds.
constexpr Duration kRemovalDeadline{60'000};

std::wstring UninstallKey() {
  return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
         SampleProductNames().appName;
}

std::wstring ProposedInstallDir() {
  return SpecialFolder(CSIDL_PROGRAM_FILES) + L"\\" + SampleProductNames().appName + L"\\";
}

// The folders setup writes to or below, each with everything in it.
std::map<std::wstring, FolderContents> FoldersOfTheSystem() {
  std::map<std::wstring, FolderContents> folders;
  for (const int csidl : {CSIDL_PROGRAM_FILES, CSIDL_PROGRAMS, CSIDL_DESKTOPDIRECTORY,
                          CSIDL_COMMON_DESKTOPDIRECTORY}) {
    const std::wstring folder = SpecialFolder(csidl) + L"\\";
    folders[folder] = ContentsOf(folder);
  }
  folders[SystemFolder()] = ContentsOf(SystemFolder());
  return folders;
}

std::vector<std::wstring> Difference(const std::set<std::wstring>& a,
                                     const std::set<std::wstring>& b) {
  std::vector<std::wstring> only;
  std::set_difference(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(only));
  return only;
}

std::string Listed(const std::vector<std::wstring>& paths) {
  std::string text;
  for (const std::wstring& path : paths) text += "\n  " + Escaped(path);
  return text.empty() ? " nothing" : text;
}

// The uninstaller's boxes: caption and layout in the product's language.
std::wstring Caption(Language language) {
  return language == Language::kEnglish ? L"Kelvora Dictionary Uninstall"
                                        : L"\u062D\u0630\u0641 \u0641\u0631\u0647\u0646\u06AF "
                                          L"\u06A9\u0644\u0648\u0631\u0627";
}
std::wstring RemovedText(Language language) {
  // "... was removed" / "... حذف شد"
  return language == Language::kEnglish ? L" was removed: " : L" \u062D\u0630\u0641 \u0634\u062F:";
}

class UninstallTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth);
    ASSERT_FALSE(MachineKeyExists(UninstallKey()))
        << "every scenario needs a prefix of its own: run through run_on_fresh_prefixes.sh";
    installDir_ = ProposedInstallDir();
  }

  void TearDown() override {
    for (ChildProcess& process : processes_) process.Terminate();
    processes_.clear();
  }

  // setup.exe led through a complete installation with both option boxes ticked, and out
  // through Exit without starting the product. Its welcome page must find nothing of an
  // earlier installation.
  void Install(Language language) {
    ChildProcess& setup = processes_.emplace_back(payload_.SetupExe(), std::vector<std::wstring>{},
                                                  payload_.Folder());
    const Window wizard = OpenWizard(setup, language);
    const std::optional<Window> box = NextFromWelcome(setup, wizard);
    ASSERT_FALSE(box) << "a box on Next of the welcome page (an earlier installation?): "
                      << ::testing::PrintToString(ReadMessageBox(*box));
    AcceptLicence(wizard);
    ASSERT_EQ(Escaped(ControlOf(wizard, wz::kSetupPath).SentText()), Escaped(installDir_));
    const InstallationRun run = RunInstallation(setup, wizard);
    ASSERT_EQ(run.end, InstallationEnd::kFinishPage)
        << NameOf(run.end)
        << (run.box ? ": " + ::testing::PrintToString(ReadMessageBox(*run.box)) : "");
    SetChecked(wizard, wz::kEndRunChk, false);
    PressButton(ControlOf(wizard, wz::kExitBtn));
    ASSERT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));
    ASSERT_TRUE(Exists(installDir_ + kUninstaller));
  }

  // The uninstall entry's command started as the system's list of programs starts it: the value
  // exactly as written, unquoted, the whole command line of CreateProcessW.
  ChildProcess& StartUninstaller() {
    const std::optional<std::wstring> command = MachineString(UninstallKey(), L"UninstallString");
    if (!command) throw DriverError("the installation left no uninstall command", 0);
    EXPECT_TRUE(SameText(*command, installDir_ + kUninstaller)) << Escaped(*command);
    return processes_.emplace_back(ChildProcess::FromCommandLine(*command));
  }

  // The next box of the uninstaller, read once painted, saved as `picture` when named.
  MessageBoxInfo NextBox(const ChildProcess& uninstaller, Duration deadline, Window& box,
                         const std::wstring& picture = {}) {
    const std::optional<Window> found = WaitForDialog(uninstaller.Id(), deadline);
    if (!found) throw DriverError("the uninstaller showed no box", 0);
    box = *found;
    WaitForSteadyPicture(box.ScreenRect(), Duration{2'000});
    if (!picture.empty()) SaveScreenshot(picture, box.ScreenRect());
    return ReadMessageBox(box);
  }

  // Runs the uninstaller, answers its question Yes, reads and answers its last message;
  // answers the last message's text. The program ends with exit code 0.
  std::wstring Uninstall(Language language, const std::wstring& tag = {}) {
    ChildProcess& uninstaller = StartUninstaller();
    Window box(nullptr);
    const MessageBoxInfo question =
        NextBox(uninstaller, kStepDeadline, box, tag.empty() ? L"" : L"uninstall-question-" + tag);
    EXPECT_EQ(question.caption, Caption(language));
    EXPECT_EQ(question.buttons, (std::vector<int>{IDYES, IDNO}));
    EXPECT_EQ(question.rightToLeft, language == Language::kPersian);
    EXPECT_NE(question.text.find(SampleProductNames().appName), std::wstring::npos)
        << Escaped(question.text);
    PressDialogButton(box, IDYES);
    EXPECT_TRUE(WaitUntil([&] { return !box.Exists(); }, kStepDeadline));

    const MessageBoxInfo last = NextBox(uninstaller, kRemovalDeadline, box,
                                        tag.empty() ? L"" : L"uninstall-last-message-" + tag);
    EXPECT_EQ(last.caption, Caption(language));
    EXPECT_EQ(last.buttons, (std::vector<int>{IDOK}));
    EXPECT_EQ(last.rightToLeft, language == Language::kPersian);
    EXPECT_TRUE(last.text.starts_with(SampleProductNames().appName + RemovedText(language)))
        << Escaped(last.text);
    PressDialogButton(box, IDOK);
    EXPECT_EQ(uninstaller.WaitForExit(kStepDeadline), std::optional<DWORD>(0));
    return last.text;
  }

  // Install, uninstall, restart: the system as before but for the capture components; then
  // setup installs anew.
  void RoundTrip(Language language) {
    const std::map<std::wstring, FolderContents> before = FoldersOfTheSystem();
    Install(language);
    ASSERT_FALSE(HasFailure());
    Uninstall(language, TagOf(language));
    // The uninstaller's own file and folder may wait for the restart.
    RestartComputer();

    const std::map<std::wstring, FolderContents> after = FoldersOfTheSystem();
    for (const auto& [folder, contents] : before) {
      SCOPED_TRACE(Utf8(folder));
      const FolderContents& now = after.at(folder);
      std::vector<std::wstring> added = Difference(now.files, contents.files);
      if (folder == SystemFolder()) {
        std::erase_if(added,
                      [](const std::wstring& file) { return kCaptureComponents.contains(file); });
      }
      EXPECT_TRUE(added.empty()) << "left behind:" << Listed(added);
      EXPECT_TRUE(Difference(contents.files, now.files).empty())
          << "removed although not installed:" << Listed(Difference(contents.files, now.files));
      EXPECT_EQ(now.folders, contents.folders)
          << "folders left:" << Listed(Difference(now.folders, contents.folders))
          << "\nfolders removed:" << Listed(Difference(contents.folders, now.folders));
    }
    for (const std::wstring& component : kCaptureComponents) {
      EXPECT_TRUE(Exists(SystemFolder() + component)) << Utf8(component);
    }
    EXPECT_FALSE(MachineKeyExists(UninstallKey()));
    EXPECT_FALSE(MachineKeyExists(kMakerKey));
    EXPECT_TRUE(PendingDeletions().empty());

    Install(language);
  }

  PayloadCopy payload_;
  std::deque<ChildProcess> processes_;
  std::wstring installDir_;
};

TEST_F(UninstallTest, RoundTripInEnglish) { RoundTrip(Language::kEnglish); }

TEST_F(UninstallTest, RoundTripInPersian) { RoundTrip(Language::kPersian); }

// A program holds one of the product's files open: the file is marked for the restart and
// named in the last message; the restart removes it, and the installation folder with it.
TEST_F(UninstallTest, FileInUseGoesAtTheRestart) {
  Install(Language::kEnglish);
  ASSERT_FALSE(HasFailure());
  const std::wstring held = installDir_ + L"Data\\Words\\en-fa.dat";
  ASSERT_TRUE(Exists(held));
  test_support::NamedEvent opened;
  std::optional<ChildProcess> holder;
  holder.emplace(test_support::ProgramFolder() + L"file_holder.exe",
                 std::vector<std::wstring>{held, opened.Name()});
  const HANDLE waits[] = {opened.Handle(), holder->Handle()};
  ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, static_cast<DWORD>(kStepDeadline.count())),
            WAIT_OBJECT_0);

  const std::wstring text = Uninstall(Language::kEnglish, L"in-use-en");
  EXPECT_NE(text.find(L"In use, deleted when the computer restarts:\r\n" + held),
            std::wstring::npos)
      << Escaped(text);
  EXPECT_NE(text.find(L"Restart the computer to finish the removal."), std::wstring::npos);
  const std::vector<std::wstring> pending = PendingDeletions();
  EXPECT_TRUE(std::any_of(pending.begin(), pending.end(),
                          [&](const std::wstring& path) { return SameText(path, held); }))
      << "pending:" << Listed(pending);
  EXPECT_TRUE(Exists(held));
  EXPECT_FALSE(Exists(installDir_ + L"Kelvora.exe"));

  holder.reset();
  RestartComputer();
  EXPECT_FALSE(Exists(held));
  EXPECT_FALSE(Exists(installDir_, PathKind::kFolder));
}

// Entries added to FList.txt that name files outside the places setup writes: by a folder
// whose name only begins like the installation folder's, and through "..". Both files stay
// and the last message names them.
TEST_F(UninstallTest, TamperedListRemovesNothingOutside) {
  Install(Language::kEnglish);
  ASSERT_FALSE(HasFailure());
  const std::wstring programFiles = SpecialFolder(CSIDL_PROGRAM_FILES) + L"\\";
  const std::wstring lookalike = programFiles + SampleProductNames().appName + L"2\\keep.txt";
  const std::wstring besides = programFiles + L"Other\\keep.txt";
  for (const std::wstring& file : {lookalike, besides}) {
    CreateDirectoryW(file.substr(0, file.find_last_of(L'\\')).c_str(), nullptr);
    WriteBytes(file, "not the product's");
  }
  std::string list = test_support::ReadBytes(installDir_ + L"FList.txt").value_or("");
  ASSERT_FALSE(list.empty());
  for (const std::wstring& entry : {L"/" + lookalike, L"/" + installDir_ + L"..\\Other\\keep.txt",
                                    L"\\" + programFiles + SampleProductNames().appName + L"2"}) {
    for (const wchar_t unit : entry + L"\r\n") {
      list.push_back(static_cast<char>(unit & 0xFF));
      list.push_back(static_cast<char>(unit >> 8));
    }
  }
  WriteBytes(installDir_ + L"FList.txt", list);

  const std::wstring text = Uninstall(Language::kEnglish);
  EXPECT_TRUE(Exists(lookalike));
  EXPECT_TRUE(Exists(besides));
  EXPECT_NE(text.find(L"Skipped, outside the places setup writes to"), std::wstring::npos)
      << Escaped(text);
  EXPECT_NE(text.find(lookalike), std::wstring::npos) << Escaped(text);
  EXPECT_FALSE(Exists(installDir_ + L"Kelvora.exe"));
}

// No: nothing changes, and the program ends with its own exit code.
TEST_F(UninstallTest, NoChangesNothing) {
  Install(Language::kEnglish);
  ASSERT_FALSE(HasFailure());
  const FolderContents installed = ContentsOf(installDir_);
  ChildProcess& uninstaller = StartUninstaller();
  Window box(nullptr);
  NextBox(uninstaller, kStepDeadline, box);
  PressDialogButton(box, IDNO);
  EXPECT_EQ(uninstaller.WaitForExit(kStepDeadline), std::optional<DWORD>(1));
  EXPECT_EQ(ContentsOf(installDir_).files, installed.files);
  EXPECT_TRUE(MachineKeyExists(UninstallKey()));
  EXPECT_TRUE(MachineString(kMakerKey, SampleProductNames().appName));
}

}  // namespace
}  // namespace kelvora::e2e
