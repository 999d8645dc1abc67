#include "uninstall/uninstall_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_form.h"
#include "fakes/fake_log.h"
#include "fakes/fake_platform.h"
#include "fakes/fake_shell.h"
#include "install/files_list_file.h"
#include "install/installed_files.h"
#include "lib/path_text.h"
#include "platform/log_file.h"
#include "platform/utf.h"
#include "uninstall/uninstaller_command.h"

namespace kelvora::uninstall {
namespace {

namespace csidl = platform::csidl;

const std::u16string kInstallDir = u"C:\\Program Files\\Kelvora Dictionary\\";
const std::u16string kSelf = kInstallDir + u"UnInst.exe";
const std::u16string kListFile = kInstallDir + u"FList.txt";
const std::u16string kUninstallList = u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall";
const std::u16string kEntry = kUninstallList + u"\\Kelvora Dictionary";
const std::u16string kMaker = u"Software\\Marvestel";
const std::u16string kPrograms = u"C:\\users\\kim\\Start Menu\\Programs";
const std::u16string kGroup = kPrograms + u"\\Marvestel\\Kelvora Dictionary";
const std::u16string kDeskLink = u"C:\\users\\Public\\Desktop\\Kelvora Dictionary.lnk";
const std::u16string kSystemDll = u"C:\\windows\\system32\\WCaptureX.dll";
const std::u16string kForeign = u"C:\\windows\\win.ini";

class FakeRemovalView : public RemovalView {
 public:
  std::vector<int> progress;
  bool open = false;
  int opened = 0;
  std::optional<lib::Language> language;
  void Open(lib::Language lang) override {
    open = true;
    ++opened;
    language = lang;
  }
  void SetProgress(int percent) override { progress.push_back(percent); }
  void Close() override { open = false; }
  platform::WindowHandle MessageOwner() const override { return platform::kNoWindow; }
};

// Log files kept as their lines, without time stamps and line ends; or none at all.
class FakeLogFiles : public platform::LogFiles {
 public:
  std::vector<std::u16string> created;
  std::vector<std::u16string> lines;
  bool refuse = false;
  platform::LogFileOpening CreateNew(const std::u16string& path) override { return Open(path); }
  platform::LogFileOpening Replace(const std::u16string& path) override { return Open(path); }
  std::u16string TemporaryFolder() const override { return u"C:\\users\\kim\\Temp\\"; }
  std::u16string LocalTimeStamp() const override { return u"2024-03-01 09-15-00"; }
  std::uint32_t ProcessId() const override { return 612; }

 private:
  platform::LogFileOpening Open(const std::u16string& path) {
    created.push_back(path);
    if (refuse) {
      return {.file = nullptr,
              .refusal = platform::LogFileRefusal::kSystemError,
              .systemReason = u"The system cannot find the drive specified."};
    }
    return {.file = std::make_unique<fakes::LineLogFile>(lines)};
  }
};

struct StoppedClock : platform::Clock {
  std::uint64_t Milliseconds() const override { return 0; }
};

// A computer on which setup installed the product with both kinds of links, and the list
// that setup wrote of it.
struct InstalledComputer {
  InstalledComputer() {
    system.modulePath = kSelf;
    shell.specialFolders = {{csidl::kPrograms, kPrograms},
                            {csidl::kDesktopDirectory, u"C:\\users\\kim\\Desktop"},
                            {csidl::kCommonDesktopDirectory, u"C:\\users\\Public\\Desktop"}};
    for (const std::u16string& folder : std::vector<std::u16string>{
             u"C:\\", u"C:\\windows\\", u"C:\\windows\\system32\\", u"C:\\Program Files\\",
             kInstallDir, kInstallDir + u"Help\\", u"C:\\users\\Public\\Desktop\\",
             kPrograms + u"\\", kPrograms + u"\\Marvestel\\", kGroup + u"\\"}) {
      files.directories.insert(lib::AsciiUpper(folder));
    }
    for (const std::u16string& file :
         {kSelf, kListFile, kInstallDir + u"Config.INI", kInstallDir + u"Kelvora.exe",
          kInstallDir + u"Help\\Help.htm", kDeskLink, kGroup + u"\\Kelvora Dictionary.lnk",
          kSystemDll, kForeign}) {
      files.Add(file);
    }
    listed.Add(u"\\" + kInstallDir);
    listed.Add(u"\\" + kInstallDir + u"Help\\");
    listed.Add(u"\\" + kPrograms + u"\\Marvestel");
    listed.Add(u"\\" + kGroup);
    for (const std::u16string& file : std::vector<std::u16string>{
             kSelf, kListFile, kInstallDir + u"Kelvora.exe", kInstallDir + u"Help\\Help.htm",
             kDeskLink, u"C:\\users\\kim\\Desktop\\Kelvora Dictionary.lnk",
             kGroup + u"\\Kelvora Dictionary.lnk", kSystemDll}) {
      listed.Add(u"/" + file);
    }
    registry.keys[kUninstallList] = {};
    registry.keys[kEntry] = {{u"DisplayName", u"Kelvora Dictionary"}, {u"UninstallString", kSelf}};
    registry.keys[kUninstallList + u"\\Other Product"] = {{u"UninstallString", u"C:\\O\\u.exe"}};
    registry.keys[u"Software"] = {};
    registry.keys[kMaker] = {{u"Kelvora Dictionary", kInstallDir}};
    boxes.answer = platform::kIdYes;
  }

  // The fixture's fakes as the uninstaller's services.
  UninstallServices Services() {
    return {.system = system,
            .files = files,
            .textFiles = textFiles,
            .iniFiles = ini,
            .registry = registry,
            .processes = processes,
            .boxes = boxes,
            .sharedMemory = sharedMemory,
            .shell = shell,
            .security = security,
            .view = view};
  }

  int Uninstall() {
    if (listBytes) {
      textFiles.files[kListFile] = *listBytes;
    } else if (!listMissing) {
      textFiles.files[kListFile] = install::FilesListBytes(listed);
    }
    return RunUninstaller(Services());
  }

  // UnInst.exe started with these switches.
  int Command(const std::u16string& switches) {
    return CommandLine(u"\"" + kSelf + u"\" " + switches);
  }
  // UnInst.exe started with this whole command line.
  int CommandLine(const std::u16string& line) {
    if (!listMissing) textFiles.files[kListFile] = install::FilesListBytes(listed);
    return RunUninstallerCommand(
        line, {.full = kSelf, .shortForm = u"C:\\PROGRA~1\\KELVOR~1\\UnInst.exe"}, Services(),
        logFiles, clock);
  }
  bool Logged(std::u16string_view line) const {
    return std::find(logFiles.lines.begin(), logFiles.lines.end(), line) != logFiles.lines.end();
  }
  bool LoggedWith(std::u16string_view part) const {
    return std::any_of(
        logFiles.lines.begin(), logFiles.lines.end(),
        [&](const std::u16string& line) { return line.find(part) != std::u16string::npos; });
  }
  bool LoggedStart(std::u16string_view start) const {
    return std::any_of(logFiles.lines.begin(), logFiles.lines.end(),
                       [&](const std::u16string& line) { return line.starts_with(start); });
  }

  bool Exists(const std::u16string& path) const {
    return files.files.contains(lib::AsciiUpper(path));
  }
  bool FolderExists(const std::u16string& path) const { return files.DirectoryExists(path); }
  std::u16string LastText() const { return boxes.shown.back().text; }
  bool Contains(const std::u16string& text, std::u16string_view part) const {
    return text.find(part) != std::u16string::npos;
  }
  // Nothing of the product touched.
  void ExpectUntouched() {
    EXPECT_TRUE(Exists(kInstallDir + u"Kelvora.exe"));
    EXPECT_TRUE(Exists(kSelf));
    EXPECT_TRUE(Exists(kListFile));
    EXPECT_TRUE(registry.keys.contains(kEntry));
    EXPECT_TRUE(registry.keys[kMaker].contains(u"Kelvora Dictionary"));
    EXPECT_TRUE(files.deletedAtRestart.empty());
    EXPECT_FALSE(view.open);
    EXPECT_TRUE(view.progress.empty());
  }

  fakes::Journal journal;
  fakes::FakeSystemInfo system{journal};
  fakes::FakeFileSystem files{journal};
  fakes::FakeTextFiles textFiles;
  fakes::FakeIniFiles ini{journal};
  fakes::FakeRegistry registry;
  fakes::FakeProcessList processes;
  fakes::FakeMessageBoxes boxes{journal};
  fakes::SharedMemoryWorld world;
  fakes::FakeSharedMemoryNames sharedMemory{world};
  fakes::FakeShell shell;
  fakes::FakeSecurity security;
  FakeRemovalView view;
  FakeLogFiles logFiles;
  StoppedClock clock;
  fakes::AsciiCollation collation;
  install::InstalledFiles listed{collation};
  platform::CreatedSharedMemory otherCopy;  // another uninstaller's instance record
  std::optional<std::string> listBytes;     // instead of the bytes of `listed`
  bool listMissing = false;
};

class UninstallRunTest : public ::testing::Test, public InstalledComputer {};

TEST_F(UninstallRunTest, RemovesWhatSetupRecordedAndNothingElse) {
  EXPECT_EQ(Uninstall(), kExitRemoved);
  for (const std::u16string& file :
       {kInstallDir + u"Kelvora.exe", kInstallDir + u"Help\\Help.htm", kDeskLink,
        kGroup + u"\\Kelvora Dictionary.lnk", kListFile, kInstallDir + u"Config.INI", kSelf}) {
    EXPECT_FALSE(Exists(file)) << std::string(file.begin(), file.end());
  }
  for (const std::u16string& folder :
       {kInstallDir, kInstallDir + u"Help\\", kGroup, kPrograms + u"\\Marvestel"}) {
    EXPECT_FALSE(FolderExists(folder)) << std::string(folder.begin(), folder.end());
  }
  // The shared component and the places themselves stay.
  EXPECT_TRUE(Exists(kSystemDll));
  EXPECT_TRUE(FolderExists(kPrograms));
  EXPECT_TRUE(FolderExists(u"C:\\users\\Public\\Desktop"));
  // The product's records go; another product's entry and the maker's emptied key too.
  EXPECT_FALSE(registry.keys.contains(kEntry));
  EXPECT_TRUE(registry.keys.contains(kUninstallList + u"\\Other Product"));
  EXPECT_FALSE(registry.keys.contains(kMaker));
  EXPECT_EQ(registry.openKeys, 0);
  EXPECT_EQ(view.progress.back(), 100);
  EXPECT_FALSE(view.open);
  ASSERT_EQ(boxes.shown.size(), 2U);
  EXPECT_TRUE(Contains(boxes.shown[0].text, u"remove Kelvora Dictionary"));
  EXPECT_TRUE(Contains(LastText(), u"Kelvora Dictionary was removed: 4 file(s) and 4 folder(s)."));
  EXPECT_TRUE(Contains(LastText(), u"shared with other programs"));
  EXPECT_FALSE(Contains(LastText(), u"Restart"));
}

// Setup run by a device-management service as the local system account put the group into the
// all-users start menu; any account that removes the product later removes it from there.
TEST_F(UninstallRunTest, RemovesAGroupInTheAllUsersStartMenu) {
  const std::u16string common = u"C:\\ProgramData\\Microsoft\\Windows\\Start Menu\\Programs";
  const std::u16string group = common + u"\\Marvestel\\Kelvora Dictionary";
  shell.specialFolders[csidl::kCommonPrograms] = common;
  for (const std::u16string& folder : {common, common + u"\\Marvestel", group}) {
    files.directories.insert(lib::AsciiUpper(folder + u"\\"));
  }
  files.Add(group + u"\\Kelvora Dictionary.lnk");
  listed.Add(u"\\" + common + u"\\Marvestel");
  listed.Add(u"\\" + group);
  listed.Add(u"/" + group + u"\\Kelvora Dictionary.lnk");

  EXPECT_EQ(Uninstall(), kExitRemoved);
  EXPECT_FALSE(Exists(group + u"\\Kelvora Dictionary.lnk"));
  EXPECT_FALSE(FolderExists(group));
  EXPECT_FALSE(FolderExists(common + u"\\Marvestel"));
  EXPECT_TRUE(FolderExists(common));
  EXPECT_FALSE(Contains(LastText(), u"Skipped"));
}

TEST_F(UninstallRunTest, MakerKeyStaysForAnotherProduct) {
  registry.keys[kMaker][u"Other Product"] = u"C:\\Other\\";
  Uninstall();
  EXPECT_EQ(registry.keys[kMaker],
            (std::map<std::u16string, std::u16string>{{u"Other Product", u"C:\\Other\\"}}));
}

// On 64-bit Windows each width of setup registered the product in its own view of the
// registry, and both were installed side by side before setup looked in both views. The
// uninstaller removes the entry and the maker value of its own installation, whichever view
// holds them, and leaves the other installation's, in the other view, as they were.
TEST(UninstallerViews, RemoveTheRecordsOfItsOwnInstallationInEitherView) {
  const std::u16string otherDir = u"C:\\Program Files (x86)\\Kelvora Dictionary\\";
  const struct {
    const char* name;
    platform::RegistryView own;
    bool entryInOwnView;  // else this installation's records are in the other view
    const char16_t* logged;
  } cases[] = {
      {"64-bit uninstaller, its records in its own view", platform::RegistryView::k64Bit, true,
       u", in the registry's 64-bit view"},
      {"32-bit uninstaller, its records in its own view", platform::RegistryView::k32Bit, true,
       u", in the registry's 32-bit view"},
      {"64-bit uninstaller, its records in the other view", platform::RegistryView::k64Bit, false,
       u", in the registry's 32-bit view"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledComputer t;
    t.registry.ownView = c.own;
    fakes::FakeRegistry& other = t.registry.OtherView();
    // The installation of the other width, in the other view.
    fakes::FakeRegistry& mine = c.entryInOwnView ? t.registry : other;
    fakes::FakeRegistry& theirs = c.entryInOwnView ? other : t.registry;
    mine.keys = t.registry.keys;
    theirs.keys = {{kUninstallList, {}},
                   {kEntry, {{u"UninstallString", otherDir + u"UnInst.exe"}}},
                   {u"Software", {}},
                   {kMaker, {{u"Kelvora Dictionary", otherDir}}}};

    EXPECT_EQ(t.Command(u"/VERYSILENT /LOG=C:\\logs\\uninstall.log"), kExitRemoved);
    EXPECT_FALSE(mine.keys.contains(kEntry));
    EXPECT_FALSE(mine.keys.contains(kMaker));
    EXPECT_TRUE(mine.keys.contains(kUninstallList + u"\\Other Product"));
    EXPECT_EQ(theirs.keys[kEntry][u"UninstallString"], otherDir + u"UnInst.exe");
    EXPECT_EQ(theirs.keys[kMaker][u"Kelvora Dictionary"], otherDir);
    EXPECT_TRUE(
        t.Logged(u"Uninstall entry of this program: HKEY_LOCAL_MACHINE\\" + kEntry + c.logged));
    EXPECT_EQ(t.registry.openKeys + other.openKeys, 0);
  }
}

// A running program cannot delete its own file: it and its folder go at the restart, the
// file before the folder.
TEST_F(UninstallRunTest, FilesInUseGoAtRestart) {
  files.held = {lib::AsciiUpper(kSelf), lib::AsciiUpper(kInstallDir + u"Help\\Help.htm")};
  EXPECT_EQ(Uninstall(), kExitRemoved);
  const std::vector<std::u16string> expected = {kInstallDir + u"Help\\Help.htm",
                                                kInstallDir + u"Help", kSelf,
                                                kInstallDir.substr(0, kInstallDir.size() - 1)};
  EXPECT_EQ(files.deletedAtRestart, expected);
  EXPECT_FALSE(Exists(kListFile));
  EXPECT_TRUE(Contains(LastText(), u"In use, deleted when the computer restarts:\r\n" +
                                       kInstallDir + u"Help\\Help.htm"));
  EXPECT_TRUE(Contains(LastText(), u"Restart the computer to finish the removal."));
}

TEST_F(UninstallRunTest, TamperedListCannotReachOutside) {
  listed.Add(u"/" + kForeign);
  listed.Add(u"/" + kInstallDir + u"..\\..\\windows\\win.ini");
  listed.Add(u"\\C:\\windows");
  EXPECT_EQ(Uninstall(), kExitRemoved);
  EXPECT_TRUE(Exists(kForeign));
  EXPECT_TRUE(FolderExists(u"C:\\windows"));
  EXPECT_TRUE(Contains(LastText(), u"Skipped, outside the places setup writes to"));
  EXPECT_TRUE(Contains(LastText(), kForeign));
}

TEST_F(UninstallRunTest, UnlistedFileKeepsItsFolder) {
  files.Add(kInstallDir + u"Help\\notes.txt");
  Uninstall();
  EXPECT_TRUE(Exists(kInstallDir + u"Help\\notes.txt"));
  EXPECT_TRUE(FolderExists(kInstallDir + u"Help"));
  EXPECT_TRUE(FolderExists(kInstallDir));
  EXPECT_TRUE(Contains(LastText(), u"these folders hold files that setup did not install:\r\n" +
                                       kInstallDir + u"Help"));
}

TEST_F(UninstallRunTest, RefusalsChangeNothing) {
  struct Case {
    const char* name;
    std::function<void(InstalledComputer&)> arrange;
    int exitCode;
    std::u16string message;
  };
  const Case cases[] = {
      {"declined", [](InstalledComputer& t) { t.boxes.answer = platform::kIdNo; }, kExitDeclined,
       u"Do you want to remove"},
      {"product running", [](InstalledComputer& t) { t.processes.names = {u"C:\\x\\OSTRUM.EXE"}; },
       kExitRefused, u"Kelvora Dictionary is running"},
      {"listed program running", [](InstalledComputer& t) { t.processes.names = {u"Kelvora.exe"}; },
       kExitRefused, u"Kelvora Dictionary is running"},
      {"list empty", [](InstalledComputer& t) { t.listBytes = std::string("\xFF\xFE", 2); },
       kExitNoList, u"(FList.txt) is missing, unreadable or empty"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledComputer t;
    c.arrange(t);
    EXPECT_EQ(t.Uninstall(), c.exitCode);
    EXPECT_TRUE(t.Contains(t.LastText(), c.message));
    t.ExpectUntouched();
  }
}

TEST(UninstallRun, MissingOrDamagedListChangesNothing) {
  struct Case {
    const char* name;
    std::optional<std::string> bytes;  // nothing: no list at all
  };
  const Case cases[] = {
      {"missing", std::nullopt},
      {"no byte-order mark", std::string("/\0C\0\r\0\n\0", 8)},
      {"odd length", std::string("\xFF\xFE/\0C\0\r\0\n\0X", 11)},
      {"only lines without a kind mark", std::string("\xFF\xFE"
                                                     "C\0\r\0\n\0",
                                                     8)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledComputer t;
    t.listBytes = c.bytes;
    t.listMissing = !c.bytes;
    EXPECT_EQ(t.Uninstall(), kExitNoList);
    EXPECT_TRUE(t.Contains(t.LastText(), u"(FList.txt) is missing, unreadable or empty"));
    t.ExpectUntouched();
  }
}

TEST_F(UninstallRunTest, SecondCopyIsRefused) {
  const platform::CreatedSharedMemory first =
      sharedMemory.Create(kUninstallerInstanceName, sizeof(std::int32_t));
  EXPECT_EQ(Uninstall(), kExitRefused);
  EXPECT_EQ(LastText(), u"The uninstaller is already running.");
  ExpectUntouched();
}

TEST_F(UninstallRunTest, SpeaksTheProductsLanguage) {
  ini.Set(u"UI", u"Lang", u"P");
  Uninstall();
  EXPECT_EQ(view.language, lib::Language::kPersian);
  for (const platform::MessageBoxRequest& box : boxes.shown) {
    EXPECT_EQ(box.languageId, lib::kPersianLanguageId);
    EXPECT_NE(box.flags & platform::mb::kRtlReading, 0U);
    EXPECT_NE(box.flags & platform::mb::kRight, 0U);
  }
  EXPECT_EQ(boxes.shown.front().flags & 0xF4U, platform::mb::kYesNo | platform::mb::kIconQuestion);
}

// UnInst.exe started by a deployment tool: the uninstall entry's quiet command, with a log.
const std::u16string kLogSwitch = u" /LOG=C:\\logs\\uninstall.log";
const std::u16string kBoxLine = u"Message box \"Kelvora Dictionary Uninstall\": ";
const std::u16string kInUseReason =
    u" (The process cannot access the file because it is being used by another process.)";
constexpr std::u16string_view kQuestionSkipped =
    u"Question skipped: an unattended run removes Kelvora Dictionary without asking";

// Whoever started an unattended run asked for the removal: it removes without a question,
// shows no box at all, and logs every message instead. Only /SILENT shows its progress.
TEST(UnattendedUninstall, RemovesWithoutAskingAndLogsInsteadOfBoxes) {
  struct Case {
    std::u16string switches;
    bool showsProgress;
  };
  const Case cases[] = {
      {u"/SILENT", true},
      {u"-silent /SUPPRESSMSGBOXES /NORESTART", true},
      {u"/VERYSILENT", false},
      {u"/SILENT /VERYSILENT", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.switches));
    InstalledComputer t;
    t.files.held = {lib::AsciiUpper(kSelf)};  // as it always is: the program runs
    t.boxes.answer = platform::kIdNo;         // a box that waited would decline

    EXPECT_EQ(t.Command(c.switches + kLogSwitch), kExitRemoved);
    EXPECT_TRUE(t.boxes.shown.empty());
    EXPECT_EQ(t.view.opened, c.showsProgress ? 1 : 0);
    EXPECT_FALSE(t.view.open);
    EXPECT_FALSE(t.Exists(kInstallDir + u"Kelvora.exe"));
    EXPECT_FALSE(t.registry.keys.contains(kEntry));
    EXPECT_EQ(t.logFiles.created, std::vector<std::u16string>{u"C:\\logs\\uninstall.log"});
    EXPECT_TRUE(t.Logged(kQuestionSkipped));
    EXPECT_FALSE(t.LoggedStart(kBoxLine + u"Do you want to remove"));
    EXPECT_TRUE(t.LoggedStart(kBoxLine + u"Kelvora Dictionary was removed: 4 file(s)"));
    EXPECT_EQ(t.logFiles.lines.back(), u"Exit code 0: the product was removed");
  }
}

// The log tells the whole run in order, one line per step, entry and registry entry.
TEST(UnattendedUninstall, LogTellsEachStep) {
  InstalledComputer t;
  t.files.held = {lib::AsciiUpper(kSelf), lib::AsciiUpper(kInstallDir + u"Help\\Help.htm")};
  const std::u16string command = u"/VERYSILENT" + kLogSwitch;
  ASSERT_EQ(t.Command(command), kExitRestartNeeded);

  const std::u16string lm = u"HKEY_LOCAL_MACHINE\\";
  const std::u16string inUse = u"In use, marked for deletion at the restart: ";
  const std::vector<std::u16string> expected = {
      u"Command line: \"" + kSelf + u"\" " + command,
      u"Run: very silent, nothing shown",
      u"Installation folder: " + kInstallDir,
      u"Language: English (Config.INI [UI] Lang=E)",
      u"Test, administrator rights: present",
      u"Test, another uninstaller runs: no",
      u"Test, FList.txt: readable; entries: 12, damaged lines: 0",
      u"Test, a program of the product runs: no",
      u"Uninstall entry of this program: " + lm + kEntry,
      std::u16string(kQuestionSkipped),
      u"Entries in the system folder kept, shared with other programs: 1",
      inUse + kInstallDir + u"Help\\Help.htm" + kInUseReason,
      u"Removed file: " + kInstallDir + u"Kelvora.exe",
      u"Already gone: C:\\users\\kim\\Desktop\\Kelvora Dictionary.lnk",
      u"Removed folder: " + kGroup,
      u"Holds a file in use, marked for deletion at the restart: " + kInstallDir + u"Help",
      u"Removed registry entry: " + lm + kEntry,
      u"Removed registry entry: " + lm + kMaker + u" Kelvora Dictionary",
      u"Removed registry entry: " + lm + kMaker,
      u"Removed file: " + kInstallDir + u"Config.INI",
      u"Removed file: " + kListFile,
      u"The uninstaller itself, running, marked for deletion at the restart: " + kSelf,
      u"The installation folder, marked for deletion at the restart after what it holds: " +
          kInstallDir.substr(0, kInstallDir.size() - 1),
  };
  // Each expected line, in this order, among the others.
  auto at = t.logFiles.lines.begin();
  for (const std::u16string& line : expected) {
    at = std::find(at, t.logFiles.lines.end(), line);
    ASSERT_NE(at, t.logFiles.lines.end()) << platform::Utf16ToUtf8(line);
  }
  // The summary the last message would show, then the exit code.
  const auto last = t.logFiles.lines.end();
  EXPECT_TRUE((last - 2)->starts_with(kBoxLine + u"Kelvora Dictionary was removed:"));
  EXPECT_NE((last - 2)->find(inUse.substr(0, 8)), std::u16string::npos);
  EXPECT_EQ(*(last - 1),
            u"Exit code 3010: the product was removed; files of it in use are deleted when the "
            u"computer restarts");
}

// Files of the product left in use make the removal wait for the restart: 3010 in an
// unattended run (an interactive one says so in its last message and ends with 0). The
// uninstaller's own file and folder always wait for it; alone they are no reason.
TEST(UnattendedUninstall, RestartNeededOnlyForFilesOfTheProduct) {
  struct Case {
    const char* name;
    std::u16string switches;
    std::vector<std::u16string> held;
    int exitCode;
    bool onlyOwnFileWaits;
  };
  const std::u16string help = kInstallDir + u"Help\\Help.htm";
  const Case cases[] = {
      {"a file of the product in use", u"/SILENT", {kSelf, help}, kExitRestartNeeded, false},
      {"a link in use", u"/VERYSILENT", {kDeskLink}, kExitRestartNeeded, false},
      {"only its own file", u"/SILENT", {kSelf}, kExitRemoved, true},
      {"interactive, a file of the product in use", u"", {kSelf, help}, kExitRemoved, false},
      {"interactive, only its own file", u"", {kSelf}, kExitRemoved, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledComputer t;
    for (const std::u16string& file : c.held) t.files.held.insert(lib::AsciiUpper(file));
    EXPECT_EQ(t.Command(c.switches + kLogSwitch), c.exitCode);
    EXPECT_TRUE(t.logFiles.lines.back().starts_with(
        u"Exit code " + platform::Utf8ToUtf16(std::to_string(c.exitCode)) + u": "));
    EXPECT_EQ(t.Logged(u"Only the uninstaller's own file and its folder wait for the restart: "
                       u"the product is removed"),
              c.onlyOwnFileWaits);
    // An interactive run still asks, and shows its last message.
    EXPECT_EQ(t.boxes.shown.size(), c.switches.empty() ? 2U : 0U);
  }
}

// The exit code of an unattended run says whether the product is gone: 0 when nothing of it is
// left (a folder that holds the user's own files stays, as it should), 3010 when what is left
// waits for the restart, 1603 when something could be neither removed nor marked, with each
// such entry and the system's reason in the summary and the log. An interactive run has told
// the user in its last message and ends with 0.
TEST(UnattendedUninstall, TheExitCodeSaysWhatIsLeft) {
  const std::u16string help = kInstallDir + u"Help\\Help.htm";
  const std::u16string helpFolder = kInstallDir + u"Help";
  const std::u16string program = kInstallDir + u"Kelvora.exe";
  const std::u16string inUse =
      u"The process cannot access the file because it is being used by another process.";
  struct Case {
    const char* name;
    std::function<void(InstalledComputer&)> arrange;
    std::u16string switches;
    int exitCode;
    std::vector<std::u16string> logged;  // lines, or parts of the summary's line
    std::vector<std::u16string> remain;  // files still there afterwards
  };
  const Case cases[] = {
      {"nothing left", [](InstalledComputer&) {}, u"/VERYSILENT", kExitRemoved, {}, {}},
      {"the user's own file keeps its folder",
       [](InstalledComputer& t) { t.files.Add(kInstallDir + u"Help\\notes.txt"); },
       u"/SILENT",
       kExitRemoved,
       {u"Left, holds files setup did not install: " + helpFolder},
       {}},
      {"a file in use, marked for the restart",
       [&](InstalledComputer& t) { t.files.held.insert(lib::AsciiUpper(help)); },
       u"/VERYSILENT",
       kExitRestartNeeded,
       {u"In use, marked for deletion at the restart: " + help + u" (" + inUse + u")"},
       {help}},
      {"an empty folder in use, marked for the restart",
       [&](InstalledComputer& t) { t.files.held.insert(lib::AsciiUpper(helpFolder + u"\\")); },
       u"/VERYSILENT",
       kExitRestartNeeded,
       {u"In use, marked for deletion at the restart: " + helpFolder + u" (" + inUse + u")"},
       {}},
      {"a file that can be neither deleted nor marked",
       [&](InstalledComputer& t) {
         t.files.held.insert(lib::AsciiUpper(program));
         t.files.unmarkable.insert(lib::AsciiUpper(program));
       },
       u"/VERYSILENT",
       kExitIncomplete,
       {u"Could not be removed: " + program + u" (" + inUse +
            u"); nor marked for deletion at the restart (Access is denied.)",
        u"Kelvora Dictionary was not removed completely: 3 file(s) and 3 folder(s) were removed.",
        u"Could not be removed: | " + program + u" (" + inUse + u")"},
       {program}},
      {"a folder in use that cannot be marked",
       [&](InstalledComputer& t) {
         t.files.held.insert(lib::AsciiUpper(helpFolder + u"\\"));
         t.files.unmarkable.insert(lib::AsciiUpper(helpFolder));
       },
       u"/SILENT",
       kExitIncomplete,
       {u"Could not be removed: " + helpFolder + u" (" + inUse +
        u"); nor marked for deletion at the restart (Access is denied.)"},
       {}},
      // Another program wrote a key below the entry: the system refuses to delete the entry.
      {"an uninstall entry that cannot be deleted",
       [](InstalledComputer& t) { t.registry.keys[kEntry + u"\\Extra"] = {}; },
       u"/VERYSILENT",
       kExitIncomplete,
       {u"Could not remove registry entry: HKEY_LOCAL_MACHINE\\" + kEntry + u" (Access is denied.)",
        u"Registry entries that could not be removed: | " + kEntry + u" (Access is denied.)"},
       {}},
      {"a restart mark and a failure: the failure wins",
       [&](InstalledComputer& t) {
         t.files.held.insert(lib::AsciiUpper(help));
         t.registry.failingValues.insert(u"Kelvora Dictionary");
       },
       u"/VERYSILENT",
       kExitIncomplete,
       {u"Could not remove registry entry: HKEY_LOCAL_MACHINE\\" + kMaker +
        u" Kelvora Dictionary (Access is denied.)"},
       {help}},
      {"interactive, a file that can be neither deleted nor marked",
       [&](InstalledComputer& t) {
         t.files.held.insert(lib::AsciiUpper(program));
         t.files.unmarkable.insert(lib::AsciiUpper(program));
       },
       u"",
       kExitRemoved,
       {u"Could not be removed: | " + program + u" (" + inUse + u")"},
       {program}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledComputer t;
    t.files.held.insert(lib::AsciiUpper(kSelf));  // as it always is: the program runs
    c.arrange(t);
    EXPECT_EQ(t.Command(c.switches + kLogSwitch), c.exitCode);
    EXPECT_TRUE(t.logFiles.lines.back().starts_with(
        u"Exit code " + platform::Utf8ToUtf16(std::to_string(c.exitCode)) + u": "));
    for (const std::u16string& line : c.logged) {
      EXPECT_TRUE(t.LoggedWith(line)) << platform::Utf16ToUtf8(line);
    }

    for (const std::u16string& file : c.remain) {
      EXPECT_TRUE(t.Exists(file)) << platform::Utf16ToUtf8(file);
    }
    EXPECT_EQ(t.registry.keys.contains(kEntry), t.registry.keys.contains(kEntry + u"\\Extra"));
  }
}

// Only an administrator may remove what setup wrote: a limited account, or an administrator
// whose uninstaller runs without elevation, is refused with 740 in every mode before anything
// is touched; someone at the screen is told why, in the product's language.
TEST(UnattendedUninstall, ALimitedAccountIsRefusedBeforeAnythingIsTouched) {
  struct Case {
    std::u16string switches;
    std::u16string lang;
    std::u16string message;  // how the box begins
    bool boxShown;
  };
  const Case cases[] = {
      {u"", u"E", u"Kelvora Dictionary can be removed only under an administrator account.", true},
      {u"", u"P", u"حذف فرهنگ کلورا تنها با حساب مدیر ممکن است.", true},
      {u"/SILENT", u"E", u"Kelvora Dictionary can be removed only under an administrator account.",
       false},
      {u"/VERYSILENT", u"P", u"حذف فرهنگ کلورا تنها با حساب مدیر ممکن است.", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.switches + u" Lang=" + c.lang));
    InstalledComputer t;
    t.security.administrator = false;
    t.ini.Set(u"UI", u"Lang", c.lang);
    EXPECT_EQ(t.Command(c.switches + kLogSwitch), kExitElevationRequired);
    ASSERT_EQ(t.boxes.shown.size(), c.boxShown ? 1U : 0U);
    if (c.boxShown) {
      EXPECT_TRUE(t.boxes.shown[0].text.starts_with(c.message));
      EXPECT_EQ(t.boxes.shown[0].flags & 0xF0U, platform::mb::kIconError);
      EXPECT_EQ(t.boxes.shown[0].languageId,
                c.lang == u"P" ? lib::kPersianLanguageId : lib::kEnglishLanguageId);
    }
    EXPECT_TRUE(t.Logged(u"Test, administrator rights: missing, nothing is removed"));
    EXPECT_TRUE(t.LoggedStart(kBoxLine.substr(0, 13)));
    EXPECT_EQ(t.logFiles.lines.back(),
              u"Exit code 740: administrator rights are missing (a limited account, or no "
              u"elevation); nothing was changed");
    t.ExpectUntouched();
    EXPECT_FALSE(t.world.blocks.contains(kUninstallerInstanceName));  // not even that record
  }
}

// What stops an unattended run reaches the log, never a box; nothing is changed.
TEST(UnattendedUninstall, RefusalsAndErrorsGoToTheLog) {
  struct Case {
    const char* name;
    std::function<void(InstalledComputer&)> arrange;
    std::u16string switches;
    int exitCode;
    std::u16string test;  // the test's line, or empty
    std::u16string box;   // how the box that is not shown begins
  };
  const Case cases[] = {
      {"product running", [](InstalledComputer& t) { t.processes.names = {u"Kelvora.exe"}; },
       u"/VERYSILENT", kExitRefused, u"Test, a program of the product runs: yes, Kelvora.exe",
       u"Kelvora Dictionary is running."},
      {"another uninstaller",
       [](InstalledComputer& t) {
         t.otherCopy = t.sharedMemory.Create(kUninstallerInstanceName, sizeof(std::int32_t));
       },
       u"/SILENT", kExitRefused, u"Test, another uninstaller runs: yes",
       u"The uninstaller is already running."},
      {"list missing", [](InstalledComputer& t) { t.listMissing = true; }, u"/SILENT", kExitNoList,
       u"Test, FList.txt: missing or unreadable",
       u"The list of installed files (FList.txt) is missing"},
      {"error of the system", [](InstalledComputer& t) { t.world.failCreate = true; },
       u"/VERYSILENT", kExitFailed, u"", u"System Error.  Code: 5."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    InstalledComputer t;
    c.arrange(t);
    EXPECT_EQ(t.Command(c.switches + kLogSwitch), c.exitCode);
    EXPECT_TRUE(t.boxes.shown.empty());
    if (!c.test.empty()) EXPECT_TRUE(t.Logged(c.test));
    EXPECT_TRUE(t.LoggedStart(kBoxLine + c.box));
    EXPECT_TRUE(t.logFiles.lines.back().starts_with(
        u"Exit code " + platform::Utf8ToUtf16(std::to_string(c.exitCode)) + u": "));
    t.ExpectUntouched();
  }
}

// A bad switch changes nothing and ends with 87 in every mode: its box where someone sees
// it, the log where nobody does.
TEST(UninstallSwitches, BadSwitchChangesNothing) {
  struct Case {
    std::u16string switches;
    std::u16string error;
    bool boxShown;
  };
  const Case cases[] = {
      {u"/FOO", u"Unknown switch: /FOO", true},
      {u"/SILENT /DIR=C:\\Other" + kLogSwitch, u"Unknown switch: /DIR=C:\\Other", false},
      {u"/VERYSILENT /SILENT=yes" + kLogSwitch, u"Invalid value in /SILENT=yes: takes no value",
       false},
      {u"SILENT" + kLogSwitch, u"Unknown switch: SILENT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.switches));
    InstalledComputer t;
    EXPECT_EQ(t.Command(c.switches), kExitBadSwitch);
    ASSERT_EQ(t.boxes.shown.size(), c.boxShown ? 1U : 0U);
    if (c.boxShown) EXPECT_TRUE(t.boxes.shown[0].text.starts_with(c.error));
    if (!t.logFiles.lines.empty()) {
      EXPECT_TRUE(t.LoggedStart(kBoxLine + c.error));
      EXPECT_EQ(t.logFiles.lines.back(),
                u"Exit code 87: a bad switch, or a log that cannot be created; nothing was "
                u"changed");
    }
    t.ExpectUntouched();
    EXPECT_EQ(t.journal.size(), t.boxes.shown.size());  // not even the language was read
  }
}

// The log goes where /LOG=file says, or for /LOG alone to a new file in the temporary folder.
// One that cannot be created stops the run before anything is touched: 87 when unattended,
// an error box and 4 when someone is at the screen.
TEST(UninstallSwitches, LogFile) {
  struct Case {
    std::u16string switches;
    bool refuse;
    std::u16string path;
    int exitCode;
    std::u16string box;  // the box shown, or empty
  };
  const std::u16string temporary =
      u"C:\\users\\kim\\Temp\\Kelvora Dictionary Uninstall 2024-03-01 09-15-00 612.log";
  const Case cases[] = {
      {u"/SILENT /LOG", false, temporary, kExitRemoved, u""},
      {u"/VERYSILENT /LOG=\"D:\\Deploy logs\\u.log\"", false, u"D:\\Deploy logs\\u.log",
       kExitRemoved, u""},
      {u"/SILENT /LOG=Z:\\u.log", true, u"Z:\\u.log", kExitBadSwitch, u""},
      {u"/VERYSILENT /log", true, temporary, kExitBadSwitch, u""},
      {u"/LOG=Z:\\u.log", true, u"Z:\\u.log", kExitFailed,
       u"The log file cannot be created: Z:\\u.log"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.switches));
    InstalledComputer t;
    t.logFiles.refuse = c.refuse;
    EXPECT_EQ(t.Command(c.switches), c.exitCode);
    EXPECT_EQ(t.logFiles.created, std::vector<std::u16string>{c.path});
    ASSERT_EQ(t.boxes.shown.size(), c.box.empty() ? 0U : 1U);
    if (!c.box.empty()) EXPECT_TRUE(t.boxes.shown[0].text.starts_with(c.box));
    if (c.refuse) {
      t.ExpectUntouched();
      EXPECT_EQ(t.journal.size(), t.boxes.shown.size());  // nothing else was done
    } else {
      EXPECT_FALSE(t.Exists(kInstallDir + u"Kelvora.exe"));
      EXPECT_EQ(t.logFiles.lines.back(), u"Exit code 0: the product was removed");
    }
  }
}

// The list of installed programs starts the entry's UninstallString exactly as written: the
// program's path unquoted, with its blanks; a deployment tool may add a switch.
TEST(UninstallSwitches, StartedAsTheUninstallEntryHoldsIt) {
  struct Case {
    std::u16string line;
    std::size_t boxes;
  };
  const Case cases[] = {
      {kSelf, 2},
      {kSelf + u" /SILENT", 0},
      {u"c:\\progra~1\\kelvor~1\\uninst.exe /VERYSILENT", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(platform::Utf16ToUtf8(c.line));
    InstalledComputer t;
    t.files.held = {lib::AsciiUpper(kSelf)};  // as it always is: the program runs
    EXPECT_EQ(t.CommandLine(c.line), kExitRemoved);
    EXPECT_EQ(t.boxes.shown.size(), c.boxes);
    EXPECT_FALSE(t.Exists(kInstallDir + u"Kelvora.exe"));
    EXPECT_FALSE(t.registry.keys.contains(kEntry));
  }
}

// Someone at the screen is asked, and both boxes are logged with the answer.
TEST(UninstallSwitches, InteractiveRunLogsItsBoxes) {
  InstalledComputer t;
  EXPECT_EQ(t.Command(kLogSwitch.substr(1)), kExitRemoved);
  ASSERT_EQ(t.boxes.shown.size(), 2U);
  EXPECT_EQ(t.view.opened, 1);
  EXPECT_FALSE(t.Logged(kQuestionSkipped));
  EXPECT_TRUE(t.LoggedStart(kBoxLine + u"Do you want to remove Kelvora Dictionary"));
  EXPECT_TRUE(t.Logged(u"Message box answered: Yes"));
  EXPECT_TRUE(t.LoggedStart(kBoxLine + u"Kelvora Dictionary was removed:"));
}

}  // namespace
}  // namespace kelvora::uninstall
