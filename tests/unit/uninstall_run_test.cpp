#include "uninstall/uninstall_run.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "fakes/fake_form.h"
#include "fakes/fake_platform.h"
#include "fakes/fake_shell.h"
#include "install/files_list_file.h"
#include "install/installed_files.h"
#include "lib/path_text.h"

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
  std::optional<lib::Language> language;
  void Open(lib::Language lang) override {
    open = true;
    language = lang;
  }
  void SetProgress(int percent) override { progress.push_back(percent); }
  void Close() override { open = false; }
  platform::WindowHandle MessageOwner() const override { return platform::kNoWindow; }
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

  int Uninstall() {
    if (listBytes) {
      textFiles.files[kListFile] = *listBytes;
    } else if (!listMissing) {
      textFiles.files[kListFile] = install::FilesListBytes(listed);
    }
    return RunUninstaller({.system = system,
                           .files = files,
                           .textFiles = textFiles,
                           .iniFiles = ini,
                           .registry = registry,
                           .processes = processes,
                           .boxes = boxes,
                           .sharedMemory = sharedMemory,
                           .shell = shell,
                           .view = view});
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
  FakeRemovalView view;
  fakes::AsciiCollation collation;
  install::InstalledFiles listed{collation};
  std::optional<std::string> listBytes;  // instead of the bytes of `listed`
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

TEST_F(UninstallRunTest, MakerKeyStaysForAnotherProduct) {
  registry.keys[kMaker][u"Other Product"] = u"C:\\Other\\";
  Uninstall();
  EXPECT_EQ(registry.keys[kMaker],
            (std::map<std::u16string, std::u16string>{{u"Other Product", u"C:\\Other\\"}}));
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

}  // namespace
}  // namespace kelvora::uninstall
