#include "install/installation_sequence.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "fakes/fake_calendar.h"
#include "fakes/fake_form.h"
#include "fakes/fake_installation_view.h"
#include "fakes/fake_log.h"
#include "fakes/fake_platform.h"
#include "fakes/fake_shell.h"

namespace kelvora::install {
namespace {

using Calls = std::vector<std::string>;

// Archives that unpack one file each (or fail, as the test says), noting the calls.
class JournalingArchives : public platform::ArchiveFactory {
 public:
  explicit JournalingArchives(fakes::Journal& journal) : journal_(journal) {}
  std::set<std::string> invalid;  // archive names that fail to extract
  // Archive names whose first entry is unpacked before the disk is full: the entries after
  // it fail, the extraction goes on to its end and reports the failure.
  std::set<std::string> diskFullAfterFirst;

  std::unique_ptr<platform::Archive> Create(const platform::ArchiveSettings& /*settings*/,
                                            platform::ArchiveEvents& events) override {
    return std::make_unique<Component>(*this, events);
  }

 private:
  class Component : public platform::Archive {
   public:
    Component(JournalingArchives& owner, platform::ArchiveEvents& events)
        : owner_(owner), events_(events) {}
    bool Open(const std::string& ansiArchivePath) override {
      name_ = ansiArchivePath.substr(ansiArchivePath.rfind('\\') + 1);
      owner_.journal_.push_back("open " + name_);
      return true;
    }
    bool Extract(const std::u16string& /*destination*/, bool /*restoreFolders*/) override {
      owner_.journal_.push_back("extract " + name_);
      if (owner_.invalid.contains(name_)) return false;
      const std::u16string entry(name_.begin(), name_.end());
      if (owner_.diskFullAfterFirst.contains(name_)) {
        events_.OnProgress(entry + u".first", 20, 10, 10, 10);
        return false;
      }
      // Headers and data are encrypted: the component asks for the password first.
      std::string password;
      bool cancel = false;
      events_.OnPasswordRequired(true, entry, password, cancel);
      events_.OnProgress(entry + u".file", 10, 10, 10, 10);
      return true;
    }

   private:
    JournalingArchives& owner_;
    platform::ArchiveEvents& events_;
    std::string name_;
  };
  fakes::Journal& journal_;
};

class JournalingRegistration : public lib::ServerRegistration {
 public:
  explicit JournalingRegistration(fakes::Journal& journal) : journal_(journal) {}
  std::set<std::string> failing;
  bool RegisterServer(const std::u16string& dllPath) override { return Note("register ", dllPath); }
  bool UnregisterServer(const std::u16string& dllPath) override {
    return Note("unregister ", dllPath);
  }

 private:
  bool Note(const std::string& what, const std::u16string& path) {
    const std::string name = fakes::FakeFileSystem::Narrow(lib::ExtractFileName(path));
    journal_.push_back(what + name);
    return !failing.contains(name);
  }
  fakes::Journal& journal_;
};

class JournalingSleeper : public platform::Sleeper {
 public:
  explicit JournalingSleeper(fakes::Journal& journal) : journal_(journal) {}
  void Sleep(std::uint32_t milliseconds) override {
    journal_.push_back("sleep " + std::to_string(milliseconds));
  }

 private:
  fakes::Journal& journal_;
};

constexpr char16_t kInstallDir[] = u"C:\\Program Files\\Kelvora Dictionary\\";
constexpr char16_t kFilesList[] = u"C:\\Program Files\\Kelvora Dictionary\\FList.txt";

// A computer with the payload in C:\Payload\, the system folder C:\windows\system32 and the
// user's and everyone's special folders.
class Computer {
 public:
  Computer() {
    files.Add(u"C:\\Payload\\Setup.ini", 200);
    files.Add(u"C:\\Payload\\unrar.dll", 300000);
    files.directories.insert(u"C:\\PROGRAM FILES\\KELVORA DICTIONARY\\");
    shell.specialFolders[platform::csidl::kPrograms] = u"C:\\users\\u\\Start Menu\\Programs";
    shell.specialFolders[platform::csidl::kDesktopDirectory] = u"C:\\users\\u\\Desktop";
    shell.specialFolders[platform::csidl::kCommonStartMenu] = u"C:\\users\\Public\\Start Menu";
    shell.specialFolders[platform::csidl::kCommonDesktopDirectory] = u"C:\\users\\Public\\Desktop";
  }

  InstallationOutcome Install() {
    view.finishViewShown = [this] { recordsAtFinish = RecordsWritten(); };
    list = std::make_unique<InstalledFiles>(collation);
    InstallationSequence sequence({.archives = archives,
                                   .boxes = boxes,
                                   .textFiles = textFiles,
                                   .files = files,
                                   .sleeper = sleeper,
                                   .clock = clock,
                                   .calendar = calendar,
                                   .shell = shell,
                                   .iniFiles = iniFiles,
                                   .registry = registry,
                                   .registration = registration,
                                   .archivePassword = "Pw0123456789",
                                   .sponsorHost = u"www.k.example",
                                   .log = keepLog ? recorded.log : lib::EventLog::Nowhere()});
    return sequence.Run(request, view, list);
  }

  bool AnyLinkSaved() const { return shell.Last(u"save ").has_value(); }
  // The last of the records: the installation folder under the maker's key.
  bool RecordsWritten() const {
    const auto maker = registry.keys.find(u"Software\\Marvestel");
    return maker != registry.keys.end() && maker->second.contains(u"Kelvora Dictionary");
  }

  // A run that keeps a log looks whether each link's file is there: other tests leave it off,
  // so that their journals hold the installation's own calls alone.
  bool keepLog = false;
  fakes::RecordedLog recorded;
  fakes::Journal journal;
  JournalingArchives archives{journal};
  fakes::FakeMessageBoxes boxes{journal};
  fakes::FakeTextFiles textFiles;
  fakes::FakeFileSystem files{journal};
  JournalingSleeper sleeper{journal};
  fakes::FakeClock clock;
  fakes::FakeCalendar calendar;
  fakes::FakeShell shell;
  fakes::FakeIniFiles iniFiles{journal};
  fakes::FakeRegistry registry;
  JournalingRegistration registration{journal};
  fakes::AsciiCollation collation;
  struct View : fakes::FakeInstallationView {
    using FakeInstallationView::FakeInstallationView;
    std::function<void()> finishViewShown;
    void ShowFinishView() override {
      if (finishViewShown) finishViewShown();
      FakeInstallationView::ShowFinishView();
    }
  } view{journal};
  bool recordsAtFinish = false;
  std::unique_ptr<InstalledFiles> list;
  InstallationRequest request{.installDir = kInstallDir,
                              .setupDir = u"C:\\Payload\\",
                              .language = lib::Language::kEnglish,
                              .appName = u"Kelvora Dictionary",
                              .linkName = u"Kelvora Dictionary",
                              .linkExe = u"Kelvora.exe"};
};

class InstallationSequenceTest : public ::testing::Test, public Computer {};

// Everything up to the end of the last archive, in the order of a run without old components.
Calls ThroughTheArchives() {
  return {"progress view",
          "exists WCaptureX.dll",
          "exists WMonitorX.dll",
          "open CompMod.pak",
          "extract CompMod.pak",
          "file 100",
          "main 100",
          "repaint",
          "pump",
          "pump",
          "sleep 1000",
          "register WCaptureX.dll",
          "register WMonitorX.dll",
          "register msjtes40.dll",
          "copy Setup.ini",
          "copy unrar.dll",
          "open KCore.pak",
          "extract KCore.pak",
          "pump",  // both bars already stand at 100
          "open KData.pak",
          "extract KData.pak",
          "pump"};
}

TEST_F(InstallationSequenceTest, ACompleteRunInItsOrder) {
  EXPECT_EQ(Install(), InstallationOutcome::kFinished);
  Calls expected = ThroughTheArchives();
  // The links and records leave no entry in this journal; then both bars full for 500 ms,
  // the finish page.
  expected.insert(expected.end(), {"main 100", "file 100", "sleep 500", "finish view"});
  EXPECT_EQ(journal, expected);
  EXPECT_TRUE(AnyLinkSaved());
  EXPECT_TRUE(recordsAtFinish);
  EXPECT_TRUE(boxes.shown.empty());
  EXPECT_FALSE(view.terminationRequested);
  // The list was saved and released.
  EXPECT_EQ(list, nullptr);
  ASSERT_TRUE(textFiles.files.contains(kFilesList));
  const std::string saved = textFiles.files.at(kFilesList);
  for (const std::u16string& entry : {u"\\C:\\Program Files\\Kelvora Dictionary\\",
                                      u"/C:\\Program Files\\Kelvora Dictionary\\Setup.ini",
                                      u"/C:\\Program Files\\Kelvora Dictionary\\unrar.dll",
                                      u"/C:\\Program Files\\Kelvora Dictionary\\FList.txt",
                                      u"/C:\\windows\\system32\\CompMod.pak.file",
                                      u"/C:\\Program Files\\Kelvora Dictionary\\KData.pak.file",
                                      u"/C:\\users\\Public\\Desktop\\Kelvora Dictionary.lnk"}) {
    std::string bytes;
    for (const char16_t c : entry + u"\r\n") {
      bytes.push_back(static_cast<char>(c & 0xFF));
      bytes.push_back(static_cast<char>(c >> 8));
    }
    EXPECT_NE(saved.find(bytes), std::string::npos) << fakes::FakeFileSystem::Narrow(entry);
  }
}

// The log tells every step with its result, in the order of the run, and never the password
// the archives were opened with.
TEST_F(InstallationSequenceTest, TheLogTellsEachStepButNeverThePassword) {
  keepLog = true;
  files.Add(u"C:\\windows\\system32\\WCaptureX.dll");
  ASSERT_EQ(Install(), InstallationOutcome::kFinished);
  const std::vector<std::string> events = recorded.Events();
  const std::vector<std::string> expectedInOrder = {
      "Installation into C:\\Program Files\\Kelvora Dictionary\\ started",
      "Capture components: an older set in C:\\windows\\system32\\ is replaced",
      "Unregister C:\\windows\\system32\\WMonitorX.dll: done",
      "Delete C:\\windows\\system32\\WCaptureX.dll: done",
      "Archive CompMod.pak into C:\\windows\\system32\\: extracted 1 files, 10 bytes",
      "Register C:\\windows\\system32\\WCaptureX.dll: done",
      "Register C:\\windows\\system32\\msjtes40.dll: done",
      "Copy C:\\Payload\\unrar.dll to C:\\Program Files\\Kelvora Dictionary\\unrar.dll: done",
      "Archive KData.pak into C:\\Program Files\\Kelvora Dictionary\\: extracted 1 files",
      "Link C:\\users\\Public\\Desktop\\Kelvora Dictionary.lnk",
      "Config.INI: [UI] Lang",
      "Registry: HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvora "
      "Dictionary QuietUninstallString",
      "Files list C:\\Program Files\\Kelvora Dictionary\\FList.txt: written",
      "Installation into C:\\Program Files\\Kelvora Dictionary\\ finished",
  };
  auto at = events.begin();
  for (const std::string& expected : expectedInOrder) {
    at = std::find_if(at, events.end(),
                      [&](const std::string& event) { return event.rfind(expected, 0) == 0; });
    ASSERT_NE(at, events.end()) << "not logged in order: " << expected;
  }
  EXPECT_EQ(recorded.bytes.find("Pw0123456789"), std::string::npos);
}

TEST_F(InstallationSequenceTest, EachStopLeavesNoLinksRecordsOrList) {
  const struct {
    const char* name;
    std::function<void(Computer&)> arrange;
    std::string lastCalls;  // the journal's end, joined by "|"
    bool copied;            // Setup.ini and unrar.dll copied before the stop
    InstallationOutcome outcome = InstallationOutcome::kStopped;
  } cases[] = {
      {"an older server that cannot be removed",
       [](Computer& c) {
         c.files.Add(u"C:\\windows\\system32\\WCaptureX.dll");
         c.files.held.insert(u"C:\\WINDOWS\\SYSTEM32\\WCAPTUREX.DLL");
       },
       "at restart WCaptureX.dll|exists WMonitor.dll|exists WCustom.dll|exists WCapture.dll|"
       "exists WHook.dll|exists TCCons.dll|terminate",
       false, InstallationOutcome::kRestartRequired},
      {"an invalid CompMod.pak", [](Computer& c) { c.archives.invalid.insert("CompMod.pak"); },
       "extract CompMod.pak|box Error|terminate", false},
      {"a server that cannot be registered",
       [](Computer& c) { c.registration.failing.insert("WMonitorX.dll"); },
       "register WMonitorX.dll|box Error|terminate", false},
      {"an invalid KCore.pak", [](Computer& c) { c.archives.invalid.insert("KCore.pak"); },
       "extract KCore.pak|box Error|terminate", true},
      {"an invalid KData.pak", [](Computer& c) { c.archives.invalid.insert("KData.pak"); },
       "extract KData.pak|box Error|terminate", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Computer t;
    c.arrange(t);
    EXPECT_EQ(t.Install(), c.outcome);
    std::string tail;
    for (std::size_t i =
             t.journal.size() - std::count(c.lastCalls.begin(), c.lastCalls.end(), '|') - 1;
         i < t.journal.size(); ++i) {
      tail += (tail.empty() ? "" : "|") + t.journal[i];
    }
    EXPECT_EQ(tail, c.lastCalls);
    EXPECT_TRUE(t.view.terminationRequested);
    EXPECT_EQ(t.boxes.shown.size(), 1U);
    EXPECT_EQ(t.files.FileExists(std::u16string(kInstallDir) + u"Setup.ini"), c.copied);
    EXPECT_FALSE(t.AnyLinkSaved());
    EXPECT_FALSE(t.RecordsWritten());
    EXPECT_TRUE(t.registry.calls.empty());
    EXPECT_FALSE(t.textFiles.files.contains(kFilesList));
    EXPECT_NE(t.list, nullptr);  // not saved, so not released either
  }
}

// The installation folder's disk fills up during the installation: the two copies fail
// unnoticed, "KCore.pak" gets its first entry out and fails on the rest. Its box, the end of
// setup, and nothing after: no "KData.pak", links, records or list.
TEST_F(InstallationSequenceTest, ADiskThatFillsUpStopsTheRunAtTheArchiveThatFailed) {
  files.unwritable = {u"C:\\PROGRAM FILES\\KELVORA DICTIONARY\\SETUP.INI",
                      u"C:\\PROGRAM FILES\\KELVORA DICTIONARY\\UNRAR.DLL"};
  archives.diskFullAfterFirst.insert("KCore.pak");
  EXPECT_EQ(Install(), InstallationOutcome::kStopped);

  const Calls tail(journal.end() - 9, journal.end());
  EXPECT_EQ(tail, (Calls{"copy Setup.ini", "copy unrar.dll", "open KCore.pak", "extract KCore.pak",
                         "main 50", "repaint", "pump", "box Error", "terminate"}));
  ASSERT_EQ(boxes.shown.size(), 1U);
  EXPECT_EQ(boxes.shown[0].text, u"Invalid archive file. (Core)");
  EXPECT_TRUE(view.terminationRequested);
  EXPECT_FALSE(files.FileExists(std::u16string(kInstallDir) + u"Setup.ini"));
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "open KData.pak"), 0);
  EXPECT_FALSE(AnyLinkSaved());
  EXPECT_FALSE(RecordsWritten());
  EXPECT_TRUE(registry.calls.empty());
  EXPECT_FALSE(textFiles.files.contains(kFilesList));
  // What came out before the disk filled is listed, though the list is never saved.
  ASSERT_NE(list, nullptr);
  const std::vector<std::u16string> entries = list->Entries();
  EXPECT_NE(std::find(entries.begin(), entries.end(),
                      std::u16string(u"/") + kInstallDir + u"KCore.pak.first"),
            entries.end());
}

TEST_F(InstallationSequenceTest, AnErrorWhileWritingRecordsEndsTheRunThere) {
  registry.failingValues.insert(u"DisplayName");
  EXPECT_ANY_THROW(Install());
  EXPECT_TRUE(AnyLinkSaved());  // the links came before the records
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "finish view"), 0);
  EXPECT_FALSE(textFiles.files.contains(kFilesList));
  EXPECT_FALSE(view.terminationRequested);
}

// The uninstall entry tells the date and the size of what was installed: the files the three
// archives unpacked (10 bytes each here) and the two copies as they landed, in kilobytes rounded
// up.
TEST_F(InstallationSequenceTest, TheUninstallEntryTellsTheDateAndTheInstalledSize) {
  const struct {
    const char* name;
    bool copiesFail;
    std::uint32_t kilobytes;
  } cases[] = {
      {"both copies made", false, 294},  // 30 + 200 + 300000 bytes
      {"both copies failed", true, 1},   // the archives' 30 bytes alone
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Computer t;
    t.calendar.today = {.year = 2025, .month = 1, .day = 9};
    if (c.copiesFail) {
      t.files.unwritable = {u"C:\\PROGRAM FILES\\KELVORA DICTIONARY\\SETUP.INI",
                            u"C:\\PROGRAM FILES\\KELVORA DICTIONARY\\UNRAR.DLL"};
    }
    EXPECT_EQ(t.Install(), InstallationOutcome::kFinished);
    const std::u16string entry =
        u"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\Kelvora Dictionary";
    EXPECT_EQ(t.registry.keys[entry][u"InstallDate"], u"20250109");
    EXPECT_EQ(t.registry.dwords[entry][u"EstimatedSize"], c.kilobytes);
    EXPECT_EQ(t.registry.keys[entry][u"URLInfoAbout"], u"http://www.k.example");
  }
}

TEST_F(InstallationSequenceTest, BothBoxesClearedStillWritesTheRecords) {
  request.desktopShortcut = false;
  request.programGroup = false;
  EXPECT_EQ(Install(), InstallationOutcome::kFinished);
  EXPECT_FALSE(AnyLinkSaved());
  EXPECT_TRUE(recordsAtFinish);
}

}  // namespace
}  // namespace kelvora::install
