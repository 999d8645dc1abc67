// The whole installation of the sample product, the real setup.exe run from the real payload
// and driven from the language dialog to the finish page and out through Exit; then what a
// user or the system finds afterwards: the files, the capture components and their
// registration, the links, Config.INI, the registry records and FList.txt. Besides the
// complete runs: both option boxes cleared, an older set of capture components (one of them
// held open by a running program), a damaged archive, and a registry value that cannot be
// written.
//
// Every test is one scenario on a Wine prefix of its own: run_on_fresh_prefixes.sh gives each
// a fresh copy of a clean prefix, and each test checks first that nothing of the product is
// there yet. What the installation must leave is derived from the sample (its Setup.ini, its
// sources, the build's programs and components) and from the archives' own listing, never from
// what setup.exe says.
#include <windows.h>

#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "install/uninstall_entry.h"
#include "installation_walk.h"
#include "platform/win32/scoped_handles.h"
#include "sample_payload.h"
#include "setup_run.h"
#include "setup_windows.h"
#include "support/named_event.h"
#include "support/wait_limit.h"
#include "system_state.h"
#include "window_checks.h"

namespace kelvora::e2e {
namespace {

namespace wz = wizard;
using test_support::Exists;
using test_support::PathKind;
using test_support::ReadBytes;

// --- The product and where it goes ------------------------------------------------------------

// The sample's main program shows a window with this title (sample/product/programs).
constexpr wchar_t kProductWindowTitle[] = L"Kelvora Dictionary";
const std::wstring kMakerKey = Wide(install::kMakerKeyPath);
constexpr wchar_t kMakerFolder[] = L"Marvestel";
// The two extra links of the program group have these Persian names in both languages.
constexpr wchar_t kUninstallLinkName[] = L"\u0628\u0627\u0632 \u0646\u0635\u0628.lnk";
constexpr wchar_t kHelpLinkName[] = L"\u0631\u0627\u0647\u0646\u0645\u0627.lnk";
const std::wstring kUninstaller = Wide(install::kUninstallerName);
constexpr wchar_t kHelpFile[] = L"Help\\Help.htm";
// The capture components, the two COM servers first.
const std::vector<std::wstring> kCaptureComponents = {
    L"WMonitorX.dll", L"WCaptureX.dll", L"WMonitor.dll", L"WCapture.dll",
    L"WCustom.dll",   L"WHook.dll",     L"TCCons.dll"};

constexpr char kFreshPrefixNeeded[] =
    "every scenario needs a prefix of its own without the product: run the program through "
    "tests/e2e/run_on_fresh_prefixes.sh (ctest -R e2e_installation)";

std::wstring UninstallKey() {
  return L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\" +
         SampleProductNames().appName;
}

// The two servers of the sample and the class each registers: "NAME={clsid},..." from the
// sample's build.
std::map<std::wstring, std::wstring> SampleServers() {
  std::map<std::wstring, std::wstring> servers;
  std::wstringstream list(KELVORA_SAMPLE_SERVERS);
  for (std::wstring item; std::getline(list, item, L',');) {
    const std::size_t equals = item.find(L'=');
    servers[item.substr(0, equals) + L".dll"] = item.substr(equals + 1);
  }
  return servers;
}

std::wstring ClassServerKey(const std::wstring& clsid) {
  return L"Software\\Classes\\CLSID\\" + clsid + L"\\InprocServer32";
}

// Where an installation into `installDir` puts things, as the system names the folders.
struct Places {
  std::wstring installDir;  // with its trailing backslash
  std::wstring systemDir = SystemFolder();
  std::wstring programs = SpecialFolder(CSIDL_PROGRAMS);
  std::wstring userDesktop = SpecialFolder(CSIDL_DESKTOPDIRECTORY);
  std::wstring commonDesktop = SpecialFolder(CSIDL_COMMON_DESKTOPDIRECTORY);
  std::wstring commonStartMenu = SpecialFolder(CSIDL_COMMON_STARTMENU);

  std::wstring MakerFolder() const { return programs + L"\\" + kMakerFolder; }
  std::wstring Group() const { return MakerFolder() + L"\\" + SampleProductNames().appName; }
  std::wstring DesktopLink() const {
    return commonDesktop + L"\\" + SampleProductNames().linkName + L".lnk";
  }
  std::wstring UserDesktopLink() const {
    return userDesktop + L"\\" + SampleProductNames().linkName + L".lnk";
  }
  std::wstring ConfigFile() const { return installDir + L"Config.INI"; }
  std::wstring ListFile() const { return installDir + L"FList.txt"; }
};

std::wstring ProposedInstallDir() {
  return SpecialFolder(CSIDL_PROGRAM_FILES) + L"\\" + SampleProductNames().appName + L"\\";
}

// The folder part of a path: up to and including its last backslash.
std::wstring FolderOf(const std::wstring& path) {
  return path.substr(0, path.find_last_of(L'\\') + 1);
}

std::vector<ArchiveEntry> EntriesOf(std::wstring_view archive, bool files = true) {
  std::vector<ArchiveEntry> entries;
  for (const ArchiveEntry& entry : SampleArchiveEntries()) {
    if (entry.archive == archive && entry.isFile == files) entries.push_back(entry);
  }
  return entries;
}

// The files an installation leaves in its folder: both product archives, the two copies from
// the payload, and the two files setup writes.
std::set<std::wstring> ExpectedInstalledFiles() {
  std::set<std::wstring> files = {L"Setup.ini", L"unrar.dll", L"Config.INI", L"FList.txt"};
  for (const wchar_t* archive : {L"KCore.pak", L"KData.pak"}) {
    for (const ArchiveEntry& entry : EntriesOf(archive)) files.insert(entry.path);
  }
  return files;
}

std::set<std::wstring> ExpectedInstalledFolders() {
  std::set<std::wstring> folders;
  for (const wchar_t* archive : {L"KCore.pak", L"KData.pak"}) {
    for (const ArchiveEntry& entry : EntriesOf(archive, false)) folders.insert(entry.path);
  }
  return folders;
}

struct Options {
  bool desktopShortcut = true;
  bool programGroup = true;
};

// FList.txt of a complete installation: the folder itself, every archive file with data under
// both the installation and the system folder and the folder that holds it, the two copies,
// the links and their folders as asked for, and the list itself.
std::set<std::wstring> ExpectedListEntries(const Places& p, const Options& options) {
  const ProductNames& names = SampleProductNames();
  std::set<std::wstring> entries = {L"\\" + p.installDir, L"/" + p.installDir + L"Setup.ini",
                                    L"/" + p.installDir + L"unrar.dll",
                                    L"/" + p.installDir + L"FList.txt"};
  for (const ArchiveEntry& entry : SampleArchiveEntries()) {
    // An entry without data to unpack leaves no trace in the list.
    if (!entry.isFile || entry.size == 0) continue;
    const std::wstring installed = p.installDir + entry.path;
    entries.insert(L"/" + installed);
    entries.insert(L"/" + p.systemDir + entry.path);
    entries.insert(L"\\" + installed.substr(0, installed.find_last_of(L'\\')));
  }
  if (options.desktopShortcut) {
    entries.insert(L"/" + p.DesktopLink());
    entries.insert(L"/" + p.UserDesktopLink());
  }
  if (options.programGroup) {
    entries.insert(L"\\" + p.MakerFolder());
    entries.insert(L"\\" + p.Group());
    entries.insert(L"/" + p.Group() + L"\\" + names.linkName + L".lnk");
    entries.insert(L"/" + p.Group() + L"\\" + kUninstallLinkName);
    entries.insert(L"/" + p.Group() + L"\\" + kHelpLinkName);
  }
  return entries;
}

struct ExpectedLink {
  std::wstring file;
  std::wstring target;
};

std::vector<ExpectedLink> ExpectedLinks(const Places& p, const Options& options) {
  const ProductNames& names = SampleProductNames();
  std::vector<ExpectedLink> links;
  if (options.desktopShortcut) links.push_back({p.DesktopLink(), p.installDir + names.linkExe});
  if (options.programGroup) {
    links.push_back({p.Group() + L"\\" + names.linkName + L".lnk", p.installDir + names.linkExe});
    links.push_back({p.Group() + L"\\" + kUninstallLinkName, p.installDir + kUninstaller});
    links.push_back({p.Group() + L"\\" + kHelpLinkName, p.installDir + kHelpFile});
  }
  return links;
}

// --- The boxes of the installation ----------------------------------------------------------

constexpr wchar_t kPersianErrorCaption[] = L"\u062E\u0637\u0627";

MessageBoxInfo InvalidArchiveBox(Language language, const std::wstring& tag) {
  if (language == Language::kEnglish) {
    return {.caption = L"Error",
            .text = L"Invalid archive file. " + tag,
            .buttons = {IDOK},
            .hasIcon = true,
            .rightToLeft = false};
  }
  return {.caption = kPersianErrorCaption,
          .text =
              L"\u0641\u0627\u064A\u0644 \u0622\u0631\u0634\u064A\u0648 \u0645\u0639\u062A"
              L"\u0628\u0631 \u0646\u064A\u0633\u062A. " +
              tag,
          .buttons = {IDOK},
          .hasIcon = true,
          .rightToLeft = true};
}

MessageBoxInfo RestartInfoBox() {
  return {.caption = L"Info",
          .text =
              L"Because you have another version(s) of kelvora dictionary installed, Some "
              L"files need to be intialized.\r\nIf this is not the first time you see this "
              L"message, then please restart your computer and\r\nrun Setup again.",
          .buttons = {IDOK},
          .hasIcon = true,
          .rightToLeft = false};
}

MessageBoxInfo AlreadyInstalledBox() {
  return {.caption = L"Error",
          .text = L"You have already installed this product.",
          .buttons = {IDOK},
          .hasIcon = true,
          .rightToLeft = false};
}

MessageBoxInfo NotCompletedQuestion() {
  return {.caption = L"Warning",
          .text = L"Setup is not completed yet, Are you sure?",
          .buttons = {IDYES, IDNO},
          .hasIcon = true,
          .rightToLeft = false};
}

// --- Records of a run, to compare the two languages ------------------------------------------

// Everything a complete installation left, one fact a line, in an order of its own: two
// installations that left the same have the same record.
std::vector<std::wstring> RecordOf(const Places& p) {
  std::vector<std::wstring> lines;
  const auto fingerprint = [](const std::wstring& file) {
    const std::optional<std::uint64_t> value = Fingerprint(file);
    return value ? std::to_wstring(*value) : std::wstring(L"missing");
  };
  for (const std::wstring& file : ContentsOf(p.installDir).files) {
    // The language setting is compared on its own (below).
    if (SameText(file, L"Config.INI")) continue;
    lines.push_back(L"file " + file + L" " + fingerprint(p.installDir + file));
  }
  for (const std::wstring& folder : ContentsOf(p.installDir).folders) {
    lines.push_back(L"folder " + folder);
  }
  for (const wchar_t* section : {L"ShortCut", L"UI"}) {
    for (const wchar_t* key : {L"Start", L"DeskTop", L"AUDeskTop", L"Lang"}) {
      const std::optional<std::wstring> value = IniValue(p.ConfigFile(), section, key);
      if (value) lines.push_back(L"config " + std::wstring(section) + L"/" + key + L"=" + *value);
    }
  }
  for (const std::wstring& name : kCaptureComponents) {
    lines.push_back(L"component " + name + L" " + fingerprint(p.systemDir + name));
  }
  for (const auto& [server, clsid] : SampleServers()) {
    lines.push_back(L"server " + server + L" " +
                    MachineString(ClassServerKey(clsid), L"").value_or(L"missing"));
  }
  for (const std::wstring& key : {UninstallKey(), kMakerKey}) {
    for (const std::wstring& name : MachineValueNames(key)) {
      lines.push_back(L"registry " + key + L"\\" + name + L"=" +
                      MachineString(key, name).value_or(L"(not text)"));
    }
  }
  // The user's desktop may be the home folder of the machine under Wine: only the link's own
  // place there is looked at.
  std::vector<std::wstring> linkFiles;
  if (Exists(p.UserDesktopLink())) linkFiles.push_back(p.UserDesktopLink());
  for (const std::wstring& folder : {p.commonDesktop, p.MakerFolder()}) {
    for (const std::wstring& file : ContentsOf(folder + L"\\").files) {
      linkFiles.push_back(folder + L"\\" + file);
    }
  }
  for (const std::wstring& file : linkFiles) {
    const std::optional<LinkInfo> link = ReadLink(file);
    lines.push_back(L"link " + file +
                    (link ? L" -> " + link->target + L" in " + link->workingFolder + L" args \"" +
                                link->arguments + L"\" description \"" + link->description + L"\""
                          : L" unreadable"));
  }
  return lines;
}

std::wstring RecordFile(Language language) {
  return (ArtefactFolder() / (L"installation-record-" + TagOf(language) + L".txt")).wstring();
}

void WriteRecord(Language language, const std::vector<std::wstring>& lines) {
  std::wstring text;
  for (const std::wstring& line : lines) text += line + L"\n";
  const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text.c_str(), static_cast<int>(text.size()), bytes.data(), size,
                      nullptr, nullptr);
  WriteBytes(RecordFile(language), bytes);
}

std::optional<std::vector<std::string>> ReadRecord(Language language) {
  const std::optional<std::string> bytes = ReadBytes(RecordFile(language));
  if (!bytes) return std::nullopt;
  std::vector<std::string> lines;
  std::istringstream stream(*bytes);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// --- Registry keys a scenario lays out -------------------------------------------------------

struct RegistryKeyTraits {
  static HKEY Invalid() { return nullptr; }
  static void Close(HKEY key) { RegCloseKey(key); }
};
using UniqueRegistryKey = platform::win32::Scoped<HKEY, RegistryKeyTraits>;

// A value an older registration of a server left in its class key: gone once the server has
// been unregistered and registered again.
constexpr wchar_t kOlderRegistrationValue[] = L"OlderInstallation";

::testing::AssertionResult MarkOlderRegistration(const std::wstring& clsid) {
  HKEY raw = nullptr;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ClassServerKey(clsid).c_str(), 0, KEY_SET_VALUE, &raw) !=
      ERROR_SUCCESS) {
    return ::testing::AssertionFailure() << "no class key for " << Utf8(clsid);
  }
  const UniqueRegistryKey key(raw);
  const wchar_t older[] = L"older";
  if (RegSetValueExW(key.Get(), kOlderRegistrationValue, 0, REG_SZ,
                     reinterpret_cast<const BYTE*>(older), sizeof(older)) != ERROR_SUCCESS) {
    return ::testing::AssertionFailure() << "cannot mark the registration of " << Utf8(clsid);
  }
  return ::testing::AssertionSuccess();
}

// How an installation ended, for a failure's message.
std::string Described(const InstallationRun& run) {
  std::string text = std::string("the installation ended with ") + NameOf(run.end);
  if (run.box) text += ": " + ::testing::PrintToString(ReadMessageBox(*run.box));
  return text;
}

// --- The fixture ------------------------------------------------------------------------------

class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_GE(GetSystemMetrics(SM_CXSCREEN), kRequiredScreenWidth)
        << "run with a screen of 800 pixels or wider: the start-up checks need it";
    ASSERT_FALSE(MachineKeyExists(UninstallKey())) << kFreshPrefixNeeded;
    ASSERT_FALSE(Exists(ProposedInstallDir(), PathKind::kFolder)) << kFreshPrefixNeeded;
    for (const std::wstring& name : kCaptureComponents) {
      ASSERT_FALSE(Exists(SystemFolder() + name)) << kFreshPrefixNeeded;
    }
  }

  void TearDown() override {
    for (ChildProcess& setup : setups_) setup.Terminate();
    setups_.clear();
    EndProduct();
  }

  ChildProcess& StartSetup() {
    return setups_.emplace_back(ChildProcess(payload_.SetupExe(), {}, payload_.Folder()));
  }

  // A new run of setup.exe led to its options page in `language`; answers its wizard. The
  // folder the page proposes becomes places_.installDir.
  Window OpenOptionsPage(ChildProcess& setup, Language language) {
    const Window wizard = OpenWizard(setup, language);
    const std::optional<Window> box = NextFromWelcome(setup, wizard);
    if (box) {
      ADD_FAILURE() << "a box on Next of the welcome page: "
                    << ::testing::PrintToString(ReadMessageBox(*box));
    }
    AcceptLicence(wizard);
    places_.installDir = ControlOf(wizard, wz::kSetupPath).SentText();
    EXPECT_EQ(Escaped(places_.installDir), Escaped(ProposedInstallDir()));
    EXPECT_TRUE(ControlOf(wizard, wz::kDeskSC).IsChecked());
    EXPECT_TRUE(ControlOf(wizard, wz::kStartSC).IsChecked());
    return wizard;
  }

  // Next on the options page, followed to the installation's end; the progress view and the
  // finish page are saved as pictures, and the time a complete run takes is printed.
  InstallationRun Install(const ChildProcess& setup, const Window& wizard,
                          const std::wstring& tag) {
    const InstallationRun run = RunInstallation(setup, wizard, [&] {
      WaitForSteadyPicture(wizard.ScreenRect(), Duration{500});
      SaveScreenshot(L"installation-progress-" + tag, wizard.ScreenRect());
    });
    EXPECT_TRUE(run.progressViewShown) << "the progress view never showed";
    EXPECT_TRUE(run.progressViewPainted) << "the progress view showed but was never painted";
    if (run.end == InstallationEnd::kFinishPage) {
      std::printf(
          "[ FIGURE   ] a complete installation of the sample (%s): %.1f s from Next on "
          "the options page to the finish page\n",
          Utf8(tag).c_str(), static_cast<double>(run.elapsed.count()) / 1000.0);
      std::fflush(stdout);
      WaitForSteadyPicture(wizard.ScreenRect(), Duration{2'000});
      SaveScreenshot(L"installation-finish-" + tag, wizard.ScreenRect());
    }
    return run;
  }

  // The finish page as a complete run leaves it: Exit on, Next off, the run box ticked.
  void ExpectFinishPage(const Window& wizard) const {
    EXPECT_TRUE(ControlOf(wizard, wz::kEndLab).IsVisible());
    EXPECT_TRUE(ControlOf(wizard, wz::kEndRunChk).IsVisible());
    EXPECT_TRUE(ControlOf(wizard, wz::kEndRunChk).IsChecked());
    EXPECT_TRUE(ControlOf(wizard, wz::kExitBtn).IsEnabled());
    EXPECT_FALSE(ControlOf(wizard, wz::kNextBtn).IsEnabled());
    for (const int id : {wz::kWaitLab, wz::kMainPBar, wz::kFilePBar, wz::kOptPanel}) {
      EXPECT_FALSE(ControlOf(wizard, id).IsVisible()) << ControlName(id);
    }
  }

  // Reads the box, compares it and answers it with OK; `screenshot` names its picture.
  void ExpectBoxAndAnswer(const std::optional<Window>& box, const MessageBoxInfo& expected,
                          LPCWSTR icon, const std::wstring& screenshot) const {
    ASSERT_TRUE(box) << "no box came";
    WaitForSteadyPicture(box->ScreenRect(), Duration{2'000});
    EXPECT_EQ(ReadMessageBox(*box), expected);
    EXPECT_TRUE(ShowsStandardIcon(*box, icon));
    SaveScreenshot(screenshot);
    PressDialogButton(*box, IDOK);
    EXPECT_TRUE(WaitUntil([&] { return !box->Exists(); }, kStepDeadline));
  }

  // Exit on the finish page, with the run box as asked; setup ends with exit code 0.
  void ExitFromFinishPage(ChildProcess& setup, const Window& wizard, bool runProduct) {
    SetChecked(wizard, wz::kEndRunChk, runProduct);
    PressButton(ControlOf(wizard, wz::kExitBtn));
    EXPECT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));
  }

  // Exit before the finish page: its question answered Yes ends setup with exit code 0.
  void ExitThroughTheQuestion(ChildProcess& setup, const Window& wizard) {
    PressButton(ControlOf(wizard, wz::kExitBtn));
    const std::optional<Window> question = WaitForDialog(setup.Id(), kStepDeadline);
    ASSERT_TRUE(question) << "Exit asked nothing";
    WaitForSteadyPicture(question->ScreenRect(), Duration{2'000});
    EXPECT_EQ(ReadMessageBox(*question), NotCompletedQuestion());
    PressDialogButton(*question, IDYES);
    EXPECT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));
  }

  // Ends the product a run started from its finish page.
  static void EndProduct() {
    for (const DWORD id : ListedProcessIds(SampleProductNames().linkExe)) {
      const platform::win32::UniqueHandle process(
          OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, id));
      if (!process) continue;
      TerminateProcess(process.Get(), 0);
      WaitForSingleObject(process.Get(), test_support::kWaitLimitMs);
    }
  }

  // --- What an installation left ----------------------------------------------------------

  // The installation folder holds exactly the product's files, each as the sample has it.
  void ExpectProductFiles(const std::set<std::wstring>& expected) const {
    // The archives carry every file of the sample's product folders.
    for (const auto& [part, archive] :
         {std::pair{L"core", L"KCore.pak"}, {L"data", L"KData.pak"}}) {
      const std::vector<ArchiveEntry> entries = EntriesOf(archive);
      for (const std::wstring& file : SampleProductFiles(part)) {
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                [&](const ArchiveEntry& entry) { return entry.path == file; }))
            << Utf8(file) << " of the sample is not in " << Utf8(archive);
      }
    }
    const FolderContents found = ContentsOf(places_.installDir);
    EXPECT_EQ(found.files, expected);
    EXPECT_EQ(found.folders, ExpectedInstalledFolders());
    for (const wchar_t* archive : {L"KCore.pak", L"KData.pak"}) {
      for (const ArchiveEntry& entry : EntriesOf(archive)) {
        if (!expected.contains(entry.path)) continue;
        EXPECT_EQ(ReadBytes(places_.installDir + entry.path), ReadBytes(SampleSourceOf(entry)))
            << Utf8(entry.path) << " differs from the sample's";
      }
    }
    for (const wchar_t* copied : {L"Setup.ini", L"unrar.dll"}) {
      EXPECT_EQ(ReadBytes(places_.installDir + copied), ReadBytes(payload_.Folder() + copied))
          << Utf8(copied) << " differs from the payload's";
    }
  }

  // The capture components in the system folder as the sample has them, without the
  // attributes of an older set, and the two servers registered with their place there.
  void ExpectComponentsRegistered() const {
    for (const ArchiveEntry& entry : EntriesOf(L"CompMod.pak")) {
      const std::wstring file = places_.systemDir + entry.path;
      EXPECT_EQ(ReadBytes(file), ReadBytes(SampleSourceOf(entry)))
          << Utf8(entry.path) << " in the system folder differs from the sample's";
      const DWORD attributes = GetFileAttributesW(file.c_str());
      EXPECT_EQ(
          attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM),
          0U)
          << Utf8(entry.path);
    }
    for (const auto& [server, clsid] : SampleServers()) {
      const std::optional<std::wstring> registered = MachineString(ClassServerKey(clsid), L"");
      EXPECT_TRUE(registered && SameText(*registered, places_.systemDir + server))
          << Utf8(server) << " is registered as " << Utf8(registered.value_or(L"nothing"));
    }
  }

  void ExpectLinks(const Options& options) const {
    for (const ExpectedLink& expected : ExpectedLinks(places_, options)) {
      SCOPED_TRACE(Utf8(expected.file));
      const std::optional<LinkInfo> link = ReadLink(expected.file);
      ASSERT_TRUE(link) << "no link";
      EXPECT_EQ(*link, (LinkInfo{.target = expected.target,
                                 .workingFolder = FolderOf(expected.target),
                                 .arguments = L"",
                                 .description = L""}))
          << "target " << Utf8(link->target) << ", working folder " << Utf8(link->workingFolder);
    }
    // The desktop link goes to the all-users desktop only; nothing more in the group.
    EXPECT_FALSE(Exists(places_.UserDesktopLink()));
    if (!options.desktopShortcut) {
      EXPECT_FALSE(Exists(places_.DesktopLink())) << "a desktop link";
    }
    if (options.programGroup) {
      EXPECT_EQ(ContentsOf(places_.MakerFolder() + L"\\").files,
                (std::set<std::wstring>{
                    SampleProductNames().appName + L"\\" + SampleProductNames().linkName + L".lnk",
                    SampleProductNames().appName + L"\\" + kUninstallLinkName,
                    SampleProductNames().appName + L"\\" + kHelpLinkName}));
    } else {
      EXPECT_FALSE(Exists(places_.MakerFolder())) << "a program group folder";
    }
  }

  void ExpectConfig(Language language) const {
    const ProductNames& names = SampleProductNames();
    const std::wstring file = places_.ConfigFile();
    EXPECT_EQ(IniValue(file, L"ShortCut", L"Start"),
              places_.commonStartMenu + L"\\Programs\\Marvestel\\" + names.appName);
    EXPECT_EQ(IniValue(file, L"ShortCut", L"DeskTop"),
              places_.userDesktop + L"\\" + names.appName + L".lnk");
    EXPECT_EQ(IniValue(file, L"ShortCut", L"AUDeskTop"),
              places_.commonDesktop + L"\\" + names.appName + L".lnk");
    EXPECT_EQ(IniValue(file, L"UI", L"Lang"), language == Language::kEnglish ? L"E" : L"P");
  }

  void ExpectRecords() const {
    const ProductNames& names = SampleProductNames();
    EXPECT_EQ(MachineString(UninstallKey(), L"DisplayName"), names.appName);
    EXPECT_EQ(MachineString(UninstallKey(), L"UninstallString"), places_.installDir + kUninstaller);
    EXPECT_EQ(MachineString(UninstallKey(), L"DisplayIcon"), places_.installDir + names.linkExe);
    EXPECT_EQ(MachineString(kMakerKey, names.appName), places_.installDir);
  }

  void ExpectListFile(const Options& options) const {
    const std::optional<ListFile> list = ReadListFile(places_.ListFile());
    ASSERT_TRUE(list) << "no FList.txt";
    EXPECT_TRUE(list->hasByteOrderMark);
    EXPECT_TRUE(list->wellFormed) << "not every entry ends in CR LF";
    const std::set<std::wstring> found(list->entries.begin(), list->entries.end());
    const std::set<std::wstring> expected = ExpectedListEntries(places_, options);
    for (const std::wstring& entry : expected) {
      EXPECT_TRUE(found.contains(entry)) << "missing " << Escaped(entry);
    }
    for (const std::wstring& entry : found) {
      EXPECT_TRUE(expected.contains(entry)) << "not expected " << Escaped(entry);
    }
    EXPECT_EQ(list->entries.size(), found.size()) << "entries listed twice";
    for (std::size_t i = 1; i < list->entries.size(); ++i) {
      EXPECT_TRUE(SortsBefore(list->entries[i - 1], list->entries[i]))
          << Escaped(list->entries[i - 1]) << " before " << Escaped(list->entries[i]);
    }
  }

  void ExpectCompleteInstallation(Language language, const Options& options) const {
    ExpectProductFiles(ExpectedInstalledFiles());
    ExpectComponentsRegistered();
    ExpectLinks(options);
    ExpectConfig(language);
    ExpectRecords();
    ExpectListFile(options);
  }

  // A run that stopped: neither links nor records nor the list.
  void ExpectNothingRecorded() const {
    EXPECT_FALSE(Exists(places_.ListFile())) << "FList.txt";
    EXPECT_FALSE(Exists(places_.ConfigFile())) << "Config.INI";
    EXPECT_FALSE(Exists(places_.DesktopLink())) << "the desktop link";
    EXPECT_FALSE(Exists(places_.MakerFolder())) << "the program group";
    EXPECT_FALSE(MachineKeyExists(UninstallKey())) << "the uninstall entry";
    EXPECT_FALSE(MachineString(kMakerKey, SampleProductNames().appName)) << "the maker value";
  }

  // An older set of the capture components in the system folder, read-only, hidden and
  // system, its two servers registered with a value of their own: the sample's components,
  // each with a few bytes more, so that a replaced file shows.
  void InstallOlderComponents() const {
    const std::wstring system = SystemFolder();
    for (const ArchiveEntry& entry : EntriesOf(L"CompMod.pak")) {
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
      ASSERT_TRUE(MarkOlderRegistration(clsid));
    }
  }

  // Declared in the order of their lives: setup runs end before their payload goes.
  PayloadCopy payload_;
  std::deque<ChildProcess> setups_;
  Places places_;
};

// --- Complete installations -----------------------------------------------------------------

using CompleteInstallation = InstallationTest;

// English, both boxes ticked: everything in place; Exit starts the product; setup run again
// finds the installation on Next of its welcome page.
TEST_F(CompleteInstallation, InEnglishStartsTheProductOnExitAndSetupFindsItAgain) {
  std::filesystem::remove(RecordFile(Language::kEnglish));
  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup, Language::kEnglish);
  ASSERT_FALSE(HasFailure());
  const InstallationRun run = Install(setup, wizard, L"en");
  ASSERT_EQ(run.end, InstallationEnd::kFinishPage) << Described(run);
  ExpectFinishPage(wizard);
  ExitFromFinishPage(setup, wizard, true);

  const std::optional<Window> product =
      WaitFor([] { return FindProductWindow(SampleProductNames().linkExe, kProductWindowTitle); },
              kStepDeadline);
  ASSERT_TRUE(product) << "the product's window never showed";
  WaitForSteadyPicture(product->ScreenRect(), Duration{2'000});
  SaveScreenshot(L"product-started-en", product->ScreenRect());

  ExpectCompleteInstallation(Language::kEnglish, {});
  WriteRecord(Language::kEnglish, RecordOf(places_));

  ChildProcess& again = StartSetup();
  const Window secondWizard = OpenWizard(again, Language::kEnglish);
  ExpectBoxAndAnswer(NextFromWelcome(again, secondWizard), AlreadyInstalledBox(), IDI_ERROR,
                     L"already-installed-en");
  EXPECT_FALSE(ControlOf(secondWizard, wz::kLicCB).IsVisible()) << "the licence page opened";
  EXPECT_TRUE(ControlOf(secondWizard, wz::kWelcomeLab).IsVisible());
  ExitThroughTheQuestion(again, secondWizard);
}

// Persian, the run box cleared on the finish page: the same installation, and nothing starts.
TEST_F(CompleteInstallation, InPersianStartsNothingWithTheRunBoxCleared) {
  std::filesystem::remove(RecordFile(Language::kPersian));
  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup, Language::kPersian);
  ASSERT_FALSE(HasFailure());
  const InstallationRun run = Install(setup, wizard, L"fa");
  ASSERT_EQ(run.end, InstallationEnd::kFinishPage) << Described(run);
  ExpectFinishPage(wizard);
  ExitFromFinishPage(setup, wizard, false);
  // The product would be listed by the time setup has ended; a moment more for a slow start.
  EXPECT_FALSE(
      WaitUntil([] { return IsProcessListed(SampleProductNames().linkExe); }, Duration{2'000}))
      << "the product started";

  ExpectCompleteInstallation(Language::kPersian, {});
  WriteRecord(Language::kPersian, RecordOf(places_));
}

// The records of the two runs above (each on a prefix of its own): the same files, links,
// registry values and list; only the language setting differs.
TEST_F(CompleteInstallation, LeavesTheSameInBothLanguagesButTheLanguageSetting) {
  const std::optional<std::vector<std::string>> english = ReadRecord(Language::kEnglish);
  const std::optional<std::vector<std::string>> persian = ReadRecord(Language::kPersian);
  ASSERT_TRUE(english && persian) << "the records of both complete runs are needed: run the "
                                     "English and the Persian scenario first";
  const auto isLanguage = [](const std::string& line) { return line.starts_with("config UI/"); };
  std::vector<std::string> englishRest;
  std::vector<std::string> persianRest;
  std::copy_if(english->begin(), english->end(), std::back_inserter(englishRest),
               [&](const std::string& line) { return !isLanguage(line); });
  std::copy_if(persian->begin(), persian->end(), std::back_inserter(persianRest),
               [&](const std::string& line) { return !isLanguage(line); });
  EXPECT_EQ(englishRest, persianRest);
  EXPECT_GT(englishRest.size(), ExpectedInstalledFiles().size()) << "a record with little in it";
  EXPECT_NE(std::find(english->begin(), english->end(), "config UI/Lang=E"), english->end());
  EXPECT_NE(std::find(persian->begin(), persian->end(), "config UI/Lang=P"), persian->end());
}

// --- Without the links ------------------------------------------------------------------------

using WithoutShortcuts = InstallationTest;

// Both option boxes cleared: no link, no group, nothing of theirs in the list; Config.INI and
// the registry records all the same.
TEST_F(WithoutShortcuts, BothOptionBoxesClearedLeaveNoLinksButEveryRecord) {
  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup, Language::kEnglish);
  ASSERT_FALSE(HasFailure());
  SetChecked(wizard, wz::kDeskSC, false);
  SetChecked(wizard, wz::kStartSC, false);
  const InstallationRun run = Install(setup, wizard, L"no-links-en");
  ASSERT_EQ(run.end, InstallationEnd::kFinishPage) << Described(run);
  ExitFromFinishPage(setup, wizard, false);

  ExpectCompleteInstallation(Language::kEnglish, {.desktopShortcut = false, .programGroup = false});
}

// --- An older set of capture components -------------------------------------------------------

using OlderCaptureComponents = InstallationTest;

// Read-only, hidden and system, registered: unregistered, deleted, replaced by the payload's
// and registered afresh (the value the older registration carried has gone).
TEST_F(OlderCaptureComponents, AreReplacedAndRegisteredAfresh) {
  InstallOlderComponents();
  ASSERT_FALSE(HasFailure());
  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup, Language::kEnglish);
  ASSERT_FALSE(HasFailure());
  const InstallationRun run = Install(setup, wizard, L"older-components-en");
  ASSERT_EQ(run.end, InstallationEnd::kFinishPage) << Described(run);
  ExitFromFinishPage(setup, wizard, false);

  ExpectCompleteInstallation(Language::kEnglish, {});
  for (const auto& [server, clsid] : SampleServers()) {
    EXPECT_EQ(MachineString(ClassServerKey(clsid), kOlderRegistrationValue), std::nullopt)
        << Utf8(server) << " was not registered afresh";
  }
}

// A running program holds one server open, so it cannot be deleted: the "Info" box, the file
// left to the restart, the end of setup without a list. After the restart a new run completes.
TEST_F(OlderCaptureComponents, OneHeldOpenWaitsForTheRestartThenSetupCompletes) {
  InstallOlderComponents();
  ASSERT_FALSE(HasFailure());
  const std::wstring held = SystemFolder() + L"WCaptureX.dll";
  test_support::NamedEvent opened;
  std::optional<ChildProcess> holder;
  holder.emplace(test_support::ProgramFolder() + L"file_holder.exe",
                 std::vector<std::wstring>{held, opened.Name()});
  const HANDLE waits[] = {opened.Handle(), holder->Handle()};
  ASSERT_EQ(WaitForMultipleObjects(2, waits, FALSE, static_cast<DWORD>(kStepDeadline.count())),
            WAIT_OBJECT_0)
      << "the helper did not open " << Utf8(held);

  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup, Language::kEnglish);
  ASSERT_FALSE(HasFailure());
  const InstallationRun run = Install(setup, wizard, L"held-component-en");
  ASSERT_EQ(run.end, InstallationEnd::kMessageBox) << Described(run);
  ExpectBoxAndAnswer(run.box, RestartInfoBox(), IDI_INFORMATION, L"restart-info-en");
  EXPECT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));

  // The held file waits for the restart; the others are gone; nothing was installed.
  std::vector<std::wstring> pending;
  for (const std::wstring& path : PendingDeletions()) {
    for (const std::wstring& name : kCaptureComponents) {
      if (SameText(path, places_.systemDir + name)) pending.push_back(name);
    }
  }
  EXPECT_EQ(pending, std::vector<std::wstring>{L"WCaptureX.dll"});
  for (const std::wstring& name : kCaptureComponents) {
    EXPECT_EQ(Exists(places_.systemDir + name), name == L"WCaptureX.dll") << Utf8(name);
  }
  EXPECT_TRUE(Exists(places_.installDir, PathKind::kFolder));
  EXPECT_TRUE(ContentsOf(places_.installDir).files.empty()) << "files in the installation folder";
  ExpectNothingRecorded();

  // The program ends, the computer restarts: the file goes; setup run again installs.
  holder.reset();
  RestartComputer();
  EXPECT_FALSE(Exists(held)) << "the restart left " << Utf8(held);
  EXPECT_TRUE(PendingDeletions().empty());

  ChildProcess& again = StartSetup();
  const Window secondWizard = OpenOptionsPage(again, Language::kEnglish);
  ASSERT_FALSE(HasFailure());
  const InstallationRun secondRun = Install(again, secondWizard, L"after-restart-en");
  ASSERT_EQ(secondRun.end, InstallationEnd::kFinishPage) << Described(secondRun);
  ExitFromFinishPage(again, secondWizard, false);
  ExpectCompleteInstallation(Language::kEnglish, {});
}

// --- A damaged archive ------------------------------------------------------------------------

// How a scenario damages one archive of its payload copy.
enum class Damage {
  kHalfLost,          // cut to half its size
  kOneByteShort,      // its last byte lost, inside the end of archive block
  kBytesChanged,      // bytes in its middle changed
  kZipArchive,        // a zip archive under the name
  kEntryClimbingOut,  // an archive whose middle entry is stored as "..\Climb.txt"
};

// The crafted archives beside the test programs (tests/win/make_hostile_archives.py).
std::string HostileArchive(const wchar_t* name) {
  const std::wstring path = test_support::ProgramFolder() + L"hostile_archives\\" + name;
  const std::optional<std::string> bytes = ReadBytes(path);
  if (!bytes) throw DriverError("cannot read " + Utf8(path), 0);
  return *bytes;
}

void DamageArchive(const std::wstring& file, Damage damage) {
  std::string bytes = ReadBytes(file).value_or("");
  ASSERT_GT(bytes.size(), 64U) << Utf8(file);
  switch (damage) {
    case Damage::kHalfLost:
      bytes.resize(bytes.size() / 2);
      break;
    case Damage::kOneByteShort:
      bytes.pop_back();
      break;
    case Damage::kBytesChanged:
      for (std::size_t at = bytes.size() / 2; at < bytes.size() / 2 + 4; ++at) {
        bytes[at] = static_cast<char>(bytes[at] ^ 0x5A);
      }
      break;
    case Damage::kZipArchive:
      bytes = HostileArchive(L"not_rar.zip");
      break;
    case Damage::kEntryClimbingOut:
      bytes = HostileArchive(L"name_climb.rar");
      break;
  }
  WriteBytes(file, bytes);
}

const char* NameOf(Damage damage) {
  switch (damage) {
    case Damage::kHalfLost:
      return "HalfLost";
    case Damage::kOneByteShort:
      return "OneByteShort";
    case Damage::kBytesChanged:
      return "BytesChanged";
    case Damage::kZipArchive:
      return "Zip";
    case Damage::kEntryClimbingOut:
      return "EntryClimbingOut";
  }
  return "?";
}

struct FindTraits {
  static HANDLE Invalid() { return INVALID_HANDLE_VALUE; }
  static void Close(HANDLE search) { FindClose(search); }
};
using UniqueFind = platform::win32::Scoped<HANDLE, FindTraits>;

// The names directly in a folder (given with its trailing backslash).
std::set<std::wstring> NamesIn(const std::wstring& folder) {
  std::set<std::wstring> names;
  WIN32_FIND_DATAW found = {};
  const UniqueFind search(FindFirstFileW((folder + L"*").c_str(), &found));
  if (!search.Valid()) return names;
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.insert(name);
  } while (FindNextFileW(search.Get(), &found));
  return names;
}

struct DamagedArchiveCase {
  const wchar_t* archive;
  const wchar_t* tag;
  Language language;
  Damage damage;
  // The files that must be in place in the installation folder by then, besides the two copies.
  std::vector<const wchar_t*> completeArchives;
};

void PrintTo(const DamagedArchiveCase& c, std::ostream* out) {
  *out << Utf8(c.archive) << " " << NameOf(c.damage) << " in " << NameOf(c.language);
}

class DamagedArchive : public InstallationTest,
                       public ::testing::WithParamInterface<DamagedArchiveCase> {};

// An archive of the payload damaged: its box, then setup ends with exit code 0. What came
// before stays (the capture components, the two copies, the archives before it, part of this
// one); nothing lands outside the installation and system folders; no link, no record, no list.
TEST_P(DamagedArchive, ShowsItsBoxAndEndsLeavingWhatCameBefore) {
  const DamagedArchiveCase& c = GetParam();
  // A payload made by hand records no sizes or digests: the damage is found by extraction.
  payload_.ForgetRecords();
  DamageArchive(payload_.Folder() + c.archive, c.damage);
  ASSERT_FALSE(HasFailure());
  const std::wstring programFiles = SpecialFolder(CSIDL_PROGRAM_FILES) + L"\\";
  const std::set<std::wstring> driveBefore = NamesIn(L"C:\\");
  std::set<std::wstring> programFilesBefore = NamesIn(programFiles);
  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup, c.language);
  ASSERT_FALSE(HasFailure());
  const InstallationRun run =
      Install(setup, wizard, std::wstring(L"damaged-") + c.archive + L"-" + TagOf(c.language));
  ASSERT_EQ(run.end, InstallationEnd::kMessageBox) << Described(run);
  ExpectBoxAndAnswer(run.box, InvalidArchiveBox(c.language, c.tag), IDI_ERROR,
                     std::wstring(L"invalid-archive-") + c.archive + L"-" + TagOf(c.language));
  EXPECT_EQ(setup.WaitForExit(kStepDeadline), std::optional<DWORD>(0));

  const bool componentsFailed = std::wstring_view(c.archive) == L"CompMod.pak";
  if (componentsFailed) {
    // Nothing of the components was extracted, so nothing was registered or copied.
    for (const std::wstring& name : kCaptureComponents) {
      EXPECT_FALSE(Exists(places_.systemDir + name)) << Utf8(name);
    }
    for (const auto& [server, clsid] : SampleServers()) {
      EXPECT_FALSE(MachineString(ClassServerKey(clsid), L"")) << Utf8(server);
    }
  } else {
    ExpectComponentsRegistered();
  }
  std::set<std::wstring> complete;
  if (!componentsFailed) complete = {L"Setup.ini", L"unrar.dll"};
  for (const wchar_t* archive : c.completeArchives) {
    for (const ArchiveEntry& entry : EntriesOf(archive)) complete.insert(entry.path);
  }
  std::set<std::wstring> possible = complete;
  if (c.damage == Damage::kEntryClimbingOut) {
    // The entries around the one that climbs out are extracted.
    complete.insert(L"Before.txt");
    complete.insert(L"After.txt");
    possible.insert(L"Before.txt");
    possible.insert(L"After.txt");
  } else if (c.damage != Damage::kZipArchive) {
    for (const ArchiveEntry& entry : EntriesOf(c.archive)) possible.insert(entry.path);
  }
  const std::set<std::wstring> found = ContentsOf(places_.installDir).files;
  for (const std::wstring& file : complete) {
    EXPECT_TRUE(found.contains(file)) << "missing " << Utf8(file);
  }
  for (const std::wstring& file : found) {
    EXPECT_TRUE(possible.contains(file)) << "not from the payload: " << Utf8(file);
  }
  for (const wchar_t* archive : c.completeArchives) {
    for (const ArchiveEntry& entry : EntriesOf(archive)) {
      EXPECT_EQ(ReadBytes(places_.installDir + entry.path), ReadBytes(SampleSourceOf(entry)))
          << Utf8(entry.path);
    }
  }
  // Beside the installation folder, nothing new on the drive or in the programs' folder.
  programFilesBefore.insert(places_.installDir.substr(
      programFiles.size(), places_.installDir.size() - programFiles.size() - 1));
  EXPECT_EQ(NamesIn(programFiles), programFilesBefore);
  EXPECT_EQ(NamesIn(L"C:\\"), driveBefore);
  ExpectNothingRecorded();
}

INSTANTIATE_TEST_SUITE_P(
    Archive, DamagedArchive,
    ::testing::Values(
        DamagedArchiveCase{L"KCore.pak", L"(Core)", Language::kEnglish, Damage::kHalfLost, {}},
        DamagedArchiveCase{
            L"KData.pak", L"(Data)", Language::kPersian, Damage::kHalfLost, {L"KCore.pak"}},
        // Every entry whole, but the archive does not end as an archive ends.
        DamagedArchiveCase{
            L"KData.pak", L"(Data)", Language::kEnglish, Damage::kOneByteShort, {L"KCore.pak"}},
        DamagedArchiveCase{L"KCore.pak", L"(Core)", Language::kPersian, Damage::kBytesChanged, {}},
        DamagedArchiveCase{L"CompMod.pak", L"(Comp)", Language::kEnglish, Damage::kZipArchive, {}},
        DamagedArchiveCase{L"KData.pak",
                           L"(Data)",
                           Language::kEnglish,
                           Damage::kEntryClimbingOut,
                           {L"KCore.pak"}}),
    [](const auto& info) {
      return Utf8(std::wstring(info.param.tag).substr(1, 4)) + NameOf(info.param.damage);
    });

// --- A registry value that cannot be written --------------------------------------------------

using UnwritableRecord = InstallationTest;

// The maker's key is a registry link that leads to itself, so it can never be opened: writing
// the value fails. The error's box, captioned with the program's title; the installation stops
// on its progress page; Exit comes on and leads out through its question.
TEST_F(UnwritableRecord, ShowsTheErrorThenExitLeadsOutThroughItsQuestion) {
  ASSERT_TRUE(MakeLinkToItself(kMakerKey));

  ChildProcess& setup = StartSetup();
  const Window wizard = OpenOptionsPage(setup, Language::kEnglish);
  ASSERT_FALSE(HasFailure());
  const InstallationRun run = Install(setup, wizard, L"unwritable-record-en");
  ASSERT_EQ(run.end, InstallationEnd::kMessageBox) << Described(run);
  ASSERT_TRUE(run.box);
  WaitForSteadyPicture(run.box->ScreenRect(), Duration{2'000});
  const MessageBoxInfo box = ReadMessageBox(*run.box);
  EXPECT_EQ(box.caption, wz::kCaption);
  EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
  EXPECT_FALSE(box.text.empty());
  SaveScreenshot(L"unwritable-record-box-en");
  std::printf("[ INFO     ] the error box says: %s\n", Escaped(box.text).c_str());
  PressDialogButton(*run.box, IDOK);
  ASSERT_TRUE(WaitUntil([&] { return !run.box->Exists(); }, kStepDeadline)) << "the box stays";

  // The progress page stays; Exit comes on, Next stays off.
  const Window exit = ControlOf(wizard, wz::kExitBtn);
  EXPECT_TRUE(WaitUntil([&] { return exit.IsEnabled(); }, kStepDeadline)) << "Exit stays off";
  EXPECT_TRUE(setup.IsRunning());
  EXPECT_FALSE(ControlOf(wizard, wz::kNextBtn).IsEnabled());
  EXPECT_TRUE(ShowsProgressView(wizard));
  EXPECT_FALSE(ControlOf(wizard, wz::kEndLab).IsVisible());
  ExitThroughTheQuestion(setup, wizard);

  // Everything before the maker's value is in place; the list was never written.
  ExpectProductFiles([] {
    std::set<std::wstring> files = ExpectedInstalledFiles();
    files.erase(L"FList.txt");
    return files;
  }());
  ExpectComponentsRegistered();
  ExpectLinks({});
  ExpectConfig(Language::kEnglish);
  EXPECT_EQ(MachineString(UninstallKey(), L"UninstallString"), places_.installDir + kUninstaller);
  EXPECT_EQ(MachineString(kMakerKey, SampleProductNames().appName), std::nullopt);
  EXPECT_FALSE(Exists(places_.ListFile())) << "FList.txt";
}

}  // namespace
}  // namespace kelvora::e2e
