// The installation folder on disks that fight back, the sample product installed from its real
// payload through the wizard: a small drive that fills up during the installation, a read-only
// drive, folder paths that put the files beyond MAX_PATH, reach beyond it themselves or beyond
// anything the system takes, and a folder with Persian letters. Each scenario asserts what a
// user and the system see afterwards: the box shown, the exit code, the files, links and
// records, and that nothing was written outside the installation folder and the system folder.
//
// The drives come from run_with_test_drives.sh: K: is a small tmpfs of its own, R: a read-only
// tmpfs holding one empty folder; both are made anew for every scenario, which also runs on a
// fresh prefix. Where the machine does not allow mounting, the script says so, and so does
// each scenario that needs the drives (the unit test of the installation sequence still covers
// a disk that fills up).
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "install/uninstall_entry.h"
#include "installation_walk.h"
#include "sample_payload.h"
#include "setup_run.h"
#include "setup_windows.h"
#include "system_state.h"
#include "window_checks.h"

namespace kelvora::e2e {
namespace {

namespace wz = wizard;
using test_support::Exists;
using test_support::PathKind;
using test_support::ReadBytes;

constexpr wchar_t kSmallDrive[] = L"K:\\";
constexpr wchar_t kReadOnlyDrive[] = L"R:\\";
// The folder the read-only drive holds, empty.
constexpr wchar_t kExistingFolder[] = L"R:\\Existing Folder\\";
const std::wstring kMakerKey = Wide(install::kMakerKeyPath);
const std::wstring kUninstaller = Wide(install::kUninstallerName);

constexpr char kFreshPrefixNeeded[] =
    "every scenario needs a prefix and drives of its own: run the program through "
    "tests/e2e/run_with_test_drives.sh (ctest -R e2e_disk_faults)";

// Why the machine could not give the test drives, or nothing when it could.
std::optional<std::string> DrivesNotPermitted() {
  wchar_t reason[512] = {};
  if (GetEnvironmentVariableW(L"KELVORA_TEST_DRIVES_MISSING", reason, 512) == 0) {
    return std::nullopt;
  }
  return "mounting the test drives is not permitted on this machine (" + Utf8(reason) +
         "): a disk that fills up is covered only by the unit test "
         "InstallationSequenceTest.ADiskThatFillsUpStopsTheRunAtTheArchiveThatFailed";
}

// Skips a scenario the machine cannot give its drives, saying so on the test's output; fails
// one whose drives are missing for any other reason. The caller returns when either happened.
void RequireTestDrives() {
  if (const std::optional<std::string> reason = DrivesNotPermitted()) {
    std::printf("[ NOTE     ] NOT RUN: %s\n", reason->c_str());
    GTEST_SKIP() << *reason;
  }
  for (const wchar_t* drive : {kSmallDrive, kReadOnlyDrive}) {
    ASSERT_NE(GetDriveTypeW(drive), static_cast<UINT>(DRIVE_NO_ROOT_DIR))
        << Utf8(drive) << " is not mapped: " << kFreshPrefixNeeded;
  }
}

std::uint64_t FreeBytes(const wchar_t* root) {
  ULARGE_INTEGER available{};
  if (!GetDiskFreeSpaceExW(root, &available, nullptr, nullptr)) {
    throw DriverError("cannot measure the free space of " + Utf8(root), GetLastError());
  }
  return available.QuadPart;
}

std::wstring UninstallKey() {
  return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
         SampleProductNames().appName;
}

std::wstring DesktopLink() {
  return SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\" + SampleProductNames().linkName +
         L".lnk";
}

std::wstring Group() {
  return SpecialFolder(CSIDL_PROGRAMS) + L"\\Marvestel\\" + SampleProductNames().appName;
}

// The files of both product archives, as stored.
std::set<std::wstring> ProductArchiveFiles() {
  std::set<std::wstring> files;
  for (const ArchiveEntry& entry : SampleArchiveEntries()) {
    if (entry.isFile && entry.archive != L"CompMod.pak") files.insert(entry.path);
  }
  return files;
}

// Every file and folder of drive C: outside the system folder, as paths below C:\.
std::set<std::wstring> OutsideTheSystemFolder() {
  const std::wstring system = SystemFolder().substr(3);  // "windows\system32\"
  const FolderContents all = ContentsOf(L"C:\\");
  std::set<std::wstring> paths;
  const auto keep = [&](const std::wstring& path) {
    if (!SameText((path + L"\\").substr(0, system.size()), system)) paths.insert(path);
  };
  for (const std::wstring& file : all.files) keep(file);
  for (const std::wstring& folder : all.folders) keep(folder);
  return paths;
}

// `text` as it comes back from the system's ANSI code page.
std::wstring ThroughAnsiCodePage(const std::wstring& text) {
  const int size = WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string ansi(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_ACP, 0, text.c_str(), static_cast<int>(text.size()), ansi.data(), size,
                      nullptr, nullptr);
  std::wstring back(ansi.size(), L'\0');
  back.resize(static_cast<std::size_t>(
      MultiByteToWideChar(CP_ACP, 0, ansi.c_str(), static_cast<int>(ansi.size()), back.data(),
                          static_cast<int>(back.size()))));
  return back;
}

MessageBoxInfo EnglishError(std::wstring text) {
  return {.caption = L"Error",
          .text = std::move(text),
          .buttons = {IDOK},
          .hasIcon = true,
          .rightToLeft = false};
}

class DiskFault : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth)
        << "run with a screen of 800 pixels or wider: the start-up checks need it";
    ASSERT_FALSE(MachineKeyExists(UninstallKey())) << kFreshPrefixNeeded;
  }

  void TearDown() override {
    for (ChildProcess& setup : setups_) setup.Terminate();
    setups_.clear();
  }

  // The sample's Setup.ini, asking for `megabytes` of free space.
  void RequireFreeSpace(int megabytes) const {
    const std::wstring file = payload_.Folder() + L"Setup.ini";
    std::string ini = ReadBytes(file).value_or("");
    const std::string key = "ReqFreeSpace=";
    const std::size_t at = ini.find(key);
    ASSERT_NE(at, std::string::npos) << "the sample's Setup.ini has no ReqFreeSpace";
    const std::size_t end = ini.find_first_of("\r\n", at);
    ini.replace(at, end - at, key + std::to_string(megabytes));
    WriteBytes(file, ini);
  }

  ChildProcess& StartSetup() {
    return setups_.emplace_back(ChildProcess(payload_.SetupExe(), {}, payload_.Folder()));
  }

  // A run of setup.exe led to its options page in `language`.
  Window OpenOptionsPage(ChildProcess& setup, Language language = Language::kEnglish) {
    const Window wizard = OpenWizard(setup, language);
    const std::optional<Window> box = NextFromWelcome(setup, wizard);
    EXPECT_FALSE(box) << ::testing::PrintToString(ReadMessageBox(*box));
    AcceptLicence(wizard);
    return wizard;
  }

  // The folder field given `folder` as a paste would give it; waits until the page has
  // measured the drive and Next has come on. Answers what the field then shows.
  static std::wstring PasteFolder(const Window& wizard, const std::wstring& folder) {
    const Window field = ControlOf(wizard, wz::kSetupPath);
    DWORD_PTR result = 0;
    EXPECT_TRUE(SendMessageTimeoutW(field.Handle(), WM_SETTEXT, 0,
                                    reinterpret_cast<LPARAM>(folder.c_str()), SMTO_ABORTIFHUNG,
                                    static_cast<UINT>(kStepDeadline.count()), &result));
    const Window next = ControlOf(wizard, wz::kNextBtn);
    EXPECT_TRUE(WaitUntil([&] { return next.IsEnabled(); }, kStepDeadline))
        << "Next stays off: " << Escaped(ControlOf(wizard, wz::kFreeAvailable).Text())
        << " MB free";
    return field.SentText();
  }

  // The folder field set to `folder` whole, as a paste would set it, and Next on.
  static void SetFolder(const Window& wizard, const std::wstring& folder) {
    const std::wstring shown = PasteFolder(wizard, folder);
    ASSERT_EQ(shown, folder) << "the field shows " << Escaped(shown);
  }

  // Reads the box, compares it and answers it with OK.
  static void ExpectBoxAndAnswer(const std::optional<Window>& box, const MessageBoxInfo& expected,
                                 const std::wstring& screenshot) {
    ASSERT_TRUE(box) << "no box came";
    WaitForSteadyPicture(box->ScreenRect(), Duration{2'000});
    EXPECT_EQ(ReadMessageBox(*box), expected);
    EXPECT_TRUE(ShowsStandardIcon(*box, IDI_ERROR));
    SaveScreenshot(screenshot);
    PressDialogButton(*box, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !box->Exists(); }, kStepDeadline));
  }

  // Exit before the finish page: its question answered Yes ends setup with exit code 0.
  static void ExitThroughTheQuestion(ChildProcess& setup, const Window& wizard) {
    PressButton(ControlOf(wizard, wz::kExitBtn));
    const std::optional<Window> question = WaitForDialog(setup.Id(), kStepDeadline);
    ASSERT_TRUE(question) << "Exit asked nothing";
    WaitForSteadyPicture(question->ScreenRect(), Duration{1'000});
    const MessageBoxInfo asked = ReadMessageBox(*question);
    EXPECT_EQ(asked.text, L"Setup is not completed yet, Are you sure?")
        << ::testing::PrintToString(asked);
    PressDialogButton(*question, IDYES);
    EXPECT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));
  }

  // Neither records nor the list of installed files.
  static void ExpectNoRecords(const std::wstring& installDir) {
    EXPECT_FALSE(Exists(installDir + L"FList.txt")) << "FList.txt";
    EXPECT_FALSE(Exists(installDir + L"Config.INI")) << "Config.INI";
    EXPECT_FALSE(MachineKeyExists(UninstallKey())) << "the uninstall entry";
    EXPECT_FALSE(MachineString(kMakerKey, SampleProductNames().appName)) << "the maker value";
  }

  // Neither links nor records nor the list of installed files.
  static void ExpectNothingRecorded(const std::wstring& installDir) {
    ExpectNoRecords(installDir);
    EXPECT_FALSE(Exists(DesktopLink())) << "the desktop link";
    EXPECT_FALSE(Exists(Group())) << "the program group";
  }

  // What appeared on drive C: outside the system folder since `before`.
  static std::vector<std::wstring> NewOutside(const std::set<std::wstring>& before,
                                              const std::wstring& allowedFolder = {}) {
    std::vector<std::wstring> added;
    for (const std::wstring& path : OutsideTheSystemFolder()) {
      if (before.contains(path)) continue;
      if (!allowedFolder.empty() &&
          SameText((L"C:\\" + path + L"\\").substr(0, allowedFolder.size()), allowedFolder)) {
        continue;
      }
      added.push_back(path);
    }
    return added;
  }

  // Declared in the order of their lives: setup runs end before their payload goes.
  PayloadCopy payload_;
  std::deque<ChildProcess> setups_;
};

// --- A small drive that fills up --------------------------------------------------------------

// The archive box of "KCore.pak" in each language.
MessageBoxInfo CoreArchiveBox(Language language) {
  if (language == Language::kEnglish) return EnglishError(L"Invalid archive file. (Core)");
  return {.caption = L"\u062E\u0637\u0627",
          .text =
              L"\u0641\u0627\u064A\u0644 \u0622\u0631\u0634\u064A\u0648 \u0645\u0639\u062A"
              L"\u0628\u0631 \u0646\u064A\u0633\u062A. (Core)",
          .buttons = {IDOK},
          .hasIcon = true,
          .rightToLeft = true};
}

class SmallDrive : public DiskFault, public ::testing::WithParamInterface<Language> {};

// K: has room for the free-space check; once the page has measured it, another program fills
// it up to a little more than the two copies need. "KCore.pak" then runs out of space: its
// box in the chosen language, the end of setup, nothing but the installation's own files on
// K:, and nothing on C: outside the system folder.
TEST_P(SmallDrive, FillingUpDuringTheInstallationEndsSetupWithTheArchiveBox) {
  const Language language = GetParam();
  RequireTestDrives();
  if (IsSkipped() || HasFatalFailure()) return;
  RequireFreeSpace(1);
  const std::set<std::wstring> before = OutsideTheSystemFolder();
  const std::wstring installDir = std::wstring(kSmallDrive) + SampleProductNames().appName + L"\\";

  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup, language);
  ASSERT_FALSE(HasFailure());
  SetFolder(wizard, installDir);
  ASSERT_FALSE(HasFailure());
  EXPECT_EQ(ControlOf(wizard, wz::kFreeAvailable).Text(),
            std::to_wstring(FreeBytes(kSmallDrive) / 1024 / 1024));

  // Room left for Setup.ini and unrar.dll, and less than "KCore.pak" unpacks.
  const std::uint64_t copies = ReadBytes(payload_.Folder() + L"unrar.dll")->size() + 64 * 1024;
  const std::uint64_t free = FreeBytes(kSmallDrive);
  ASSERT_GT(free, copies);
  WriteBytes(std::wstring(kSmallDrive) + L"filler.bin", std::string(free - copies, 'f'));
  ASSERT_LE(FreeBytes(kSmallDrive), copies);

  const InstallationRun run = RunInstallation(setup, wizard);
  ASSERT_EQ(run.end, InstallationEnd::kMessageBox) << NameOf(run.end);
  ExpectBoxAndAnswer(run.box, CoreArchiveBox(language), L"disk-full-box-" + TagOf(language));
  EXPECT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));

  // On K: only the filler and the installation folder, holding the copies and what of
  // "KCore.pak" found room.
  EXPECT_EQ(ContentsOf(kSmallDrive).files.size(),
            ContentsOf(installDir).files.size() + 1);  // + the filler
  std::set<std::wstring> possible = ProductArchiveFiles();
  possible.insert({L"Setup.ini", L"unrar.dll"});
  for (const std::wstring& file : ContentsOf(installDir).files) {
    EXPECT_TRUE(possible.contains(file)) << "not from the payload: " << Utf8(file);
  }
  ExpectNothingRecorded(installDir);
  for (const std::wstring& path : NewOutside(before)) {
    ADD_FAILURE() << "written outside the installation and system folders: C:\\" << Utf8(path);
  }
}

INSTANTIATE_TEST_SUITE_P(Language, SmallDrive,
                         ::testing::Values(Language::kEnglish, Language::kPersian),
                         [](const auto& info) { return NameOf(info.param); });

// --- A read-only drive ------------------------------------------------------------------------

struct ReadOnlyCase {
  const char* name;
  std::wstring folder;
  std::wstring message;
};

void PrintTo(const ReadOnlyCase& c, std::ostream* out) { *out << c.name; }

class ReadOnlyDrive : public DiskFault, public ::testing::WithParamInterface<ReadOnlyCase> {};

// The folder can be neither made nor removed: the page's box, the options page stays with the
// field ready for another folder, nothing is written anywhere; Exit leads out.
TEST_P(ReadOnlyDrive, RefusesTheFolderAndWritesNothing) {
  RequireTestDrives();
  if (IsSkipped() || HasFatalFailure()) return;
  const ReadOnlyCase& c = GetParam();
  RequireFreeSpace(1);
  const std::set<std::wstring> before = OutsideTheSystemFolder();
  const std::set<std::wstring> systemBefore = ContentsOf(SystemFolder()).files;
  const FolderContents driveBefore = ContentsOf(kReadOnlyDrive);

  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup);
  ASSERT_FALSE(HasFailure());
  SetFolder(wizard, c.folder);
  ASSERT_FALSE(HasFailure());
  const InstallationRun run = RunInstallation(setup, wizard);
  ASSERT_EQ(run.end, InstallationEnd::kMessageBox) << NameOf(run.end);
  EXPECT_FALSE(run.progressViewShown);
  ExpectBoxAndAnswer(run.box, EnglishError(c.message),
                     L"read-only-drive-" + std::wstring(c.name, c.name + std::strlen(c.name)));

  EXPECT_TRUE(ControlOf(wizard, wz::kOptPanel).IsVisible()) << "the options page went";
  EXPECT_EQ(ControlOf(wizard, wz::kSetupPath).SentText(), c.folder);
  EXPECT_TRUE(setup.IsRunning());
  ExitThroughTheQuestion(setup, wizard);

  const FolderContents driveAfter = ContentsOf(kReadOnlyDrive);
  EXPECT_EQ(driveAfter.files, driveBefore.files);
  EXPECT_EQ(driveAfter.folders, driveBefore.folders);
  EXPECT_EQ(ContentsOf(SystemFolder()).files, systemBefore) << "the system folder changed";
  ExpectNothingRecorded(c.folder);
  for (const std::wstring& path : NewOutside(before)) {
    ADD_FAILURE() << "written on C:: " << Utf8(path);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Folder, ReadOnlyDrive,
    ::testing::Values(
        ReadOnlyCase{"New", L"R:\\Kelvora Dictionary\\",
                     L"Error creating the specified folder. Please change the installation path."},
        ReadOnlyCase{"ExistingAndEmpty", kExistingFolder,
                     L"Error deleting the specified folder because it is not empty. Please "
                     L"change the installation path."}),
    [](const auto& info) { return std::string(info.param.name); });

// Every file below `folder` (with its trailing backslash), relative to it: paths of any length,
// read through the system's "\\\\?\\" form.
std::set<std::wstring> FilesOfAnyPathLength(const std::wstring& folder,
                                            const std::wstring& below = {}) {
  std::set<std::wstring> files;
  WIN32_FIND_DATAW found{};
  const HANDLE search = FindFirstFileW((L"\\\\?\\" + folder + below + L"*").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return files;
  do {
    const std::wstring name = found.cFileName;
    if (name == L"." || name == L"..") continue;
    if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
      files.merge(FilesOfAnyPathLength(folder, below + name + L"\\"));
    } else {
      files.insert(below + name);
    }
  } while (FindNextFileW(search, &found));
  FindClose(search);
  return files;
}

// Whether `path` is a folder above `installDir` (made for it), a link of the installation or
// one of the links' folders.
bool IsAboveOrLink(const std::wstring& installDir, const std::wstring& path) {
  return SameText(installDir.substr(0, path.size() + 1), path + L"\\") ||
         SameText(path, DesktopLink()) ||
         SameText(path.substr(0, std::min(path.size(), Group().size())), Group()) ||
         SameText(path, SpecialFolder(CSIDL_PROGRAMS) + L"\\Marvestel");
}

// --- Folders a user may choose ----------------------------------------------------------------

struct FolderCase {
  const char* name;
  std::wstring installDir;  // with its trailing backslash
};

void PrintTo(const FolderCase& c, std::ostream* out) { *out << c.name; }

class UnusualFolder : public DiskFault, public ::testing::WithParamInterface<FolderCase> {};

// The installation completes: every file in place, the links lead into the folder, the
// uninstall entry, the maker's value and the list name it as it is; nothing on C: outside it
// and the system folder but the links.
TEST_P(UnusualFolder, InstallsCompletelyAndRecordsTheFolderAsItIs) {
  const std::wstring& installDir = GetParam().installDir;
  const ProductNames& names = SampleProductNames();
  // The deepest file of the sample: "Data\Sounds\readme.txt".
  if (std::string_view(GetParam().name).ends_with("MaxPath")) {
    ASSERT_GE(installDir.size() + 22, std::size_t{MAX_PATH}) << "not beyond MAX_PATH";
  }
  const std::set<std::wstring> before = OutsideTheSystemFolder();

  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup);
  ASSERT_FALSE(HasFailure());
  SetFolder(wizard, installDir);
  ASSERT_FALSE(HasFailure());
  const InstallationRun run = RunInstallation(setup, wizard);
  ASSERT_EQ(run.end, InstallationEnd::kFinishPage)
      << NameOf(run.end)
      << (run.box ? ": " + ::testing::PrintToString(ReadMessageBox(*run.box)) : std::string());
  SaveScreenshot(L"unusual-folder-finish-" +
                     std::wstring(GetParam().name, GetParam().name + std::strlen(GetParam().name)),
                 wizard.ScreenRect());
  SetChecked(wizard, wz::kEndRunChk, false);
  PressButton(ControlOf(wizard, wz::kExitBtn));
  EXPECT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));

  std::set<std::wstring> expected = ProductArchiveFiles();
  expected.insert({L"Setup.ini", L"unrar.dll", L"Config.INI", L"FList.txt"});
  EXPECT_EQ(ContentsOf(installDir).files, expected);
  for (const ArchiveEntry& entry : SampleArchiveEntries()) {
    if (!entry.isFile || entry.archive == L"CompMod.pak") continue;
    EXPECT_EQ(ReadBytes(installDir + entry.path), ReadBytes(SampleSourceOf(entry)))
        << Utf8(entry.path);
  }
  // The system keeps a link's target as its location in the ANSI code page (Wine does, and
  // with it a code page without Persian letters turns them into "?"); the working folder it
  // keeps as UTF-16.
  const std::wstring target = ThroughAnsiCodePage(installDir + names.linkExe);
  if (target != installDir + names.linkExe) {
    std::printf("[ INFO     ] the links' targets pass the ANSI code page: %s\n",
                Escaped(target).c_str());
  }
  for (const std::wstring& file : {DesktopLink(), Group() + L"\\" + names.linkName + L".lnk"}) {
    const std::optional<LinkInfo> link = ReadLink(file);
    ASSERT_TRUE(link) << "no link " << Escaped(file);
    EXPECT_EQ(Escaped(link->target), Escaped(target));
    EXPECT_EQ(Escaped(link->workingFolder), Escaped(installDir));
  }
  EXPECT_EQ(Escaped(MachineString(UninstallKey(), L"UninstallString").value_or(L"(none)")),
            Escaped(installDir + kUninstaller));
  EXPECT_EQ(Escaped(MachineString(kMakerKey, names.appName).value_or(L"(none)")),
            Escaped(installDir));
  const std::optional<ListFile> list = ReadListFile(installDir + L"FList.txt");
  ASSERT_TRUE(list) << "no FList.txt";
  EXPECT_TRUE(list->wellFormed);
  for (const std::wstring& entry :
       {L"\\" + installDir, L"/" + installDir + L"FList.txt", L"/" + installDir + names.linkExe}) {
    EXPECT_NE(std::find(list->entries.begin(), list->entries.end(), entry), list->entries.end())
        << "FList.txt lacks " << Escaped(entry);
  }

  // Besides the folder itself: the folders made above it, the links and their folders.
  for (const std::wstring& path : NewOutside(before, installDir)) {
    const std::wstring full = L"C:\\" + path;
    EXPECT_TRUE(IsAboveOrLink(installDir, full))
        << "written outside the installation and system folders: " << Escaped(full);
  }
}

// A folder path of `length` characters with its trailing backslash, below C:\.
std::wstring FolderOfLength(std::size_t length) {
  std::wstring folder = L"C:\\";
  while (folder.size() < length) {
    const std::size_t room = length - folder.size();
    // Levels of up to 60 characters, each with its backslash; never a level of one letter.
    const std::size_t level = room > 61 ? 60 : room - 1;
    folder += std::wstring(level, static_cast<wchar_t>(L'a' + folder.size() % 26)) + L"\\";
  }
  return folder;
}

INSTANTIATE_TEST_SUITE_P(
    Folder, UnusualFolder,
    ::testing::Values(
        // "Kelvora Dictionary" in Persian, with the Persian keheh U+06A9 and yeh U+06CC.
        FolderCase{"Persian",
                   L"C:\\Program Files\\\u0641\u0631\u0647\u0646\u06AF "
                   L"\u06A9\u0644\u0648\u0631\u0627 \u06CC\u06A9\\"},
        // The deepest files of the product lie beyond MAX_PATH.
        FolderCase{"FilesBeyondMaxPath", FolderOfLength(240)}),
    [](const auto& info) { return std::string(info.param.name); });

// A folder path longer than any the system takes (32,767 characters): as much of it as the
// field takes is tried, the levels the system can make are made, and then the page's box; the
// options page stays, nothing but those empty levels is written, and Exit leads out.
TEST_F(DiskFault, AFolderLongerThanTheSystemTakesIsRefused) {
  const std::wstring folder = FolderOfLength(33'000);
  const std::set<std::wstring> before = OutsideTheSystemFolder();

  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup);
  ASSERT_FALSE(HasFailure());
  const std::wstring shown = PasteFolder(wizard, folder);
  ASSERT_FALSE(HasFailure());
  std::printf("[ FIGURE   ] the folder field took %zu of %zu characters\n", shown.size(),
              folder.size());
  EXPECT_TRUE(folder.starts_with(shown.substr(0, shown.size() - 1))) << "not the text given";

  const InstallationRun run = RunInstallation(setup, wizard);
  ASSERT_EQ(run.end, InstallationEnd::kMessageBox) << NameOf(run.end);
  EXPECT_FALSE(run.progressViewShown);
  ExpectBoxAndAnswer(run.box,
                     EnglishError(L"Error creating the specified folder. Please change the "
                                  L"installation path."),
                     L"folder-too-long-box-en");
  EXPECT_TRUE(ControlOf(wizard, wz::kOptPanel).IsVisible()) << "the options page went";
  ExitThroughTheQuestion(setup, wizard);

  ExpectNothingRecorded(folder);
  for (const std::wstring& path : NewOutside(before)) {
    const std::wstring full = L"C:\\" + path;
    EXPECT_TRUE(SameText(shown.substr(0, full.size() + 1), full + L"\\"))
        << "written outside the folder's levels: " << Escaped(full.substr(0, 80));
  }
}

// A folder path beyond MAX_PATH itself. The system makes the folder and the archives unpack
// into it, but the profile writer takes no path that long: writing Config.INI, the first of
// the records, raises the system's error. Its box, captioned with the program's title; the
// progress page stays with Exit on, which leads out through its question. Everything before
// the records is in place; no record and no list; nothing outside the folders it made, the
// links and the system folder.
TEST_F(DiskFault, AFolderBeyondMaxPathStopsAtTheRecordsWithTheSystemsError) {
  const std::wstring installDir = FolderOfLength(300);
  const std::set<std::wstring> before = OutsideTheSystemFolder();

  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup);
  ASSERT_FALSE(HasFailure());
  SetFolder(wizard, installDir);
  ASSERT_FALSE(HasFailure());
  const InstallationRun run = RunInstallation(setup, wizard);
  ASSERT_EQ(run.end, InstallationEnd::kMessageBox) << NameOf(run.end);
  WaitForSteadyPicture(run.box->ScreenRect(), Duration{2'000});
  const MessageBoxInfo box = ReadMessageBox(*run.box);
  EXPECT_EQ(box.caption, wz::kCaption);
  EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
  EXPECT_NE(box.text.find(L"Code: 3."), std::wstring::npos) << Escaped(box.text);
  SaveScreenshot(L"folder-beyond-max-path-box-en");
  PressDialogButton(*run.box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return !run.box->Exists(); }, kStepDeadline)) << "the box stays";
  const Window exit = ControlOf(wizard, wz::kExitBtn);
  EXPECT_TRUE(WaitUntil([&] { return exit.IsEnabled(); }, kStepDeadline)) << "Exit stays off";
  EXPECT_TRUE(ShowsProgressView(wizard));
  ExitThroughTheQuestion(setup, wizard);

  std::set<std::wstring> expected = ProductArchiveFiles();
  expected.insert({L"Setup.ini", L"unrar.dll"});
  EXPECT_EQ(FilesOfAnyPathLength(installDir), expected);
  ExpectNoRecords(installDir);
  for (const std::wstring& path : NewOutside(before, installDir)) {
    const std::wstring full = L"C:\\" + path;
    EXPECT_TRUE(IsAboveOrLink(installDir, full))
        << "written outside the installation and system folders: " << Escaped(full);
  }
}

}  // namespace
}  // namespace kelvora::e2e
