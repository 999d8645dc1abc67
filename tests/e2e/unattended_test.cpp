// Unattended runs of setup.exe and UnInst.exe, started as a deployment tool starts them: a whole
// command line with its switches, nobody at the screen. What is checked is what the system holds
// afterwards, the exit code, and every window the programs showed meanwhile (their top-level
// windows looked at every 50 ms):
//   - /VERYSILENT installs what the wizard installs: the records of both installations (each on
//     a prefix of its own) are compared, and no window shows at any moment;
//   - /SILENT shows the wizard's progress view and nothing else;
//   - /DIR, /LANG, /NOICONS and /NODESKTOPICON, mixed with "-" and other letter cases;
//   - the failures Wine can bring about, each with its exit code, no window and its log line
//     (bad switches, an unwritable log, a damaged archive, a missing payload file, an unusable
//     Setup.ini, a running product, a folder not empty or that cannot be made, a folder on a
//     drive that does not exist or on a network share, a registry value
//     that cannot be written, two copies started together, a capture component held open, a
//     second run after a complete one, a small drive);
//   - a screen too small for the wizard: an unattended run needs none and installs;
//   - a bad switch in an interactive run: a box that names it, nothing written;
//   - the uninstall entry's quiet command run as it stands: the product gone, no question, 0;
//     UnInst.exe /VERYSILENT with a file of the product in use: no window, 3010; and with an
//     uninstall entry the system refuses to delete: 1603, the entry left.
//
// Every test is one scenario on a Wine prefix of its own (run_on_fresh_prefixes.sh). The
// expectations come from the sample (its Setup.ini, the archives' listing, its sources) and from
// the wizard's own installation, never from what setup.exe says.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "install/uninstall_entry.h"
#include "installation_record.h"
#include "installation_walk.h"
#include "platform/win32/scoped_handles.h"
#include "sample_payload.h"
#include "setup_run.h"
#include "setup_windows.h"
#include "support/named_event.h"
#include "system_state.h"
#include "unattended_run.h"

namespace kelvora::e2e {
namespace {

namespace wz = wizard;
using test_support::Exists;
using test_support::PathKind;
using test_support::ReadBytes;

// --- The exit codes of unattended runs ----------------------------------------------------------

constexpr DWORD kInstalled = 0;
constexpr DWORD kBadSwitch = 87;
constexpr DWORD kTooLittleSpace = 112;
constexpr DWORD kProductRunning = 170;
constexpr DWORD kRestartRequired = 350;
constexpr DWORD kFailed = 1603;  // also: the folder refused
constexpr DWORD kAnotherCopyRuns = 1618;
constexpr DWORD kPayloadInvalid = 1620;
constexpr DWORD kAlreadyInstalled = 1638;
// UnInst.exe: removed, or removed with something left for the restart.
constexpr DWORD kRemoved = 0;
constexpr DWORD kRemovedAfterRestart = 3010;
// UnInst.exe: something of the product could be neither removed nor marked for the restart.
constexpr DWORD kRemovalIncomplete = 1603;

// A whole installation under Wine takes seconds; only a hung program reaches these.
constexpr Duration kInstallDeadline{180'000};
constexpr Duration kQuickDeadline{30'000};

constexpr char kFreshPrefixNeeded[] =
    "every scenario needs a prefix of its own without the product: run the program through "
    "tests/e2e/run_on_fresh_prefixes.sh (ctest -R e2e_unattended)";

// The records of the two installations compared, kept between scenarios as artefacts.
constexpr wchar_t kWizardRecord[] = L"unattended-baseline-wizard-fa.txt";
constexpr wchar_t kVerySilentRecord[] = L"unattended-verysilent-fa.txt";

// --- Where an installation puts things ----------------------------------------------------------

constexpr wchar_t kMakerFolder[] = L"Marvestel";
// The two extra links of the program group have these Persian names in both languages.
constexpr wchar_t kUninstallLinkName[] = L"\u0628\u0627\u0632 \u0646\u0635\u0628.lnk";
constexpr wchar_t kHelpLinkName[] = L"\u0631\u0627\u0647\u0646\u0645\u0627.lnk";
const std::wstring kUninstaller = Wide(install::kUninstallerName);

std::wstring ProposedInstallDir() {
  return SpecialFolder(CSIDL_PROGRAM_FILES) + L"\\" + SampleProductNames().appName + L"\\";
}
std::wstring MakerFolder() { return SpecialFolder(CSIDL_PROGRAMS) + L"\\" + kMakerFolder; }
std::wstring Group() { return MakerFolder() + L"\\" + SampleProductNames().appName; }
std::wstring DesktopLink() {
  return SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY) + L"\\" + SampleProductNames().linkName +
         L".lnk";
}
std::wstring UserDesktopLink() {
  return SpecialFolder(CSIDL_DESKTOPDIRECTORY) + L"\\" + SampleProductNames().linkName + L".lnk";
}

std::vector<ArchiveEntry> FilesOf(std::wstring_view archive) {
  std::vector<ArchiveEntry> files;
  for (const ArchiveEntry& entry : SampleArchiveEntries()) {
    if (entry.archive == archive && entry.isFile) files.push_back(entry);
  }
  return files;
}

// The files a complete installation leaves in its folder: both product archives, the two copies
// from the payload, and the two files setup writes.
std::set<std::wstring> ExpectedInstalledFiles() {
  std::set<std::wstring> files = {L"Setup.ini", L"unrar.dll", L"Config.INI", L"FList.txt"};
  for (const wchar_t* archive : {L"KCore.pak", L"KData.pak"}) {
    for (const ArchiveEntry& entry : FilesOf(archive)) files.insert(entry.path);
  }
  return files;
}

std::wstring WithoutTrailingBackslash(std::wstring path) {
  if (path.ends_with(L'\\')) path.pop_back();
  return path;
}

// --- The boxes an interactive run would show, as the log names them -----------------------------

std::wstring PayloadBoxLine() {
  return MessageBoxLine(
      L"Error",
      L"Setup files were not found, modified or damaged.\r\n\r\nTerminating application...");
}
std::wstring RunningProductBoxLine() {
  return MessageBoxLine(L"Error",
                        L"Kelvora smart dictionary is currently running, Quit from all Kelvora "
                        L"smart dictionaries and try again.\r\n\r\nTerminating application...");
}
// Persian, as shipped (the Arabic yeh U+064A).
std::wstring ConfigurationBoxLine() {
  return MessageBoxLine(
      L"\u062E\u0637\u0627",
      L"\u0628\u0631\u0646\u0627\u0645\u0647 \u0646\u0635\u0628 \u0642\u0627\u062F\u0631 "
      L"\u0628\u0647 \u062E\u0648\u0627\u0646\u062F\u0646 \u0645\u0642\u0627\u062F\u064A\u0631 "
      L"\u0635\u062D\u064A\u062D \u0646\u064A\u0633\u062A.");
}
std::wstring FolderNotEmptyBoxLine() {
  return MessageBoxLine(L"Error",
                        L"Error deleting the specified folder because it is not empty. Please "
                        L"change the installation path.");
}
std::wstring FolderNotMadeBoxLine() {
  return MessageBoxLine(
      L"Error", L"Error creating the specified folder. Please change the installation path.");
}
std::wstring InvalidArchiveBoxLine(const std::wstring& tag) {
  return MessageBoxLine(L"Error", L"Invalid archive file. " + tag);
}
std::wstring AlreadyInstalledBoxLine() {
  return MessageBoxLine(L"Error", L"You have already installed this product.");
}
std::wstring RestartInfoBoxLine() {
  return MessageBoxLine(
      L"Info",
      L"Because you have another version(s) of kelvora dictionary installed, Some files need to "
      L"be intialized.\r\nIf this is not the first time you see this message, then please "
      L"restart your computer and\r\nrun Setup again.");
}

// --- Reading a run's log ------------------------------------------------------------------------

std::string Shown(const RunLog& log) { return "\nthe log:\n" + log.raw; }

bool HasLine(const RunLog& log, const std::wstring& line) {
  return std::find(log.texts.begin(), log.texts.end(), line) != log.texts.end();
}

bool HasLineStartingWith(const RunLog& log, std::wstring_view start, std::wstring_view holding) {
  return std::any_of(log.texts.begin(), log.texts.end(), [&](const std::wstring& text) {
    return text.starts_with(start) && text.find(holding) != std::wstring::npos;
  });
}

// How the log says a run ended: its last line is "Exit code <n>: <plain words>".
::testing::AssertionResult EndsWithExitCode(const RunLog& log, DWORD code) {
  if (log.texts.empty()) return ::testing::AssertionFailure() << "an empty log" << Shown(log);
  const std::wstring start = L"Exit code " + std::to_wstring(code) + L": ";
  const std::wstring& last = log.texts.back();
  if (!last.starts_with(start) || last.size() == start.size()) {
    return ::testing::AssertionFailure() << "the last line is \"" << Escaped(last) << "\", not \""
                                         << Escaped(start) << "<words>\"" << Shown(log);
  }
  return ::testing::AssertionSuccess();
}

// --- The fixture --------------------------------------------------------------------------------

// The links an installation was asked for.
struct Links {
  bool desktop = true;  // on the all-users desktop
  bool group = true;    // the program group
};

// How a run of a program went: its exit code (nothing: still running at the deadline, then
// ended) and how long it took.
struct RunEnd {
  std::optional<DWORD> exitCode;
  Duration elapsed{0};
};

class UnattendedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    started_ = std::chrono::steady_clock::now();
    CheckScreen();
    if (HasFatalFailure() || IsSkipped()) return;
    ASSERT_FALSE(MachineKeyExists(SampleUninstallKey())) << kFreshPrefixNeeded;
    ASSERT_FALSE(Exists(ProposedInstallDir(), PathKind::kFolder)) << kFreshPrefixNeeded;
    for (const std::wstring& name : CaptureComponentNames()) {
      ASSERT_FALSE(Exists(SystemFolder() + name)) << kFreshPrefixNeeded;
    }
  }

  // The scenarios need a screen that meets setup's requirements.
  virtual void CheckScreen() {
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth)
        << "run with a screen of 800 pixels or wider: the start-up checks need it";
  }

  void TearDown() override {
    for (CommandRun& run : runs_) run.Terminate();
    runs_.clear();
    holder_.reset();
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::printf(
        "[ FIGURE   ] scenario %s.%s: %.1f s\n", info->test_suite_name(), info->name(),
        Seconds(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - started_)));
    std::fflush(stdout);
  }

  static double Seconds(Duration duration) {
    return static_cast<double>(duration.count()) / 1000.0;
  }

  // A log file of this scenario's own, in a folder that exists.
  std::wstring LogFile(const std::wstring& name) const { return logs_ / name; }

  // setup.exe's command line with `switches` as an administrator types them.
  std::wstring SetupCommand(const std::wstring& switches) const {
    return L"\"" + payload_.SetupExe() + L"\" " + switches;
  }

  CommandRun& StartSetup(const std::wstring& switches) {
    return runs_.emplace_back(SetupCommand(switches), payload_.Folder());
  }

  // Notes the windows of setup.exe and of the registration tool it starts.
  void LookAtSetup(const CommandRun& setup) {
    watch_.Look(setup.Id(), L"setup.exe");
    watch_.LookAtEvery(L"regsvr32.exe");
  }

  // Runs setup.exe with `switches` to its end, noting every window it shows; `onPoll` is called
  // with it on every look.
  RunEnd RunSetup(const std::wstring& switches, Duration deadline = kInstallDeadline,
                  const std::function<void(const CommandRun&)>& onPoll = {}) {
    CommandRun& setup = StartSetup(switches);
    const auto started = std::chrono::steady_clock::now();
    FollowToEnd(
        {&setup},
        [&] {
          LookAtSetup(setup);
          if (onPoll) onPoll(setup);
        },
        deadline);
    const RunEnd end{.exitCode = setup.ExitCode(),
                     .elapsed = std::chrono::duration_cast<Duration>(
                         std::chrono::steady_clock::now() - started)};
    std::printf("[ FIGURE   ] setup.exe %s: exit code %s after %.1f s\n", Utf8(switches).c_str(),
                end.exitCode ? std::to_string(*end.exitCode).c_str() : "none (ended by the test)",
                Seconds(end.elapsed));
    std::fflush(stdout);
    return end;
  }

  // The log a run wrote; a failure when there is none.
  RunLog LogOf(const std::wstring& file) const {
    const std::optional<RunLog> log = ReadRunLog(file);
    if (!log) {
      ADD_FAILURE() << "no log at " << Utf8(file);
      return {};
    }
    EXPECT_TRUE(log->malformed.empty())
        << "lines not of the form \"[<ms> ms] <text>\":" << Shown(*log);
    return *log;
  }

  // No window of setup.exe (or of a program it started) showed at any moment.
  void ExpectNoWindow() const {
    EXPECT_TRUE(watch_.Seen().empty()) << "windows shown:" << Described(watch_.Seen());
  }

  // Nothing of the product anywhere: no folder, no components, no links, no records.
  void ExpectNothingWritten(const std::wstring& installDir = ProposedInstallDir()) const {
    EXPECT_FALSE(Exists(installDir)) << Utf8(installDir);
    for (const std::wstring& name : CaptureComponentNames()) {
      EXPECT_FALSE(Exists(SystemFolder() + name)) << Utf8(name);
    }
    ExpectNoLinksAndNoRecords();
  }

  static void ExpectNoLinksAndNoRecords() {
    EXPECT_FALSE(Exists(DesktopLink())) << "the desktop link";
    EXPECT_FALSE(Exists(UserDesktopLink())) << "a desktop link on the user's desktop";
    EXPECT_FALSE(Exists(MakerFolder())) << "the program group";
    EXPECT_FALSE(MachineKeyExists(SampleUninstallKey())) << "the uninstall entry";
    EXPECT_FALSE(MachineString(MakerKey(), SampleProductNames().appName)) << "the maker value";
  }

  // The product complete in `installDir`: its files each as the sample has it, Config.INI in
  // `lang` ("E" or "P"), the records naming the folder, the links as asked for and FList.txt
  // listing them and nothing in another folder.
  void ExpectInstalled(const std::wstring& installDir, const wchar_t* lang,
                       const Links& links = {}) const {
    const bool desktopLink = links.desktop;
    const bool group = links.group;
    const ProductNames& names = SampleProductNames();
    EXPECT_EQ(ContentsOf(installDir).files, ExpectedInstalledFiles());
    for (const wchar_t* archive : {L"KCore.pak", L"KData.pak"}) {
      for (const ArchiveEntry& entry : FilesOf(archive)) {
        EXPECT_EQ(ReadBytes(installDir + entry.path), ReadBytes(SampleSourceOf(entry)))
            << Utf8(entry.path) << " differs from the sample's";
      }
    }
    for (const ArchiveEntry& entry : FilesOf(L"CompMod.pak")) {
      EXPECT_EQ(ReadBytes(SystemFolder() + entry.path), ReadBytes(SampleSourceOf(entry)))
          << Utf8(entry.path) << " in the system folder";
    }
    for (const auto& [server, clsid] : SampleServers()) {
      const std::optional<std::wstring> registered =
          MachineString(L"Software\\Classes\\CLSID\\" + clsid + L"\\InprocServer32", L"");
      EXPECT_TRUE(registered && SameText(*registered, SystemFolder() + server))
          << Utf8(server) << " is registered as " << Utf8(registered.value_or(L"nothing"));
    }
    EXPECT_EQ(IniValue(installDir + L"Config.INI", L"UI", L"Lang"), std::wstring(lang));
    EXPECT_EQ(MachineString(SampleUninstallKey(), L"UninstallString"), installDir + kUninstaller);
    EXPECT_EQ(MachineString(SampleUninstallKey(), L"DisplayIcon"), installDir + names.linkExe);
    EXPECT_EQ(MachineString(MakerKey(), names.appName), installDir);

    const std::optional<LinkInfo> desktop = ReadLink(DesktopLink());
    EXPECT_EQ(desktop.has_value(), desktopLink) << "the desktop link";
    if (desktop) {
      EXPECT_EQ(desktop->target, installDir + names.linkExe);
    }
    EXPECT_FALSE(Exists(UserDesktopLink())) << "a link on the user's desktop";
    EXPECT_EQ(Exists(MakerFolder(), PathKind::kFolder), group) << "the maker's program folder";
    if (group) {
      const std::optional<LinkInfo> product = ReadLink(Group() + L"\\" + names.linkName + L".lnk");
      EXPECT_TRUE(product && product->target == installDir + names.linkExe) << "the group's link";
      const std::optional<LinkInfo> uninstaller = ReadLink(Group() + L"\\" + kUninstallLinkName);
      EXPECT_TRUE(uninstaller && uninstaller->target == installDir + kUninstaller)
          << "the uninstaller's link";
      EXPECT_TRUE(Exists(Group() + L"\\" + kHelpLinkName)) << "the help's link";
    }

    const std::optional<ListFile> list = ReadListFile(installDir + L"FList.txt");
    ASSERT_TRUE(list) << "no FList.txt";
    const auto listed = [&](const std::function<bool(const std::wstring&)>& matches) {
      return std::any_of(list->entries.begin(), list->entries.end(),
                         [&](const std::wstring& entry) { return matches(entry.substr(1)); });
    };
    EXPECT_TRUE(listed([&](const std::wstring& path) { return path == installDir; }))
        << "FList.txt does not list the folder";
    EXPECT_EQ(listed([&](const std::wstring& path) { return SameText(path, DesktopLink()); }),
              desktopLink)
        << "FList.txt and the desktop link";
    EXPECT_EQ(listed([&](const std::wstring& path) { return path.starts_with(MakerFolder()); }),
              group)
        << "FList.txt and the program group";
    if (!SameText(installDir, ProposedInstallDir())) {
      EXPECT_FALSE(listed([&](const std::wstring& path) {
        return path.starts_with(ProposedInstallDir());
      })) << "FList.txt lists the proposed folder";
      EXPECT_FALSE(Exists(ProposedInstallDir())) << "the proposed folder was made";
    }
  }

  // The values an unattended deployment reads from the uninstall entry.
  void ExpectDeploymentValues(const std::wstring& installDir) const {
    const std::wstring key = SampleUninstallKey();
    const std::wstring date = MachineString(key, L"InstallDate").value_or(L"missing");
    EXPECT_TRUE(date == today_ || date == TodayAsInstallDate())
        << "InstallDate " << Utf8(date) << ", today " << Utf8(today_);
    // The folder, with or without its trailing backslash.
    const std::optional<std::wstring> location = MachineString(key, L"InstallLocation");
    EXPECT_EQ(location ? WithoutTrailingBackslash(*location) : L"missing",
              WithoutTrailingBackslash(installDir));
    EXPECT_EQ(MachineDword(key, L"NoModify"), std::optional<DWORD>(1));
    EXPECT_EQ(MachineDword(key, L"NoRepair"), std::optional<DWORD>(1));
    EXPECT_EQ(MachineString(key, L"QuietUninstallString"),
              L"\"" + installDir + kUninstaller + L"\" /SILENT");
    const std::optional<std::wstring> about = MachineString(key, L"URLInfoAbout");
    EXPECT_TRUE(about && !about->empty()) << "URLInfoAbout";
    // Version and maker only from Setup.ini's [Setup] keys.
    const std::wstring setupIni = payload_.Folder() + L"Setup.ini";
    EXPECT_EQ(MachineString(key, L"DisplayVersion"), IniValue(setupIni, L"Setup", L"Version"));
    EXPECT_EQ(MachineString(key, L"Publisher"), IniValue(setupIni, L"Setup", L"Publisher"));

    // The size of what was installed, in kilobytes: the folder's files, at most with the
    // capture components besides.
    std::uint64_t folderBytes = 0;
    const FolderContents installed = ContentsOf(installDir);
    for (const std::wstring& file : installed.files) {
      folderBytes += ReadBytes(installDir + file).value_or("").size();
    }
    std::uint64_t componentBytes = 0;
    for (const std::wstring& name : CaptureComponentNames()) {
      componentBytes += ReadBytes(SystemFolder() + name).value_or("").size();
    }
    const std::optional<DWORD> size = MachineDword(key, L"EstimatedSize");
    ASSERT_TRUE(size) << "no REG_DWORD EstimatedSize";
    std::printf(
        "[ FIGURE   ] EstimatedSize %lu KB; the folder holds %llu KB, the components %llu "
        "KB\n",
        static_cast<unsigned long>(*size), static_cast<unsigned long long>(folderBytes / 1024),
        static_cast<unsigned long long>(componentBytes / 1024));
    EXPECT_GE(*size, folderBytes * 9 / 10 / 1024) << "EstimatedSize below the folder's size";
    EXPECT_LE(*size, (folderBytes + componentBytes) * 11 / 10 / 1024 + installed.files.size() + 64)
        << "EstimatedSize above what was installed";
  }

  // The older set of the capture components in the system folder, read-only, hidden and system,
  // its two servers registered: the sample's components with a few bytes more.
  void InstallOlderComponents() const {
    const std::wstring system = SystemFolder();
    for (const ArchiveEntry& entry : FilesOf(L"CompMod.pak")) {
      const std::optional<std::string> bytes = ReadBytes(SampleSourceOf(entry));
      ASSERT_TRUE(bytes) << Utf8(entry.path);
      WriteBytes(system + entry.path, *bytes + "older version");
      ASSERT_TRUE(SetFileAttributesW((system + entry.path).c_str(), FILE_ATTRIBUTE_READONLY |
                                                                        FILE_ATTRIBUTE_HIDDEN |
                                                                        FILE_ATTRIBUTE_SYSTEM));
    }
    for (const auto& [server, clsid] : SampleServers()) {
      const ChildProcess regsvr32(system + L"regsvr32.exe", {L"/s", system + server});
      ASSERT_EQ(regsvr32.WaitForExit(), std::optional<DWORD>(0)) << Utf8(server);
    }
  }

  // Runs the uninstaller's command line as it stands, to its end, and checks the removal: exit
  // code `expectedCode`; the links, uninstall entry and maker value gone; of the product's files
  // only those waiting for the restart left, and after the restart nothing. The uninstaller
  // cannot delete its own running file, nor the folder that holds it: those two always wait for
  // the restart and alone give 0; 3010 says that other files of the product were in use.
  // Answers the windows it showed.
  std::vector<SeenWindow> RemoveWith(const std::wstring& command, const std::wstring& installDir,
                                     DWORD expectedCode) {
    CommandRun& uninstaller = runs_.emplace_back(command, std::wstring());
    const auto started = std::chrono::steady_clock::now();
    WindowWatch windows;
    const bool ended = FollowToEnd(
        {&uninstaller}, [&] { windows.Look(uninstaller.Id(), L"UnInst.exe"); }, kInstallDeadline);
    const std::optional<DWORD> code = uninstaller.ExitCode();
    std::printf(
        "[ FIGURE   ] %s: exit code %s after %.1f s\n", Utf8(command).c_str(),
        code ? std::to_string(*code).c_str() : "none",
        Seconds(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - started)));
    std::fflush(stdout);
    EXPECT_TRUE(ended) << "UnInst.exe was still running at the deadline (a question waiting?)"
                       << Described(windows.Seen());
    EXPECT_EQ(code, std::optional<DWORD>(expectedCode));

    const std::wstring folder = WithoutTrailingBackslash(installDir);
    const std::vector<std::wstring> pending = PendingDeletions();
    std::vector<std::wstring> besidesItself;
    for (const std::wstring& path : pending) {
      if (!SameText(path.substr(0, folder.size()), folder)) continue;
      if (SameText(path, installDir + kUninstaller) ||
          SameText(WithoutTrailingBackslash(path), folder)) {
        continue;
      }
      besidesItself.push_back(path);
    }
    if (code == kRemovedAfterRestart) {
      EXPECT_FALSE(besidesItself.empty())
          << "3010, but only the uninstaller itself waits for the restart";
    } else {
      EXPECT_TRUE(besidesItself.empty())
          << "exit code " << code.value_or(0xDEAD) << ", but a file of the product waits for the "
          << "restart: " << Utf8(besidesItself.front());
    }
    for (const std::wstring& file : ContentsOf(installDir).files) {
      EXPECT_TRUE(
          std::any_of(pending.begin(), pending.end(),
                      [&](const std::wstring& path) { return SameText(path, installDir + file); }))
          << Utf8(file) << " is left and not marked for the restart";
    }
    ExpectNoLinksAndNoRecords();

    // The programs that held files end; the computer restarts.
    holder_.reset();
    RestartComputer();
    EXPECT_FALSE(Exists(installDir)) << "the folder is left after the restart: "
                                     << ::testing::PrintToString(ContentsOf(installDir).files);
    return windows.Seen();
  }

  // A running program holds `file` open until the test ends.
  void HoldOpen(const std::wstring& file) {
    test_support::NamedEvent opened;
    holder_.emplace(test_support::ProgramFolder() + L"file_holder.exe",
                    std::vector<std::wstring>{file, opened.Name()});
    const HANDLE waits[] = {opened.Handle(), holder_->Handle()};
    ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, static_cast<DWORD>(kStepDeadline.count())),
              WAIT_OBJECT_0)
        << "the helper did not open " << Utf8(file);
  }

  // Declared in the order of their lives: destroyed the other way round.
  PayloadCopy payload_;
  TempFolder logs_{L"kelvora-logs"};
  std::optional<ChildProcess> holder_;
  std::deque<CommandRun> runs_;
  WindowWatch watch_;
  const std::wstring today_ = TodayAsInstallDate();

 private:
  std::chrono::steady_clock::time_point started_;
};

// --- /VERYSILENT against the wizard -------------------------------------------------------------

using VerySilent = UnattendedTest;

// The baseline: the wizard led through a complete installation in Persian with both option
// boxes ticked (what an unattended run does by default), its record kept for the comparison.
TEST_F(VerySilent, BaselineTheWizardsOwnInstallationInPersian) {
  RemoveRecord(kWizardRecord);
  ChildProcess setup(payload_.SetupExe(), {}, payload_.Folder());
  const Window wizard = OpenWizard(setup, Language::kPersian);
  const std::optional<Window> box = NextFromWelcome(setup, wizard);
  ASSERT_FALSE(box) << "a box on Next of the welcome page: "
                    << ::testing::PrintToString(ReadMessageBox(*box));
  AcceptLicence(wizard);
  ASSERT_EQ(Escaped(ControlOf(wizard, wz::kSetupPath).SentText()), Escaped(ProposedInstallDir()));
  ASSERT_TRUE(ControlOf(wizard, wz::kDeskSC).IsChecked());
  ASSERT_TRUE(ControlOf(wizard, wz::kStartSC).IsChecked());
  const InstallationRun run = RunInstallation(setup, wizard);
  ASSERT_EQ(run.end, InstallationEnd::kFinishPage)
      << NameOf(run.end)
      << (run.box ? ": " + ::testing::PrintToString(ReadMessageBox(*run.box)) : "");
  std::printf("[ FIGURE   ] the wizard's installation: %.1f s from Next to the finish page\n",
              Seconds(run.elapsed));
  SetChecked(wizard, wz::kEndRunChk, false);
  PressButton(ControlOf(wizard, wz::kExitBtn));
  ASSERT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));

  ExpectInstalled(ProposedInstallDir(), L"P");
  WriteRecord(kWizardRecord, InstallationRecord(ProposedInstallDir()));
}

// /VERYSILENT /SUPPRESSMSGBOXES alone: exit code 0, not one window at any moment, the product
// in the proposed folder in Persian with both kinds of link, and the deployment values.
TEST_F(VerySilent, InstallsWithoutShowingAnyWindow) {
  RemoveRecord(kVerySilentRecord);
  const std::wstring log = LogFile(L"verysilent.log");
  const RunEnd end = RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LOG=\"" + log + L"\"");
  EXPECT_EQ(end.exitCode, std::optional<DWORD>(kInstalled))
      << Shown(ReadRunLog(log).value_or(RunLog{}));
  ExpectNoWindow();
  ExpectInstalled(ProposedInstallDir(), L"P");
  ExpectDeploymentValues(ProposedInstallDir());
  WriteRecord(kVerySilentRecord, InstallationRecord(ProposedInstallDir()));
}

// The two records above, each made on a prefix of its own: the same files byte for byte, the same
// components and registration, links, Config.INI, registry values (but the day) and FList.txt.
TEST_F(VerySilent, LeavesExactlyWhatTheWizardLeaves) {
  const std::optional<std::vector<std::wstring>> wizard = ReadRecord(kWizardRecord);
  const std::optional<std::vector<std::wstring>> verySilent = ReadRecord(kVerySilentRecord);
  ASSERT_TRUE(wizard && verySilent)
      << "both records are needed: run VerySilent.BaselineTheWizardsOwnInstallationInPersian and "
         "VerySilent.InstallsWithoutShowingAnyWindow first";
  EXPECT_GT(wizard->size(), ExpectedInstalledFiles().size()) << "a record with little in it";
  EXPECT_EQ(RecordDifference(*wizard, *verySilent), "");
}

// --- /SILENT ------------------------------------------------------------------------------------

// What the wizard window showed while it was seen shown.
struct WizardLooks {
  std::set<HWND> wizards;               // the wizard windows found
  int progressViews = 0;                // looks that found the progress view
  std::vector<std::string> otherViews;  // anything else the window showed, once each
};

// The progress view of an unattended run: the options page hidden, the bars shown,
// Next and Exit disabled; neither the licence nor the finish page.
std::string OtherThanTheProgressView(const Window& wizard) {
  std::string faults;
  const auto check = [&](int id, bool visible, const char* what) {
    const std::optional<Window> control = wizard.Descendant(id);
    if (control && control->IsVisible() != visible) faults += std::string(what) + "; ";
  };
  check(wz::kOptPanel, false, "the options page shows");
  check(wz::kLicMem, false, "the licence shows");
  check(wz::kLicCB, false, "the licence box shows");
  check(wz::kEndLab, false, "the finish page's text shows");
  check(wz::kEndRunChk, false, "the finish page's box shows");
  check(wz::kMainPBar, true, "the main bar is hidden");
  check(wz::kFilePBar, true, "the file bar is hidden");
  check(wz::kWaitLab, true, "the wait text is hidden");
  for (const int id : {wz::kNextBtn, wz::kExitBtn}) {
    const std::optional<Window> button = wizard.Descendant(id);
    if (button && button->IsEnabled()) {
      faults += id == wz::kNextBtn ? "Next is enabled; " : "Exit is enabled; ";
    }
  }
  return faults;
}

using Silent = UnattendedTest;

// /SILENT /LANG=fa /NODESKTOPICON: no language dialog, no welcome, licence, options or finish
// page and no box; the wizard window shows its progress view alone and closes by itself; exit
// code 0, the product in Persian with its program group and without the desktop link.
TEST_F(Silent, ShowsOnlyTheProgressViewThenCloses) {
  const std::wstring log = LogFile(L"silent.log");
  WizardLooks looks;
  const RunEnd end =
      RunSetup(L"/SILENT /LANG=fa /NODESKTOPICON /LOG=\"" + log + L"\"", kInstallDeadline,
               [&](const CommandRun& setup) {
                 const std::optional<Window> wizard = FindWizard(setup.Id());
                 if (!wizard) return;
                 looks.wizards.insert(wizard->Handle());
                 const std::string faults = OtherThanTheProgressView(*wizard);
                 // A window that went while it was read proves nothing.
                 if (!wizard->IsVisible()) return;
                 if (faults.empty()) {
                   ++looks.progressViews;
                 } else if (std::find(looks.otherViews.begin(), looks.otherViews.end(), faults) ==
                            looks.otherViews.end()) {
                   looks.otherViews.push_back(faults);
                   SaveScreenshot(L"silent-other-view-" + std::to_wstring(looks.otherViews.size()),
                                  wizard->ScreenRect());
                 }
               });
  EXPECT_EQ(end.exitCode, std::optional<DWORD>(kInstalled))
      << Shown(ReadRunLog(log).value_or(RunLog{}));
  std::printf("[ INFO     ] the progress view was seen in %d looks\n", looks.progressViews);
  EXPECT_GT(looks.progressViews, 0) << "the progress view never showed";
  for (const std::string& view : looks.otherViews) ADD_FAILURE() << "the wizard showed: " << view;
  // Besides the wizard, only the application's zero-sized window that every run has (the
  // taskbar's button) may show.
  for (const SeenWindow& seen : watch_.Seen()) {
    const bool isWizard = seen.program == L"setup.exe" && looks.wizards.contains(seen.handle);
    const bool zeroSized = seen.rect.right == seen.rect.left || seen.rect.bottom == seen.rect.top;
    EXPECT_TRUE(isWizard || zeroSized) << "a window besides the progress view: " << Described(seen);
  }
  ExpectInstalled(ProposedInstallDir(), L"P", {.desktop = false});
}

// --- The switches of the folder, the language and the links -------------------------------------

using Switches = UnattendedTest;

// "-" instead of "/", letters of any case, a folder with blanks in quotes: the product in that
// folder, in English, with the desktop link and without the program group; the proposed folder
// untouched.
TEST_F(Switches, FolderLanguageAndNoProgramGroup) {
  const std::wstring folder = L"C:\\Other Place\\Kelvora Words";
  const std::wstring log = LogFile(L"switches.log");
  const RunEnd end = RunSetup(L"-verysilent -SuppressMsgBoxes -Dir=\"" + folder +
                              L"\" -lang=EN -noicons -LOG=\"" + log + L"\" /NORESTART");
  EXPECT_EQ(end.exitCode, std::optional<DWORD>(kInstalled))
      << Shown(ReadRunLog(log).value_or(RunLog{}));
  ExpectNoWindow();
  ExpectInstalled(folder + L"\\", L"E", {.group = false});
  ExpectDeploymentValues(folder + L"\\");
}

// --- Runs refused or failed before anything is installed ----------------------------------------

// How a refused run's log names its cause.
struct ExpectedLine {
  enum class Kind { kNone, kExact, kStartsWith };
  Kind kind = Kind::kNone;
  std::wstring text = {};            // the line, or its beginning
  std::wstring holding = {};         // kStartsWith: a text the line also holds
  std::wstring orStartingWith = {};  // kStartsWith: a second beginning that is as good
};

ExpectedLine Exact(std::wstring line) { return {.kind = ExpectedLine::Kind::kExact, .text = line}; }
ExpectedLine Starting(std::wstring start, std::wstring holding, std::wstring other = {}) {
  return {.kind = ExpectedLine::Kind::kStartsWith,
          .text = std::move(start),
          .holding = std::move(holding),
          .orStartingWith = std::move(other)};
}

constexpr wchar_t kUnknownSwitch[] = L"Unknown switch: ";
constexpr wchar_t kInvalidValue[] = L"Invalid value in ";

// What a scenario lays out before setup runs.
enum class Layout {
  kNone,
  kWithoutKDataPak,         // a payload file missing
  kSetupIniWithoutAppName,  // Setup.ini unusable
  kProductRunning,          // a program of the product runs
  kFolderWithAFile,         // the folder asked for holds a file
  kFolderAtTheLog,          // a folder stands where the log file is asked for
};

struct RefusalCase {
  std::string name;
  // The switches; "{log}" stands for the log file's path.
  std::wstring switches = {};
  Layout layout = Layout::kNone;
  DWORD exitCode = 0;
  ExpectedLine line = {};
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.name; }

// A folder with a file in it, asked for with /DIR.
constexpr wchar_t kOccupiedFolder[] = L"C:\\Occupied Folder";

class Refusal : public UnattendedTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each refused run: its exit code, no window at any moment, its log's line (a line of the form
// "[<ms> ms] <text>" each, the last one naming the exit code) and nothing of the product written.
TEST_P(Refusal, EndsWithItsCodeShowingNothingAndWritingNothing) {
  const RefusalCase& c = GetParam();
  const std::wstring log = LogFile(L"refusal.log");
  std::optional<RunningStandIn> product;
  switch (c.layout) {
    case Layout::kNone:
      break;
    case Layout::kWithoutKDataPak:
      ASSERT_TRUE(DeleteFileW((payload_.Folder() + L"KData.pak").c_str()));
      break;
    case Layout::kSetupIniWithoutAppName:
      WriteBytes(payload_.Folder() + L"Setup.ini",
                 "[Setup]\r\nLinkExe=Kelvora.exe\r\nReqFreeSpace=600\r\n");
      break;
    case Layout::kProductRunning:
      product.emplace(L"Vantrel.exe");
      break;
    case Layout::kFolderWithAFile:
      ASSERT_TRUE(CreateDirectoryW(kOccupiedFolder, nullptr));
      WriteBytes(std::wstring(kOccupiedFolder) + L"\\keep.txt", "the user's");
      break;
    case Layout::kFolderAtTheLog:
      ASSERT_TRUE(CreateDirectoryW(log.c_str(), nullptr));
      break;
  }
  std::wstring switches = c.switches;
  if (const std::size_t at = switches.find(L"{log}"); at != std::wstring::npos) {
    switches.replace(at, 5, log);
  }
  if (const std::size_t at = switches.find(L"{missing}"); at != std::wstring::npos) {
    switches.replace(at, 9, 1, test_support::MissingDriveLetter());
  }

  const RunEnd end = RunSetup(switches, kQuickDeadline);
  EXPECT_EQ(end.exitCode, std::optional<DWORD>(c.exitCode))
      << Shown(ReadRunLog(log).value_or(RunLog{}));
  ExpectNoWindow();
  ExpectNothingWritten();
  if (c.layout == Layout::kFolderWithAFile) {
    EXPECT_EQ(ContentsOf(std::wstring(kOccupiedFolder) + L"\\").files,
              std::set<std::wstring>{L"keep.txt"});
  }

  if (c.layout == Layout::kFolderAtTheLog) {
    EXPECT_TRUE(Exists(log, PathKind::kFolder)) << "the folder at the log's path";
  }

  if (c.line.kind == ExpectedLine::Kind::kNone) return;
  const RunLog written = LogOf(log);
  if (c.line.kind == ExpectedLine::Kind::kExact) {
    EXPECT_TRUE(HasLine(written, c.line.text))
        << "no line \"" << Escaped(c.line.text) << "\"" << Shown(written);
  } else {
    EXPECT_TRUE(HasLineStartingWith(written, c.line.text, c.line.holding) ||
                (!c.line.orStartingWith.empty() &&
                 HasLineStartingWith(written, c.line.orStartingWith, c.line.holding)))
        << "no line starting \"" << Escaped(c.line.text) << "\""
        << (c.line.orStartingWith.empty() ? "" : " or \"" + Escaped(c.line.orStartingWith) + "\"")
        << " that names \"" << Escaped(c.line.holding) << "\"" << Shown(written);
  }
  EXPECT_TRUE(EndsWithExitCode(written, c.exitCode));
}

constexpr wchar_t kQuiet[] = L"/VERYSILENT /SUPPRESSMSGBOXES /LOG=\"{log}\" ";

INSTANTIATE_TEST_SUITE_P(
    Setup, Refusal,
    ::testing::Values(
        RefusalCase{.name = "UnknownSwitch",
                    .switches = kQuiet + std::wstring(L"/BOGUS"),
                    .exitCode = kBadSwitch,
                    .line = Starting(kUnknownSwitch, L"/BOGUS")},
        RefusalCase{.name = "LanguageNotOffered",
                    .switches = kQuiet + std::wstring(L"/LANG=de"),
                    .exitCode = kBadSwitch,
                    .line = Starting(kInvalidValue, L"/LANG=de")},
        // A value given to a switch that takes none, and a word that is no switch: either line.
        RefusalCase{.name = "ValueOnASwitchWithout",
                    .switches = kQuiet + std::wstring(L"/NOICONS=yes"),
                    .exitCode = kBadSwitch,
                    .line = Starting(kInvalidValue, L"/NOICONS=yes", kUnknownSwitch)},
        RefusalCase{.name = "NotASwitch",
                    .switches = kQuiet + std::wstring(L"install"),
                    .exitCode = kBadSwitch,
                    .line = Starting(kUnknownSwitch, L"install", kInvalidValue)},
        // The log cannot be written, so there is none to read.
        RefusalCase{.name = "LogInAFolderThatDoesNotExist",
                    .switches = L"/VERYSILENT /SUPPRESSMSGBOXES "
                                L"/LOG=\"C:\\No Such Folder\\setup.log\"",
                    .exitCode = kBadSwitch},
        // A folder stands where the log is asked for (somebody made the name first).
        RefusalCase{.name = "LogIsAFolder",
                    .switches = kQuiet,
                    .layout = Layout::kFolderAtTheLog,
                    .exitCode = kBadSwitch},
        RefusalCase{
            .name = "HelpVerySilent", .switches = L"/VERYSILENT /HELP", .exitCode = kInstalled},
        RefusalCase{.name = "HelpSilent", .switches = L"/SILENT /?", .exitCode = kInstalled},
        RefusalCase{.name = "PayloadFileMissing",
                    .switches = kQuiet,
                    .layout = Layout::kWithoutKDataPak,
                    .exitCode = kPayloadInvalid,
                    .line = Exact(PayloadBoxLine())},
        RefusalCase{.name = "SetupIniWithoutAppName",
                    .switches = kQuiet,
                    .layout = Layout::kSetupIniWithoutAppName,
                    .exitCode = kPayloadInvalid,
                    .line = Exact(ConfigurationBoxLine())},
        RefusalCase{.name = "ProductRunning",
                    .switches = kQuiet,
                    .layout = Layout::kProductRunning,
                    .exitCode = kProductRunning,
                    .line = Exact(RunningProductBoxLine())},
        RefusalCase{
            .name = "FolderNotEmpty",
            .switches = kQuiet + (L"/LANG=en /DIR=\"" + std::wstring(kOccupiedFolder) + L"\""),
            .layout = Layout::kFolderWithAFile,
            .exitCode = kFailed,
            .line = Exact(FolderNotEmptyBoxLine())},
        // A drive letter the prefix does not map: refused as a folder that cannot be made,
        // before any free space is asked of the drive.
        RefusalCase{.name = "FolderOnAMissingDrive",
                    .switches = kQuiet + std::wstring(L"/LANG=en /DIR=\"{missing}:\\Kelvora\""),
                    .exitCode = kFailed,
                    .line = Exact(FolderNotMadeBoxLine())},
        // A network folder is refused with the command line, before anything is looked at.
        RefusalCase{.name = "NetworkFolder",
                    .switches = kQuiet + std::wstring(L"/DIR=\"\\\\server\\share\\Kelvora\""),
                    .exitCode = kBadSwitch,
                    .line = Starting(kInvalidValue, L"/DIR=\\\\server\\share\\Kelvora")},
        // A file stands where a folder above the one asked for would have to be made.
        RefusalCase{.name = "FolderCannotBeMade",
                    .switches = kQuiet + (L"/LANG=en /DIR=\"" + std::wstring(kOccupiedFolder) +
                                          L"\\keep.txt\\Kelvora\""),
                    .layout = Layout::kFolderWithAFile,
                    .exitCode = kFailed,
                    .line = Exact(FolderNotMadeBoxLine())}),
    [](const auto& info) { return info.param.name; });

// --- A damaged payload ---------------------------------------------------------------------------

using PayloadDamage = UnattendedTest;

// The sample's payload records each file's size and SHA-256 in Setup.ini (tools/build-payload.sh).
// Each damage it may meet on its way ends the run with 1620 before anything is written: no
// window, no installation folder, nothing in the system folder, no link and no registry value.
// A refused run changes nothing, so the damages share this prefix, which is checked after each;
// the damaged file is put back from the built payload before the next one.
TEST_F(PayloadDamage, EachIsRefusedWith1620BeforeAnythingIsWritten) {
  const struct {
    const char* name;
    const wchar_t* file;
    std::function<void(const PayloadCopy&, const std::wstring&)> damage;
  } damages[] = {
      {"KData.pak cut short", L"KData.pak",
       [](const PayloadCopy& p, const std::wstring& name) { p.Truncate(name); }},
      {"KCore.pak cut short", L"KCore.pak",
       [](const PayloadCopy& p, const std::wstring& name) { p.Truncate(name); }},
      {"CompMod.pak cut short", L"CompMod.pak",
       [](const PayloadCopy& p, const std::wstring& name) { p.Truncate(name); }},
      {"KData.pak with one byte changed", L"KData.pak",
       [](const PayloadCopy& p, const std::wstring& name) { p.ChangeOneByte(name); }},
      {"KCore.pak with one byte changed", L"KCore.pak",
       [](const PayloadCopy& p, const std::wstring& name) { p.ChangeOneByte(name); }},
      {"CompMod.pak with one byte changed", L"CompMod.pak",
       [](const PayloadCopy& p, const std::wstring& name) { p.ChangeOneByte(name); }},
      {"unrar.dll replaced by another library", L"unrar.dll",
       [](const PayloadCopy& p, const std::wstring& name) {
         ASSERT_TRUE(DeleteFileW((p.Folder() + name).c_str()));
         test_support::CopyFromProgramFolder(L"file_holder.exe", p.Folder() + name);
       }},
  };
  for (const auto& d : damages) {
    SCOPED_TRACE(d.name);
    d.damage(payload_, d.file);
    const std::wstring log = LogFile(L"damaged-payload.log");
    const RunEnd end =
        RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LANG=en /LOG=\"" + log + L"\"", kQuickDeadline);
    EXPECT_EQ(end.exitCode, std::optional<DWORD>(kPayloadInvalid));
    ExpectNoWindow();
    ExpectNothingWritten();
    const RunLog written = LogOf(log);
    EXPECT_TRUE(HasLine(written, PayloadBoxLine())) << Shown(written);
    EXPECT_TRUE(EndsWithExitCode(written, kPayloadInvalid));
    ASSERT_TRUE(CopyFileW((KELVORA_PAYLOAD_DIR + std::wstring(d.file)).c_str(),
                          (payload_.Folder() + d.file).c_str(), FALSE));
  }
}

// --- Failures during the installation -----------------------------------------------------------

using InstallationFailure = UnattendedTest;

// KCore.pak cut to half: exit code 1603, no window, the archive's box in the log; the
// components before it in place, but no link and no record.
TEST_F(InstallationFailure, DamagedArchiveEndsWith1603) {
  // A payload made by hand records no sizes or digests: the damage is found by extraction.
  payload_.ForgetRecords();
  payload_.Truncate(L"KCore.pak");
  const std::wstring log = LogFile(L"damaged.log");
  const RunEnd end = RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LANG=en /LOG=\"" + log + L"\"");
  EXPECT_EQ(end.exitCode, std::optional<DWORD>(kFailed));
  ExpectNoWindow();
  ExpectNoLinksAndNoRecords();
  EXPECT_FALSE(Exists(ProposedInstallDir() + L"FList.txt"));
  EXPECT_FALSE(Exists(ProposedInstallDir() + L"Config.INI"));
  const RunLog written = LogOf(log);
  EXPECT_TRUE(HasLine(written, InvalidArchiveBoxLine(L"(Core)"))) << Shown(written);
  EXPECT_TRUE(EndsWithExitCode(written, kFailed));
}

// The maker's key made a registry link that leads to itself: it can never be opened again, so
// the maker's value cannot be written. Exit code 1603, no window, the error's box (captioned
// with the program's title) in the log; no maker value and no FList.txt.
TEST_F(InstallationFailure, UnwritableRecordEndsWith1603) {
  ASSERT_TRUE(MakeLinkToItself(MakerKey()));
  const std::wstring log = LogFile(L"unwritable.log");
  const RunEnd end = RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LANG=en /LOG=\"" + log + L"\"");
  EXPECT_EQ(end.exitCode, std::optional<DWORD>(kFailed));
  ExpectNoWindow();
  EXPECT_FALSE(MachineString(MakerKey(), SampleProductNames().appName)) << "the maker value";
  EXPECT_FALSE(Exists(ProposedInstallDir() + L"FList.txt"));
  const RunLog written = LogOf(log);
  EXPECT_TRUE(
      HasLineStartingWith(written, L"Message box \"" + std::wstring(wz::kCaption) + L"\": ", L""))
      << Shown(written);
  EXPECT_TRUE(EndsWithExitCode(written, kFailed));
}

// An older set of the capture components, one of them held open by a running program: it is
// left to the restart (the only one in the system's restart list), the others deleted, nothing
// installed; exit code 350, no window, the "Info" box in the log.
TEST_F(InstallationFailure, HeldCaptureComponentEndsWith350) {
  InstallOlderComponents();
  ASSERT_FALSE(HasFailure());
  HoldOpen(SystemFolder() + L"WCaptureX.dll");
  ASSERT_FALSE(HasFailure());
  const std::wstring log = LogFile(L"held.log");
  const RunEnd end = RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LANG=en /LOG=\"" + log + L"\"");
  EXPECT_EQ(end.exitCode, std::optional<DWORD>(kRestartRequired));
  ExpectNoWindow();

  std::vector<std::wstring> pending;
  for (const std::wstring& path : PendingDeletions()) {
    for (const std::wstring& name : CaptureComponentNames()) {
      if (SameText(path, SystemFolder() + name)) pending.push_back(name);
    }
  }
  EXPECT_EQ(pending, std::vector<std::wstring>{L"WCaptureX.dll"});
  for (const std::wstring& name : CaptureComponentNames()) {
    EXPECT_EQ(Exists(SystemFolder() + name), name == L"WCaptureX.dll") << Utf8(name);
  }
  EXPECT_TRUE(ContentsOf(ProposedInstallDir()).files.empty()) << "files in the folder";
  ExpectNoLinksAndNoRecords();
  const RunLog written = LogOf(log);
  EXPECT_TRUE(HasLine(written, RestartInfoBoxLine())) << Shown(written);
  EXPECT_TRUE(EndsWithExitCode(written, kRestartRequired));
}

// How the two copies below ask for their logs.
enum class TwoLogs {
  kEach,       // a file each
  kSameFile,   // both the same /LOG="file": the second cannot write it while the first does
  kTemporary,  // plain /LOG, most often within the same second
};

struct TwoCopiesCase {
  std::string name;
  TwoLogs logs;
};

void PrintTo(const TwoCopiesCase& c, std::ostream* out) { *out << c.name; }

class TwoCopies : public UnattendedTest, public ::testing::WithParamInterface<TwoCopiesCase> {
 protected:
  // The log the copy with process id `id` made for plain /LOG in the temporary folder.
  static std::optional<std::wstring> TemporaryLogOf(DWORD id) {
    wchar_t folder[MAX_PATH + 1] = {};
    const DWORD length = GetTempPathW(MAX_PATH + 1, folder);
    if (length == 0 || length > MAX_PATH) return std::nullopt;
    const std::wstring pattern =
        std::wstring(folder) + L"Kelvora Dictionary Setup * " + std::to_wstring(id) + L".log";
    WIN32_FIND_DATAW found = {};
    const HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::nullopt;
    FindClose(search);
    return std::wstring(folder) + found.cFileName;
  }
};

// Two unattended copies started together from the same folder: one installs (0), the other
// ends with 1618 and says so in its log (when it has one of its own); neither shows a window;
// the product is installed once. Also when both name the same log file, or take the default
// name in the same second: the guard decides, not the log.
TEST_P(TwoCopies, OneInstallsTheOtherEndsWith1618) {
  const TwoCopiesCase& c = GetParam();
  const std::wstring each[2] = {LogFile(L"first.log"), LogFile(L"second.log")};
  const auto logSwitch = [&](std::size_t copy) -> std::wstring {
    switch (c.logs) {
      case TwoLogs::kEach:
        return L"/LOG=\"" + each[copy] + L"\"";
      case TwoLogs::kSameFile:
        return L"/LOG=\"" + each[0] + L"\"";
      case TwoLogs::kTemporary:
        break;
    }
    return L"/LOG";
  };
  CommandRun& first = StartSetup(L"/VERYSILENT /SUPPRESSMSGBOXES " + logSwitch(0));
  CommandRun& second = StartSetup(L"/VERYSILENT /SUPPRESSMSGBOXES " + logSwitch(1));
  const auto started = std::chrono::steady_clock::now();
  const bool ended = FollowToEnd(
      {&first, &second},
      [&] {
        LookAtSetup(first);
        LookAtSetup(second);
      },
      kInstallDeadline);
  std::printf(
      "[ FIGURE   ] two copies together: exit codes %s and %s after %.1f s\n",
      first.ExitCode() ? std::to_string(*first.ExitCode()).c_str() : "none",
      second.ExitCode() ? std::to_string(*second.ExitCode()).c_str() : "none",
      Seconds(std::chrono::duration_cast<Duration>(std::chrono::steady_clock::now() - started)));
  ASSERT_TRUE(ended) << "a copy was still running at the deadline";
  std::vector<DWORD> codes = {first.ExitCode().value_or(0xDEAD),
                              second.ExitCode().value_or(0xDEAD)};
  const std::size_t refused = codes[0] == kAnotherCopyRuns ? 0 : 1;
  std::sort(codes.begin(), codes.end());
  EXPECT_EQ(codes, (std::vector<DWORD>{kInstalled, kAnotherCopyRuns}));
  ExpectNoWindow();
  EXPECT_EQ(ContentsOf(ProposedInstallDir()).files, ExpectedInstalledFiles());
  EXPECT_EQ(MachineString(SampleUninstallKey(), L"UninstallString"),
            ProposedInstallDir() + kUninstaller);

  switch (c.logs) {
    case TwoLogs::kEach:
      EXPECT_TRUE(EndsWithExitCode(LogOf(each[refused]), kAnotherCopyRuns));
      break;
    case TwoLogs::kSameFile:
      // The file is the admitted copy's, whole: the refused one never wrote into it.
      EXPECT_TRUE(EndsWithExitCode(LogOf(each[0]), kInstalled));
      break;
    case TwoLogs::kTemporary: {
      // Each copy made a new file of its own.
      const std::optional<std::wstring> logs[2] = {TemporaryLogOf(first.Id()),
                                                   TemporaryLogOf(second.Id())};
      ASSERT_TRUE(logs[0] && logs[1]) << "a copy without its own log in the temporary folder";
      EXPECT_TRUE(EndsWithExitCode(LogOf(*logs[refused]), kAnotherCopyRuns));
      EXPECT_TRUE(EndsWithExitCode(LogOf(*logs[1 - refused]), kInstalled));
      for (const auto& log : logs) DeleteFileW(log->c_str());
      break;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(InstallationFailure, TwoCopies,
                         ::testing::Values(TwoCopiesCase{"EachItsOwnLog", TwoLogs::kEach},
                                           TwoCopiesCase{"TheSameLogFile", TwoLogs::kSameFile},
                                           TwoCopiesCase{"TheDefaultLog", TwoLogs::kTemporary}),
                         [](const auto& info) { return info.param.name; });

// --- A bad switch with somebody at the screen ---------------------------------------------------

struct InteractiveCase {
  std::string name;
  std::wstring switchGiven;
};

void PrintTo(const InteractiveCase& c, std::ostream* out) { *out << c.name; }

class InteractiveBadSwitch : public UnattendedTest,
                             public ::testing::WithParamInterface<InteractiveCase> {};

// Without /SILENT or /VERYSILENT: a box that names the switch, answered with OK; then the program
// ends without its language dialog, and nothing is written.
TEST_P(InteractiveBadSwitch, ShowsABoxNamingItAndWritesNothing) {
  const InteractiveCase& c = GetParam();
  CommandRun& setup = StartSetup(c.switchGiven);
  const std::optional<Window> box = WaitForDialog(setup.Id(), kStepDeadline);
  ASSERT_TRUE(box) << "no box came";
  WaitForSteadyPicture(box->ScreenRect(), Duration{2'000});
  const MessageBoxInfo shown = ReadMessageBox(*box);
  SaveScreenshot(L"interactive-bad-switch-" + std::wstring(c.name.begin(), c.name.end()));
  EXPECT_NE(shown.text.find(c.switchGiven), std::wstring::npos) << ::testing::PrintToString(shown);
  EXPECT_EQ(shown.buttons, std::vector<int>{IDOK}) << ::testing::PrintToString(shown);
  PressDialogButton(*box, IDOK);
  bool languageDialog = false;
  const bool ended = WaitUntil(
      [&] {
        languageDialog = languageDialog || FindLanguageDialog(setup.Id()).has_value();
        return !setup.IsRunning();
      },
      kStepDeadline);
  EXPECT_TRUE(ended) << "setup runs on after the box";
  EXPECT_FALSE(languageDialog) << "the language dialog showed";
  std::printf("[ INFO     ] the box said \"%s\"; exit code %s\n", Escaped(shown.text).c_str(),
              setup.ExitCode() ? std::to_string(*setup.ExitCode()).c_str() : "none");
  setup.Terminate();
  ExpectNothingWritten();
}

INSTANTIATE_TEST_SUITE_P(Setup, InteractiveBadSwitch,
                         ::testing::Values(InteractiveCase{"UnknownSwitch", L"/BOGUS"},
                                           InteractiveCase{"LanguageNotOffered", L"/LANG=de"}),
                         [](const auto& info) { return info.param.name; });

// --- The quiet removal --------------------------------------------------------------------------

using QuietRemoval = UnattendedTest;

// Installed by /VERYSILENT; a second unattended run meets the installation (1638, nothing
// changed); then the uninstall entry's quiet command, run exactly as it stands: no question and
// no box, exit code 0, the product's files, links, uninstall entry and maker value gone (the
// uninstaller's own file and folder at the restart).
TEST_F(QuietRemoval, InstalledThenSecondRunRefusedThenRemovedByTheQuietCommand) {
  const std::wstring installDir = ProposedInstallDir();
  ASSERT_EQ(
      RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LOG=\"" + LogFile(L"install.log") + L"\"").exitCode,
      std::optional<DWORD>(kInstalled));
  ASSERT_TRUE(Exists(installDir + kUninstaller));
  const std::vector<std::wstring> installed = InstallationRecord(installDir);

  const std::wstring againLog = LogFile(L"again.log");
  EXPECT_EQ(
      RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LANG=en /LOG=\"" + againLog + L"\"", kQuickDeadline)
          .exitCode,
      std::optional<DWORD>(kAlreadyInstalled));
  ExpectNoWindow();
  EXPECT_EQ(RecordDifference(installed, InstallationRecord(installDir)), "")
      << "the second run changed the installation";
  const RunLog again = LogOf(againLog);
  EXPECT_TRUE(HasLine(again, AlreadyInstalledBoxLine())) << Shown(again);
  EXPECT_TRUE(EndsWithExitCode(again, kAlreadyInstalled));

  const std::optional<std::wstring> quiet =
      MachineString(SampleUninstallKey(), L"QuietUninstallString");
  ASSERT_TRUE(quiet) << "no QuietUninstallString";
  EXPECT_EQ(*quiet, L"\"" + installDir + kUninstaller + L"\" /SILENT");
  // Its progress window may show; a question or a box may not.
  for (const SeenWindow& seen : RemoveWith(*quiet, installDir, kRemoved)) {
    EXPECT_NE(seen.className, kDialogClass) << "a box: " << Described(seen);
  }
}

// The uninstall entry's UninstallString exactly as written (the program's path unquoted, with
// its blanks) and the quiet switch after it, as a deployment tool adds it, started as the list
// of installed programs starts it: the whole command line of CreateProcessW. (Wine hands the
// program that path quoted again; the unquoted line itself is read in the unit tests.)
TEST_F(QuietRemoval, UninstallStringAsWrittenWithTheQuietSwitchRemovesTheProduct) {
  const std::wstring installDir = ProposedInstallDir();
  ASSERT_EQ(
      RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LOG=\"" + LogFile(L"install.log") + L"\"").exitCode,
      std::optional<DWORD>(kInstalled));
  const std::optional<std::wstring> command =
      MachineString(SampleUninstallKey(), L"UninstallString");
  ASSERT_TRUE(command) << "no UninstallString";
  ASSERT_EQ(*command, installDir + kUninstaller);
  ASSERT_NE(command->find(L' '), std::wstring::npos) << "a path without blanks shows nothing";
  for (const SeenWindow& seen : RemoveWith(*command + L" /SILENT", installDir, kRemoved)) {
    EXPECT_NE(seen.className, kDialogClass) << "a box: " << Described(seen);
  }
}

// UnInst.exe /VERYSILENT /SUPPRESSMSGBOXES /LOG= while a program holds one of the product's
// files open: not one window; exit code 3010, the file left for the restart, which removes it.
TEST_F(QuietRemoval, VerySilentUninstallerShowsNothingAndEndsWith3010ForAFileInUse) {
  const std::wstring installDir = ProposedInstallDir();
  ASSERT_EQ(
      RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LOG=\"" + LogFile(L"install.log") + L"\"").exitCode,
      std::optional<DWORD>(kInstalled));
  ASSERT_TRUE(Exists(installDir + kUninstaller));
  const std::wstring held = installDir + L"Data\\Words\\en-fa.dat";
  ASSERT_TRUE(Exists(held));
  HoldOpen(held);
  ASSERT_FALSE(HasFailure());

  const std::wstring log = LogFile(L"uninstall.log");
  const std::vector<SeenWindow> shown = RemoveWith(
      L"\"" + installDir + kUninstaller + L"\" /VERYSILENT /SUPPRESSMSGBOXES /LOG=\"" + log + L"\"",
      installDir, kRemovedAfterRestart);
  EXPECT_TRUE(shown.empty()) << "windows shown:" << Described(shown);
  EXPECT_TRUE(ReadRunLog(log)) << "no log at " << Utf8(log);
}

// UnInst.exe /VERYSILENT when its uninstall entry cannot be deleted: another program wrote a key
// below it, and the system refuses to delete a key that has keys of its own. A deployment tool
// must not record the product as removed: exit code 1603. The product's files and links go
// (its own file and folder at the restart, as always); the entry stays, with the key below it.
TEST_F(QuietRemoval, VerySilentUninstallerEndsWith1603WhenItsEntryCannotBeDeleted) {
  const std::wstring installDir = ProposedInstallDir();
  ASSERT_EQ(
      RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LOG=\"" + LogFile(L"install.log") + L"\"").exitCode,
      std::optional<DWORD>(kInstalled));
  const std::wstring below = SampleUninstallKey() + L"\\Written by another program";
  HKEY key = nullptr;
  ASSERT_EQ(RegCreateKeyExW(HKEY_LOCAL_MACHINE, below.c_str(), 0, nullptr, 0, KEY_ALL_ACCESS,
                            nullptr, &key, nullptr),
            ERROR_SUCCESS);
  RegCloseKey(key);

  const std::wstring log = LogFile(L"uninstall.log");
  CommandRun& uninstaller = runs_.emplace_back(
      L"\"" + installDir + kUninstaller + L"\" /VERYSILENT /SUPPRESSMSGBOXES /LOG=\"" + log + L"\"",
      std::wstring());
  WindowWatch windows;
  EXPECT_TRUE(FollowToEnd(
      {&uninstaller}, [&] { windows.Look(uninstaller.Id(), L"UnInst.exe"); }, kInstallDeadline))
      << "UnInst.exe was still running at the deadline" << Described(windows.Seen());
  EXPECT_EQ(uninstaller.ExitCode(), std::optional<DWORD>(kRemovalIncomplete));
  EXPECT_TRUE(windows.Seen().empty()) << "windows shown:" << Described(windows.Seen());

  EXPECT_TRUE(MachineKeyExists(SampleUninstallKey())) << "the uninstall entry is gone";
  EXPECT_TRUE(MachineKeyExists(below));
  EXPECT_FALSE(Exists(DesktopLink())) << "the desktop link";
  EXPECT_FALSE(Exists(MakerFolder())) << "the program group";
  EXPECT_FALSE(MachineString(MakerKey(), SampleProductNames().appName)) << "the maker value";
  const std::vector<std::wstring> pending = PendingDeletions();
  for (const std::wstring& file : ContentsOf(installDir).files) {
    EXPECT_TRUE(SameText(installDir + file, installDir + kUninstaller))
        << Utf8(file) << " is left besides the uninstaller itself";
  }
  EXPECT_TRUE(std::any_of(pending.begin(), pending.end(), [&](const std::wstring& path) {
    return SameText(path, installDir + kUninstaller);
  })) << "the uninstaller's own file does not wait for the restart";
  RegDeleteTreeW(HKEY_LOCAL_MACHINE, SampleUninstallKey().c_str());
}

// --- Files planted beside setup ----------------------------------------------------------------

using PlantedFiles = UnattendedTest;

// A download folder, or the folder a package manager unpacks into, may hold files put there by
// somebody else; setup runs elevated from it. Copies of planted_mark under the name of the
// registration tool setup starts and of libraries that setup, UnInst.exe or unrar.dll could look
// for in that folder leave a mark when they run or are loaded: after an installation and the
// quiet removal there is none, and the servers were registered by the system's own tool. What
// Wine hides: it loads its built-in libraries before a DLL of the program's folder (that setup
// imports no such library statically is checked on the built files, by
// check_executable_imports.py), and its ShellExecuteExW looks for a bare program name in the
// working folder (here the system folder) before the program's own, so a tool started by its bare
// name would not show here either (regsvr32_registration_test.cpp holds the full path).
TEST_F(PlantedFiles, NoneRunsThroughAnInstallationAndARemoval) {
  const std::wstring marks = L"C:\\planted-marks\\";
  const std::vector<std::wstring> programs = {L"regsvr32.exe"};
  const std::vector<std::wstring> libraries = {L"msimg32.dll", L"powrprof.dll", L"version.dll",
                                               L"bcrypt.dll", L"windowscodecs.dll"};
  for (const std::wstring& name : programs) {
    test_support::CopyFromProgramFolder(L"planted_mark.exe", payload_.Folder() + name);
  }
  for (const std::wstring& name : libraries) {
    test_support::CopyFromProgramFolder(L"planted_mark.dll", payload_.Folder() + name);
  }
  // The marks work: the planted tool run, and the library loaded here under its own name (Wine
  // would hand out its built-in library for a system name), leave theirs.
  CommandRun tool(L"\"" + payload_.Folder() + programs.front() + L"\"", payload_.Folder());
  ASSERT_TRUE(FollowToEnd(
      {&tool}, [] {}, kQuickDeadline));
  ASSERT_TRUE(Exists(marks + programs.front())) << "the planted tool leaves no mark";
  const HMODULE loaded =
      LoadLibraryW((test_support::ProgramFolder() + L"planted_mark.dll").c_str());
  ASSERT_NE(loaded, nullptr);
  FreeLibrary(loaded);
  ASSERT_TRUE(Exists(marks + L"planted_mark.dll")) << "the planted library leaves no mark";
  ASSERT_TRUE(DeleteFileW((marks + programs.front()).c_str()));
  ASSERT_TRUE(DeleteFileW((marks + L"planted_mark.dll").c_str()));

  const std::wstring installDir = ProposedInstallDir();
  ASSERT_EQ(RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LANG=en").exitCode,
            std::optional<DWORD>(kInstalled));
  ExpectInstalled(installDir, L"E");
  const std::optional<std::wstring> quiet =
      MachineString(SampleUninstallKey(), L"QuietUninstallString");
  ASSERT_TRUE(quiet) << "no QuietUninstallString";
  RemoveWith(*quiet, installDir, kRemoved);

  for (const std::wstring& name : programs) {
    EXPECT_FALSE(Exists(marks + name)) << "the planted " << Utf8(name) << " ran";
  }
  for (const std::wstring& name : libraries) {
    EXPECT_FALSE(Exists(marks + name)) << "the planted " << Utf8(name) << " was loaded";
  }
}

// --- Where Wine needs a screen or a drive of their own ------------------------------------------

// Run on a screen 640 pixels wide (a ctest run of its own), where the wizard refuses to start.
// An unattended run needs no screen: its requirements leave the width out, and it installs.
class SmallScreen : public UnattendedTest {
 protected:
  void CheckScreen() override {
    if (GetSystemMetrics(SM_CXSCREEN) >= kRequiredScreenWidth) {
      GTEST_SKIP() << "needs a screen narrower than 800 pixels (ctest -R "
                      "e2e_unattended_small_screen)";
    }
  }
};

TEST_F(SmallScreen, UnattendedRunNeedsNoScreenOf800) {
  const std::wstring log = LogFile(L"small-screen.log");
  const RunEnd end = RunSetup(L"/VERYSILENT /SUPPRESSMSGBOXES /LOG=\"" + log + L"\"");
  EXPECT_EQ(end.exitCode, std::optional<DWORD>(kInstalled))
      << Shown(ReadRunLog(log).value_or(RunLog{}));
  ExpectNoWindow();
  ExpectInstalled(ProposedInstallDir(), L"P");
}

// Run with drive K:, a tmpfs of 16 MB (run_with_test_drives.sh, a ctest run of its own): the
// sample asks for 600 MB.
class SmallDrive : public UnattendedTest {
 protected:
  void CheckScreen() override {
    UnattendedTest::CheckScreen();
    wchar_t reason[512] = {};
    if (GetEnvironmentVariableW(L"KELVORA_TEST_DRIVES_MISSING", reason, 512) != 0) {
      GTEST_SKIP() << Utf8(reason);
    }
    if (GetDriveTypeW(L"K:\\") == DRIVE_NO_ROOT_DIR) {
      GTEST_SKIP() << "no drive K: (ctest -R e2e_unattended_small_drive)";
    }
  }
};

TEST_F(SmallDrive, TooLittleFreeSpaceEndsWith112) {
  const std::wstring log = LogFile(L"small-drive.log");
  const RunEnd end = RunSetup(
      L"/VERYSILENT /SUPPRESSMSGBOXES /DIR=\"K:\\Kelvora\" /LOG=\"" + log + L"\"", kQuickDeadline);
  EXPECT_EQ(end.exitCode, std::optional<DWORD>(kTooLittleSpace));
  ExpectNoWindow();
  ExpectNothingWritten(L"K:\\Kelvora\\");
  EXPECT_TRUE(EndsWithExitCode(LogOf(log), kTooLittleSpace));
}

}  // namespace
}  // namespace kelvora::e2e
